// SPDX-License-Identifier: GPL-3.0-or-later
#include "flash/flash_summary.h"

#include "history/history_lines.h"

#include <algorithm>
#include <cmath>
#include <deque>

namespace {

// Sums up the results file in one pass: rows are sorted by task, then by hold or numeral count,
// into tallies that become shares with intervals once reading ends. Hold rows also feed a sliding
// window of recent results and a list of known display times, from which this median is taken. It
// needs at least one value and reorders the list; for an even count the lower middle value is the
// largest of the front half, so 210, 215, 220, 430 give 217.5.
double Median(std::vector<int>& values) {
    const std::size_t mid = values.size() / 2;
    std::nth_element(values.begin(), values.begin() + mid, values.end());
    const int upper = values[mid];
    if (values.size() % 2 == 1)
        return upper;
    return (double(*std::max_element(values.begin(), values.begin() + mid)) + upper) / 2;
}

} // namespace

Share ShareOf(int ok, int trials) {
    Share share;
    share.trials = trials;
    share.ok = ok;
    // Leaves the shares at -1 and avoids dividing by zero.
    if (trials == 0)
        return share;
    // Wilson's score interval: sound near 0 and 1 and for few trials, where
    // the normal approximation runs past the ends.
    constexpr double z = 1.959963984540054;
    const double n = trials, p = double(ok) / n;
    // The centre is drawn from p towards one half, more strongly for few trials: 8 right of 10
    // give p 0.8 but centre about 0.717 and half-width 0.227, so 0.490 to 0.943.
    const double centre = (p + z * z / (2 * n)) / (1 + z * z / n);
    const double half = z / (1 + z * z / n) * std::sqrt(p * (1 - p) / n + z * z / (4 * n * n));
    share.share = p;
    // The clamps keep rounding from carrying a bound past 0 or 1.
    share.low = std::max(0.0, centre - half);
    share.high = std::min(1.0, centre + half);
    return share;
}

FlashSummary ReadFlashSummary(const char* path, const plat::StopFlag* stop) {
    FlashSummary summary;
    constexpr std::size_t Holds = std::size(FlashHolds);
    int ok[Holds] = {}, trials[Holds] = {};
    std::deque<bool> recent[Holds];
    std::vector<int> shown[Holds];
    int maskOk[std::size(summary.maskByNumerals)] = {};
    int maskTrials[std::size(summary.maskByNumerals)] = {};
    bool first = true;
    const LinesRead read = ForEachLine(
        path, stop, summary.badLines,
        [&](std::string_view line) {
            // The header is accepted only as the very first line; met again later it fails to
            // parse and counts as a bad line.
            const bool header = first && line == FlashHeader;
            first = false;
            if (header || line.empty())
                return;
            FlashRow row;
            if (!ParseFlashRow(line, row)) {
                ++summary.badLines;
                return;
            }
            if (row.task == FlashTask::Mask) {
                // The parser takes only 5 to 9 numerals, so the index stays within 0 to 4.
                const std::size_t n = row.numerals.size() - MinNumerals;
                maskTrials[n] += 1;
                maskOk[n] += row.ok;
                return;
            }
            const auto* hold = std::find(std::begin(FlashHolds), std::end(FlashHolds), row.holdMs);
            if (hold == std::end(FlashHolds))
                return; // a hold this program does not offer: counted nowhere
            const std::size_t h = std::size_t(hold - std::begin(FlashHolds));
            trials[h] += 1;
            ok[h] += row.ok;
            // Rows come in file order, so dropping from the front leaves the latest RecentTrials
            // results at this hold.
            recent[h].push_back(row.ok);
            if (recent[h].size() > RecentTrials)
                recent[h].pop_front();
            // A trial with an unknown display time still counts in the shares, but not in the
            // times.
            if (row.shownMs >= 0)
                shown[h].push_back(row.shownMs);
        },
        LastLine::Skipped);
    if (read == LinesRead::Unusable)
        ++summary.badLines;
    for (std::size_t h = 0; h < Holds; ++h) {
        HoldSummary& hold = summary.holds[h];
        hold.holdMs = FlashHolds[h];
        hold.all = ShareOf(ok[h], trials[h]);
        hold.recent = ShareOf(int(std::count(recent[h].begin(), recent[h].end(), true)),
                              int(recent[h].size()));
        // Without a known time the three fields stay at -1; the calls below need a non-empty list.
        if (!shown[h].empty()) {
            hold.fewestShownMs = *std::min_element(shown[h].begin(), shown[h].end());
            hold.mostShownMs = *std::max_element(shown[h].begin(), shown[h].end());
            // Rounds to whole milliseconds, halves upwards: 217.5 becomes 218.
            hold.medianShownMs = int(std::lround(Median(shown[h])));
        }
    }
    for (std::size_t n = 0; n < std::size(summary.maskByNumerals); ++n)
        summary.maskByNumerals[n] = ShareOf(maskOk[n], maskTrials[n]);
    return summary;
}

FlashSummary ReadFlashSummary(const plat::StopFlag* stop) {
    return ReadFlashSummary(FlashFileName, stop);
}
