// SPDX-License-Identifier: GPL-3.0-or-later
// The game's state machine, driven through the menu, the board's mouse events
// and the timers on the fake clock, which starts just short of wrapping.
#include "app/shell.h"
#include "app/status_bar.h"
#include "game/board.h"
#include "game/rounds.h"
#include "platform/api/main_window.h"
#include "platform/fake/fake.h"
#include "records/ranking.h"
#include "records/records_block.h"
#include "records/settings.h"
#include "resources/menu.h"
#include "tests/support/pixels.h"
#include "tests/support/world.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <ostream>

namespace {

// One expectation for DisplayMs: with this many boxes at this level, the numbers stay visible for
// ms milliseconds.
struct DisplayCase {
    int boxes;
    int level;
    int ms;
};

// GoogleTest finds this overload by argument lookup, so a failing case is named by its boxes and
// level instead of a dump of the struct's bytes.
void PrintTo(const DisplayCase& c, std::ostream* os) {
    *os << c.boxes << " boxes at level " << c.level;
}

class DisplayMsTest : public testing::TestWithParam<DisplayCase> {};

// The expected times follow boxes * floor(sqrt(boxes)) * 1200 / level. Eight boxes at level 3 give
// 8 * 2 * 1200 / 3 = 6400.
TEST_P(DisplayMsTest, GrowsWithTheTruncatedRootAndShrinksWithTheLevel) {
    const DisplayCase& c = GetParam();
    EXPECT_EQ(DisplayMs(c.boxes, c.level), c.ms);
}

// Ten counts at three levels, then the levels out of range. The root steps up at 4 and 9 boxes,
// which is why the time jumps from 3600 to 9600 between three and four boxes at level 1.
INSTANTIATE_TEST_SUITE_P(
    EveryCountAndLevel, DisplayMsTest,
    testing::Values(DisplayCase{1, 1, 1200}, DisplayCase{1, 2, 600}, DisplayCase{1, 3, 400},
                    DisplayCase{2, 1, 2400}, DisplayCase{2, 2, 1200}, DisplayCase{2, 3, 800},
                    DisplayCase{3, 1, 3600}, DisplayCase{3, 2, 1800}, DisplayCase{3, 3, 1200},
                    DisplayCase{4, 1, 9600}, DisplayCase{4, 2, 4800}, DisplayCase{4, 3, 3200},
                    DisplayCase{5, 1, 12000}, DisplayCase{5, 2, 6000}, DisplayCase{5, 3, 4000},
                    DisplayCase{6, 1, 14400}, DisplayCase{6, 2, 7200}, DisplayCase{6, 3, 4800},
                    DisplayCase{7, 1, 16800}, DisplayCase{7, 2, 8400}, DisplayCase{7, 3, 5600},
                    DisplayCase{8, 1, 19200}, DisplayCase{8, 2, 9600}, DisplayCase{8, 3, 6400},
                    DisplayCase{9, 1, 32400}, DisplayCase{9, 2, 16200}, DisplayCase{9, 3, 10800},
                    DisplayCase{10, 1, 36000}, DisplayCase{10, 2, 18000}, DisplayCase{10, 3, 12000},
                    // A level that is not 1..3 counts as normal rather than dividing by it.
                    DisplayCase{1, 0, 600}, DisplayCase{4, -5, 4800}, DisplayCase{1, 99, 600}));

// Helpers shared by the state machine tests. The window already stands when a test body begins, so
// a test can send menu commands at once.
class RoundsTest : public GameWindow {
  protected:
    // Opens a box that is not the next one, where there is such a box.
    void ClickWrongBox() {
        // With a single box the last one is also the next one, and the click would be a right
        // answer. A failed ASSERT here leaves only this helper, not the test that called it.
        ASSERT_GE(board.boxCount, 2);
        fake::Click(BoxCentreX(board.boxCount - 1), BoxCentreY(board.boxCount - 1));
    }
    // Starts a new game and wins rounds until the count is reached, three for each count, so
    // ReachBoxCount(2) plays three. It returns with the new round's numbers showing and no success
    // at that count yet. The count must be one a game gets to, 1 to 10.
    void ReachBoxCount(int count) {
        fake::Command(CmdStart);
        while (board.boxCount < count) {
            PlayRoundCorrectly();
            EndPause();
        }
    }
    // A point on no box; false when the boxes cover the board.
    static bool EmptyPoint(plat::Point& point) {
        // Trying every seventh pixel is enough to find a gap between boxes of 90 by 70 without
        // testing the whole board.
        for (int x = 0; x < 639; x += 7)
            for (int y = 0; y < 479; y += 7) {
                bool free = true;
                for (int i = 0; i < board.boxCount; ++i)
                    free = free && !BoxContains(i, x, y);
                if (free) {
                    point = {x, y};
                    return true;
                }
            }
        return false;
    }
};

TEST_F(RoundsTest, StartShowsTheNumbersAndArmsThePhaseTimers) {
    fake::Command(CmdStart);
    EXPECT_FALSE(idleMode);
    EXPECT_EQ(gameState, GameState::Showing);
    EXPECT_FALSE(fake::MenuEnabled(CmdStart));
    EXPECT_FALSE(fake::MenuEnabled(CmdOptions));
    EXPECT_TRUE(fake::MenuEnabled(CmdFromStart));
    EXPECT_EQ(fake::TimerPeriod(TimerTick), 100);
    // One box at the normal level: 1 * 1 * 1200 / 2.
    EXPECT_EQ(fake::TimerPeriod(TimerPhase), 600);
    EXPECT_EQ(fake::TimerPeriod(TimerCountdown), 100);
    // The clock has not moved since the program started, so the game begins on the fake's first
    // tick.
    EXPECT_EQ(gameStartTick, fake::StartTick);
    // The number stands alone on the white board: no box outline while showing.
    plat::Rect box{board.x[0], board.y[0], board.x[0] + 90, board.y[0] + 70};
    EXPECT_GT(CountColour(box, Black), 0);
    EXPECT_EQ(plat::CanvasPixel(board.x[0], board.y[0]), White);
}

// The display time starts when the numbers are on the screen: the board is
// shown before TimerPhase is armed, and the numbers are drawn before that.
TEST_F(RoundsTest, TheNumbersAreShownBeforeTheDisplayTimeStarts) {
    fake::Command(CmdStart);
    const std::vector<std::string>& steps = fake::ShownAndArmed();
    const auto armed = std::find(steps.begin(), steps.end(), "armed " + std::to_string(TimerPhase));
    ASSERT_NE(armed, steps.end());
    // Guards the step back to armed - 1 below, which needs an entry before it.
    ASSERT_NE(armed, steps.begin());
    EXPECT_EQ(*(armed - 1), "shown");
    EXPECT_EQ(plat::LastPresentTick(), fake::Tick()) << "the numbers went out with it";
}

TEST_F(RoundsTest, PhaseTimerCoversTheNumbersAfterTheDisplayTime) {
    currentLevel = LevelHard;
    fake::Command(CmdStart);
    EXPECT_EQ(displayMs, 400);
    // One millisecond short of the 400, so the next step tests the exact moment of the change.
    fake::AdvanceMs(399);
    EXPECT_EQ(gameState, GameState::Showing);
    fake::AdvanceMs(1);
    EXPECT_EQ(gameState, GameState::Masked);
    EXPECT_EQ(fake::TimerPeriod(TimerPhase), 0);
    EXPECT_EQ(fake::TimerPeriod(TimerCountdown), 0);
    EXPECT_TRUE(Filled({board.x[0], board.y[0], board.x[0] + 90, board.y[0] + 30}, Black));
}

TEST_F(RoundsTest, ReleaseWhileShowingCoversEarlyAndIsNotAChoice) {
    fake::Command(CmdStart);
    fake::AdvanceMs(250);
    std::string countdown = fake::StatusText(1);
    // The click lands on box 0, the right answer. Had it counted as a choice, this one-box round
    // would be won and the state would be Pause.
    fake::Click(BoxCentreX(0), BoxCentreY(0));
    EXPECT_EQ(gameState, GameState::Masked);
    EXPECT_EQ(board.nextExpected, 0);
    EXPECT_EQ(fake::TimerPeriod(TimerPhase), 0);
    EXPECT_EQ(fake::TimerPeriod(TimerCountdown), 0);
    // The countdown pane keeps the text it had when the timer stopped.
    EXPECT_EQ(fake::StatusText(1), countdown);
}

TEST_F(RoundsTest, ClickOnEmptyBoardOnlyMovesToAnswering) {
    ReachBoxCount(2);
    fake::Click(0, 0); // cover
    plat::Point free{};
    ASSERT_TRUE(EmptyPoint(free));
    fake::Click(free.x, free.y);
    EXPECT_EQ(gameState, GameState::Answering);
    EXPECT_EQ(board.nextExpected, 0);
    // No phase timer means no pause was begun: the miss was judged neither right nor wrong.
    EXPECT_EQ(fake::TimerPeriod(TimerPhase), 0);
}

// Two boxes are needed, as opening the only box of a round would win it and leave Answering.
TEST_F(RoundsTest, ReclickingAnOpenedBoxIsIgnored) {
    ReachBoxCount(2);
    fake::Click(0, 0);
    fake::Click(BoxCentreX(0), BoxCentreY(0));
    ASSERT_EQ(board.nextExpected, 1);
    fake::Click(BoxCentreX(0), BoxCentreY(0));
    EXPECT_EQ(gameState, GameState::Answering);
    EXPECT_EQ(board.nextExpected, 1);
    EXPECT_EQ(fake::TimerPeriod(TimerPhase), 0);
}

TEST_F(RoundsTest, WrongBoxShowsEverythingMarksItAndReplaysTheCount) {
    ReachBoxCount(2);
    ASSERT_EQ(successCount, 0);
    PlayRoundCorrectly(); // one success at two boxes
    EndPause();
    fake::Click(0, 0);
    int wrongX = board.x[1], wrongY = board.y[1];
    // Kept to compare with the replayed round, whose layout overwrites board.x.
    int firstX = board.x[0];
    ClickWrongBox();
    EXPECT_EQ(gameState, GameState::Pause);
    // A wrong box pauses for 1000 ms, a won round for 1500.
    EXPECT_EQ(fake::TimerPeriod(TimerPhase), 1000);
    // The middle of the 90 by 70 box.
    EXPECT_EQ(plat::CanvasPixel(wrongX + 45, wrongY + 35), Red);
    EXPECT_EQ(plat::CanvasPixel(board.x[0], board.y[0] + 10), White) << "box 0 uncovered";
    EXPECT_EQ(successCount, 1);
    EXPECT_EQ(board.boxCount, 2);
    // The star stands for the finished count of one box, the dot for the single success at two.
    EXPECT_EQ(fake::StatusText(0), " * .") << "a failed round leaves the progress pane";
    EndPause();
    EXPECT_EQ(gameState, GameState::Showing);
    EXPECT_EQ(board.boxCount, 2);
    EXPECT_NE(board.x[0], firstX) << "a new layout";
    // Success, wrong, success, success moves on: the three need not be in a row.
    PlayRoundCorrectly();
    EndPause();
    PlayRoundCorrectly();
    // The third success raises the count and clears successCount at once, before the pause ends,
    // so during that pause boxCount is already the next round's.
    EXPECT_EQ(board.boxCount, 3);
    EXPECT_EQ(successCount, 0);
}

TEST_F(RoundsTest, ClicksAreIgnoredDuringPausesAndOnTheIdleScreen) {
    fake::Click(320, 240);
    EXPECT_EQ(gameState, GameState::Idle);
    fake::Command(CmdStart);
    PlayRoundCorrectly();
    ASSERT_EQ(gameState, GameState::Pause);
    int beforeX = board.x[0];
    // In an answering round this point would be a hit on the box.
    fake::Click(BoxCentreX(0), BoxCentreY(0));
    EXPECT_EQ(gameState, GameState::Pause);
    EXPECT_EQ(board.x[0], beforeX);
}

TEST_F(RoundsTest, FullGameFinishesOnceAfterThirtyRounds) {
    soundOn = 1;
    fake::Command(CmdStart);
    int rounds = 0;
    int maxBoxes = 0;
    while (gameState != GameState::Finished) {
        // Ten counts of three successes make 30 rounds; the bound also keeps a game that never
        // finishes from looping forever.
        ASSERT_LT(rounds, 30);
        maxBoxes = std::max(maxBoxes, board.boxCount);
        // Shorter than the shortest display time at the normal level, 600 ms, so the numbers still
        // show when the round is played.
        fake::AdvanceMs(300);
        PlayRoundCorrectly();
        ++rounds;
        // The last round goes to Finished instead of Pause, and its 1500 ms are run separately
        // below.
        if (gameState == GameState::Pause) {
            EXPECT_EQ(fake::TimerPeriod(TimerPhase), 1500);
            fake::AdvanceMs(1500);
        }
    }
    EXPECT_EQ(rounds, 30);
    EXPECT_EQ(maxBoxes, 10);
    EXPECT_EQ(fake::BeepCount(), 30);
    EXPECT_EQ(fake::StatusText(0), " * * * * * * * * * *");
    EXPECT_EQ(fake::TimerPeriod(TimerTick), 0) << "the elapsed pane stops";
    // Finished waits on the phase timer as well; when it fires, the game goes back to the idle
    // screen.
    EXPECT_EQ(fake::TimerPeriod(TimerPhase), 1500);
    EXPECT_GE(lastTime, 0);
    int finishedTime = lastTime;
    fake::AdvanceMs(1500);
    EXPECT_EQ(gameState, GameState::Idle);
    EXPECT_TRUE(idleMode);
    EXPECT_EQ(lastTime, finishedTime);
    EXPECT_TRUE(fake::MenuEnabled(CmdStart));
    EXPECT_EQ(fake::TimerPeriod(TimerTick), 50);
}

TEST_F(RoundsTest, FinishedTimeCountsEverySecondSinceStart) {
    fake::Command(CmdStart);
    std::uint32_t start = fake::Tick();
    while (gameState != GameState::Finished) {
        fake::AdvanceMs(300);
        PlayRoundCorrectly();
        if (gameState == GameState::Pause)
            fake::AdvanceMs(1500);
    }
    // Unsigned subtraction gives the true distance even when the tick count wraps between the two
    // readings; the division drops the part second.
    EXPECT_EQ(lastTime, int((fake::Tick() - start) / 1000));
    // 30 rounds of 300 ms and 29 pauses of 1500 ms, across the tick count's wrap.
    EXPECT_EQ(lastTime, (30 * 300 + 29 * 1500) / 1000);
}

// The states in which a game can be abandoned. PrintTo uses the values as indexes, so the order
// must match its Names.
enum class Stage { Showing, Masked, Answering, Pause, Finished };

void PrintTo(Stage stage, std::ostream* os) {
    constexpr const char* Names[] = {"Showing", "Masked", "Answering", "Pause", "Finished"};
    *os << Names[int(stage)];
}

// RoundsTest takes no parameter, so WithParamInterface adds one while the fixture's helpers stay
// usable.
class FromTheBeginning : public RoundsTest, public testing::WithParamInterface<Stage> {};

// The switch brings a new game to the given stage; the checks after the command are the same for
// all stages.
TEST_P(FromTheBeginning, ReturnsToTheIdleScreenWithNothingRecorded) {
    fake::Command(CmdStart);
    switch (GetParam()) {
    case Stage::Showing:
        break;
    case Stage::Masked:
        fake::Click(0, 0);
        break;
    case Stage::Answering:
        fake::Click(0, 0);
        fake::Click(638, 478);
        // With one box on the board, a click on it would win the round and lead to Pause, so this
        // stage cannot be reached with that layout.
        if (gameState != GameState::Answering)
            GTEST_SKIP() << "the corner happened to be a box";
        break;
    // One success has been counted here, so the check for zero below shows a real reset.
    case Stage::Pause:
        PlayRoundCorrectly();
        break;
    // Stops before the phase timer fires, so the name entry is still to come and the command has
    // to cancel it.
    case Stage::Finished:
        while (gameState != GameState::Finished) {
            PlayRoundCorrectly();
            if (gameState == GameState::Pause)
                EndPause();
        }
        break;
    }
    // In the Finished stage this is the time just played, and the command must leave it as it is.
    int time = lastTime;
    fake::Command(CmdFromStart);
    EXPECT_EQ(gameState, GameState::Idle);
    EXPECT_TRUE(idleMode);
    EXPECT_EQ(board.boxCount, 1);
    EXPECT_EQ(successCount, 0);
    EXPECT_EQ(levelUps, 0);
    EXPECT_EQ(lastTime, time);
    // A phase timer left running would fire on the idle screen and carry on the abandoned game.
    EXPECT_EQ(fake::TimerPeriod(TimerPhase), 0);
    EXPECT_EQ(fake::TimerPeriod(TimerCountdown), 0);
    EXPECT_EQ(fake::TimerPeriod(TimerTick), 50);
    EXPECT_TRUE(fake::MenuEnabled(CmdStart));
    EXPECT_TRUE(fake::MenuEnabled(CmdOptions));
    EXPECT_FALSE(fake::MenuEnabled(CmdFromStart));
    EXPECT_EQ(fake::StatusText(0), StartHintText()) << "no progress marks left";
    EXPECT_EQ(fake::StatusText(3), "難易度 : 普通");
    EXPECT_EQ(fake::DialogsShown(), 0) << "no name entry";
    EXPECT_TRUE(Filled({0, 0, 639, 479}, White));
}

// Idle is left out because this menu item is disabled there.
INSTANTIATE_TEST_SUITE_P(EveryState, FromTheBeginning,
                         testing::Values(Stage::Showing, Stage::Masked, Stage::Answering,
                                         Stage::Pause, Stage::Finished));

} // namespace
