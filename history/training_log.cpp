// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/training_log.h"

#include "game/board.h"
#include "game/rounds.h"
#include "history/history_file.h"
#include "history/history_rows.h"
#include "history/shown_time.h"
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
// The presents that showed the round's numbers and covered them.
PresentSeen shown;
PresentSeen cover;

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

void LogGameStarted(StartRead also) {
    game = GameRow{};
    game.started = plat::PosixTime();
    game.level = currentLevel;
    // Numbered from the files as they are once the rows before it are in.
    plat::RunInBackground(
        [read = std::move(also.read)] {
            writtenGame = NextGameNumber();
            if (read)
                read();
        },
        [then = std::move(also.then)] {
            if (then)
                then();
        });
    round = RoundRow{};
    gameUnderWay = true;
}

void LogRoundShown() {
    if (!gameUnderWay)
        return;
    round.coveredByClick = false;
    round.displayMs = displayMs;
    round.boxes = board.boxCount;
    shown = cover = LastPresentSeen();
}

void LogNumbersCovered(bool byClick) {
    if (!gameUnderWay)
        return;
    // The cover counts from when the screen shows it.
    plat::ShowBoardNow();
    cover = LastPresentSeen();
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
    round.recallMs = Elapsed(cover.tick, plat::TickCount());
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

int RoundShownMs() {
    return ShownMsBetween(shown, cover);
}

int RoundShownFrames() {
    return ShownFramesBetween(shown, cover);
}

void ResetTrainingLog() {
    gameUnderWay = false;
    game = GameRow{};
    round = RoundRow{};
    shown = cover = PresentSeen{};
    writtenGame = 0;
}
