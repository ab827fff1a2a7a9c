// The pages' tables of pictures: a heading row, then one row per device or
// count, each cell a picture or the word for why there is none.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace judge {

struct PictureCell {
    std::string markup;   // the picture (and any note under it)
    std::string missing;  // when set, the cell holds this word instead ("refused")
};

PictureCell Missing(const std::string& word);

// A picture beside the page, shown as it is and linked to itself, so that a
// click or Enter opens it whole in the browser.
std::string PictureLink(const std::string& file, const std::string& alt, const std::string& classes = "");

// `corner` heads the row names' column; `cell(row, column)` fills the rest.
std::string PictureTable(const std::string& corner, const std::vector<std::string>& columns,
                         const std::vector<std::string>& rows,
                         const std::function<PictureCell(std::size_t row, std::size_t column)>& cell);

}  // namespace judge
