/*
 * Turns measured results into English sentences and into HTML fragments for the report. Summarise
 * is the centre: for each device it passes one sentence list through the helpers for edges,
 * filters, levels and motion, which append to it in turn, and where a run holds both HAL and REF
 * it adds a section comparing them. SummaryText and SummaryHtml both render what Summarise
 * returns, so the wording is made in one place and escaping happens only on the HTML side.
 * IdentificationHtml and ReportContentsHtml work straight from a single Results. Nothing is kept
 * between calls.
 */
#include "judge/output/summary.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "judge/output/html_text.h"
#include "judge/output/number_text.h"

namespace judge {

namespace {

// Puts " and " before the last number and commas between the others: {2, 4, 8} gives "2, 4 and 8",
// {2, 4} gives "2 and 4". An empty list gives empty text, so SummariseEdges tests for that before
// it builds a phrase around the result.
std::string CountWords(const std::vector<int>& counts) {
    std::string text;
    for (std::size_t i = 0; i < counts.size(); ++i) {
        if (i > 0) text += i + 1 == counts.size() ? " and " : ", ";
        text += std::to_string(counts[i]);
    }
    return text;
}

std::string Samples(int count) { return std::to_string(count) + (count == 1 ? " sample" : " samples"); }

// Appends up to three kinds of sentence: which counts were offered and refused, one line per
// offered count, and the count furthest from its limit. A device without edge rows adds nothing.
void SummariseEdges(const DeviceFindings& fan, std::vector<std::string>& sentences) {
    if (fan.edges.empty()) return;
    std::vector<int> offered, refused;
    // Both lists keep the order of the rows, and so do the numbers in the sentence.
    for (const EdgeRow& row : fan.edges) (row.refused ? refused : offered).push_back(row.samples);
    std::string offer = offered.empty() ? "Offers none of the sample counts tried"
                                        : "Offers " + CountWords(offered) + (offered.size() == 1 && offered[0] == 1
                                                                                  ? " sample (no FSAA)"
                                                                                  : " samples");
    if (!refused.empty()) offer += "; refuses " + CountWords(refused);
    sentences.push_back(offer + ".");
    for (const EdgeRow& row : fan.edges) {
        if (row.refused) continue;
        std::string sentence = Samples(row.samples) + ": error " + Formatted("%.4f", row.figures.error.mean);
        // The ratio is given only for a limit above 0, which keeps zero and NaN out of the
        // division. An error of 0.0300 against a limit of 0.0200 reads "1.50 times the best".
        if (row.limit.mean > 0) {
            sentence += ", " + Formatted("%.2f", row.figures.error.mean / row.limit.mean) + " times the best any " +
                        std::to_string(row.samples) + "-sample pattern can do (" + Formatted("%.4f", row.limit.mean) +
                        ")";
        }
        // A pixel with n equally weighted samples can show n + 1 coverage levels, from none
        // covered to all, so one less than the levels seen is the count the edges really show. A
        // 4-sample row with 3 levels gives 2, and the sentence says it looks "as 2 samples would".
        const int effective = row.figures.levels - 1;
        if (effective != row.samples) {
            sentence += "; its edges show " + std::to_string(row.figures.levels) + " coverage levels, as " +
                        Samples(effective) + " would";
        }
        sentences.push_back(sentence + ".");
    }
    const EdgeRow* furthest = nullptr;
    for (const EdgeRow& row : fan.edges) {
        // Rows with one sample are left out of this ranking, as are refused ones and those without
        // a positive limit, so a device that took only one sample gets no such sentence.
        if (row.refused || !(row.limit.mean > 0) || row.samples == 1) continue;
        // Compares error divided by limit, not the raw error, since the limit differs from count
        // to count. The comparison is strict, so the earlier row wins a tie.
        if (furthest == nullptr ||
            row.figures.error.mean / row.limit.mean > furthest->figures.error.mean / furthest->limit.mean) {
            furthest = &row;
        }
    }
    if (furthest != nullptr) {
        sentences.push_back("Furthest from what its sample count could do: " + Samples(furthest->samples) + ", " +
                            Formatted("%.2f", furthest->figures.error.mean / furthest->limit.mean) +
                            " times the limit.");
    }
}

// The tolerance is tested first, so values within 0.05 of 1 never reach the other two phrases.
// 0.80 reads "keeps 80% of the ideal's fine detail", 1.02 is as sharp as the ideal, and 1.20 is
// sharper.
std::string SharpnessWords(double sharpness) {
    if (std::abs(sharpness - 1.0) <= 0.05) return "as sharp as the ideal";
    if (sharpness < 1.0) return "blurred: keeps " + Formatted("%.0f", sharpness * 100) + "% of the ideal's fine detail";
    return "sharper than the ideal: its aliasing adds detail along the ideal's edges";
}

// Describes a single filter setting, the one with the lowest mean error over all parts; on a tie
// the earlier row stays. Without filter rows nothing is added.
void SummariseFilters(const DeviceTextureFindings& texture, std::vector<std::string>& sentences) {
    const FilterRow* best = nullptr;
    for (const FilterRow& row : texture.filters) {
        if (best == nullptr || row.figures.meanAbsolute.all < best->figures.meanAbsolute.all) best = &row;
    }
    if (best == nullptr) return;
    sentences.push_back("Closest to the ideal: " + ModeName(*best) + ", mean error " +
                        Formatted("%.2f", best->figures.meanAbsolute.all) + " steps per channel (far third " +
                        Formatted("%.2f", best->figures.meanAbsolute.parts[2]) + "), sharpness " +
                        Formatted("%.3f", best->figures.sharpness) + ", " + SharpnessWords(best->figures.sharpness) +
                        "; extra detail " + Formatted("%.3f", best->figures.extraDetail) + ".");
}

// Adds one sentence for each filter's level findings. Both wordings carry the same three figures:
// largest deviation, its angle and the mean.
void SummariseLevels(const DeviceTextureFindings& texture, std::vector<std::string>& sentences) {
    for (const LevelFindings& level : texture.levels) {
        // The angle is held in radians and shown in whole degrees, so pi / 2 reads as 90.
        const double degrees = level.rings.angleOfLargest * 180 / std::numbers::pi;
        std::string sentence = std::string("Level of detail with ") + FilterName(level.filter) + " filtering: ";
        // The comparison is strict: a largest deviation of exactly kDirectionDependentLevels still
        // counts as the same in every direction.
        if (level.rings.largestDeviation > kDirectionDependentLevels) {
            sentence += "depends on the direction, off by up to " + Formatted("%.3f", level.rings.largestDeviation) +
                        " levels at " + Formatted("%.0f", degrees) + " degrees about the axis (mean " +
                        Formatted("%.3f", level.rings.meanDeviation) + ")";
        } else {
            sentence += "the same in every direction, within " + Formatted("%.3f", level.rings.largestDeviation) +
                        " levels of the rules (largest at " + Formatted("%.0f", degrees) + " degrees; mean " +
                        Formatted("%.3f", level.rings.meanDeviation) + ")";
        }
        sentences.push_back(sentence + ".");
    }
}

// The most samples the device took, and the tube's quietest and busiest filter settings.
void SummariseMotion(const DeviceMotionFindings& motion, std::vector<std::string>& sentences) {
    // Finds the accepted row with the highest sample count. It stays null when there are no rows
    // or all were refused, and the sentence is then left out.
    const CrawlRow* most = nullptr;
    for (const CrawlRow& row : motion.crawl) {
        if (!row.refused && (most == nullptr || row.samples > most->samples)) most = &row;
    }
    if (most != nullptr) {
        std::string sentence = "In motion, " + Samples(most->samples) + ": edges crawl with a temporal error of " +
                               Formatted("%.4f", most->figures.error.mean);
        // As for still edges, a limit that is not above 0 leaves out the comparison instead of
        // dividing by it.
        if (most->limit.error.mean > 0) {
            sentence += ", " + Formatted("%.2f", most->figures.error.mean / most->limit.error.mean) +
                        " times the best any " + std::to_string(most->samples) + "-sample pattern can do (" +
                        Formatted("%.4f", most->limit.error.mean) + ")";
        }
        // Popping is stored as a fraction and shown as a percentage: 0.125 reads 12.5%.
        sentences.push_back(sentence + "; " + Formatted("%.1f", most->figures.popping * 100) +
                            "% of the pixel steps pop.");
    }
    const CrawlRow* crawliest = nullptr;
    for (const CrawlRow& row : motion.crawl) {
        if (!row.refused && (crawliest == nullptr || row.figures.error.mean > crawliest->figures.error.mean)) {
            crawliest = &row;
        }
    }
    // With a single row this would name the row just described, hence the test on the size.
    if (crawliest != nullptr && motion.crawl.size() > 1) {
        sentences.push_back("Edges crawl most at " + Samples(crawliest->samples) + " (temporal error " +
                            Formatted("%.4f", crawliest->figures.error.mean) + ").");
    }
    // Ranks by temporal error, while the search below ranks by flicker, so the two sentences may
    // name different settings.
    const ShimmerRow* shimmeriest = nullptr;
    for (const ShimmerRow& row : motion.shimmer) {
        if (shimmeriest == nullptr || row.figures.temporalError.all > shimmeriest->figures.temporalError.all) {
            shimmeriest = &row;
        }
    }
    if (shimmeriest != nullptr && motion.shimmer.size() > 1) {
        sentences.push_back("The texture shimmers most with " + ModeName(*shimmeriest) + " (temporal error " +
                            Formatted("%.2f", shimmeriest->figures.temporalError.all) + " steps per channel).");
    }
    // Both searches run in one pass, and strict comparisons leave each pointer on the first row
    // among equals.
    const ShimmerRow* quietest = nullptr;
    const ShimmerRow* busiest = nullptr;
    for (const ShimmerRow& row : motion.shimmer) {
        if (quietest == nullptr || row.figures.flicker.all < quietest->figures.flicker.all) quietest = &row;
        if (busiest == nullptr || row.figures.flicker.all > busiest->figures.flicker.all) busiest = &row;
    }
    // The pointers are equal when there is one row, or when all rows have the same flicker; there
    // is no least and most to contrast then.
    if (quietest != nullptr && busiest != quietest) {
        // Flicker is signed: above 0 the frames sparkle more than the ideal moves, below 0 less.
        const auto flicker = [](double value) {
            return Formatted("%.2f", value) + (value < 0 ? " steps per channel below the ideal's: smoother than it"
                                                         : " steps per channel beyond the ideal's");
        };
        sentences.push_back("Texture shimmer: least flicker with " + ModeName(*quietest) + " (" +
                            flicker(quietest->figures.flicker.all) + ", temporal error " +
                            Formatted("%.2f", quietest->figures.temporalError.all) + "), most with " +
                            ModeName(*busiest) + " (" + flicker(busiest->figures.flicker.all) + ").");
    }
}

// "HAL's texture error 2.10 times REF's (6.30 against 3.00)"; empty where
// REF's figure gives no ratio.
std::string Ratio(const char* figure, double hal, double ref, const char* format) {
    // Empty text is the signal HalAgainstRef uses to skip a setting. The ratio itself has two
    // decimals whatever `format` is; `format` shapes the two figures in the brackets.
    if (!std::isfinite(hal) || !std::isfinite(ref) || !(ref > 0)) return std::string();
    return std::string("HAL's ") + figure + " " + Formatted("%.2f", hal / ref) + " times REF's (" +
           Formatted(format, hal) + " against " + Formatted(format, ref) + ")";
}

// HAL set against REF, setting by setting, where one run measured both.
std::vector<std::string> HalAgainstRef(const DeviceResults& hal, const DeviceResults& ref) {
    std::vector<std::string> sentences;
    // Drops settings without a ratio, so the list returned may be empty even when both devices
    // have rows.
    const auto add = [&](const std::string& setting, const std::string& ratio) {
        if (!ratio.empty()) sentences.push_back(setting + ": " + ratio + ".");
    };
    // Pairs rows by sample count. A count that REF lacks, or that either device refused, gives no
    // sentence.
    for (const EdgeRow& a : hal.fan.edges) {
        const EdgeRow* b = RowFor(ref.fan, a.samples);
        if (a.refused || b == nullptr || b->refused) continue;
        add("Edges, " + Samples(a.samples), Ratio("edge error", a.figures.error.mean, b->figures.error.mean, "%.4f"));
    }
    // A pair must agree in both filter and mipmapping; a setting that one device alone measured is
    // passed over.
    for (const FilterRow& a : hal.texture.filters) {
        for (const FilterRow& b : ref.texture.filters) {
            if (a.filter != b.filter || a.mipmapping != b.mipmapping) continue;
            add(ModeName(a), Ratio("texture error", a.figures.meanAbsolute.all, b.figures.meanAbsolute.all, "%.2f"));
        }
    }
    // Level findings are told apart by filter alone, and the mean deviation is compared, not the
    // largest.
    for (const LevelFindings& a : hal.texture.levels) {
        for (const LevelFindings& b : ref.texture.levels) {
            if (a.filter != b.filter) continue;
            add(std::string("Level of detail with ") + FilterName(a.filter) + " filtering",
                Ratio("mean deviation", a.rings.meanDeviation, b.rings.meanDeviation, "%.3f"));
        }
    }
    for (const CrawlRow& a : hal.motion.crawl) {
        for (const CrawlRow& b : ref.motion.crawl) {
            if (a.samples != b.samples || a.refused || b.refused) continue;
            add("In motion, " + Samples(a.samples), Ratio("temporal error", a.figures.error.mean, b.figures.error.mean, "%.4f"));
        }
    }
    // Compares temporal error and not flicker: flicker can be zero or negative, which Ratio does
    // not accept as a divisor.
    for (const ShimmerRow& a : hal.motion.shimmer) {
        for (const ShimmerRow& b : ref.motion.shimmer) {
            if (a.filter != b.filter || a.mipmapping != b.mipmapping) continue;
            add("Shimmer, " + ModeName(a),
                Ratio("temporal error", a.figures.temporalError.all, b.figures.temporalError.all, "%.2f"));
        }
    }
    return sentences;
}

}  // namespace

// Within a run the devices come first and the comparison of HAL with REF last. Devices are
// compared only inside their own run, never across runs.
std::vector<DeviceSummary> Summarise(const std::vector<Results>& runs) {
    std::vector<DeviceSummary> summaries;
    for (std::size_t run = 0; run < runs.size(); ++run) {
        for (const DeviceResults& device : runs[run].devices) {
            DeviceSummary summary;
            // The prefix counts from 1 and appears only when several runs are summarised, so the
            // second of two starts "run 2, ".
            summary.heading = (runs.size() > 1 ? "run " + std::to_string(run + 1) + ", " : std::string()) +
                              DeviceName(device.device) + ": " + AdapterText(device.adapter);
            // Deviations head the list, ahead of every figure they may bear on.
            for (const std::string& deviation : device.deviations) {
                summary.sentences.push_back("Deviation: " + deviation + ".");
            }
            // The order of these four calls is the order of the sentences in the report.
            SummariseEdges(device.fan, summary.sentences);
            SummariseFilters(device.texture, summary.sentences);
            SummariseLevels(device.texture, summary.sentences);
            SummariseMotion(device.motion, summary.sentences);
            summaries.push_back(std::move(summary));
        }
        const DeviceResults* hal = nullptr;
        const DeviceResults* ref = nullptr;
        // Every device that is not HAL lands in `ref`, and the last of each kind wins. The
        // pointers refer into `runs`, which outlives them.
        for (const DeviceResults& device : runs[run].devices) (device.device == Device::Hal ? hal : ref) = &device;
        if (hal != nullptr && ref != nullptr) {
            DeviceSummary against;
            against.heading = (runs.size() > 1 ? "run " + std::to_string(run + 1) + ", " : std::string()) +
                              "HAL against REF";
            against.sentences = HalAgainstRef(*hal, *ref);
            // A heading with no sentences below it would say nothing, so the section is left out.
            if (!against.sentences.empty()) summaries.push_back(std::move(against));
        }
    }
    return summaries;
}

// Headings start at the margin and sentences are indented by two spaces. The text is not escaped,
// so it is not fit for use as HTML.
std::string SummaryText(const std::vector<Results>& runs) {
    std::string text;
    for (const DeviceSummary& summary : Summarise(runs)) {
        text += summary.heading + "\n";
        for (const std::string& sentence : summary.sentences) text += "  " + sentence + "\n";
    }
    return text;
}

// The id is the target of the "#summary" link in ReportContentsHtml; change both together.
// Headings and sentences include adapter and deviation text from the results, so both are escaped
// here.
std::string SummaryHtml(const std::vector<Results>& runs) {
    std::string html = "<h2 id=\"summary\">Summary</h2>\n";
    for (const DeviceSummary& summary : Summarise(runs)) {
        html += "<h3>" + EscapeHtml(summary.heading) + "</h3>\n<ul>\n";
        for (const std::string& sentence : summary.sentences) html += "<li>" + EscapeHtml(sentence) + "</li>\n";
        html += "</ul>\n";
    }
    return html;
}

std::string IdentificationHtml(const Results& results) {
    std::string html = "<table class=\"identification\">\n";
    // Escapes name and value itself, so callers hand it plain text; escaping beforehand would show
    // entities in the table.
    const auto row = [&](const std::string& name, const std::string& value) {
        html += "<tr><th>" + EscapeHtml(name) + "</th><td>" + EscapeHtml(value) + "</td></tr>\n";
    };
    for (const DeviceResults& device : results.devices) {
        row(std::string(DeviceName(device.device)) + " device", AdapterText(device.adapter) +
                                                                  (device.adapter.driver.empty()
                                                                       ? std::string()
                                                                       : " (driver by " + device.adapter.driver + ")"));
    }
    const MachineIdentity& machine = results.machine;
    row("program", ProgramText(machine));
    row("processor", machine.cpuModel + ", " + std::to_string(machine.cores) + " cores");
    row("system", machine.operatingSystem + ", " + machine.kernel);
    row("measured", machine.date);
    // The settings line of the text heading, without its label.
    std::string text = IdentificationText(results);
    // Searches from the end, so the same words earlier in the text, say in an adapter's name, are
    // not taken for the label. The 10 below is the length of "settings: ". All that follows
    // becomes the value, which relies on the settings being the last entry; without the label
    // there is no row.
    const std::size_t settings = text.rfind("settings: ");
    if (settings != std::string::npos) {
        std::string line = text.substr(settings + 10);
        while (!line.empty() && line.back() == '\n') line.pop_back();
        row("settings", line);
    }
    return html + "</table>\n";
}

// The edge and texture links are written regardless of the results, while the motion links depend
// on the rows present. Each target must match an id in the report's sections.
std::string ReportContentsHtml(const Results& results) {
    std::string html = "<nav><h2>Contents</h2>\n<ol>\n<li><a href=\"#summary\">Summary</a></li>\n"
                       "<li><a href=\"#edges\">Edge anti-aliasing</a>: <a href=\"#coverage-error\">coverage "
                       "error</a>, <a href=\"#sample-patterns\">sample patterns</a>, <a href=\"#fan-edges\">fan "
                       "edges</a>, <a href=\"#differences\">HAL minus REF</a></li>\n"
                       "<li><a href=\"#texture\">Texture filtering</a>";
    for (std::size_t i = 0; i < results.devices.size(); ++i) {
        const std::string name = DeviceName(results.devices[i].device);
        // The device name forms both the target and the link text, giving "Texture filtering: HAL,
        // REF" for two devices.
        html += std::string(i == 0 ? ": " : ", ") + "<a href=\"#texture-" + name + "\">" + name + "</a>";
    }
    html += "</li>\n";
    // One device with motion findings is enough for the Motion entry, and the shimmer link needs
    // shimmer rows on at least one device as well.
    const bool motion = std::any_of(results.devices.begin(), results.devices.end(),
                                    [](const DeviceResults& device) { return !device.motion.Empty(); });
    if (motion) {
        html += "<li><a href=\"#motion\">Motion</a>: <a href=\"#crawl\">edge crawl</a>";
        const bool shimmer = std::any_of(results.devices.begin(), results.devices.end(),
                                         [](const DeviceResults& device) { return !device.motion.shimmer.empty(); });
        if (shimmer) html += ", <a href=\"#shimmer\">texture shimmer</a>";
        html += "</li>\n";
    }
    return html + "</ol></nav>\n";
}

}  // namespace judge
