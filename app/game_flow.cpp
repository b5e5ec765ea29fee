// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/game_flow.h"

#include "app/shell.h"
#include "app/status_bar.h"
#include "flash/flash_block.h"
#include "flash/flash_dialog.h"
#include "game/rounds.h"
#include "history/game_summary.h"
#include "history/training_log.h"
#include "platform/api/main_window.h"
#include "records/name_dialog.h"
#include "records/ranking.h"
#include "resources/menu.h"

namespace {

struct MenuState {
    int id;
    bool enabled;
};

// The order is the one the items are switched in; the history window and the
// research task, like the options, open only from the idle screen. A block of
// the task shows the menu as a game does.
constexpr MenuState InGame[] = {{CmdOptions, false},
                                {CmdHistory, false},
                                {CmdFlash, false},
                                {CmdFromStart, true},
                                {CmdStart, false}};
constexpr MenuState OnIdleScreen[] = {{CmdOptions, true},
                                      {CmdHistory, true},
                                      {CmdFlash, true},
                                      {CmdFromStart, false},
                                      {CmdStart, true}};

void ShowMenuAs(const MenuState (&states)[5]) {
    for (const MenuState& item : states)
        plat::EnableMenuItem(item.id, item.enabled);
}

// ResetGame leads to the idle screen only (at creation and by
// ReturnToIdle), where pane 0 tells a new player how to start.
void ResetPanes() {
    ClearStatusPanes();
    UpdateDifficultyPane();
    ShowStartHint(true);
}

// After a finished game's pause: the name entry when the game placed.
void AfterFinish() {
    if (newRank != -1)
        NameEntryDialog();
    ReturnToIdle();
}

// The history's row and the summary each take what they need of the round
// and of the placed game.
void OnRoundJudged(bool ok, int wrongRank) {
    LogRoundJudged(ok, wrongRank);
    SummaryRoundJudged(ok);
}

void OnGameRecorded() {
    LogGameFinished();
    SummaryGameFinished();
}

// After a block's last pause: how it went, then the idle screen.
void AfterBlock() {
    plat::ShowResult(FlashBlockSummary());
    ReturnToIdle();
}

} // namespace

void EnterGame() {
    idleMode = false;
    ShowMenuAs(InGame);
    ShowStartHint(false);
    LogGameStarted(SummaryGameStarted());
    StartGame();
}

void EnterFlashBlock() {
    if (!FlashDialog())
        return;
    idleMode = false;
    ShowMenuAs(InGame);
    ShowStartHint(false);
    StartFlashBlock(AfterBlock);
}

void ReturnToIdle() {
    AbandonFlashBlock();
    LogGameAbandoned();
    ResetGame();
    idleMode = true;
    ShowMenuAs(OnIdleScreen);
}

void InstallGameHooks() {
    // By name: five of them are void(), so an order could be swapped unseen.
    SetGameHooks({
        .PanesReset = ResetPanes,
        .RoundCompleted = UpdateProgressPane,
        .GameFinished = AfterFinish,
        .RoundShown = LogRoundShown,
        .NumbersCovered = LogNumbersCovered,
        .RoundJudged = OnRoundJudged,
        .GameRecorded = OnGameRecorded,
    });
    // How the game went, beside the name dialog's prompt.
    SetNameDialogSummary(GameSummaryText);
}
