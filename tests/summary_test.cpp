// SPDX-License-Identifier: GPL-3.0-or-later
// The last game's summary: what it says after whole games played against a
// history of earlier ones, how long it stays, that its history is read in the
// background at Start, and its panel on the idle screen, which must leave the
// table's pixels alone, keep the figures out and hold its lines.
#include "app/shell.h"
#include "app/window.h"
#include "game/board.h"
#include "game/board_draw.h"
#include "game/rounds.h"
#include "history/game_summary.h"
#include "history/history_file.h"
#include "history/history_rows.h"
#include "idle/hall_of_fame.h"
#include "idle/summary_panel.h"
#include "platform/api/canvas.h"
#include "platform/api/dialog.h"
#include "platform/fake/fake.h"
#include "records/ranking.h"
#include "records/settings.h"
#include "resources/dialogs.h"
#include "resources/menu.h"
#include "tests/support/pixels.h"
#include "tests/support/world.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

struct EarlierGame {
    int level;
    int seconds; // -1: abandoned
};

// The rows earlier games left in the folder's games file.
void WriteGames(const std::vector<EarlierGame>& games) {
    int number = 0;
    for (const EarlierGame& g : games) {
        GameRow row;
        row.started = 1790000000 + 3600 * number;
        row.game = ++number;
        row.level = g.level;
        row.finished = g.seconds >= 0;
        row.seconds = g.seconds;
        row.roundsOk = row.finished ? 30 : 4;
        ASSERT_TRUE(AppendHistoryRow(GamesFileName, GamesHeader, FormatGameRow(row)));
    }
}

class SummaryTest : public GameWindow {
  protected:
    // Plays a whole game at `level` that takes `seconds`, opening a wrong box
    // in `mistakes` rounds, up to the end of the pause after its last round.
    void PlayToTheEnd(int level, int seconds, int mistakes) {
        currentLevel = level;
        fake::Command(CmdStart);
        fake::StallMs(seconds * 1000);
        int wrong = 0;
        while (gameState != GameState::Finished) {
            if (wrong < mistakes && board.boxCount >= 2) {
                fake::Click(0, 0);
                fake::Click(BoxCentreX(1), BoxCentreY(1));
                ASSERT_EQ(gameState, GameState::Pause);
                ++wrong;
            } else {
                PlayRoundCorrectly();
            }
            if (gameState == GameState::Pause)
                EndPause();
        }
        ASSERT_EQ(lastTime, seconds);
    }
    // The same, then the name dialog when the game placed, answered with OK;
    // what the dialog showed beside its prompt goes to `dialogText`.
    void PlayGame(int level, int seconds, int mistakes) {
        PlayToTheEnd(level, seconds, mistakes);
        dialogText.clear();
        fake::OnNextDialog([this] {
            dialogText = plat::GetDlgItemText(IdNameSummary);
            fake::PressDialogButton(plat::IdOk);
        });
        const int dialogs = fake::DialogsShown();
        EndPause();
        dialogOpened = fake::DialogsShown() > dialogs;
        ASSERT_TRUE(idleMode);
    }
    std::string dialogText;
    bool dialogOpened = false;
};

struct SummaryCase {
    const char* what;
    std::vector<EarlierGame> history;
    int level, seconds, mistakes;
    bool placed;
    std::vector<std::string> parts; // time, mistakes, place, best
};

void PrintTo(const SummaryCase& c, std::ostream* os) {
    *os << c.what;
}

class SummaryCaseTest : public SummaryTest, public testing::WithParamInterface<SummaryCase> {};

// The dialog shows the parts one a line; the idle screen shows them on two
// lines, and keeps showing them after the dialog.
TEST_P(SummaryCaseTest, SaysHowTheGameWentBesideThePromptAndOnTheIdleScreen) {
    const SummaryCase& c = GetParam();
    WriteGames(c.history);
    PlayGame(c.level, c.seconds, c.mistakes);
    ASSERT_EQ(c.parts.size(), 4u);
    EXPECT_EQ(dialogOpened, c.placed);
    if (c.placed) {
        EXPECT_EQ(dialogText,
                  c.parts[0] + "\n" + c.parts[1] + "\n" + c.parts[2] + "\n" + c.parts[3]);
    }
    const std::vector<std::string> idle = GameSummaryIdleLines();
    ASSERT_EQ(idle.size(), 2u);
    EXPECT_EQ(idle[0], c.parts[0] + "　" + c.parts[1] + "　" + c.parts[2]);
    EXPECT_EQ(idle[1], c.parts[3]);
}

INSTANTIATE_TEST_SUITE_P(
    DefaultTable, SummaryCaseTest,
    testing::Values(
        // The hard game's 200 and the abandoned one are not the normal game's best.
        SummaryCase{"placed, faster than the best at its level",
                    {{2, 320}, {3, 200}, {2, 300}, {2, -1}},
                    2,
                    250,
                    2,
                    true,
                    {"時間 250 秒", "ミス 2 回", "順位 1 位", "普通の自己ベストを 50 秒更新"}},
        SummaryCase{"not placed, slower than the best",
                    {{2, 900}, {2, 950}},
                    2,
                    1000,
                    1,
                    false,
                    {"時間 1000 秒", "ミス 1 回", "10 位まで あと 41 秒",
                     "普通の自己ベスト（900 秒）より 100 秒遅い"}},
        SummaryCase{"first game, no history",
                    {},
                    3,
                    400,
                    0,
                    true,
                    {"時間 400 秒", "ミス 0 回", "順位 4 位", "難しいで初めての完走"}},
        SummaryCase{"first finished game at its level",
                    {{1, 100}, {3, 150}, {2, -1}},
                    2,
                    500,
                    3,
                    true,
                    {"時間 500 秒", "ミス 3 回", "順位 6 位", "普通で初めての完走"}},
        // Tiger's 959 at easy stays ahead of an easy 959.
        SummaryCase{"tied with 10th place and with the best",
                    {{1, 959}},
                    1,
                    959,
                    0,
                    false,
                    {"時間 959 秒", "ミス 0 回", "10 位と同じ時間（先の記録が上）",
                     "易しいの自己ベストと同じ時間"}},
        // At equal time a harder game goes ahead of Tiger.
        SummaryCase{
            "tied with 10th place at a harder level",
            {{2, 958}},
            2,
            959,
            0,
            true,
            {"時間 959 秒", "ミス 0 回", "順位 10 位", "普通の自己ベスト（958 秒）より 1 秒遅い"}},
        // Rav Uvi's hard 297 stays first.
        SummaryCase{"tied with first place",
                    {},
                    3,
                    297,
                    1,
                    true,
                    {"時間 297 秒", "ミス 1 回", "順位 2 位", "難しいで初めての完走"}}));

// The read at Start sees the files as they were before the game: the game's
// own row, written at its end, is the next game's best, not its own.
TEST_F(SummaryTest, EachGameIsComparedWithTheGamesBeforeIt) {
    PlayGame(LevelNormal, 250, 0);
    EXPECT_EQ(GameSummaryIdleLines().at(1), "普通で初めての完走");
    PlayGame(LevelNormal, 260, 0);
    EXPECT_EQ(GameSummaryIdleLines().at(1), "普通の自己ベスト（250 秒）より 10 秒遅い");
}

// A disk that has not answered by the end of the game holds up nothing: the
// summary says the best is still being read, and shows it once it comes.
TEST_F(SummaryTest, BestIsReadInTheBackgroundAndShownWhenItComes) {
    WriteGames({{2, 300}});
    fake::HoldBackgroundJobs(true);
    PlayGame(LevelNormal, 250, 0);
    ASSERT_TRUE(dialogOpened);
    EXPECT_EQ(dialogText.substr(dialogText.rfind('\n') + 1), "自己ベスト : 履歴を読んでいます");
    EXPECT_EQ(GameSummaryIdleLines().at(1), "自己ベスト : 履歴を読んでいます");
    fake::RunBackgroundJobs();
    EXPECT_EQ(GameSummaryIdleLines().at(1), "普通の自己ベストを 50 秒更新");
}

TEST_F(SummaryTest, AHistoryThatCannotBeReadIsSaid) {
    std::filesystem::create_directory(GamesFileName);
    PlayGame(LevelNormal, 1000, 0);
    EXPECT_EQ(GameSummaryIdleLines().at(1), "自己ベスト : 履歴を読めません");
}

// Across returns to the idle screen the summary stays, as the highlight
// does; the next game's Start takes it away, and a game abandoned then
// leaves none, while the table keeps the finished game's row.
TEST_F(SummaryTest, SummaryStaysUntilTheNextGameStarts) {
    PlayGame(LevelNormal, 250, 0);
    const std::vector<std::string> shown = GameSummaryIdleLines();
    ASSERT_EQ(shown.size(), 2u);
    for (int i = 0; i < 40; ++i) {
        framePending = true;
        fake::RunIdle();
    }
    fake::OnNextDialog([] { fake::PressDialogButton(plat::IdCancel); });
    fake::Command(CmdOptions);
    EXPECT_EQ(GameSummaryIdleLines(), shown);
    fake::Command(CmdStart);
    EXPECT_TRUE(GameSummaryIdleLines().empty());
    fake::Command(CmdFromStart);
    EXPECT_TRUE(GameSummaryIdleLines().empty());
    EXPECT_EQ(newRank, 0) << "the table still highlights the finished game";
}

// 最初から in the pause before the name dialog skips the dialog; the idle
// screen is then the only place the summary shows, and it does.
TEST_F(SummaryTest, GameAbandonedBeforeTheDialogStillHasItsSummary) {
    PlayToTheEnd(LevelHard, 300, 2);
    fake::Command(CmdFromStart);
    EXPECT_EQ(fake::DialogsShown(), 0);
    EXPECT_EQ(GameSummaryIdleLines(), (std::vector<std::string>{"時間 300 秒　ミス 2 回　順位 2 位",
                                                                "難しいで初めての完走"}));
}

// The panel on the idle screen, at 100 % and at 200 %.
class SummaryPanelTest : public SummaryTest, public testing::WithParamInterface<int> {
  protected:
    void SetUp() override {
        SummaryTest::SetUp();
        fake::SetScale(GetParam());
        plat::CreateCanvas(639, 479);
        ASSERT_EQ(plat::CanvasScale(), GetParam());
    }
    // A game that did not place, so that the extra line shows as well.
    static void FinishedOutsideTheTable() {
        InsertRecord(1000);
        lastGameSummary = GameSummary{.shown = true,
                                      .seconds = 1000,
                                      .mistakes = 4,
                                      .behindTenth = 41,
                                      .level = LevelNormal,
                                      .best = BestKnown::Known,
                                      .bestSeconds = 900};
    }
    static std::vector<plat::Colour> Device(const plat::Rect& r) {
        const int s = plat::CanvasScale();
        std::vector<plat::Colour> pixels;
        for (int y = r.top * s; y < r.bottom * s; ++y)
            for (int x = r.left * s; x < r.right * s; ++x)
                pixels.push_back(plat::CanvasDevicePixel(x, y));
        return pixels;
    }
    static std::vector<plat::Colour> Board() { return Device({0, 0, 639, 479}); }
    static bool InPanel(int deviceX, int deviceY) {
        const int s = plat::CanvasScale();
        const plat::Rect& p = SummaryPanelRect;
        return deviceX >= p.left * s && deviceX < p.right * s && deviceY >= p.top * s &&
               deviceY < p.bottom * s;
    }
};

// Outside the panel the board is the table's alone, pixel for pixel, and
// the table has no pixel inside it.
TEST_P(SummaryPanelTest, LeavesTheTableAsItWas) {
    FinishedOutsideTheTable();
    ClearCanvas();
    DrawHallOfFame();
    const std::vector<plat::Colour> table = Board();
    ClearCanvas();
    DrawSummaryPanel(GameSummaryIdleLines());
    DrawHallOfFame();
    const std::vector<plat::Colour> both = Board();
    const int s = plat::CanvasScale(), width = 639 * s;
    int tableInPanel = 0, changedOutside = 0, panelInk = 0, panelBlack = 0;
    for (std::size_t i = 0; i < table.size(); ++i) {
        const int x = int(i) % width, y = int(i) / width;
        if (InPanel(x, y)) {
            tableInPanel += table[i] != White;
            panelInk += both[i] != White;
            panelBlack += both[i] == Black;
        } else {
            changedOutside += both[i] != table[i];
        }
    }
    EXPECT_EQ(tableInPanel, 0);
    EXPECT_EQ(changedOutside, 0);
    EXPECT_GT(panelInk, 300 * s * s) << "the summary is written";
    EXPECT_GT(panelBlack, 0) << "in black";
}

// However the figures turn, none of their strokes shows inside the panel:
// it holds its text on white in every frame, as drawn on a white board.
TEST_P(SummaryPanelTest, KeepsTheFiguresOut) {
    FinishedOutsideTheTable();
    ClearCanvas();
    DrawSummaryPanel(GameSummaryIdleLines());
    const std::vector<plat::Colour> alone = Device(SummaryPanelRect);
    for (int frame = 1; frame <= 300; ++frame) {
        framePending = true;
        OnIdle();
        if (frame % 25 == 0) {
            ASSERT_TRUE(Device(SummaryPanelRect) == alone) << "frame " << frame;
        }
    }
}

// The widest summaries the game can have keep within the panel without
// being narrowed: every line at the panel's own width, two lines high.
TEST_P(SummaryPanelTest, WidestSummariesFitThePanel) {
    const GameSummary widest[] = {
        {true, 99999, 999, 0, 99999, LevelEasy, BestKnown::Known, 99998},
        {true, 99999, 999, 10, 0, LevelHard, BestKnown::Known, 1},
        {true, 99999, 999, 0, 0, LevelHard, BestKnown::Known, 99999},
        {true, 99999, 999, 0, 99999, LevelHard, BestKnown::Known, -1},
        {true, 99999, 999, 0, 99999, LevelHard, BestKnown::Reading, -1},
        {true, 99999, 999, 0, 99999, LevelHard, BestKnown::Unreadable, -1},
    };
    const TextFace& f = SummaryPanelFont;
    EXPECT_LE(2 * f.height, SummaryPanelRect.bottom - SummaryPanelRect.top - 2);
    for (const GameSummary& summary : widest) {
        lastGameSummary = summary;
        const std::vector<std::string> lines = GameSummaryIdleLines();
        ASSERT_EQ(lines.size(), 2u);
        plat::Font font = plat::CreateFont(f.face, f.height, f.weight, f.quality);
        plat::Font previous = plat::SelectObject(font);
        for (const std::string& line : lines)
            EXPECT_LE(plat::GetTextExtent(line).cx, SummaryTextRoom) << line;
        plat::SelectObject(previous);
        plat::DeleteObject(font);
    }
}

INSTANTIATE_TEST_SUITE_P(Scales, SummaryPanelTest, testing::Values(1, 2));

} // namespace
