// The plain-words summary at the top of the report and the comparison:
// every sentence made from the figures it speaks of.
#pragma once

#include <string>
#include <vector>

#include "judge/output/results.h"

namespace judge {

// Above this many levels the worst 10-degree bin is said to depart from the
// rules, so that the level of detail depends on the direction.
constexpr double kDirectionDependentLevels = 0.1;

struct DeviceSummary {
    std::string heading;                 // the device and its adapter
    std::vector<std::string> sentences;  // plain text
};

// One summary per device of each run, in order.
std::vector<DeviceSummary> Summarise(const std::vector<Results>& runs);

// The summary as text lines and as an HTML section.
std::string SummaryText(const std::vector<Results>& runs);
std::string SummaryHtml(const std::vector<Results>& runs);

// The identification of a run as an HTML section.
std::string IdentificationHtml(const Results& results);

// The report's table of contents, linking its sections.
std::string ReportContentsHtml(const Results& results);

}  // namespace judge
