// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/training_log.h"

#include "game/board.h"
#include "game/rounds.h"
#include "history/history_file.h"
#include "history/history_rows.h"
#include "platform/api/background.h"
#include "platform/api/clock.h"
#include "platform/api/main_window.h"
#include "records/ranking.h"
#include "records/settings.h"

#include <cstdint>

namespace {

bool gameUnderWay = false;
GameRow game;
RoundRow round;
std::uint32_t shownTick = 0;
std::uint32_t coveredTick = 0;
// Whether the display confirmed those presents; a time it did not is unknown.
bool shownConfirmed = true;
bool coverConfirmed = true;
// The frames that showed them, where the display counted frames.
plat::ShownFrame shownFrame{};
plat::ShownFrame coverFrame{};

// The game number of the rows being written. The files are read and written
// only in background jobs, which run one after another: this is theirs alone.
int writtenGame = 0;

// The row goes to the disk in the background, so that nothing the player
// sees or is timed by waits for a slow or hung disk.
void KeepRound(RoundRow row) {
    plat::RunInBackground([row]() mutable {
        row.game = writtenGame;
        AppendHistoryRow(RoundsFileName, RoundsHeader, FormatRoundRow(row),
                         RoundsHeaderWithoutFrames, FormatRoundRow(row, false));
    });
}

void KeepGame(GameRow row) {
    plat::RunInBackground([row]() mutable {
        row.game = writtenGame;
        AppendHistoryRow(GamesFileName, GamesHeader, FormatGameRow(row));
    });
}

int Elapsed(std::uint32_t from, std::uint32_t to) {
    // Unsigned: the tick count may wrap between the two.
    return int(std::uint32_t(to - from));
}

void EndGame(bool finished) {
    if (!gameUnderWay)
        return;
    gameUnderWay = false;
    game.finished = finished;
    game.seconds = finished ? lastTime : -1;
    game.rank = finished && newRank >= 0 ? newRank + 1 : 0;
    KeepGame(game);
}

} // namespace

void LogGameStarted() {
    game = GameRow{};
    game.started = plat::PosixTime();
    game.level = currentLevel;
    // Numbered from the files as they are once the rows before it are in.
    plat::RunInBackground([] { writtenGame = NextGameNumber(); });
    round = RoundRow{};
    gameUnderWay = true;
}

void LogRoundShown() {
    if (!gameUnderWay)
        return;
    round.coveredByClick = false;
    round.displayMs = displayMs;
    round.boxes = board.boxCount;
    shownTick = plat::LastPresentTick();
    coveredTick = shownTick;
    shownConfirmed = coverConfirmed = plat::LastPresentConfirmed();
    shownFrame = coverFrame = plat::LastShownFrame();
}

void LogNumbersCovered(bool byClick) {
    if (!gameUnderWay)
        return;
    // The cover counts from when the screen shows it.
    plat::ShowBoardNow();
    coveredTick = plat::LastPresentTick();
    coverConfirmed = plat::LastPresentConfirmed();
    coverFrame = plat::LastShownFrame();
    round.coveredByClick = byClick;
}

void LogRoundJudged(bool ok, int wrongRank) {
    if (!gameUnderWay)
        return;
    round.ended = plat::PosixTime();
    round.round += 1;
    round.level = game.level;
    round.shownMs = RoundShownMs();
    round.shownFrames = RoundShownFrames();
    round.recallMs = Elapsed(coveredTick, plat::TickCount());
    round.ok = ok;
    round.wrongRank = ok ? 0 : wrongRank;
    (ok ? game.roundsOk : game.roundsWrong) += 1;
    KeepRound(round);
}

void LogGameFinished() {
    EndGame(true);
}

void LogGameAbandoned() {
    EndGame(false);
}

// Where the display gave both frames' times, the shown time is theirs, to
// the nearest millisecond, rather than the difference of two ticks.
int RoundShownMs() {
    if (!shownConfirmed || !coverConfirmed)
        return UnknownShownMs;
    if (shownFrame.counted && coverFrame.counted)
        return int((coverFrame.microseconds - shownFrame.microseconds + 500) / 1000);
    return Elapsed(shownTick, coveredTick);
}

// Frames are counted only where the display's count is of the screen's own
// blanks: a compositor's frame times (Xwayland) give the shown time, as an
// estimate, but no count of frames.
int RoundShownFrames() {
    const bool counted = shownConfirmed && coverConfirmed && shownFrame.counted &&
                         coverFrame.counted && !shownFrame.estimated && !coverFrame.estimated;
    return counted ? int(coverFrame.frame - shownFrame.frame) : UnknownShownFrames;
}

void ResetTrainingLog() {
    gameUnderWay = false;
    game = GameRow{};
    round = RoundRow{};
    shownTick = coveredTick = 0;
    shownConfirmed = coverConfirmed = true;
    shownFrame = coverFrame = plat::ShownFrame{};
    writtenGame = 0;
}
