// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/training_log.h"

#include "game/board.h"
#include "game/rounds.h"
#include "history/history_file.h"
#include "history/history_rows.h"
#include "platform/clock.h"
#include "platform/main_window.h"
#include "records/ranking.h"
#include "records/settings.h"

#include <algorithm>
#include <cstdint>

namespace {

bool gameUnderWay = false;
GameRow game;
RoundRow round;
std::uint32_t shownTick = 0;
std::uint32_t coveredTick = 0;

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
    AppendHistoryRow(GamesFileName, GamesHeader, FormatGameRow(game));
}

} // namespace

void LogGameStarted() {
    game = GameRow{};
    game.started = plat::PosixTime();
    game.game = std::max(LastGameInRounds(RoundsFileName), LastGameInGames(GamesFileName)) + 1;
    game.level = currentLevel;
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
}

void LogNumbersCovered(bool byClick) {
    if (!gameUnderWay)
        return;
    // The cover counts from when the screen shows it.
    plat::ShowBoardNow();
    coveredTick = plat::LastPresentTick();
    round.coveredByClick = byClick;
}

void LogRoundJudged(bool ok, int wrongRank) {
    if (!gameUnderWay)
        return;
    round.ended = plat::PosixTime();
    round.game = game.game;
    round.round += 1;
    round.level = game.level;
    round.shownMs = RoundShownMs();
    round.recallMs = Elapsed(coveredTick, plat::TickCount());
    round.ok = ok;
    round.wrongRank = ok ? 0 : wrongRank;
    (ok ? game.roundsOk : game.roundsWrong) += 1;
    AppendHistoryRow(RoundsFileName, RoundsHeader, FormatRoundRow(round));
}

void LogGameFinished() {
    EndGame(true);
}

void LogGameAbandoned() {
    EndGame(false);
}

int RoundShownMs() {
    return Elapsed(shownTick, coveredTick);
}

void ResetTrainingLog() {
    gameUnderWay = false;
    game = GameRow{};
    round = RoundRow{};
    shownTick = coveredTick = 0;
}
