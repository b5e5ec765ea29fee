// SPDX-License-Identifier: GPL-3.0-or-later
// The shell: creation, the timer dispatch while idle, the mouse and cursor
// rules, and the two ways out, each saving once.
#include "app/shell.h"
#include "app/window.h"
#include "game/rounds.h"
#include "platform/api/canvas.h"
#include "platform/api/dialog.h"
#include "platform/fake/fake.h"
#include "resources/menu.h"
#include "tests/support/pixels.h"
#include "tests/support/world.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <unistd.h>

namespace {

using ShellTest = GameWindow;

// The table is filled by name; one left out would be skipped without a word.
TEST(WindowHandlers, EveryOneIsSet) {
    const plat::WindowHandlers& h = MainWindowHandlers();
    const void* const entries[] = {
        reinterpret_cast<const void*>(h.OnCreate),    reinterpret_cast<const void*>(h.OnDestroy),
        reinterpret_cast<const void*>(h.OnCommand),   reinterpret_cast<const void*>(h.OnTimer),
        reinterpret_cast<const void*>(h.OnMouseMove), reinterpret_cast<const void*>(h.OnLeftDown),
        reinterpret_cast<const void*>(h.OnLeftUp),    reinterpret_cast<const void*>(h.OnKey),
        reinterpret_cast<const void*>(h.OnIdle)};
    static_assert(sizeof(plat::WindowHandlers) == sizeof(entries), "every entry listed here");
    for (const void* entry : entries)
        EXPECT_NE(entry, nullptr);
}

TEST_F(ShellTest, CreationLeavesAWhiteBoardTheIdleMenuAndTheFrameTimer) {
    EXPECT_TRUE(Filled({0, 0, 639, 479}, White));
    EXPECT_EQ(fake::TimerPeriod(TimerTick), 50);
    EXPECT_EQ(fake::TimerPeriod(TimerPhase), 0);
    EXPECT_TRUE(fake::MenuEnabled(CmdStart));
    EXPECT_FALSE(fake::MenuEnabled(CmdFromStart));
    EXPECT_TRUE(fake::MenuEnabled(CmdOptions));
    EXPECT_TRUE(idleMode);
    EXPECT_TRUE(framePending);
}

TEST_F(ShellTest, FirstIdleFrameIsDrawnWithoutInputAndOnePerTick) {
    fake::RunIdle();
    EXPECT_FALSE(framePending);
    EXPECT_GT(CountColour({0, 0, 639, 479}, Black), 0);
    fake::ClearInvalidations();
    fake::RunIdle();
    EXPECT_TRUE(fake::Invalidations().empty()) << "no frame without a tick";
    fake::AdvanceMs(50);
    EXPECT_TRUE(framePending);
    fake::RunIdle();
    EXPECT_FALSE(fake::Invalidations().empty());
}

TEST_F(ShellTest, PressShowsThePressedPawUntilTheRelease) {
    fake::Press(10, 10);
    EXPECT_TRUE(buttonDown);
    EXPECT_EQ(fake::Cursor(), plat::CursorId::PawDown);
    fake::Move(20, 20);
    EXPECT_EQ(fake::Cursor(), plat::CursorId::PawDown);
    fake::Release(20, 20);
    EXPECT_FALSE(buttonDown);
    EXPECT_EQ(fake::Cursor(), plat::CursorId::PawUp);
}

TEST_F(ShellTest, ReleaseWithoutAPressIsJudgedLikeAnyOther) {
    fake::Command(CmdStart);
    fake::Release(5, 5);
    EXPECT_EQ(gameState, GameState::Masked);
}

TEST_F(ShellTest, ExitSavesStopsEverythingAndDrawsNoMore) {
    fake::Command(CmdExit);
    EXPECT_TRUE(fake::QuitPosted());
    EXPECT_EQ(fake::QuitCode(), 0);
    EXPECT_FALSE(plat::CanvasExists());
    EXPECT_EQ(fake::TimerPeriod(TimerTick), 0);
    EXPECT_EQ(fake::TimerPeriod(TimerPhase), 0);
    EXPECT_EQ(fake::TimerPeriod(TimerCountdown), 0);
    EXPECT_EQ(std::filesystem::file_size("qp_data.dat"), 240u);
    framePending = true;
    fake::ClearInvalidations();
    fake::RunIdle();
    EXPECT_TRUE(fake::Invalidations().empty()) << "a frame due after the shutdown is dropped";
}

TEST_F(ShellTest, ClosingTheWindowDuringAGameSavesToo) {
    fake::Command(CmdStart);
    std::filesystem::remove("qp_data.dat");
    fake::CloseWindow();
    EXPECT_TRUE(fake::QuitPosted());
    EXPECT_FALSE(plat::CanvasExists());
    EXPECT_EQ(fake::TimerPeriod(TimerTick), 0);
    // The file is written where it belongs even when it vanished during the run.
    EXPECT_EQ(std::filesystem::file_size("qp_data.dat"), 240u);
}

// A later start is handed to this copy only while it holds the records: both
// ways out stop the hand-over first, so the start that finds the file free is
// never sent to a copy that is ending.
TEST_F(ShellTest, BothWaysOutStopTheHandOverWhileTheRecordsAreStillHeld) {
    for (bool closeBox : {false, true}) {
        SCOPED_TRACE(closeBox ? "close box" : "Exit");
        ResetWorld();
        fake::Start(MainWindowDesc(), MainWindowHandlers());
        int heldThen = -1;
        fake::OnStopAnswering([&heldThen] {
            const int probe = open("qp_data.dat", O_RDONLY | O_CLOEXEC);
            heldThen = flock(probe, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
            close(probe);
        });
        if (closeBox)
            fake::CloseWindow();
        else
            fake::Command(CmdExit);
        EXPECT_EQ(fake::StoppedAnswering(), 1);
        EXPECT_EQ(heldThen, 1);
        const int probe = open("qp_data.dat", O_RDONLY | O_CLOEXEC);
        EXPECT_EQ(flock(probe, LOCK_EX | LOCK_NB), 0) << "the save lets the file go";
        close(probe);
    }
}

// Enter and Space start a game from the idle screen as 開始 does; the other
// keys the window tells of start nothing.
TEST_F(ShellTest, EnterOrSpaceOnTheIdleScreenStartsAGameAsStartDoes) {
    for (plat::Key key : {plat::Key::Enter, plat::Key::Space}) {
        fake::AdvanceMs(50);
        fake::PressKey(key);
        EXPECT_FALSE(idleMode);
        EXPECT_EQ(gameState, GameState::Showing);
        EXPECT_EQ(gameStartTick, fake::Tick());
        EXPECT_FALSE(fake::MenuEnabled(CmdStart));
        EXPECT_TRUE(fake::MenuEnabled(CmdFromStart));
        EXPECT_EQ(fake::TimerPeriod(TimerTick), 100) << "the elapsed time runs";
        fake::Command(CmdFromStart);
    }
    for (plat::Key key : {plat::Key::Left, plat::Key::Right, plat::Key::Up, plat::Key::Down,
                          plat::Key::Tab, plat::Key::Escape}) {
        fake::PressKey(key);
        EXPECT_TRUE(idleMode);
        EXPECT_EQ(gameState, GameState::Idle);
    }
}

// While 開始 is grayed (a game from its first round to its name entry, a block
// of the research task) the keys start nothing: while the numbers show they
// cover them, as a click does, and otherwise the game goes on as it was.
TEST_F(ShellTest, TheStartKeysDoNothingDuringAGameOrABlock) {
    const auto pressBoth = [] {
        fake::PressKey(plat::Key::Enter);
        fake::PressKey(plat::Key::Space);
    };
    fake::Command(CmdStart);
    const std::uint32_t started = gameStartTick;
    fake::AdvanceMs(200);
    const std::uint32_t shown = roundStartTick;
    fake::PressKey(plat::Key::Enter);
    EXPECT_EQ(gameState, GameState::Masked) << "covered early, and not answered";
    EXPECT_EQ(roundStartTick, shown) << "no new round";
    fake::Click(BoxCentreX(0), BoxCentreY(0));
    pressBoth();
    EndPause();
    while (gameState != GameState::Finished) {
        PlayRoundCorrectly();
        pressBoth();
        if (gameState == GameState::Pause)
            EndPause();
    }
    pressBoth();
    EXPECT_EQ(gameStartTick, started) << "no new game";
    EXPECT_EQ(gameState, GameState::Finished);
    fake::Command(CmdFromStart);

    fake::OnNextDialog([] { fake::PressDialogButton(plat::IdOk); });
    fake::Command(CmdFlash);
    ASSERT_FALSE(idleMode);
    pressBoth();
    EXPECT_FALSE(idleMode);
    EXPECT_EQ(gameState, GameState::Idle) << "no game beside the block";
}

// A dialog over the idle screen takes the keys, so none of them starts a
// game behind it; once it is closed they do again.
TEST_F(ShellTest, TheStartKeysDoNothingWhileADialogIsOpen) {
    for (int command : {CmdOptions, CmdFlash}) {
        fake::OnNextDialog([] {
            fake::PressKey(plat::Key::Enter);
            fake::PressKey(plat::Key::Space);
            fake::PressDialogButton(plat::IdCancel);
        });
        fake::Command(command);
        EXPECT_TRUE(idleMode);
        EXPECT_EQ(gameState, GameState::Idle);
    }
    fake::PressKey(plat::Key::Enter);
    EXPECT_FALSE(idleMode);
}

TEST_F(ShellTest, HelpAndAboutGoToThePlatform) {
    fake::Command(CmdHelp);
    fake::Command(CmdAbout);
    fake::Command(102); // no item, no action
    EXPECT_EQ(fake::HelpOpened(), 1);
    EXPECT_EQ(fake::AboutShown(), 1);
}

} // namespace
