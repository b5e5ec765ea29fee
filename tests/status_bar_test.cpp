// SPDX-License-Identifier: GPL-3.0-or-later
// The four panes' texts: progress marks, the countdown in tenths of a second,
// the elapsed seconds and the difficulty.
#include "app/shell.h"
#include "app/status_bar.h"
#include "game/rounds.h"
#include "platform/api/dialog.h"
#include "platform/fake/fake.h"
#include "records/settings.h"
#include "resources/menu.h"
#include "tests/support/world.h"

#include <gtest/gtest.h>

namespace {

using StatusBarTest = GameWindow;

// Checks the text functions on fixed arguments first, then the panes of a running window. The
// window tests move the fake clock and play rounds, and read back what the timers or a direct
// refresh wrote.
TEST(StatusTexts, ProgressShowsStarsThenDots) {
    EXPECT_EQ(ProgressText(0, 0), "");
    EXPECT_EQ(ProgressText(2, 1), " * * .");
    EXPECT_EQ(ProgressText(10, 0), " * * * * * * * * * *");
}

TEST(StatusTexts, DifficultyNamesEachLevelAndNothingElse) {
    EXPECT_EQ(DifficultyText(1), "難易度 : 易しい");
    EXPECT_EQ(DifficultyText(2), "難易度 : 普通");
    EXPECT_EQ(DifficultyText(3), "難易度 : 難しい");
    EXPECT_EQ(DifficultyText(4), "");
}

// The first argument is the time left in milliseconds, divided by 100 as integers: -99 gives 0 and
// -150 gives -1, so the count may go below zero.
TEST(StatusTexts, CountdownTruncatesTowardZero) {
    EXPECT_EQ(CountdownText(500, 600), "のこり : 5 / 6");
    EXPECT_EQ(CountdownText(-99, 600), "のこり : 0 / 6");
    EXPECT_EQ(CountdownText(-150, 600), "のこり : -1 / 6");
}

TEST_F(StatusBarTest, IdleScreenShowsHowToStartAndTheDifficulty) {
    EXPECT_EQ(fake::StatusText(0), "Enter キーか 訓練 → 開始 でゲームを始めます");
    EXPECT_EQ(fake::StatusText(1), "");
    EXPECT_EQ(fake::StatusText(2), "");
    EXPECT_EQ(fake::StatusText(3), "難易度 : 普通");
}

// The hint goes as a game starts, leaving pane 0 to the progress marks
// alone, and comes back with the idle screen however the game ended; a
// block of the research task has pane 0 for its trials.
TEST_F(StatusBarTest, TheStartHintGoesWithTheIdleScreenAndComesBackWithIt) {
    fake::Command(CmdStart);
    EXPECT_EQ(fake::StatusText(0), "");
    PlayRoundCorrectly();
    EXPECT_EQ(fake::StatusText(0), " .");
    fake::Command(CmdFromStart);
    EXPECT_EQ(fake::StatusText(0), StartHintText());

    fake::PressKey(plat::Key::Enter);
    ASSERT_FALSE(idleMode);
    EXPECT_EQ(fake::StatusText(0), "");
    while (gameState != GameState::Finished) {
        PlayRoundCorrectly();
        if (gameState == GameState::Pause)
            EndPause();
    }
    EXPECT_EQ(fake::StatusText(0), " * * * * * * * * * *") << "kept through the finish";
    fake::OnNextDialog([] { fake::PressDialogButton(plat::IdOk); });
    EndPause();
    ASSERT_TRUE(idleMode);
    EXPECT_EQ(fake::StatusText(0), StartHintText());

    fake::OnNextDialog([] { fake::PressDialogButton(plat::IdOk); });
    fake::Command(CmdFlash);
    ASSERT_FALSE(idleMode);
    EXPECT_NE(fake::StatusText(0), StartHintText());
    fake::Command(CmdFromStart);
    EXPECT_EQ(fake::StatusText(0), StartHintText());
}

TEST_F(StatusBarTest, CountdownReadsTheTickCountAtEachRefresh) {
    fake::Command(CmdStart);
    ASSERT_EQ(displayMs, 600);
    fake::AdvanceMs(100);
    EXPECT_EQ(fake::StatusText(1), "のこり : 5 / 6");
    // A refresh that arrives late reads more time gone.
    fake::SetTick(roundStartTick + 150);
    // 600 - 150 leaves 450 ms, shown as 4; at 750 ms gone, -150 is shown as -1.
    RefreshCountdownPane();
    EXPECT_EQ(fake::StatusText(1), "のこり : 4 / 6");
    fake::SetTick(roundStartTick + 750);
    RefreshCountdownPane();
    EXPECT_EQ(fake::StatusText(1), "のこり : -1 / 6");
    // A tick count before the round's start counts as no time gone.
    fake::SetTick(roundStartTick - 5);
    // A plain unsigned difference would turn these -5 ms into a huge time gone.
    RefreshCountdownPane();
    EXPECT_EQ(fake::StatusText(1), "のこり : 6 / 6");
}

TEST_F(StatusBarTest, ElapsedPaneCountsWholeSecondsFromStart) {
    fake::Command(CmdStart);
    // Covers the numbers; the round then waits for an answer, so the seconds pass within it.
    fake::Click(0, 0);
    fake::AdvanceMs(2999);
    EXPECT_EQ(fake::StatusText(2), "経過時間 : 2");
    fake::AdvanceMs(1);
    EXPECT_EQ(fake::StatusText(2), "経過時間 : 3");
}

TEST_F(StatusBarTest, CompletedRoundsAddDotsAndEachNewCountAStar) {
    fake::Command(CmdStart);
    PlayRoundCorrectly();
    EXPECT_EQ(fake::StatusText(0), " .");
    EndPause();
    PlayRoundCorrectly();
    EndPause();
    PlayRoundCorrectly();
    // The third success moves to two boxes, which clears the dots and adds the star.
    EXPECT_EQ(fake::StatusText(0), " *");
}

} // namespace
