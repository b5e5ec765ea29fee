// SPDX-License-Identifier: GPL-3.0-or-later
// The research task on the fake clock: its dialog and settings file, a block
// trial by trial with the rows it leaves, the fixed hold, the masking task's
// first touch, and the game's layouts left as they were.
#include "app/shell.h"
#include "app/window.h"
#include "flash/flash_block.h"
#include "flash/flash_rows.h"
#include "flash/flash_settings.h"
#include "flash/flash_summary.h"
#include "game/board.h"
#include "game/game_window.h"
#include "game/random.h"
#include "game/rounds.h"
#include "platform/api/canvas.h"
#include "platform/api/clock.h"
#include "platform/api/dialog.h"
#include "platform/fake/fake.h"
#include "resources/dialogs.h"
#include "resources/menu.h"
#include "tests/support/world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// 2026-12-20T09:31:07+09:00
constexpr std::int64_t Morning = 1797726667;

std::string FileText(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0, end;
    while ((end = text.find("\r\n", start)) != std::string::npos) {
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

std::string NumeralsText() {
    std::string text;
    for (int numeral : FlashTrialNumerals()) {
        if (!text.empty())
            text += ' ';
        text += std::to_string(numeral);
    }
    return text;
}

class FlashTest : public GameWindow {
  protected:
    void SetUp() override {
        GameWindow::SetUp();
        setenv("TZ", "JST-9", 1);
        tzset();
        fake::SetPosixTime(Morning);
        SeedFlashRandom(20070101);
    }
    void TearDown() override {
        unsetenv("TZ");
        tzset();
        GameWindow::TearDown();
    }

    // Chooses `radio`, `trials` and the start mark or the pause in the
    // dialog, and starts the block.
    static void StartBlock(int radio, const std::string& trials, bool startMark = false) {
        fake::OnNextDialog([radio, trials, startMark] {
            fake::PressDialogButton(radio);
            plat::SetDlgItemText(IdFlashTrials, trials);
            if (fake::DialogButtonChecked(IdFlashStartMark) != startMark)
                fake::PressDialogButton(IdFlashStartMark);
            fake::PressDialogButton(plat::IdOk);
        });
        fake::Command(CmdFlash);
    }

    // Opens the boxes in ascending order.
    static void TouchAll() {
        for (int i = 0; i < board.boxCount; ++i)
            fake::Click(BoxCentreX(i), BoxCentreY(i));
    }
};

// Three trials at 650 ms, the second with a wrong touch: the rows hold what
// the player saw and did, to the millisecond of the fake clock.
TEST_F(FlashTest, ABlockLeavesItsRowsExactly) {
    StartBlock(IdFlashHold650, "3");
    EXPECT_FALSE(idleMode);
    EXPECT_FALSE(fake::MenuEnabled(CmdStart));
    EXPECT_FALSE(fake::MenuEnabled(CmdFlash));
    EXPECT_TRUE(fake::MenuEnabled(CmdFromStart));
    EXPECT_EQ(fake::TimerPeriod(TimerPhase), 650);
    EXPECT_EQ(fake::TimerPeriod(TimerTick), 0) << "no elapsed time in a block";
    std::vector<std::string> expected;

    // Trial 1: covered after the hold, touched after 400 ms, 100 ms apart.
    ASSERT_EQ(board.boxCount, 5);
    std::string numerals = NumeralsText();
    fake::AdvanceMs(650);
    fake::AdvanceMs(400);
    for (int i = 0; i < board.boxCount; ++i) {
        fake::Click(BoxCentreX(i), BoxCentreY(i));
        if (i + 1 < board.boxCount)
            fake::AdvanceMs(100);
    }
    expected.push_back("2026-12-20T09:31:08+09:00,1,1,hold," + numerals + ",650,650,,400,800,ok,");
    EXPECT_EQ(fake::TimerPeriod(TimerPhase), 1000) << "a short pause";
    fake::AdvanceMs(1000);

    // Trial 2: the third numeral's square first.
    numerals = NumeralsText();
    fake::AdvanceMs(650);
    fake::AdvanceMs(250);
    fake::Click(BoxCentreX(0), BoxCentreY(0));
    fake::AdvanceMs(50);
    fake::Click(BoxCentreX(2), BoxCentreY(2));
    expected.push_back("2026-12-20T09:31:10+09:00,1,2,hold," + numerals +
                       ",650,650,,250,300,wrong,3");
    fake::AdvanceMs(1000);

    // Trial 3, then the block's end: the summary, and the idle screen.
    numerals = NumeralsText();
    fake::AdvanceMs(650);
    TouchAll();
    expected.push_back("2026-12-20T09:31:12+09:00,1,3,hold," + numerals + ",650,650,,0,0,ok,");
    fake::AdvanceMs(1000);
    EXPECT_TRUE(idleMode);
    EXPECT_TRUE(fake::MenuEnabled(CmdFlash));
    // A result, not a warning: the share with its Wilson interval, beside
    // the published shares at the hold.
    EXPECT_TRUE(fake::MessagesShown().empty());
    ASSERT_EQ(fake::ResultsShown().size(), 1u);
    EXPECT_EQ(fake::ResultsShown()[0],
              "ブロックの結果（時間制限）\n"
              "650 ms : 正解 2 / 3（67 %）、95 % 信頼区間 21 〜 94 %\n"
              "　発表値 : アユム 約 80 %、大学生 約 80 %\n"
              "発表値は Inoue & Matsuzawa (2007) の図から読んだ、およその値です。");

    const std::vector<std::string> rows = Lines(FileText(FlashFileName));
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0], FlashHeader);
    for (std::size_t t = 0; t < expected.size(); ++t)
        EXPECT_EQ(rows[t + 1], expected[t]);
    FlashRow parsed;
    for (std::size_t t = 1; t < rows.size(); ++t)
        EXPECT_TRUE(ParseFlashRow(rows[t], parsed)) << rows[t];
}

// The hold is fixed: touches while the numerals show cover nothing and
// count for nothing, and the cover comes at the hold's end all the same.
TEST_F(FlashTest, TheHoldCannotBeCutShort) {
    StartBlock(IdFlashHold210, "1");
    fake::AdvanceMs(100);
    TouchAll();
    fake::Click(1, 1);
    EXPECT_EQ(fake::TimerPeriod(TimerPhase), 210);
    EXPECT_EQ(board.nextExpected, 0);
    fake::AdvanceMs(109);
    EXPECT_EQ(plat::CanvasPixel(board.x[0], board.y[0]), 0xFFFFFFu) << "still shown";
    fake::AdvanceMs(1);
    EXPECT_EQ(plat::CanvasPixel(board.x[0] + 45, board.y[0] + 5), 0x000000u) << "covered";
    TouchAll();
    const std::vector<std::string> rows = Lines(FileText(FlashFileName));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_NE(rows[1].find(",210,210,,0,0,ok,"), std::string::npos) << rows[1];
}

// Where the display counts the screen's frames, each hold lasts the whole
// number of frames nearest it: the rows give the frames and the time between
// the two frames' times, whatever the tick count said. Touches during the
// hold still change nothing.
TEST_F(FlashTest, HoldsAreWholeFramesWhereTheDisplayCountsThem) {
    const struct {
        int periodUs;
        int radio;
        int holdMs;
        const char* held; // hold_ms,shown_ms,shown_frames
    } cases[] = {
        {16666, IdFlashHold650, 650, ",650,650,39,"}, // 60 Hz: 39 frames exactly
        {16666, IdFlashHold430, 430, ",430,433,26,"}, // 25.8 frames round to 26
        {16666, IdFlashHold210, 210, ",210,217,13,"}, // 12.6 to 13
        {6944, IdFlashHold650, 650, ",650,653,94,"},  // 144 Hz: 93.6 to 94
        {6944, IdFlashHold210, 210, ",210,208,30,"},  // 30.2 to 30
    };
    for (const auto& c : cases) {
        fake::CountFrames(c.periodUs);
        StartBlock(c.radio, "1");
        fake::AdvanceMs(100);
        TouchAll();
        EXPECT_EQ(board.nextExpected, 0);
        fake::AdvanceMs(c.holdMs - 100 + 20);
        ASSERT_EQ(plat::CanvasPixel(board.x[0] + 45, board.y[0] + 5), 0x000000u) << "covered";
        TouchAll();
        fake::AdvanceMs(1000);
        ASSERT_TRUE(idleMode);
        const std::vector<std::string> rows = Lines(FileText(FlashFileName));
        EXPECT_NE(rows.back().find(c.held), std::string::npos)
            << c.periodUs << " us: " << rows.back();
    }
    EXPECT_EQ(fake::MissedFrames(), 0);
}

// A watcher told during the pause where the next trial's first box will be
// finds it there, and being told changes nothing of the block.
TEST_F(FlashTest, TheNextTrialsBoxIsKnownInThePause) {
    StartBlock(IdFlashHold210, "2");
    int x = 0, y = 0;
    EXPECT_FALSE(NextFlashTrialBox(x, y)) << "no pause yet";
    fake::AdvanceMs(230);
    TouchAll();
    ASSERT_TRUE(NextFlashTrialBox(x, y));
    ASSERT_TRUE(NextFlashTrialBox(x, y)) << "asked twice";
    fake::AdvanceMs(1000);
    EXPECT_EQ(std::make_pair(board.x[0], board.y[0]), std::make_pair(x, y));
    fake::AdvanceMs(230);
    TouchAll();
    EXPECT_FALSE(NextFlashTrialBox(x, y)) << "the block's last pause";
}

// The masking task: the numerals stay until the first touch; on the
// smallest it covers the others at once and counts as the first answer, on
// any other it ends the trial as wrong.
TEST_F(FlashTest, TheMaskingTaskCoversAtTheFirstTouch) {
    StartBlock(IdFlashMask5 + 2, "2"); // seven numerals
    ASSERT_EQ(board.boxCount, 7);
    EXPECT_EQ(fake::TimerPeriod(TimerPhase), 0) << "no hold";
    std::string numerals = NumeralsText();
    fake::AdvanceMs(1200);
    fake::Click(1, 1); // on no square: nothing
    fake::Click(BoxCentreX(0), BoxCentreY(0));
    EXPECT_EQ(plat::CanvasPixel(board.x[1] + 45, board.y[1] + 5), 0x000000u);
    fake::AdvanceMs(300);
    for (int i = 1; i < board.boxCount; ++i)
        fake::Click(BoxCentreX(i), BoxCentreY(i));
    fake::AdvanceMs(1000);
    const std::string first = numerals;
    numerals = NumeralsText();
    fake::AdvanceMs(700);
    fake::Click(BoxCentreX(3), BoxCentreY(3));
    fake::AdvanceMs(1000);
    const std::vector<std::string> rows = Lines(FileText(FlashFileName));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1].substr(25), ",1,1,mask," + first + ",,1200,,300,300,ok,");
    EXPECT_EQ(rows[2].substr(25), ",1,2,mask," + numerals + ",,700,,,,wrong,4")
        << "nothing was covered: no recall time";
    EXPECT_EQ(
        fake::ResultsShown().at(0),
        "ブロックの結果（マスキング）\n数字 7 個 : 正解 1 / 2（50 %）、95 % 信頼区間 9 〜 91 %");
}

// The masking task's numerals and cover go out on the screen's frames, as
// the holds do: the row gives the frames between them and the time between
// the two frames, not the clock's time of the touch.
TEST_F(FlashTest, MaskingIsTimedInWholeFrames) {
    for (const int periodUs : {16666, 6944}) {
        fake::CountFrames(periodUs);
        StartBlock(IdFlashMask5, "1");
        // The fake display shows a present at the frame after the moment.
        const auto frameAfter = [periodUs] {
            return std::int64_t(plat::TickCount() - fake::StartTick) * 1000 / periodUs + 1;
        };
        const std::int64_t shownFrame = frameAfter();
        fake::AdvanceMs(1003);
        const std::int64_t coverFrame = frameAfter();
        fake::Click(BoxCentreX(0), BoxCentreY(0));
        fake::AdvanceMs(300);
        for (int i = 1; i < board.boxCount; ++i)
            fake::Click(BoxCentreX(i), BoxCentreY(i));
        fake::AdvanceMs(1000);
        ASSERT_TRUE(idleMode);
        const std::int64_t frames = coverFrame - shownFrame;
        const std::string held = ",," + std::to_string((frames * periodUs + 500) / 1000) + "," +
                                 std::to_string(frames) + ",";
        const std::string last = Lines(FileText(FlashFileName)).back();
        EXPECT_NE(last.find(held), std::string::npos) << periodUs << " us: " << last;
    }
    EXPECT_EQ(fake::MissedFrames(), 0);
}

// The panes: the trial under way, never one past the block; its hold only
// once the numerals are on the screen, with no cue before them; the task's
// name where the difficulty stands, until the block ends.
TEST_F(FlashTest, ThePanesShowTheTrialUnderWayAndNoCue) {
    StartBlock(IdFlashHoldMixed, "3");
    for (int t = 1; t <= 3; ++t) {
        const std::string trial = "試行 : " + std::to_string(t) + " / 3";
        EXPECT_EQ(fake::StatusText(0), trial);
        EXPECT_EQ(fake::StatusWhenShown(1), "") << "trial " << t << ": shown with a cue";
        const int hold = fake::TimerPeriod(TimerPhase);
        EXPECT_EQ(fake::StatusText(1), std::to_string(hold) + " ms");
        EXPECT_EQ(fake::StatusText(3), "時間制限");
        fake::AdvanceMs(hold);
        TouchAll();
        EXPECT_EQ(fake::StatusText(0), trial) << "in the trial's ring";
        EXPECT_EQ(fake::StatusText(2), "正解 : " + std::to_string(t) + " / " + std::to_string(t));
        if (t < 3)
            fake::AdvanceMs(1000);
    }
    EXPECT_EQ(fake::StatusText(0), "試行 : 3 / 3") << "the last trial at the end";
    fake::AdvanceMs(1000);
    EXPECT_TRUE(idleMode);
    EXPECT_EQ(fake::StatusText(3), "難易度 : 普通");

    StartBlock(IdFlashMask5 + 3, "1");
    EXPECT_EQ(fake::StatusText(1), "数字 8 個");
    EXPECT_EQ(fake::StatusText(3), "マスキング");
}

// Mixed holds come equally often, and 最初から ends a block at once, its
// unfinished trial unrecorded; the next block is numbered after it.
TEST_F(FlashTest, MixedHoldsComeEquallyOftenAndFromTheBeginningEndsTheBlock) {
    StartBlock(IdFlashHoldMixed, "6");
    std::vector<int> holds;
    for (int t = 0; t < 6; ++t) {
        holds.push_back(fake::TimerPeriod(TimerPhase));
        fake::AdvanceMs(holds.back());
        TouchAll();
        fake::AdvanceMs(1000);
    }
    std::sort(holds.begin(), holds.end());
    EXPECT_EQ(holds, (std::vector<int>{210, 210, 430, 430, 650, 650}));
    StartBlock(IdFlashHold430, "5");
    fake::AdvanceMs(430);
    TouchAll();
    fake::AdvanceMs(1000);
    fake::Command(CmdFromStart);
    EXPECT_TRUE(idleMode);
    EXPECT_FALSE(FlashBlockRunning());
    const std::vector<std::string> rows = Lines(FileText(FlashFileName));
    ASSERT_EQ(rows.size(), 8u);
    EXPECT_EQ(rows[7].substr(25, 9), ",2,1,hold");
}

// The task draws from its own stream: after a block the game lays out the
// same boards it would have without one.
TEST_F(FlashTest, TheGamesLayoutsAreUnchangedAfterABlock) {
    auto firstGameLayout = [] {
        fake::Command(CmdStart);
        std::vector<std::pair<int, int>> places;
        for (int r = 0; r < 4; ++r) {
            for (int i = 0; i < board.boxCount; ++i)
                places.push_back({board.x[i], board.y[i]});
            PlayRoundCorrectly();
            EndPause();
        }
        fake::Command(CmdFromStart);
        return places;
    };
    SeedRandom(777);
    const auto without = firstGameLayout();
    SeedRandom(777);
    StartBlock(IdFlashHold650, "2");
    const std::pair<int, int> blockFirst{board.x[0], board.y[0]};
    for (int t = 0; t < 2; ++t) {
        fake::AdvanceMs(650);
        TouchAll();
        fake::AdvanceMs(1000);
    }
    EXPECT_EQ(firstGameLayout(), without);
    EXPECT_NE(blockFirst, without.front()) << "the block's boards are its own";
}

// The dialog shows the last choice, and so does the next run: it is kept
// in qp_flash.ini, never in qp_data.dat.
TEST_F(FlashTest, TheChoiceIsRememberedBetweenRuns) {
    const std::string records = FileText("qp_data.dat");
    StartBlock(IdFlashMask5 + 4, "12");
    fake::Command(CmdFromStart);
    EXPECT_EQ(FileText(FlashSettingsFileName),
              "task=mask\r\nhold=mixed\r\nnumerals=9\r\ntrials=12\r\nstart=pause\r\n");
    fake::Command(CmdExit);
    EXPECT_EQ(FileText("qp_data.dat"), records);

    ResetWorld();
    fake::Start(MainWindowDesc(), MainWindowHandlers());
    bool nine = false;
    std::string trials;
    fake::OnNextDialog([&] {
        nine = fake::DialogButtonChecked(IdFlashMask5 + 4);
        trials = plat::GetDlgItemText(IdFlashTrials);
        fake::PressDialogButton(plat::IdCancel);
    });
    fake::Command(CmdFlash);
    EXPECT_TRUE(nine);
    EXPECT_EQ(trials, "12");
    EXPECT_TRUE(idleMode) << "cancelled: no block";
}

// Each trial waits for a touch on the start mark, however long: a touch
// beside it, or a wait, starts nothing; the hold runs from the touch on it.
TEST_F(FlashTest, EachTrialStartsAtTheStartMark) {
    StartBlock(IdFlashHold650, "2", true);
    for (int t = 1; t <= 2; ++t) {
        ASSERT_TRUE(FlashAwaitingStart()) << "trial " << t;
        EXPECT_EQ(plat::CanvasPixel(StartMarkX, StartMarkY), 0xff0000u);
        EXPECT_EQ(fake::TimerPeriod(TimerPhase), 0) << "no pause, no hold while it waits";
        fake::AdvanceMs(5000);
        fake::Click(StartMarkX + StartMarkRadius + 2, StartMarkY);
        ASSERT_TRUE(FlashAwaitingStart()) << "beside the mark";
        fake::Click(StartMarkX + StartMarkRadius - 2, StartMarkY);
        ASSERT_FALSE(FlashAwaitingStart());
        EXPECT_EQ(fake::StatusText(0), "試行 : " + std::to_string(t) + " / 2");
        EXPECT_EQ(fake::TimerPeriod(TimerPhase), 650);
        fake::AdvanceMs(650);
        TouchAll();
        EXPECT_EQ(fake::TimerPeriod(TimerPhase), 1000) << "the ring or cross is shown a while";
        fake::AdvanceMs(1000);
    }
    EXPECT_TRUE(idleMode);
    const std::vector<std::string> rows = Lines(FileText(FlashFileName));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_NE(rows[2].find(",650,650,,0,0,ok,"), std::string::npos) << rows[2];
}

// The start mark unless the player chose the pause; the trial count can
// hold nothing outside 1 to 500, whatever is put in it.
TEST_F(FlashTest, TheDialogHoldsOnlyWhatABlockCanRun) {
    const struct {
        const char* put;
        const char* held;
    } cases[] = {{"600", "500"}, {"0", "1"}, {"-3", "1"}, {"abc", "30"}, {"", "30"}, {"7", "7"}};
    for (const auto& c : cases) {
        std::string held;
        bool mark = false;
        fake::OnNextDialog([&] {
            mark = fake::DialogButtonChecked(IdFlashStartMark);
            plat::SetDlgItemText(IdFlashTrials, c.put);
            held = plat::GetDlgItemText(IdFlashTrials);
            fake::PressDialogButton(plat::IdCancel);
        });
        fake::Command(CmdFlash);
        EXPECT_EQ(held, c.held) << "put " << c.put;
        EXPECT_TRUE(mark) << "the start mark by default";
    }
    StartBlock(IdFlashHold210, "501");
    EXPECT_EQ(fake::StatusText(0), "試行 : 1 / 500");
    EXPECT_FALSE(flashSettings.startMark);
}

// A file written by hand: what it says that makes sense is taken; the rest,
// and a number out of range typed in the dialog, leave the defaults.
TEST(FlashSettings, LinesThatMakeNoSenseLeaveTheDefaults) {
    FlashSettings settings;
    for (const char* line : {"task=mask", "numerals=12", "trials=0", "hold=999", "colour=blue",
                             "trials=40", "garbage", "start=later"})
        ReadFlashSettingsLine(line, settings);
    EXPECT_TRUE(settings.startMark);
    ReadFlashSettingsLine("start=pause", settings);
    EXPECT_FALSE(settings.startMark);
    EXPECT_EQ(settings.task, FlashTask::Mask);
    EXPECT_EQ(settings.maskNumerals, MinNumerals);
    EXPECT_EQ(settings.trials, 40);
    EXPECT_EQ(settings.hold, HoldChoice::Mixed);
}

TEST(FlashRows, LinesThatAreNotRowsAreRefused) {
    setenv("TZ", "JST-9", 1);
    tzset();
    const struct {
        const char* line;
        bool valid;
    } cases[] = {
        {"2026-12-20T09:31:07+09:00,1,1,hold,1 3 4 7 9,650,652,39,410,900,ok,", true},
        {"2026-12-20T09:31:07+09:00,1,1,hold,1 3 4 7 9,650,,,,900,wrong,2", true},
        {"2026-12-20T09:31:07+09:00,1,1,mask,1 2 3 4 5 6 7 8 9,,1200,,300,300,ok,", true},
        {"2026-12-20T09:31:07+09:00,1,1,mask,1 2 3 4 5,,1200,,,,wrong,2", true},
        {"2026-12-20T09:31:07+09:00,1,1,mask,1 2 3 4 5,,1200,72,,,wrong,2", true},
        {"2026-12-20T09:31:07+09:00,1,1,hold,1 3 4 7,650,652,39,410,900,ok,", false},
        {"2026-12-20T09:31:07+09:00,1,1,hold,1 3 3 7 9,650,652,39,410,900,ok,", false},
        {"2026-12-20T09:31:07+09:00,1,1,hold,9 7 4 3 1,650,652,39,410,900,ok,", false},
        {"2026-12-20T09:31:07+09:00,1,1,hold,1 3 4 7 9,,652,39,410,900,ok,", false},
        {"2026-12-20T09:31:07+09:00,1,1,mask,1 3 4 7 9,650,652,39,410,900,ok,", false},
        {"2026-12-20T09:31:07+09:00,1,1,hold,1 3 4 7 9,650,652,39,410,900,wrong,6", false},
        {"2026-12-20T09:31:07+09:00,1,1,flash,1 3 4 7 9,650,652,39,410,900,ok,", false},
        {"ended,block,trial,task,numerals,hold_ms,shown_ms,shown_frames,first_ms,recall_ms,"
         "result,wrong_rank",
         false},
    };
    for (const auto& c : cases) {
        FlashRow row;
        EXPECT_EQ(ParseFlashRow(c.line, row), c.valid) << c.line;
        if (c.valid) {
            EXPECT_EQ(FormatFlashRow(row), std::string(c.line) + "\r\n");
        }
    }
    unsetenv("TZ");
    tzset();
}

// Wilson's interval, checked against values worked out by hand: sound at
// the ends, where a normal approximation would leave 0..1.
TEST(FlashSummary, SharesCarryTheirWilsonInterval) {
    const struct {
        int ok, trials;
        double low, high;
    } cases[] = {{8, 10, 0.4902, 0.9433},
                 {0, 5, 0.0, 0.4345},
                 {5, 5, 0.5655, 1.0},
                 {80, 100, 0.7112, 0.8666}};
    for (const auto& c : cases) {
        const Share share = ShareOf(c.ok, c.trials);
        EXPECT_DOUBLE_EQ(share.share, double(c.ok) / c.trials);
        EXPECT_NEAR(share.low, c.low, 5e-5) << c.ok << " of " << c.trials;
        EXPECT_NEAR(share.high, c.high, 5e-5) << c.ok << " of " << c.trials;
    }
    EXPECT_EQ(ShareOf(0, 0).share, -1);
}

// A prepared file: every hold's share over all its trials and over its last
// hundred, the holds the display gave, the masking task by count.
TEST_F(FlashTest, TheSummaryCountsEveryHoldAndCount) {
    std::string file = std::string(FlashHeader) + "\r\n";
    auto add = [&](const std::string& row) {
        file += "2026-12-20T09:31:07+09:00,1," + row + "\r\n";
    };
    // 650 ms: 150 trials, the first 50 wrong, then all right; shown 650..652.
    for (int t = 0; t < 150; ++t)
        add(std::to_string(t + 1) + ",hold,1 3 4 7 9,650," + std::to_string(650 + t % 3) +
            ",39,,900," + (t < 50 ? "wrong,2" : "ok,"));
    // 210 ms: 4 trials, one right, one with the shown time unknown.
    add("151,hold,1 2 3 4 5,210,217,13,,900,ok,");
    add("152,hold,1 2 3 4 5,210,,,,900,wrong,1");
    add("153,hold,1 2 3 4 5,210,215,13,,900,wrong,1");
    add("154,hold,1 2 3 4 5,210,233,14,,900,wrong,1");
    add("155,mask,1 2 3 4 5 6 7,,1200,,300,300,ok,");
    add("156,mask,1 2 3 4 5 6 7,,900,,300,300,wrong,3");
    file += "not a row\r\n";
    std::ofstream(FlashFileName, std::ios::binary) << file;

    const FlashSummary summary = ReadFlashSummary();
    const HoldSummary& long650 = summary.holds[0];
    EXPECT_EQ(long650.holdMs, 650);
    EXPECT_EQ(long650.all.trials, 150);
    EXPECT_EQ(long650.all.ok, 100);
    EXPECT_EQ(long650.recent.trials, 100);
    EXPECT_EQ(long650.recent.ok, 100);
    EXPECT_EQ(long650.fewestShownMs, 650);
    EXPECT_EQ(long650.mostShownMs, 652);
    EXPECT_EQ(long650.medianShownMs, 651);
    EXPECT_EQ(summary.holds[1].all.trials, 0);
    EXPECT_EQ(summary.holds[1].medianShownMs, -1);
    const HoldSummary& short210 = summary.holds[2];
    EXPECT_EQ(short210.all.trials, 4);
    EXPECT_EQ(short210.all.ok, 1);
    EXPECT_EQ(short210.medianShownMs, 217) << "of the three known";
    EXPECT_EQ(short210.mostShownMs, 233);
    EXPECT_EQ(summary.maskByNumerals[7 - MinNumerals].trials, 2);
    EXPECT_EQ(summary.maskByNumerals[7 - MinNumerals].ok, 1);
    EXPECT_EQ(summary.badLines, 1);
}

// 成績 has a page for the task once it has been tried: the shares beside the
// published results, and the holds the display gave.
TEST_F(FlashTest, HistoryHasAPageForTheTaskOnceItIsTried) {
    fake::Command(CmdHistory);
    ASSERT_EQ(fake::ChartsWindowsShown().size(), 1u);
    EXPECT_TRUE(fake::ChartsWindowsShown()[0].pages.empty()) << "not tried yet";

    StartBlock(IdFlashHold430, "2");
    for (int t = 0; t < 2; ++t) {
        fake::AdvanceMs(430);
        if (t == 0)
            TouchAll();
        else
            fake::Click(BoxCentreX(4), BoxCentreY(4));
        fake::AdvanceMs(1000);
    }
    fake::Command(CmdHistory);
    ASSERT_EQ(fake::ChartsWindowsShown().size(), 2u);
    const plat::ChartsWindow& window = fake::ChartsWindowsShown()[1];
    EXPECT_EQ(window.firstPageTitle, "ゲーム");
    ASSERT_EQ(window.pages.size(), 1u);
    const plat::ChartsPage& page = window.pages[0];
    EXPECT_EQ(page.title, "瞬間記憶課題");
    ASSERT_EQ(page.charts.size(), 2u);
    const plat::IntervalChart& holds = page.charts[0];
    EXPECT_EQ(holds.categories, (std::vector<std::string>{"650 ms", "430 ms", "210 ms"}));
    ASSERT_EQ(holds.sets.size(), 2u);
    EXPECT_LT(holds.sets[0].bars[0].value, 0) << "no trial at 650 ms";
    EXPECT_DOUBLE_EQ(holds.sets[0].bars[1].value, 50);
    EXPECT_NEAR(holds.sets[0].bars[1].low, 100 * ShareOf(1, 2).low, 1e-9);
    ASSERT_EQ(holds.references.size(), 2u);
    EXPECT_EQ(holds.references[0].values, (std::vector<double>{80, 80, 80}));
    EXPECT_EQ(holds.references[1].values, (std::vector<double>{80, 60, 40}));
    EXPECT_NE(holds.references[0].name.find("Inoue & Matsuzawa 2007"), std::string::npos);
    EXPECT_EQ(page.figures[1].value, "中央値 430 ms（430 〜 430 ms）、2 試行");
    EXPECT_EQ(page.figures[0].value, "—");
}

} // namespace
