// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes at all as the lines of a history file. A line is a row only when
// every field is in range; a row read is written back to the same line, and
// that line reads back as the same row.
#include "history/history_rows.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void Check(bool holds) {
    if (!holds)
        std::abort();
}

std::string_view WithoutLineEnd(const std::string& line) {
    return std::string_view(line).substr(0, line.size() - 2);
}

void RoundTrip(std::string_view line) {
    RoundRow round;
    if (ParseRoundRow(line, round)) {
        Check(round.boxes >= 1 && round.boxes <= 10 && round.level >= 1 && round.level <= 3);
        Check(round.ok ? round.wrongRank == 0
                       : round.wrongRank >= 1 && round.wrongRank <= round.boxes);
        const std::string written = FormatRoundRow(round);
        RoundRow again;
        Check(ParseRoundRow(WithoutLineEnd(written), again));
        Check(FormatRoundRow(again) == written);
    }
    GameRow game;
    if (ParseGameRow(line, game)) {
        Check(game.finished == (game.seconds >= 0) && game.rank >= 0 && game.rank <= 10);
        const std::string written = FormatGameRow(game);
        GameRow again;
        Check(ParseGameRow(WithoutLineEnd(written), again));
        Check(FormatGameRow(again) == written);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        RoundTrip(line);
        start = end + 1;
    }
    return 0;
}
