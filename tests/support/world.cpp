// SPDX-License-Identifier: GPL-3.0-or-later
// World reset and the game-playing helpers the scenario tests share.
#include "tests/support/world.h"
#include "tests/support/scratch_folder.h"

#include "app/shell.h"
#include "app/window.h"
#include "game/board.h"
#include "game/random.h"
#include "game/rounds.h"
#include "idle/idle_frame.h"
#include "platform/fake/fake.h"
#include "records/ranking.h"
#include "records/records_block.h"
#include "records/records_file.h"
#include "records/settings.h"

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

// Gives a test its scratch folder and reset state, and undoes both afterwards; the window fixture
// builds on that by starting the fake back end. The free functions then drive a game through that
// back end's clicks and timer, checking gameState as they go.
void InTempDir::SetUp() {
    char buffer[4096];
    previous = getcwd(buffer, sizeof buffer) ? buffer : "/";
    dir = EnterScratchFolder("perunoka");
    ASSERT_FALSE(dir.empty());
    ResetWorld();
}

void InTempDir::TearDown() {
    ResetWorld();
    if (chdir(previous.c_str()) != 0)
        ADD_FAILURE() << "cannot return to " << previous;
    // Without owner rights on the folder its entries could not be deleted, so they are added back
    // first. Errors are dropped.
    std::error_code ignored;
    std::filesystem::permissions(dir, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(dir, ignored);
}

void GameWindow::SetUp() {
    InTempDir::SetUp();
    fake::Start(MainWindowDesc(), MainWindowHandlers());
}

int BoxCentreX(int i) {
    return board.x[i] + 45;
}

int BoxCentreY(int i) {
    return board.y[i] + 35;
}

void PlayRoundCorrectly() {
    ASSERT_EQ(gameState, GameState::Showing);
    fake::Click(0, 0);
    ASSERT_EQ(gameState, GameState::Masked);
    // Taken before the first click, so the loop's bound stays fixed whatever the clicks do to the
    // board.
    int count = board.boxCount;
    for (int i = 0; i < count; ++i)
        fake::Click(BoxCentreX(i), BoxCentreY(i));
}

void EndPause() {
    ASSERT_TRUE(fake::FireTimer(TimerPhase));
}
