// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/game_flow.h"

#include "app/shell.h"
#include "app/status_bar.h"
#include "game/rounds.h"
#include "platform/window.h"
#include "records/name_dialog.h"
#include "records/ranking.h"
#include "resources/menu.h"

namespace {

struct MenuState {
    int id;
    bool enabled;
};

// The order is the one the items are switched in.
constexpr MenuState InGame[] = {{CmdOptions, false}, {CmdFromStart, true}, {CmdStart, false}};
constexpr MenuState OnIdleScreen[] = {{CmdOptions, true}, {CmdFromStart, false}, {CmdStart, true}};

void ShowMenuAs(const MenuState (&states)[3]) {
    for (const MenuState& item : states)
        plat::EnableMenuItem(item.id, item.enabled);
}

void ResetPanes() {
    ClearStatusPanes();
    UpdateDifficultyPane();
}

// After a finished game's pause: the name entry when the game placed.
void AfterFinish() {
    if (newRank != -1)
        NameEntryDialog();
    ReturnToIdle();
}

} // namespace

void EnterGame() {
    idleMode = 0;
    ShowMenuAs(InGame);
    StartGame();
}

void ReturnToIdle() {
    ResetGame();
    idleMode = 1;
    ShowMenuAs(OnIdleScreen);
}

void InstallGameHooks() {
    SetGameHooks({ResetPanes, UpdateProgressPane, AfterFinish});
}
