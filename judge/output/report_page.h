// The report page: figures and the names of the pictures beside it turned
// into one self-contained HTML page with inline SVG plots (no script, nothing
// fetched from elsewhere).
#pragma once

#include <string>
#include <vector>

#include "judge/output/findings.h"

namespace judge {

// Everything the page shows; the pictures of report_pictures.h must lie
// beside it. With `texture`, the texture-filtering section follows. `top`
// (HTML: identification, summary, contents) comes first, `bottom` (more
// sections) last.
std::string ReportPage(const std::vector<DeviceFindings>& devices, const std::vector<int>& counts,
                       const std::vector<DeviceTextureFindings>* texture = nullptr, const std::string& top = "",
                       const std::string& bottom = "");

// The page's style sheet, shared with the comparison page.
const char* PageStyle();
// The few lines that show the report's pictures at one picture pixel per
// device pixel on any display; the page works without them.
const char* PageScript();

}  // namespace judge
