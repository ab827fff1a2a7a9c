// compare on any result file: the reader refuses it with a reason or gives
// runs that every check, table and page of a comparison takes without a
// fault, set against themselves and against the same run written and read again.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "judge/output/comparison.h"
#include "judge/output/regressions.h"
#include "judge/output/results_json.h"
#include "judge/output/summary.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string reason;
    const std::optional<judge::Results> run = judge::ResultsFromText(text, "fuzz.json", reason);
    if (!run) {
        if (reason.empty() || reason.find('\n') != std::string::npos) std::abort();
        return 0;
    }
    // What the program writes it reads back.
    const std::optional<judge::Results> again = judge::ResultsFromText(judge::ResultsJson(*run), "again.json", reason);
    if (!again) std::abort();
    const std::vector<judge::Results> runs{*run, *again};
    const judge::Comparison comparison = judge::CompareRuns(runs, {"fuzz.json", "again.json"});
    // A run read back is the same run: no figure of it is better or worse.
    const judge::Regressions regressions = judge::JudgeRegressions(comparison, judge::kDefaultTolerance);
    if (regressions.worse != 0 || regressions.better != 0) std::abort();
    judge::ComparisonText(runs, comparison, regressions);
    judge::ComparisonPage(runs, comparison, regressions);
    judge::SummaryText(runs);
    return 0;
}
