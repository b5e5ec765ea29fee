// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes at all as the lines of a history file (or of the research task's). A line is a row only
// when every field is in range; a row read is written back to the same line, and that line reads
// back as the same row. The same bytes taken as a row's values, whatever they are, are written as a
// line that reads back.
#include "flash/flash_rows.h"
#include "history/history_rows.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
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
        // The older form, for files without shown_frames, reads back too.
        const std::string older = FormatRoundRow(round, RoundForm::WithoutFrames);
        Check(ParseRoundRow(WithoutLineEnd(older), again));
        Check(again.shownFrames == UnknownShownFrames);
        Check(FormatRoundRow(again, RoundForm::WithoutFrames) == older);
    }
    FlashRow flash;
    if (ParseFlashRow(line, flash)) {
        const std::string written = FormatFlashRow(flash);
        FlashRow again;
        Check(ParseFlashRow(WithoutLineEnd(written), again));
        Check(FormatFlashRow(again) == written);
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

// The next value from the input, 0 once it is used up.
template <typename T> T Take(const std::uint8_t*& data, std::size_t& size) {
    T value{};
    const std::size_t n = size < sizeof value ? size : sizeof value;
    std::memcpy(&value, data, n);
    data += n;
    size -= n;
    return value;
}

void WrittenRowsReadBack(const std::uint8_t* data, std::size_t size) {
    RoundRow round;
    round.ended = Take<std::int64_t>(data, size);
    for (int* field : {&round.game, &round.round, &round.boxes, &round.level, &round.displayMs,
                       &round.shownMs, &round.recallMs, &round.wrongRank, &round.shownFrames})
        *field = Take<int>(data, size);
    round.coveredByClick = Take<std::uint8_t>(data, size) & 1;
    round.ok = Take<std::uint8_t>(data, size) & 1;
    const std::string roundLine = FormatRoundRow(round);
    RoundRow roundBack;
    Check(ParseRoundRow(WithoutLineEnd(roundLine), roundBack));
    Check(
        ParseRoundRow(WithoutLineEnd(FormatRoundRow(round, RoundForm::WithoutFrames)), roundBack));

    GameRow game;
    game.started = Take<std::int64_t>(data, size);
    for (int* field :
         {&game.game, &game.level, &game.seconds, &game.roundsOk, &game.roundsWrong, &game.rank})
        *field = Take<int>(data, size);
    game.finished = Take<std::uint8_t>(data, size) & 1;
    const std::string gameLine = FormatGameRow(game);
    GameRow gameBack;
    Check(ParseGameRow(WithoutLineEnd(gameLine), gameBack));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    WrittenRowsReadBack(data, size);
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
