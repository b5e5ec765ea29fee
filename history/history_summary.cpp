// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/history_summary.h"

#include "history/history_rows.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

namespace {

// Calls `line` for every line of the file, without its CR LF or LF, reading a
// chunk at a time so that a history of any length needs little memory.
template <typename OnLine> void ForEachLine(const char* path, OnLine line) {
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    constexpr std::size_t Chunk = 1 << 20;
    std::string buffer;
    std::size_t start = 0;
    while (true) {
        // Keep the unfinished line, read more after it.
        buffer.erase(0, start);
        start = 0;
        const std::size_t had = buffer.size();
        buffer.resize(had + Chunk);
        const ssize_t got = read(fd, buffer.data() + had, Chunk);
        buffer.resize(had + std::size_t(got > 0 ? got : 0));
        if (got <= 0)
            break;
        std::size_t end;
        while ((end = buffer.find('\n', start)) != std::string::npos) {
            std::string_view text(buffer.data() + start, end - start);
            if (!text.empty() && text.back() == '\r')
                text.remove_suffix(1);
            line(text);
            start = end + 1;
        }
    }
    close(fd);
    // A last line without its line break, cut off or not.
    if (start < buffer.size()) {
        std::string_view text(buffer.data() + start, buffer.size() - start);
        if (!text.empty() && text.back() == '\r')
            text.remove_suffix(1);
        line(text);
    }
}

// Calls `row` for every line that parses, past the header; counts the others
// in `bad`. Empty lines are nobody's row and are passed over.
template <typename Row, typename Parse, typename OnRow>
void ForEachRow(const char* path, std::string_view header, Parse parse, long& bad, OnRow row) {
    bool first = true;
    ForEachLine(path, [&](std::string_view line) {
        const bool isHeader = first && line == header;
        first = false;
        if (isHeader || line.empty())
            return;
        Row parsed;
        if (parse(line, parsed))
            row(parsed);
        else
            ++bad;
    });
}

double Median(std::vector<int> values) {
    if (values.empty())
        return -1;
    const std::size_t mid = values.size() / 2;
    std::nth_element(values.begin(), values.begin() + mid, values.end());
    const int upper = values[mid];
    if (values.size() % 2 == 1)
        return upper;
    const int lower = *std::max_element(values.begin(), values.begin() + mid);
    return (double(lower) + upper) / 2;
}

struct RecentGame {
    int game = 0;
    std::array<int, MaxBoxes> rounds{};
    std::array<int, MaxBoxes> passed{};
};

void ReadRounds(const char* path, HistorySummary& summary) {
    std::vector<int> shown[MaxBoxes];
    // The rounds of the last RecentGames games, a ring in the order played.
    std::array<RecentGame, RecentGames> recent{};
    int newest = -1;
    ForEachRow<RoundRow>(
        path, RoundsHeader, ParseRoundRow, summary.badRoundLines, [&](const RoundRow& row) {
            ++summary.roundLines;
            CountSummary& count = summary.counts[row.boxes - 1];
            count.rounds += 1;
            count.passed += row.ok;
            count.coveredEarly += row.coveredByClick && row.shownMs < row.displayMs;
            shown[row.boxes - 1].push_back(row.shownMs);
            if (newest < 0 || recent[std::size_t(newest)].game != row.game) {
                newest = (newest + 1) % RecentGames;
                recent[std::size_t(newest)] = RecentGame{row.game, {}, {}};
            }
            recent[std::size_t(newest)].rounds[std::size_t(row.boxes - 1)] += 1;
            recent[std::size_t(newest)].passed[std::size_t(row.boxes - 1)] += row.ok;
        });
    for (int b = 0; b < MaxBoxes; ++b) {
        const double median = Median(std::move(shown[b]));
        summary.counts[b].medianShownMs = median < 0 ? -1 : int(median + 0.5);
        for (const RecentGame& game : recent) {
            summary.counts[b].recentRounds += game.rounds[std::size_t(b)];
            summary.counts[b].recentPassed += game.passed[std::size_t(b)];
        }
    }
}

void ReadGames(const char* path, HistorySummary& summary) {
    ForEachRow<GameRow>(path, GamesHeader, ParseGameRow, summary.badGameLines,
                        [&](const GameRow& row) {
                            ++summary.gamesPlayed;
                            if (!row.finished)
                                return;
                            ++summary.gamesFinished;
                            summary.finished.push_back({row.started, row.level, row.seconds});
                            if (summary.bestSeconds < 0 || row.seconds < summary.bestSeconds)
                                summary.bestSeconds = row.seconds;
                        });
    std::vector<int> last;
    const std::size_t n = summary.finished.size();
    for (std::size_t i = n > RecentFinished ? n - RecentFinished : 0; i < n; ++i)
        last.push_back(summary.finished[i].seconds);
    summary.recentMedianSeconds = Median(std::move(last));
}

} // namespace

HistorySummary ReadHistory(const char* roundsPath, const char* gamesPath) {
    HistorySummary summary;
    ReadRounds(roundsPath, summary);
    ReadGames(gamesPath, summary);
    return summary;
}

HistorySummary ReadHistory() {
    return ReadHistory(RoundsFileName, GamesFileName);
}
