// Results as JSON, in the layout packaging/serrivue-judge-results.schema.json
// publishes (installed as share/serrivue/serrivue-judge-results.schema.json),
// and read back for comparing runs.
#pragma once

#include <optional>
#include <string>

#include "judge/output/results.h"

namespace judge {

// What "format" holds and the one layout version this program writes and reads.
constexpr const char* kResultsFormat = "serrivue-judge results";
constexpr int kResultsSchemaVersion = 1;

// The results as indented JSON text, ending in a newline.
std::string ResultsJson(const Results& results);

// Writes ResultsJson whole or not at all; false with a reason when it could not.
bool WriteResultsFile(const std::string& path, const Results& results, std::string& reason);

// The results in a file; nothing, with a one-line reason, when it cannot be
// read, is no result file or has a layout version this program does not read.
// Only a regular file is read; every value is checked against the layout
// (kinds, integer ranges, nesting, rows that must agree) before any is used.
std::optional<Results> ReadResultsFile(const std::string& path, std::string& reason);

// The same for the text of a file; `name` opens the reason.
std::optional<Results> ResultsFromText(const std::string& text, const std::string& name, std::string& reason);

}  // namespace judge
