/*
 * Turns the motion findings of the devices into the HTML of one report section, or into an empty
 * string when no device has any. MotionSection first copies the devices that measured motion, and
 * the tables, plots and crops are then built from that one list, so their columns and rows keep
 * the same device order. Crawl rows are looked up by sample count for each cell, while shimmer
 * rows are taken in the order they are stored. The section only links to the animated crops by
 * file name; it does not create them.
 */
#include "judge/output/motion_section.h"

#include <algorithm>

#include "judge/output/number_text.h"
#include "judge/output/picture_table.h"
#include "judge/output/report_pictures.h"
#include "judge/output/svg_plots.h"

namespace judge {

namespace {

// The result points into the findings passed in and is valid only as long as they are. Null means
// that the count was not measured, which callers show in the same way as a refused count.
const CrawlRow* CrawlFor(const DeviceMotionFindings& motion, int samples) {
    for (const CrawlRow& row : motion.crawl) {
        if (row.samples == samples) return &row;
    }
    return nullptr;
}

// The limit depends on the count and the geometry only, which the devices share.
const CrawlRow* CrawlLimitFor(const std::vector<DeviceResults>& devices, int samples) {
    for (const DeviceResults& device : devices) {
        const CrawlRow* row = CrawlFor(device.motion, samples);
        // A refused row is passed over, so one device that offered the count is enough to fill the
        // limit columns; they stay blank only when no device did.
        if (row != nullptr && !row->refused) return row;
    }
    return nullptr;
}

// Gives exactly three cells, in the order mean, 95th percentile, popping. The headings and the
// colspan of 3 in CrawlTable depend on that number and order.
std::string Cells(const CrawlFigures& figures) {
    return "<td>" + Formatted("%.4f", figures.error.mean) + "</td><td>" + Formatted("%.4f", figures.error.p95) +
           "</td><td>" + Formatted("%.4f", figures.popping) + "</td>";
}

std::string CrawlTable(const std::vector<DeviceResults>& devices, const std::vector<int>& counts) {
    std::string html = "<table>\n<tr><th rowspan=\"2\">samples</th>";
    for (const DeviceResults& device : devices) {
        html += std::string("<th colspan=\"3\">") + DeviceName(device.device) + "</th>";
    }
    html += "<th colspan=\"3\">limit (each exact coverage rounded to k/N)</th></tr>\n<tr>";
    // The loop runs once more than there are devices, because the limit has its own three columns.
    // Two devices give three groups, nine headings in all; the samples heading spans both rows and
    // needs none here.
    for (std::size_t i = 0; i <= devices.size(); ++i) html += "<th>mean error</th><th>95th pct</th><th>popping</th>";
    html += "</tr>\n";
    for (int samples : counts) {
        html += "<tr><td>" + std::to_string(samples) + "</td>";
        for (const DeviceResults& device : devices) {
            const CrawlRow* row = CrawlFor(device.motion, samples);
            html += row == nullptr || row->refused ? "<td colspan=\"3\" class=\"refused\">refused</td>"
                                                   : Cells(row->figures);
        }
        const CrawlRow* limit = CrawlLimitFor(devices, samples);
        html += limit != nullptr ? Cells(limit->limit) : "<td colspan=\"3\"></td>";
        html += "</tr>\n";
    }
    return html + "</table>\n";
}

std::string CrawlCrops(const std::vector<DeviceResults>& devices, const std::vector<int>& counts) {
    std::vector<std::string> columns;
    for (int samples : counts) columns.push_back(std::to_string(samples));
    std::vector<std::string> rows;
    for (const DeviceResults& device : devices) rows.push_back(DeviceName(device.device));
    std::string html;
    for (const CropRegion& region : EdgeCrops()) {
        html += std::string("<h3>") + region.name + "</h3>\n";
        // PictureTable calls back with the row first, so d picks the device and c the sample
        // count, matching the order in which rows and columns were filled above. Capturing by
        // reference is fine because the calls all happen before PictureTable returns.
        html += PictureTable("", columns, rows, [&](std::size_t d, std::size_t c) {
            const DeviceResults& device = devices[d];
            const int samples = counts[c];
            const CrawlRow* row = CrawlFor(device.motion, samples);
            // Without a usable row the cell gets a word instead of a link, so that the page does
            // not point to a crop for a count the device refused.
            if (row == nullptr || row->refused) return Missing("refused");
            return PictureCell{PictureLink(MotionCropFileName(device.device, samples, region),
                                           std::string(DeviceName(device.device)) + " " + std::to_string(samples) +
                                               ", moving",
                                           "motion"),
                               ""};
        });
    }
    return html;
}

std::string ShimmerTable(const DeviceResults& device) {
    std::string html = "<table>\n<tr><th rowspan=\"2\">filter</th><th colspan=\"4\">temporal error</th>"
                       "<th colspan=\"4\">flicker</th></tr>\n<tr><th>all</th><th>near</th><th>middle</th>"
                       "<th>far</th><th>all</th><th>near</th><th>middle</th><th>far</th></tr>\n";
    for (const ShimmerRow& row : device.motion.shimmer) {
        html += "<tr><th>" + ModeName(row) + "</th>";
        // The order of the two pointers must follow the headings: temporal error, then flicker.
        // Each split gives one cell for the whole and one for each part, and the fixed headings
        // near, middle and far expect three parts in that order.
        for (const ErrorSplit* split : {&row.figures.temporalError, &row.figures.flicker}) {
            html += "<td>" + Formatted("%.2f", split->all) + "</td>";
            for (double value : split->parts) html += "<td>" + Formatted("%.2f", value) + "</td>";
        }
        html += "</tr>\n";
    }
    return html + "</table>\n";
}

std::string ShimmerCrops(const std::vector<DeviceResults>& devices) {
    std::string html = "<table class=\"pictures\">\n<tr><th></th>";
    for (const DeviceResults& device : devices) html += std::string("<th>") + DeviceName(device.device) + "</th>";
    html += "</tr>\n";
    // The rows come from the first device, and its filter and mipmapping name the crop of each
    // device in the row. The list must not be empty, since front() has no meaning then;
    // MotionSection returns before that can happen.
    for (const ShimmerRow& first : devices.front().motion.shimmer) {
        html += "<tr><th>" + ModeName(first) + "</th>";
        for (const DeviceResults& device : devices) {
            html += "<td>" +
                    PictureLink(ShimmerCropFileName(device.device, first.filter, first.mipmapping),
                                std::string(DeviceName(device.device)) + ", " + ModeName(first) + ", moving", "motion") +
                    "</td>";
        }
        html += "</tr>\n";
    }
    return html + "</table>\n";
}

}  // namespace

std::string MotionSection(const Results& results, const std::vector<int>& counts) {
    std::vector<DeviceResults> devices;
    for (const DeviceResults& device : results.devices) {
        // The whole DeviceResults is copied, which lets the helpers take a plain vector. From here
        // on the list must stay unchanged, because pointers into it are handed out below.
        if (!device.motion.Empty()) devices.push_back(device);
    }
    if (devices.empty()) return std::string();
    const int frames = results.settings.frames.value_or(0);
    const double speed = results.settings.speed.value_or(0.0);
    std::string html = "<h1 id=\"motion\">Motion</h1>\n<p>" + std::to_string(frames) +
                       " consecutive frames of the animation as the viewer draws them with the animation on at "
                       "speed " + Formatted("%g", speed) +
                       ": what a still frame cannot show, edges that crawl and textures that shimmer. Each "
                       "figure compares how a pixel changes from one frame to the next with how the truth "
                       "changes. The pictures play the frames, 8 times magnified.</p>\n";
    html += "<h2 id=\"crawl\">Edge crawl</h2>\n<p>Over every pixel that the same spoke partly covers in two "
            "consecutive frames: the temporal error |(shown change) - (exact change)| of its coverage (mean and "
            "95th percentile, fractions of a pixel) and <em>popping</em>, the share of those steps where the "
            "shown coverage jumps by a sample's worth while the exact coverage moves by less than half of one. "
            "The limit rounds each frame's exact coverage to the nearest k/N.</p>\n";
    html += CrawlTable(devices, counts);
    std::vector<DeviceCrawl> crawls;
    // Each entry points to the crawl rows inside the devices vector. The loop variable has to be a
    // reference: with a copy the pointer would dangle after each turn.
    for (const DeviceResults& device : devices) crawls.push_back({device.device, &device.motion.crawl});
    html += CrawlPlotSvg(crawls);
    html += CrawlCrops(devices, counts);
    // The first device in the list decides whether the shimmer part appears, as its rows also
    // shape the crops table. A run with crawl figures alone ends the section here.
    if (!devices.front().motion.shimmer.empty()) {
        html += "<h2 id=\"shimmer\">Texture shimmer</h2>\n<p>The tube at every frame against the ideal frame of "
                "its phase, over the inner pixels that stay in the same third of the tube: the temporal error "
                "|(frame change) - (ideal change)| (mean, 8-bit steps per channel) and the <em>flicker</em>, the "
                "RMS of the frames' second difference over three frames minus the ideal's, a signed figure: "
                "above 0, sparkle that the ideal lacks; below 0, the frames change more smoothly than the ideal "
                "(blur hides the ideal's own detail moving past). The ideal has 0 of both.</p>\n";
        for (const DeviceResults& device : devices) {
            html += std::string("<h3>") + DeviceName(device.device) + "</h3>\n" + ShimmerTable(device) +
                    ShimmerBarsSvg(device.device, device.motion.shimmer);
        }
        html += std::string("<h3>") + TubeCrop().name + "</h3>\n" + ShimmerCrops(devices);
    }
    return html;
}

}  // namespace judge
