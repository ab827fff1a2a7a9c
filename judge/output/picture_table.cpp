/*
 * Builds a table of pictures as HTML, asking a callback for the content of each cell, row by row,
 * and returning the finished markup. Strings go in as they stand, so callers pass text that is
 * already fit for HTML.
 */
#include "judge/output/picture_table.h"

namespace judge {

// The word must not be empty, since PictureTable tells a missing picture only by a non-empty word.
PictureCell Missing(const std::string& word) { return PictureCell{std::string(), word}; }

std::string PictureLink(const std::string& file, const std::string& alt, const std::string& classes) {
    return "<a class=\"picture\" href=\"" + file + "\"><img" + (classes.empty() ? "" : " class=\"" + classes + "\"") +
           " src=\"" + file + "\" alt=\"" + alt + "\"></a>";
}

std::string PictureTable(const std::string& corner, const std::vector<std::string>& columns,
                         const std::vector<std::string>& rows,
                         const std::function<PictureCell(std::size_t row, std::size_t column)>& cell) {
    std::string html = "<table class=\"pictures\">\n<tr><th>" + corner + "</th>";
    for (const std::string& column : columns) html += "<th>" + column + "</th>";
    html += "</tr>\n";
    for (std::size_t r = 0; r < rows.size(); ++r) {
        html += "<tr><th>" + rows[r] + "</th>";
        for (std::size_t c = 0; c < columns.size(); ++c) {
            // Called once for each cell, before the function returns, so the callback may refer to
            // the caller's locals.
            const PictureCell content = cell(r, c);
            html += content.missing.empty() ? "<td>" + content.markup + "</td>"
                                            : "<td class=\"refused\">" + content.missing + "</td>";
        }
        html += "</tr>\n";
    }
    return html + "</table>\n";
}

}  // namespace judge
