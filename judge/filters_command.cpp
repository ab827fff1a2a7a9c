/*
 * Prints how each texture filter on the chosen device compares with the ideal frame. The ideal is
 * made first and a failure there ends the command before the device is opened. Both use the same
 * phase, since frames of a differently turned tube could not be compared.
 */
#include <cstdio>

#include "judge/commands.h"
#include "judge/filter_series.h"
#include "judge/tube_ideal.h"

namespace judge {

int RunFilters(const FiltersOptions& options) {
    const TubeIdealResult ideal = TubeIdealOnReferenceDevice(options.phase);
    if (ideal.image.Empty()) {
        std::fprintf(stderr, "serrivue-judge: %s\n", ideal.reason.c_str());
        return kExitFailed;
    }
    std::string reason;
    std::unique_ptr<Renderer> renderer = Renderer::Open(options.device, reason);
    if (!renderer) {
        std::fprintf(stderr, "serrivue-judge: %s\n", reason.c_str());
        return kExitFailed;
    }
    const std::vector<FilterRow> rows = MeasureFilterSeries(*renderer, ideal.image, options.phase, reason);
    if (rows.empty()) {
        std::fprintf(stderr, "serrivue-judge: %s\n", reason.c_str());
        return kExitFailed;
    }
    std::fputs(FormatFilterTable(options.device, rows).c_str(), stdout);
    return kExitDone;
}

}  // namespace judge
