// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/history_summary.h"

#include "history/history_lines.h"
#include "history/history_rows.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

namespace {

// Calls `row` for every line that parses, past the header; counts the others
// in `bad`, a line too long to be a row included. Empty lines are nobody's
// row and are passed over. What kept the file from being read to its end
// goes to `trouble`; a missing file is only an empty history.
template <typename Row, typename Parse, typename OnRow>
void ForEachRow(const char* path, std::string_view header, Parse parse, const plat::StopFlag* stop,
                long& bad, FileTrouble& trouble, OnRow row) {
    bool first = true;
    // `bad` is also the reader's count of overlong lines, so those, a last row cut short and rows
    // that fail to parse end up in one number.
    ForEachLine(
        path, stop, bad, trouble,
        [&](std::string_view line) {
            // Only the first line given can be the header. The same text further down is parsed as
            // a row, fails and counts as bad.
            const bool isHeader = first && IsHeaderOf(line, header);
            first = false;
            if (isHeader || line.empty())
                return;
            Row parsed;
            if (parse(line, parsed))
                row(parsed);
            else
                ++bad;
        },
        LastLine::Skipped);
    if (trouble.kind == FileTrouble::Missing)
        trouble = FileTrouble{};
}

// Takes its own copy because nth_element reorders it; callers move in vectors they no longer need.
// -1 stands for no values, which the times passed in, being 0 or more, cannot give.
double Median(std::vector<int> values) {
    if (values.empty())
        return -1;
    const std::size_t mid = values.size() / 2;
    // Afterwards nothing before mid is larger than values[mid], so the lower middle of an even
    // count is the largest of the first half: 7, 1, 5, 3 give upper 5, lower 3 and median 4,
    // without a full sort.
    std::nth_element(values.begin(), values.begin() + mid, values.end());
    const int upper = values[mid];
    if (values.size() % 2 == 1)
        return upper;
    const int lower = *std::max_element(values.begin(), values.begin() + mid);
    return (double(lower) + upper) / 2;
}

// One slot of the ring in ReadRounds, with its counts indexed by boxes - 1. A slot not yet used is
// all zeros and adds nothing to the sums.
struct RecentGame {
    int game = 0;
    std::array<int, MaxBoxes> rounds{};
    std::array<int, MaxBoxes> passed{};
};

void ReadRounds(const char* path, const plat::StopFlag* stop, HistorySummary& summary) {
    std::vector<int> shown[MaxBoxes];
    // The rounds of the last RecentGames games, a ring in the order played.
    std::array<RecentGame, RecentGames> recent{};
    int newest = -1;
    ForEachRow<RoundRow>(path, RoundsHeader, ParseRoundRow, stop, summary.badRoundLines,
                         summary.roundsTrouble, [&](const RoundRow& row) {
                             ++summary.roundLines;
                             CountSummary& count = summary.counts[row.boxes - 1];
                             count.rounds += 1;
                             count.passed += row.ok;
                             // A round the display did not confirm has no shown time to count.
                             if (row.shownMs != UnknownShownMs) {
                                 count.timedRounds += 1;
                                 // Counts only a click that came before the planned time was up; a
                                 // click at or after displayMs does not count.
                                 count.coveredEarly +=
                                     row.coveredByClick && row.shownMs < row.displayMs;
                                 shown[row.boxes - 1].push_back(row.shownMs);
                             }
                             // A game's rows are expected to stand together: any change of number
                             // takes the next slot, overwriting the oldest once the ring is full.
                             // A number that comes back after another game gets a second slot.
                             if (newest < 0 || recent[std::size_t(newest)].game != row.game) {
                                 newest = (newest + 1) % RecentGames;
                                 recent[std::size_t(newest)] = RecentGame{row.game, {}, {}};
                             }
                             recent[std::size_t(newest)].rounds[std::size_t(row.boxes - 1)] += 1;
                             recent[std::size_t(newest)].passed[std::size_t(row.boxes - 1)] +=
                                 row.ok;
                         });
    for (int b = 0; b < MaxBoxes; ++b) {
        const double median = Median(std::move(shown[b]));
        // Adding 0.5 rounds to the nearest whole, 812.5 to 813. The -1 is passed on separately, as
        // int(-1 + 0.5) would turn it into 0.
        summary.counts[b].medianShownMs = median < 0 ? -1 : int(median + 0.5);
        for (const RecentGame& game : recent) {
            summary.counts[b].recentRounds += game.rounds[std::size_t(b)];
            summary.counts[b].recentPassed += game.passed[std::size_t(b)];
        }
    }
}

void ReadGames(const char* path, const plat::StopFlag* stop, HistorySummary& summary) {
    ForEachRow<GameRow>(
        path, GamesHeader, ParseGameRow, stop, summary.badGameLines, summary.gamesTrouble,
        [&](const GameRow& row) {
            ++summary.gamesPlayed;
            // Must come before the times are used: an abandoned game has -1 seconds, which would
            // pass for a best time.
            if (!row.finished)
                return;
            ++summary.gamesFinished;
            summary.finished.push_back({row.started, row.level, row.seconds});
            // A negative best means none yet, so the first finished game sets it, both overall and
            // for its level.
            for (int* best : {&summary.bestSeconds, &summary.bestAtLevel[row.level - 1]})
                if (*best < 0 || row.seconds < *best)
                    *best = row.seconds;
        });
    std::vector<int> last;
    const std::size_t n = summary.finished.size();
    // The size is unsigned, so the start is compared before subtracting; with fewer than
    // RecentFinished games it is 0 and all of them are used.
    for (std::size_t i = n > RecentFinished ? n - RecentFinished : 0; i < n; ++i)
        last.push_back(summary.finished[i].seconds);
    summary.recentMedianSeconds = Median(std::move(last));
}

} // namespace

// Once `stop` is set, reading ends early and the summary holds just the rows met so far. The
// LinesRead result is not passed on, so a caller that stops must look at its own flag.
HistorySummary ReadHistory(const char* roundsPath, const char* gamesPath,
                           const plat::StopFlag* stop) {
    HistorySummary summary;
    ReadRounds(roundsPath, stop, summary);
    ReadGames(gamesPath, stop, summary);
    return summary;
}

HistorySummary ReadGamesHistory(const char* gamesPath, const plat::StopFlag* stop) {
    HistorySummary summary;
    ReadGames(gamesPath, stop, summary);
    return summary;
}

// The names are relative, so the files are looked for in the current working directory.
HistorySummary ReadHistory(const plat::StopFlag* stop) {
    return ReadHistory(RoundsFileName, GamesFileName, stop);
}
