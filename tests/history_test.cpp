// SPDX-License-Identifier: GPL-3.0-or-later
// The training history: the rows a game leaves on the fake clock, the files
// read back when they are damaged, and what the 成績 window is given.
#include "app/history_window.h"
#include "app/window.h"
#include "game/board.h"
#include "game/game_window.h"
#include "game/rounds.h"
#include "history/history_file.h"
#include "history/history_rows.h"
#include "history/history_summary.h"
#include "platform/fake/fake.h"
#include "records/records_block.h"
#include "records/settings.h"
#include "resources/menu.h"
#include "tests/support/read_only.h"
#include "tests/support/time_zone.h"
#include "tests/support/world.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string ReadFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteFile(const char* path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0, end;
    while ((end = text.find("\r\n", start)) != std::string::npos) {
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    if (start < text.size())
        lines.push_back(text.substr(start));
    return lines;
}

// 2026-12-20T09:31:07+09:00
constexpr std::int64_t Morning = 1797726667;

class HistoryGame : public GameWindow {
  protected:
    void SetUp() override {
        GameWindow::SetUp();
        fake::SetPosixTime(Morning);
    }
    InJapan japan;
};

// shown_frames, the last field but one of a round's line.
std::string FramesField(const std::string& line) {
    const std::size_t last = line.rfind(',');
    const std::size_t before = line.rfind(',', last - 1);
    return line.substr(before + 1, last - before - 1);
}

// Opens the first box out of turn.
void OpenWrongBox() {
    ASSERT_GE(board.boxCount, 2);
    fake::Click(BoxCentreX(1), BoxCentreY(1));
}

} // namespace

TEST(HistoryRows, TimesAreLocalWithTheirOffset) {
    InJapan japan;
    EXPECT_EQ(LocalIsoTime(Morning), "2026-12-20T09:31:07+09:00");
    std::int64_t t = 0;
    ASSERT_TRUE(ParseIsoTime("2026-12-20T09:31:07+09:00", t));
    EXPECT_EQ(t, Morning);
    ASSERT_TRUE(ParseIsoTime("2026-12-20T00:31:07Z", t));
    EXPECT_EQ(t, Morning);
    ASSERT_TRUE(ParseIsoTime("2026-12-19T19:01:07-05:30", t));
    EXPECT_EQ(t, Morning);
}

// Before standard time a zone's offset has seconds (St. John's kept -3:30:52);
// the text, in whole minutes, must still name the same instant.
TEST(HistoryRows, AnOffsetWithSecondsStillNamesTheSameInstant) {
    InZone newfoundland("America/St_Johns");
    std::int64_t old = 0, back = 0;
    ASSERT_TRUE(ParseIsoTime("1013-12-20T09:31:07+09:00", old));
    const std::string text = LocalIsoTime(old);
    EXPECT_EQ(text.substr(19), "-03:31");
    ASSERT_TRUE(ParseIsoTime(text, back));
    EXPECT_EQ(back, old);
}

TEST(HistoryRows, LinesThatAreNotRowsAreRefused) {
    const struct {
        const char* line;
        bool round;
        bool valid;
    } cases[] = {
        {"2026-12-20T09:31:07+09:00,1,1,1,2,600,600,0,250,ok,", true, true},
        {"2026-12-20T09:31:07+09:00,1,4,2,2,1200,310,1,90,wrong,2", true, true},
        {"\"2026-12-20T09:31:07+09:00\",\"1\",1,1,2,600,600,0,250,ok,", true, true},
        {"2026-12-20T09:31:07+09:00,1,1,1,2,600,600,0,250,ok", true, false},    // a field short
        {"2026-12-20T09:31:07+09:00,1,1,1,2,600,600,0,250,ok,,", true, true},   // frames: unknown
        {"2026-12-20T09:31:07+09:00,1,1,1,2,600,600,0,250,ok,,36", true, true}, // 36 frames
        {"2026-12-20T09:31:07+09:00,1,4,2,2,1200,310,1,90,wrong,2,19", true, true},
        {"2026-12-20T09:31:07+09:00,1,1,1,2,600,600,0,250,ok,,,", true, true}, // input unknown
        {"2026-12-20T09:31:07+09:00,1,1,1,2,600,600,0,250,ok,,,keys", true, true},
        {"2026-12-20T09:31:07+09:00,1,1,1,2,600,600,0,250,ok,,,,", true, false}, // one too many
        {"2026-12-20T09:31:07+09:00,1,1,1,2,600,600,0,250,ok,,,Keys", true, false},
        {"2026-12-20T09:31:07+09:00,1,1,1,2,600,600,0,250,ok,,-1", true, false}, // frames < 0
        {"2026-12-20T09:31:07+09:00,1,1,1,2,600,600,0,250,ok,,3x", true, false},
        {"2026-12-20T09:31:07+09:00,1,1,1,2,600,600,0,250,ok,,\"36\"", true, true},
        {"2026-12-20T09:31:07+09:00,1,1,11,2,600,600,0,250,ok,", true, false},   // 11 boxes
        {"2026-12-20T09:31:07+09:00,1,1,1,4,600,600,0,250,ok,", true, false},    // level 4
        {"2026-12-20T09:31:07+09:00,1,1,2,2,600,600,0,250,wrong,", true, false}, // no rank
        {"2026-12-20T09:31:07+09:00,1,1,2,2,600,600,0,250,wrong,3", true, false},
        {"2026-12-20T09:31:07+09:00,1,1,1,2,600,600,0,250,ok,1", true, false},
        {"2026-12-20T09:31:07+09:00,1,1,1,2,600,-5,0,250,ok,", true, false},
        {"2026-12-20T09:31:07+09:00,1,1,1,2,600,,0,250,ok,", true, true}, // shown: unknown
        {"2026-12-20T09:31:07+09:00,1,1,1,2,,600,0,250,ok,", true, false},
        {"2026-12-20 09:31:07,1,1,1,2,600,600,0,250,ok,", true, false},
        {"2026-12-20T09:3", true, false}, // cut off by a kill
        {"ended,game,round,boxes,level,display_ms,shown_ms,covered_by_click,recall_ms,result,"
         "wrong_rank",
         true, false},
        {"ended,game,round,boxes,level,display_ms,shown_ms,covered_by_click,recall_ms,result,"
         "wrong_rank,shown_frames",
         true, false},
        {"2026-12-20T09:31:07+09:00,1,1,1,2,600,600,0,250,\"ok\",", true, true},
        {"2026-12-20T09:31:07+09:00,1,1,1,2,600,600,0,250,\"ok,", true, false}, // open quote
        {"2026-12-20T09:31:07+09:00,7,2,1,45,120,210,", false, true},
        {"2026-12-20T09:31:07+09:00,7,2,1,45,120,210,,", false, false}, // one too many
        {"2026-12-20T09:31:07+09:00,7,2,1,45,30,0,3", false, true},
        {"2026-12-20T09:31:07+09:00,7,2,0,,3,1,", false, true},
        {"2026-12-20T09:31:07+09:00,7,2,0,45,3,1,", false, false}, // abandoned with a time
        {"2026-12-20T09:31:07+09:00,7,2,1,,30,0,", false, false},  // finished without one
        {"2026-12-20T09:31:07+09:00,7,2,0,,3,1,2", false, false},  // abandoned with a place
        {"2026-12-20T09:31:07+09:00,7,2,1,45,30,0,11", false, false},
        {"started,game,level,finished,seconds,rounds_ok,rounds_wrong,rank", false, false},
    };
    for (const auto& c : cases) {
        RoundRow round;
        GameRow game;
        const bool parsed = c.round ? ParseRoundRow(c.line, round) : ParseGameRow(c.line, game);
        EXPECT_EQ(parsed, c.valid) << c.line;
    }
}

TEST(HistoryRows, RowsComeBackAsWritten) {
    InJapan japan;
    const RoundRow round{Morning, 12, 7, 4, 3, 800, 312, true, 1640, false, 3};
    RoundRow back;
    const std::string line = FormatRoundRow(round);
    ASSERT_EQ(line, "2026-12-20T09:31:07+09:00,12,7,4,3,800,312,1,1640,wrong,3,,\r\n");
    ASSERT_TRUE(ParseRoundRow(line.substr(0, line.size() - 2), back));
    EXPECT_EQ(FormatRoundRow(back), line);
    RoundRow unknown = round;
    unknown.shownMs = UnknownShownMs;
    const std::string unknownLine = FormatRoundRow(unknown);
    ASSERT_EQ(unknownLine, "2026-12-20T09:31:07+09:00,12,7,4,3,800,,1,1640,wrong,3,,\r\n");
    ASSERT_TRUE(ParseRoundRow(unknownLine.substr(0, unknownLine.size() - 2), back));
    EXPECT_EQ(back.shownMs, UnknownShownMs);
    // The frames the screen counted, and the older form without them.
    RoundRow counted = round;
    counted.shownFrames = 19;
    counted.input = InputKeys;
    const std::string countedLine = FormatRoundRow(counted);
    ASSERT_EQ(countedLine, "2026-12-20T09:31:07+09:00,12,7,4,3,800,312,1,1640,wrong,3,19,keys\r\n");
    ASSERT_TRUE(ParseRoundRow(countedLine.substr(0, countedLine.size() - 2), back));
    EXPECT_EQ(back.shownFrames, 19);
    EXPECT_EQ(back.input, InputKeys);
    // How a round was answered, each way and in the form before the field.
    for (const auto& [input, name] :
         {std::pair{int(InputMouse), "mouse"}, std::pair{int(InputKeys), "keys"},
          std::pair{InputMouse | InputKeys, "both"}}) {
        RoundRow answered = counted;
        answered.input = input;
        const std::string answeredLine = FormatRoundRow(answered);
        EXPECT_EQ(answeredLine.substr(answeredLine.rfind(',') + 1), std::string(name) + "\r\n");
        ASSERT_TRUE(ParseRoundRow(answeredLine.substr(0, answeredLine.size() - 2), back));
        EXPECT_EQ(back.input, input);
    }
    const std::string withoutInput = FormatRoundRow(counted, RoundForm::WithoutInput);
    ASSERT_EQ(withoutInput, "2026-12-20T09:31:07+09:00,12,7,4,3,800,312,1,1640,wrong,3,19\r\n");
    ASSERT_TRUE(ParseRoundRow(withoutInput.substr(0, withoutInput.size() - 2), back));
    EXPECT_EQ(back.shownFrames, 19);
    EXPECT_EQ(back.input, 0);
    EXPECT_FALSE(
        ParseRoundRow("2026-12-20T09:31:07+09:00,12,7,4,3,800,312,1,1640,wrong,3,19,feet", back));
    const std::string olderLine = FormatRoundRow(counted, RoundForm::WithoutFrames);
    ASSERT_EQ(olderLine, "2026-12-20T09:31:07+09:00,12,7,4,3,800,312,1,1640,wrong,3\r\n");
    ASSERT_TRUE(ParseRoundRow(olderLine.substr(0, olderLine.size() - 2), back));
    EXPECT_EQ(back.shownFrames, UnknownShownFrames);
    EXPECT_EQ(back.shownMs, 312);
    const GameRow game{Morning, 12, 3, true, 301, 30, 4, 2};
    EXPECT_EQ(FormatGameRow(game), "2026-12-20T09:31:07+09:00,12,3,1,301,30,4,2\r\n");
}

// Whatever the values, a written row is one the parser takes back: numbers
// past their field's range go as the nearest end of it.
TEST(HistoryRows, EveryValueIsWrittenInAFormThatReadsBack) {
    InJapan japan;
    constexpr int Max = MaxHistoryCount;
    const RoundRow rounds[] = {
        {Morning, INT_MAX, INT_MAX, 4, 3, INT_MAX, INT_MAX, true, INT_MAX, false, 9},
        {Morning, 0, -1, 1, 2, -5, INT_MIN, false, -2000000000, true, 0},
        {std::int64_t(1) << 50, 1000000001, 3, 11, 0, 600, 600, false, 250, true, 0},
        {-(std::int64_t(1) << 50), 12, 7, 0, 4, 800, 312, true, 1640, false, -3},
    };
    for (const RoundRow& row : rounds) {
        const std::string line = FormatRoundRow(row);
        RoundRow back;
        ASSERT_TRUE(ParseRoundRow(line.substr(0, line.size() - 2), back)) << line;
        EXPECT_LE(back.game, Max);
        EXPECT_GE(back.recallMs, 0);
    }
    EXPECT_EQ(FormatRoundRow(rounds[0]), "2026-12-20T09:31:07+09:00,1000000000,1000000000,4,3,"
                                         "1000000000,1000000000,1,1000000000,wrong,4,,\r\n");
    const GameRow games[] = {
        {Morning, INT_MAX, 3, true, INT_MAX, INT_MAX, INT_MAX, 11},
        {Morning, 5, 2, false, 45, 3, 1, 2}, // abandoned: no time, no place
        {Morning, -7, 9, true, -1, -1, -1, -1},
    };
    for (const GameRow& row : games) {
        const std::string line = FormatGameRow(row);
        GameRow game;
        EXPECT_TRUE(ParseGameRow(line.substr(0, line.size() - 2), game)) << line;
    }
    EXPECT_EQ(FormatGameRow(games[1]), "2026-12-20T09:31:07+09:00,5,2,0,,3,1,\r\n");
}

// One game abandoned after a wrong round, one played to the end: every judged
// round and both games are in the files, with the display time the screen
// showed and the time to the last release.
TEST_F(HistoryGame, AWholeGameLeavesItsRows) {
    fake::Command(CmdStart);
    // Round 1: one box at normal shows for 600 ms, then covers itself.
    fake::AdvanceMs(600);
    ASSERT_EQ(gameState, GameState::Masked);
    fake::AdvanceMs(250);
    fake::Click(BoxCentreX(0), BoxCentreY(0));
    EndPause();
    // Round 2: covered by a click after 200 ms.
    fake::AdvanceMs(200);
    fake::Click(0, 0);
    fake::AdvanceMs(100);
    fake::Click(BoxCentreX(0), BoxCentreY(0));
    EndPause();
    PlayRoundCorrectly();
    EndPause();
    // Round 4, two boxes: the second box first.
    ASSERT_EQ(board.boxCount, 2);
    fake::AdvanceMs(300);
    fake::Click(0, 0);
    fake::AdvanceMs(400);
    OpenWrongBox();
    fake::Command(CmdFromStart);

    const std::vector<std::string> rounds = Lines(ReadFile(RoundsFileName));
    ASSERT_EQ(rounds.size(), 5u);
    EXPECT_EQ(rounds[0], RoundsHeader);
    // The fake display counts no frames unless told to: shown_frames is empty.
    EXPECT_EQ(rounds[1], "2026-12-20T09:31:07+09:00,1,1,1,2,600,600,0,250,ok,,,mouse");
    // The pauses take no time here: EndPause fires their timer at once.
    EXPECT_EQ(rounds[2], "2026-12-20T09:31:08+09:00,1,2,1,2,600,200,1,100,ok,,,mouse");
    EXPECT_EQ(rounds[3], "2026-12-20T09:31:08+09:00,1,3,1,2,600,0,1,0,ok,,,mouse");
    EXPECT_EQ(rounds[4], "2026-12-20T09:31:08+09:00,1,4,2,2,1200,300,1,400,wrong,2,,mouse");
    std::vector<std::string> games = Lines(ReadFile(GamesFileName));
    ASSERT_EQ(games.size(), 2u);
    EXPECT_EQ(games[0], GamesHeader);
    EXPECT_EQ(games[1], "2026-12-20T09:31:07+09:00,1,2,0,,3,1,");

    // The second game, played to the end: game 2, thirty rounds, a place.
    fake::Command(CmdStart);
    const std::uint32_t start = fake::Tick();
    for (int r = 0; r < 30; ++r) {
        PlayRoundCorrectly();
        if (r < 29)
            EndPause();
    }
    const int seconds = int((fake::Tick() - start) / 1000);
    ASSERT_EQ(gameState, GameState::Finished);
    games = Lines(ReadFile(GamesFileName));
    ASSERT_EQ(games.size(), 3u);
    EXPECT_EQ(games[2], "2026-12-20T09:31:08+09:00,2,2,1," + std::to_string(seconds) + ",30,0,1");
    EXPECT_EQ(Lines(ReadFile(RoundsFileName)).size(), 35u);
    // The name entry and the idle screen write nothing more.
    fake::OnNextDialog([] { fake::PressDialogButton(1); });
    EndPause();
    fake::CloseWindow();
    EXPECT_EQ(Lines(ReadFile(GamesFileName)).size(), 3u);
}

// A present the display did not confirm (the server was stopped, or did not
// answer in time) makes the round's shown time unknown: its row leaves
// shown_ms empty, and 成績 counts the round but leaves it out of the median
// shown time and of the share covered early.
TEST_F(HistoryGame, ARoundTheDisplayDidNotConfirmHasNoShownTime) {
    fake::Command(CmdStart);
    // Round 1: covered by a click after 200 ms.
    fake::AdvanceMs(200);
    PlayRoundCorrectly();
    // Round 2: the numbers' present goes unconfirmed; covered after 200 ms.
    fake::ConfirmPresents(false);
    EndPause();
    fake::ConfirmPresents(true);
    fake::AdvanceMs(200);
    PlayRoundCorrectly();
    // Round 3: the cover's present goes unconfirmed.
    EndPause();
    fake::AdvanceMs(200);
    fake::ConfirmPresents(false);
    fake::Click(0, 0);
    fake::ConfirmPresents(true);
    fake::Click(BoxCentreX(0), BoxCentreY(0));
    // Three rounds done: the fourth has two boxes, shown for the whole 1200 ms.
    EndPause();
    fake::AdvanceMs(1200);
    fake::Click(BoxCentreX(0), BoxCentreY(0));
    fake::Click(BoxCentreX(1), BoxCentreY(1));
    fake::Command(CmdFromStart);

    const std::vector<std::string> rounds = Lines(ReadFile(RoundsFileName));
    ASSERT_EQ(rounds.size(), 5u);
    EXPECT_EQ(rounds[1].substr(25), ",1,1,1,2,600,200,1,0,ok,,,mouse");
    EXPECT_EQ(rounds[2].substr(25), ",1,2,1,2,600,,1,0,ok,,,mouse");
    EXPECT_EQ(rounds[3].substr(25), ",1,3,1,2,600,,1,0,ok,,,mouse");
    EXPECT_EQ(rounds[4].substr(25), ",1,4,2,2,1200,1200,0,0,ok,,,mouse");

    const HistorySummary summary = ReadHistory();
    EXPECT_EQ(summary.badRoundLines, 0);
    const CountSummary& one = summary.counts[0];
    EXPECT_EQ(one.rounds, 3);
    EXPECT_EQ(one.passed, 3);
    EXPECT_EQ(one.timedRounds, 1);
    EXPECT_EQ(one.coveredEarly, 1);
    EXPECT_EQ(one.medianShownMs, 200);
    fake::Command(CmdHistory);
    ASSERT_EQ(fake::ChartsWindowsShown().size(), 1u);
    const plat::ChartsWindow& window = fake::ChartsWindowsShown()[0];
    EXPECT_DOUBLE_EQ(window.bars[1].bars[0].values[0], 100.0); // 1 of the 1 timed
    EXPECT_EQ(window.bars[1].line[0], 200);
}

// Where the display counts the screen's frames, a round shown for its whole
// display time lasts the whole number of frames nearest it: shown_frames
// holds them, and shown_ms the time between the two frames, to the nearest
// millisecond, whatever the tick count's milliseconds were.
TEST_F(HistoryGame, AFrameCountingDisplayGivesFramesAndTheirTime) {
    const struct {
        int periodUs;
        int level;
        const char* frames; // of the one box's display time
        const char* shownMs;
    } cases[] = {
        {16666, 1, "72", "1200"}, // 60 Hz, as Xvfb keeps it: 1200 ms is 72 frames
        {10000, 2, "60", "600"},  // 100 Hz
        {6944, 1, "173", "1201"}, // 144 Hz: 172.8 frames round to 173
        {6944, 3, "58", "403"},   // 57.6 to 58
        {16666, 3, "24", "400"},
    };
    for (const auto& c : cases) {
        fake::CountFrames(c.periodUs);
        currentLevel = c.level;
        fake::Command(CmdStart);
        ASSERT_GT(fake::TimerPeriod(TimerPhase), 0);
        fake::AdvanceMs(DisplayMs(1, c.level) + 20);
        ASSERT_EQ(gameState, GameState::Masked);
        fake::Click(BoxCentreX(0), BoxCentreY(0));
        fake::Command(CmdFromStart);
        const std::string last = Lines(ReadFile(RoundsFileName)).back();
        EXPECT_EQ(FramesField(last), c.frames) << c.periodUs << " us, level " << c.level;
        RoundRow row;
        ASSERT_TRUE(ParseRoundRow(last, row));
        EXPECT_EQ(std::to_string(row.shownMs), c.shownMs) << c.periodUs << " us";
    }
    EXPECT_EQ(Lines(ReadFile(RoundsFileName)).size(), std::size(cases) + 1);
    EXPECT_EQ(fake::MissedFrames(), 0);
}

// A release covers the numbers at the next frame; a cover whose handler ran
// late (the loop was held up past its frame) is shown at the next frame too,
// and counted as missed: the row has the frames the screen really showed.
TEST_F(HistoryGame, EarlyAndLateCoversCountTheFramesShown) {
    fake::CountFrames(10000);
    fake::Command(CmdStart);
    fake::AdvanceMs(200);
    fake::Click(0, 0); // covered at once: 20 frames of 10 ms
    fake::Click(BoxCentreX(0), BoxCentreY(0));
    EndPause();
    // The second round's handler is held up 40 ms: past the frame 600 ms on.
    fake::AdvanceMs(570);
    ASSERT_EQ(gameState, GameState::Showing);
    fake::StallMs(40);
    fake::AdvanceMs(0);
    ASSERT_EQ(gameState, GameState::Masked);
    fake::Click(BoxCentreX(0), BoxCentreY(0));
    fake::Command(CmdFromStart);
    const std::vector<std::string> rounds = Lines(ReadFile(RoundsFileName));
    ASSERT_EQ(rounds.size(), 3u);
    EXPECT_EQ(rounds[1].substr(25), ",1,1,1,2,600,200,1,0,ok,,20,mouse");
    EXPECT_EQ(rounds[2].substr(25), ",1,2,1,2,600,610,0,0,ok,,61,mouse");
    EXPECT_EQ(fake::MissedFrames(), 1);
}

// A display that counts no frames, or a present it did not confirm, leaves
// shown_frames empty.
TEST_F(HistoryGame, FramesNobodyCountedAreUnknown) {
    fake::Command(CmdStart);
    fake::AdvanceMs(600);
    fake::Click(BoxCentreX(0), BoxCentreY(0));
    EndPause();
    fake::CountFrames(10000);
    fake::ConfirmPresents(false);
    EndPause();
    fake::ConfirmPresents(true);
    fake::AdvanceMs(600);
    fake::Click(BoxCentreX(0), BoxCentreY(0));
    fake::Command(CmdFromStart);
    const std::vector<std::string> rounds = Lines(ReadFile(RoundsFileName));
    ASSERT_EQ(rounds.size(), 3u);
    EXPECT_EQ(rounds[1].substr(25), ",1,1,1,2,600,600,0,0,ok,,,mouse");
    EXPECT_EQ(rounds[2].substr(25).substr(0, 15), ",1,2,1,2,600,,0");
    EXPECT_EQ(FramesField(rounds[2]), "");
}

// A rounds file made before shown_frames keeps its header and its eleven
// fields a row: what is appended to it leaves the frames out. A new file has
// them. 成績 reads both forms, and a row of either form in either file.
TEST_F(HistoryGame, AFileWithoutShownFramesKeepsItsForm) {
    const std::string older = std::string(RoundsHeaderWithoutFrames) + "\r\n" +
                              "2026-12-19T09:31:07+09:00,1,1,1,2,600,600,0,250,ok,\r\n";
    WriteFile(RoundsFileName, older);
    fake::CountFrames(10000);
    fake::Command(CmdStart);
    // The cover comes at the blank 60 frames after the one that showed the
    // numbers, which came at most a frame after the start.
    fake::AdvanceMs(610);
    fake::Click(BoxCentreX(0), BoxCentreY(0));
    fake::Command(CmdFromStart);
    std::vector<std::string> rounds = Lines(ReadFile(RoundsFileName));
    ASSERT_EQ(rounds.size(), 3u);
    EXPECT_EQ(ReadFile(RoundsFileName).substr(0, older.size()), older);
    EXPECT_EQ(rounds[2], "2026-12-20T09:31:07+09:00,2,1,1,2,600,600,0,0,ok,");

    std::remove(RoundsFileName);
    fake::Command(CmdStart);
    fake::AdvanceMs(610);
    fake::Click(BoxCentreX(0), BoxCentreY(0));
    fake::Command(CmdFromStart);
    rounds = Lines(ReadFile(RoundsFileName));
    ASSERT_EQ(rounds.size(), 2u);
    EXPECT_EQ(rounds[0], RoundsHeader);
    EXPECT_EQ(rounds[1].substr(25), ",3,1,1,2,600,600,0,0,ok,,60,mouse");

    WriteFile(RoundsFileName, older + "2026-12-19T09:32:07+09:00,1,2,1,2,600,300,1,250,ok,,30\r\n");
    HistorySummary summary = ReadHistory();
    EXPECT_EQ(summary.badRoundLines, 0);
    EXPECT_EQ(summary.roundLines, 2);
    EXPECT_EQ(summary.counts[0].medianShownMs, 450);
    WriteFile(RoundsFileName, std::string(RoundsHeader) + "\r\n" +
                                  "2026-12-19T09:31:07+09:00,1,1,1,2,600,600,0,250,ok,\r\n" +
                                  "2026-12-19T09:32:07+09:00,1,2,1,2,600,300,1,250,ok,,30\r\n");
    summary = ReadHistory();
    EXPECT_EQ(summary.badRoundLines, 0);
    EXPECT_EQ(summary.roundLines, 2);
}

// A rounds file made before input keeps its twelve fields a row too, and a
// round answered by keys in a new file says so.
TEST_F(HistoryGame, AFileWithoutInputKeepsItsFormAndKeysAreNamed) {
    const std::string older = std::string(RoundsHeaderWithoutInput) + "\r\n" +
                              "2026-12-19T09:31:07+09:00,1,1,1,2,600,600,0,250,ok,,36\r\n";
    WriteFile(RoundsFileName, older);
    fake::Command(CmdStart);
    fake::AdvanceMs(610);
    fake::PressKey(plat::Key::Enter);
    fake::Command(CmdFromStart);
    std::vector<std::string> rounds = Lines(ReadFile(RoundsFileName));
    ASSERT_EQ(rounds.size(), 3u);
    EXPECT_EQ(ReadFile(RoundsFileName).substr(0, older.size()), older);
    EXPECT_EQ(rounds[2], "2026-12-20T09:31:07+09:00,2,1,1,2,600,600,0,10,ok,,");
    RoundRow row;
    EXPECT_TRUE(ParseRoundRow(rounds[1], row));

    std::remove(RoundsFileName);
    fake::Command(CmdStart);
    fake::AdvanceMs(610);
    fake::PressKey(plat::Key::Space);
    fake::Command(CmdFromStart);
    rounds = Lines(ReadFile(RoundsFileName));
    ASSERT_EQ(rounds.size(), 2u);
    EXPECT_EQ(rounds[1].substr(25), ",3,1,1,2,600,600,0,10,ok,,,keys");
}

TEST_F(HistoryGame, ClosingTheWindowDuringAGameAbandonsIt) {
    fake::Command(CmdStart);
    PlayRoundCorrectly();
    fake::CloseWindow();
    const std::vector<std::string> games = Lines(ReadFile(GamesFileName));
    ASSERT_EQ(games.size(), 2u);
    EXPECT_EQ(games[1], "2026-12-20T09:31:07+09:00,1,2,0,,1,0,");
}

// Game numbers go on from the highest the files hold, rounds of a killed game
// included, and a line cut off by the kill is ended before the next row with
// a mark that keeps it from ever reading as a row.
TEST_F(HistoryGame, NumbersGoOnAfterAKilledGame) {
    WriteFile(GamesFileName,
              std::string(GamesHeader) + "\r\n" + "2026-12-01T10:00:00+09:00,40,1,0,,2,0,\r\n");
    WriteFile(RoundsFileName, std::string(RoundsHeader) + "\r\n" +
                                  "2026-12-02T10:00:00+09:00,41,1,1,2,600,600,0,250,ok,\r\n" +
                                  "2026-12-02T10:00:02+09:00,41,2,1,2,");
    fake::Command(CmdStart);
    PlayRoundCorrectly();
    const std::vector<std::string> rounds = Lines(ReadFile(RoundsFileName));
    ASSERT_EQ(rounds.size(), 4u);
    EXPECT_EQ(rounds[2], "2026-12-02T10:00:02+09:00,41,2,1,2,#cut");
    EXPECT_EQ(rounds[3].substr(25, 9), ",42,1,1,2");
    const HistorySummary summary = ReadHistory();
    EXPECT_EQ(summary.roundLines, 2);
    EXPECT_EQ(summary.badRoundLines, 1);
}

// Something else than a file where a history file belongs costs its rows
// only: the game goes on and the records are saved as ever. The player hears
// of each file once, back on the idle screen.
TEST_F(HistoryGame, AHistoryThatCannotBeWrittenCostsOnlyItsRows) {
    ASSERT_EQ(mkdir(RoundsFileName, 0755), 0);
    ASSERT_EQ(symlink("/dev/full", GamesFileName), 0);
    fake::Command(CmdStart);
    for (int r = 0; r < 4; ++r) {
        PlayRoundCorrectly();
        EndPause();
        fake::RunIdle();
    }
    EXPECT_EQ(board.boxCount, 2);
    EXPECT_TRUE(fake::MessagesShown().empty()) << "nothing is told during the game";
    fake::Command(CmdFromStart);
    fake::RunIdle();
    fake::RunIdle();
    ASSERT_EQ(fake::MessagesShown().size(), 1u);
    EXPECT_EQ(fake::MessagesShown()[0],
              "次のファイルに成績の記録を書き込めません。今回の記録の一部は残りません。"
              "ゲームはこのまま続けられます。\n" +
                  dir + "/qp_rounds.csv（" + std::strerror(EISDIR) + "）\n" + dir +
                  "/qp_games.csv（普通のファイルではありません）");
    fake::CloseWindow();
    EXPECT_EQ(ReadFile("qp_data.dat").size(), std::size_t(BlockBytes));
    struct stat info {};
    ASSERT_EQ(stat(RoundsFileName, &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_FALSE(AppendHistoryRow(RoundsFileName, RoundsHeader, "x\r\n"));
    EXPECT_FALSE(AppendHistoryRow(GamesFileName, GamesHeader, "x\r\n"));
}

// Why a row did not go in: what stands at the name, or the system's reason.
TEST_F(HistoryGame, ARowThatCannotBeWrittenSaysWhy) {
    ASSERT_EQ(mkdir("folder", 0755), 0);
    ASSERT_EQ(mkdir("readonly", 0755), 0);
    WriteFile("readonly/qp_rounds.csv", std::string(RoundsHeader) + "\r\n");
    ReadOnlyPlace readOnly(dir + "/readonly/qp_rounds.csv");
    ASSERT_TRUE(readOnly.Made());
    const struct {
        const char* path;
        FileTrouble::Kind kind;
        int error;
    } cases[] = {
        {"folder", FileTrouble::Folder, 0},
        {"/dev/full", FileTrouble::NotAFile, 0},
        {"readonly/qp_rounds.csv", FileTrouble::OpenFailed, ReadOnlyPlace::WriteError()},
        {"gone/qp_rounds.csv", FileTrouble::OpenFailed, ENOENT},
    };
    for (const auto& c : cases) {
        FileTrouble trouble;
        EXPECT_FALSE(AppendHistoryRow(c.path, RoundsHeader, "x\r\n", &trouble)) << c.path;
        EXPECT_EQ(trouble.kind, c.kind) << c.path;
        EXPECT_EQ(trouble.error, c.error) << c.path;
    }
    EXPECT_EQ(ReadFile("readonly/qp_rounds.csv"), std::string(RoundsHeader) + "\r\n");
}

// The game numbers go up to what a row can hold, and stay there.
TEST_F(HistoryGame, TheGameNumberStopsAtTheLargestARowHolds) {
    WriteFile(GamesFileName, std::string(GamesHeader) + "\r\n" +
                                 "2026-12-01T10:00:00+09:00,1000000000,1,0,,2,0,\r\n");
    fake::Command(CmdStart);
    PlayRoundCorrectly();
    const std::vector<std::string> rounds = Lines(ReadFile(RoundsFileName));
    ASSERT_EQ(rounds.size(), 2u);
    RoundRow row;
    ASSERT_TRUE(ParseRoundRow(rounds[1], row)) << rounds[1];
    EXPECT_EQ(row.game, MaxHistoryCount);
}

// A kill between a row's CR and its LF leaves a whole row: the next append
// ends it with the LF alone, and it is read as the row it is.
TEST_F(HistoryGame, ARowCutBetweenItsCrAndItsLfIsStillARow) {
    const std::string cut = "2026-12-02T10:00:00+09:00,41,1,1,2,600,600,0,250,ok,";
    WriteFile(RoundsFileName, std::string(RoundsHeader) + "\r\n" + cut + "\r");
    fake::Command(CmdStart);
    PlayRoundCorrectly();
    const std::vector<std::string> rounds = Lines(ReadFile(RoundsFileName));
    ASSERT_EQ(rounds.size(), 3u);
    EXPECT_EQ(rounds[1], cut);
    EXPECT_EQ(rounds[2].substr(25, 9), ",42,1,1,2");
    const HistorySummary summary = ReadHistory();
    EXPECT_EQ(summary.roundLines, 2);
    EXPECT_EQ(summary.badRoundLines, 0);
}

// A line too long to be a row, and a hole in a sparse file, cost one line
// each; the rows around them are read, and the next game is numbered past
// them even when damage fills the file's tail.
TEST_F(HistoryGame, LongLinesAndHolesCostOnlyThemselves) {
    const std::string header = std::string(GamesHeader) + "\r\n";
    const std::string seven = "2026-12-01T10:00:00+09:00,7,1,0,,2,0,\r\n";
    const std::string eight = "2026-12-01T11:00:00+09:00,8,1,0,,2,0,\r\n";
    WriteFile(GamesFileName, header + seven + std::string(5000, 'x') + "\r\n");
    // A hole of 1 MiB, then the last row after it.
    const int fd = open(GamesFileName, O_WRONLY);
    ASSERT_GE(fd, 0);
    struct stat info {};
    ASSERT_EQ(fstat(fd, &info), 0);
    ASSERT_EQ(pwrite(fd, ("\n" + eight).data(), eight.size() + 1, info.st_size + (1 << 20)),
              ssize_t(eight.size() + 1));
    close(fd);
    HistorySummary summary = ReadHistory();
    EXPECT_EQ(summary.gamesPlayed, 2);
    EXPECT_EQ(summary.badGameLines, 2);
    EXPECT_EQ(LastGameInGames(GamesFileName), 8);

    // Damage after the last row, more than the tail the lookup reads first.
    WriteFile(GamesFileName, header + seven + std::string(200 * 1024, 'y'));
    EXPECT_EQ(LastGameInGames(GamesFileName), 7);
    fake::Command(CmdStart);
    fake::Command(CmdFromStart);
    const std::vector<std::string> games = Lines(ReadFile(GamesFileName));
    ASSERT_EQ(games.size(), 4u);
    EXPECT_EQ(games[3].substr(25, 3), ",8,");
}

// The disk does not answer: the game plays on all the same, and what it
// wrote arrives, in order and numbered, once the disk takes it. 成績 waits
// behind those rows and counts them.
TEST_F(HistoryGame, NothingTheGameDoesWaitsForTheDisk) {
    fake::HoldBackgroundJobs(true);
    fake::Command(CmdStart);
    PlayRoundCorrectly();
    EndPause();
    PlayRoundCorrectly();
    EXPECT_EQ(successCount, 2) << "the game went on";
    fake::Command(CmdFromStart);
    fake::Command(CmdHistory);
    EXPECT_FALSE(std::ifstream(RoundsFileName).good());
    EXPECT_TRUE(fake::ChartsWindowsShown().empty());
    EXPECT_EQ(fake::BackgroundJobsWaiting(), 5);

    EXPECT_EQ(fake::RunBackgroundJobs(), 5);
    const std::vector<std::string> rounds = Lines(ReadFile(RoundsFileName));
    ASSERT_EQ(rounds.size(), 3u);
    EXPECT_EQ(rounds[2].substr(25, 5), ",1,2,");
    EXPECT_EQ(Lines(ReadFile(GamesFileName)).size(), 2u);
    ASSERT_EQ(fake::ChartsWindowsShown().size(), 1u);
    EXPECT_EQ(fake::ChartsWindowsShown()[0].figures[0].value, "1");
}

// At exit a disk that never answers costs the rows it holds, not the
// records, which are saved all the same.
TEST_F(HistoryGame, AHungDiskAtExitCostsOnlyItsRows) {
    fake::HoldBackgroundJobs(true);
    fake::Command(CmdStart);
    PlayRoundCorrectly();
    currentLevel = LevelHard;
    fake::Command(CmdExit);
    EXPECT_TRUE(fake::QuitPosted());
    const std::string saved = ReadFile("qp_data.dat");
    ASSERT_EQ(saved.size(), std::size_t(BlockBytes));
    EXPECT_EQ(saved[236], char(LevelHard));
    EXPECT_FALSE(std::ifstream(RoundsFileName).good());
}

TEST_F(HistoryGame, AppendingNeverRewritesWhatIsThere) {
    const std::string before = "not a history at all\nsecond line";
    WriteFile(GamesFileName, before);
    ASSERT_TRUE(AppendHistoryRow(GamesFileName, GamesHeader, "row\r\n"));
    EXPECT_EQ(ReadFile(GamesFileName), before + "#cut\r\nrow\r\n");
    ASSERT_TRUE(AppendHistoryRow(GamesFileName, GamesHeader, "next\r\n"));
    EXPECT_EQ(ReadFile(GamesFileName), before + "#cut\r\nrow\r\nnext\r\n");
}

// A prepared history: what the window is given from it.
TEST_F(HistoryGame, TheWindowShowsWhatTheFilesHold) {
    std::string rounds = std::string(RoundsHeader) + "\n";
    std::string games = std::string(GamesHeader) + "\n";
    // 25 games; the first five pass nothing at 3 boxes, the last 20 all of it.
    for (int g = 1; g <= 25; ++g) {
        const std::string day = "2026-11-" + std::string(g < 10 ? "0" : "") + std::to_string(g);
        const std::string ok = g <= 5 ? "wrong,1" : "ok,";
        rounds += day + "T10:00:00+09:00," + std::to_string(g) + ",1,3,1,3600," +
                  std::to_string(g * 100) + "," + (g % 2 ? "1" : "0") + ",900," + ok + "\n";
        const int level = 1 + g % 3;
        games += day + "T10:00:00+09:00," + std::to_string(g) + "," + std::to_string(level) +
                 (g % 5 ? ",1," + std::to_string(200 + g) + ",30,0," : ",0,,3,1,") + "\n";
    }
    games += "garbage\n";
    WriteFile(RoundsFileName, rounds);
    WriteFile(GamesFileName, games);

    const HistorySummary summary = ReadHistory();
    EXPECT_EQ(summary.gamesPlayed, 25);
    EXPECT_EQ(summary.gamesFinished, 20);
    EXPECT_EQ(summary.bestSeconds, 201);
    // The last ten finished took 213 to 224 seconds, without 215 and 220.
    EXPECT_DOUBLE_EQ(summary.recentMedianSeconds, 218.5);
    EXPECT_EQ(summary.badGameLines, 1);
    const CountSummary& three = summary.counts[2];
    EXPECT_EQ(three.rounds, 25);
    EXPECT_EQ(three.passed, 20);
    EXPECT_EQ(three.recentRounds, 20);
    EXPECT_EQ(three.recentPassed, 20);
    // Odd games covered early: 13 of them, all short of 3600 ms.
    EXPECT_EQ(three.coveredEarly, 13);
    EXPECT_EQ(three.medianShownMs, 1300);
    EXPECT_EQ(summary.counts[0].rounds, 0);
    EXPECT_EQ(summary.counts[0].medianShownMs, -1);

    fake::Command(CmdHistory);
    ASSERT_EQ(fake::ChartsWindowsShown().size(), 1u);
    const plat::ChartsWindow& window = fake::ChartsWindowsShown()[0];
    EXPECT_EQ(window.title, "成績");
    ASSERT_EQ(window.times.series.size(), 3u);
    std::size_t points = 0;
    for (const plat::TimeSeries& series : window.times.series)
        points += series.points.size();
    EXPECT_EQ(points, 20u);
    EXPECT_EQ(window.times.reference, records.rows[9].time);
    ASSERT_EQ(window.bars.size(), 2u);
    EXPECT_DOUBLE_EQ(window.bars[0].bars[0].values[2], 80.0);
    EXPECT_DOUBLE_EQ(window.bars[0].bars[1].values[2], 100.0);
    EXPECT_DOUBLE_EQ(window.bars[1].bars[0].values[2], 52.0);
    EXPECT_EQ(window.bars[1].line[2], 1300);
    EXPECT_EQ(window.figures.back().label, "読めなかった行");
}

TEST_F(HistoryGame, TheWindowOpensOnlyFromTheIdleScreen) {
    EXPECT_TRUE(fake::MenuEnabled(CmdHistory));
    fake::Command(CmdHistory); // no files at all
    ASSERT_EQ(fake::ChartsWindowsShown().size(), 1u);
    EXPECT_EQ(fake::ChartsWindowsShown()[0].figures[0].value, "0");
    fake::Command(CmdStart);
    EXPECT_FALSE(fake::MenuEnabled(CmdHistory));
    fake::Command(CmdFromStart);
    EXPECT_TRUE(fake::MenuEnabled(CmdHistory));
}

// What stands at a history file's name and cannot be read is told apart, with
// the system's error where it gave one, and counts as no line.
TEST_F(HistoryGame, AFileThatCannotBeReadSaysWhy) {
    ASSERT_EQ(mkdir("folder", 0755), 0);
    ASSERT_EQ(mkfifo("fifo", 0644), 0);
    WriteFile("file", "not a folder");
    WriteFile("locked", "");
    ASSERT_EQ(chmod("locked", 0), 0);
    const struct {
        const char* path;
        FileTrouble::Kind kind;
        int error;
    } cases[] = {
        {"missing", FileTrouble::None, 0},
        {"folder", FileTrouble::Folder, 0},
        {"fifo", FileTrouble::NotAFile, 0},
        {"/dev/null", FileTrouble::NotAFile, 0},
        {"file/qp_rounds.csv", FileTrouble::OpenFailed, ENOTDIR},
        // A regular file that fails on its first read.
        {"/proc/self/mem", FileTrouble::ReadFailed, EIO},
        // Root reads it all the same.
        {"locked", geteuid() == 0 ? FileTrouble::None : FileTrouble::OpenFailed,
         geteuid() == 0 ? 0 : EACCES},
    };
    for (const auto& c : cases) {
        const HistorySummary rounds = ReadHistory(c.path, "missing");
        EXPECT_EQ(rounds.roundsTrouble.kind, c.kind) << c.path;
        EXPECT_EQ(rounds.roundsTrouble.error, c.error) << c.path;
        EXPECT_EQ(rounds.badRoundLines, 0) << c.path;
        EXPECT_EQ(rounds.gamesTrouble.kind, FileTrouble::None) << c.path;
        const HistorySummary games = ReadHistory("missing", c.path);
        EXPECT_EQ(games.gamesTrouble.kind, c.kind) << c.path;
        EXPECT_EQ(games.badGameLines, 0) << c.path;
    }
}

// 成績 over a folder where the rounds belong: the window names the file and
// says why, and the rounds it could not count are not shown as none.
TEST_F(HistoryGame, TheWindowNamesAFileItCannotRead) {
    ASSERT_EQ(mkdir(RoundsFileName, 0755), 0);
    WriteFile(GamesFileName, std::string(GamesHeader) +
                                 "\r\n2026-12-01T20:00:00+09:00,1,1,1,420,30,2,5\r\n"
                                 "2026-12-02T20:00:00+09:00,2,2,0,,4,1,\r\n");
    fake::Command(CmdHistory);
    ASSERT_EQ(fake::ChartsWindowsShown().size(), 1u);
    const plat::ChartsWindow& window = fake::ChartsWindowsShown()[0];
    ASSERT_EQ(window.notes.size(), 1u);
    EXPECT_EQ(window.notes[0],
              dir + "/qp_rounds.csv を読めません: ファイルではなくフォルダーです。");
    EXPECT_EQ(window.figures[0].value, "2");
    EXPECT_EQ(window.figures[4].label, "記録したラウンド");
    EXPECT_EQ(window.figures[4].value, "—");
    EXPECT_EQ(window.figures.size(), 5u) << "no unreadable lines";
}

// Each reason in the player's words; a file read only in part keeps what it
// counted.
TEST(HistoryWindow, EachTroubleIsToldInWords) {
    const struct {
        FileTrouble trouble;
        const char* said;
        const char* rounds;
    } cases[] = {
        {{FileTrouble::Folder, 0},
         "/here/qp_rounds.csv を読めません: ファイルではなくフォルダーです。",
         "—"},
        {{FileTrouble::NotAFile, 0},
         "/here/qp_rounds.csv を読めません: 普通のファイルではありません（FIFO やデバイスなど）。",
         "—"},
        {{FileTrouble::OpenFailed, EACCES},
         "/here/qp_rounds.csv を読めません: 読む権限がありません。",
         "—"},
        {{FileTrouble::OpenFailed, ENOTDIR},
         "/here/qp_rounds.csv を読めません: 途中の名前がフォルダーではありません。",
         "—"},
        {{FileTrouble::ReadFailed, EIO},
         "/here/qp_rounds.csv を最後まで読めません: ディスクから読み出せません（入出力エラー）。"
         "読めたところまでを数えています。",
         "7"},
    };
    for (const auto& c : cases) {
        HistorySummary summary;
        summary.roundLines = 7;
        summary.roundsTrouble = c.trouble;
        plat::ChartsWindow window;
        window.folder = "/here";
        DescribeHistory(summary, 810, window);
        ASSERT_EQ(window.notes.size(), 1u) << c.said;
        EXPECT_EQ(window.notes[0], c.said);
        EXPECT_EQ(window.figures[4].value, c.rounds) << c.said;
        EXPECT_EQ(window.figures[0].value, "0") << "the games were read";
    }
    // An error without words of its own is named as the C library names it.
    HistorySummary summary;
    summary.gamesTrouble = {FileTrouble::OpenFailed, EXDEV};
    plat::ChartsWindow window;
    window.folder = "/here";
    DescribeHistory(summary, 810, window);
    ASSERT_EQ(window.notes.size(), 1u);
    EXPECT_NE(window.notes[0].find("/here/qp_games.csv"), std::string::npos);
    EXPECT_NE(window.notes[0].find(std::strerror(EXDEV)), std::string::npos) << window.notes[0];
    EXPECT_EQ(window.figures[0].value, "—");
}
