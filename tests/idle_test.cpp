// SPDX-License-Identifier: GPL-3.0-or-later
// The idle screen: the figures' rotation arithmetic, where the first frame
// stands, the breathing circle, strokes erased without residue, and the table
// with its highlighted row and extra line.
#include "app/shell.h"
#include "app/window.h"
#include "game/board_draw.h"
#include "game/rounds.h"
#include "idle/figures.h"
#include "idle/hall_of_fame.h"
#include "idle/idle_frame.h"
#include "platform/api/text.h"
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
#include <string>
#include <vector>

namespace {

struct RotateCase {
    plat::Point in;
    int degrees;
    plat::Point out;
};

// Test names read "(x,y) by d".
void PrintTo(const RotateCase& c, std::ostream* os) {
    *os << "(" << c.in.x << "," << c.in.y << ") by " << c.degrees;
}

class RotatePointsTest : public testing::TestWithParam<RotateCase> {};

TEST_P(RotatePointsTest, UsesTheShortPiAndTruncatesTowardZero) {
    const RotateCase& c = GetParam();
    plat::Point p = c.in;
    RotatePoints(&p, &p, 1, c.degrees);
    EXPECT_EQ(p.x, c.out.x);
    EXPECT_EQ(p.y, c.out.y);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RotatePointsTest,
    testing::Values(RotateCase{{0, 206}, 0, {0, 206}}, RotateCase{{0, 206}, 90, {-206, 0}},
                    RotateCase{{-50, -50}, 90, {49, -50}}, // just below 50, truncated
                    RotateCase{{0, 205}, 355, {17, 204}},  // the first frame's orbit point
                    RotateCase{{0, 0}, 123, {0, 0}}, RotateCase{{40, 0}, 180, {-40, 0}}));

TEST(ScalePoints, NegativeFactorDividesTowardZero) {
    plat::Point p[] = {{-50, 49}, {30, -10}};
    ScalePoints(p, p, 2, -6);
    EXPECT_EQ(p[0].x, -8);
    EXPECT_EQ(p[0].y, 8);
    EXPECT_EQ(p[1].x, 5);
    EXPECT_EQ(p[1].y, -1);
    ScalePoints(p, p, 1, 3);
    EXPECT_EQ(p[0].x, -24);
}

class IdleAnimationTest : public GameWindow {
  protected:
    std::vector<plat::Colour> Snapshot() {
        std::vector<plat::Colour> pixels;
        pixels.reserve(639 * 479);
        for (int y = 0; y < 479; ++y)
            for (int x = 0; x < 639; ++x)
                pixels.push_back(plat::CanvasPixel(x, y));
        return pixels;
    }
    // Frame n alone, drawn on a white board from the state it starts from.
    std::vector<plat::Colour> OnlyFrame(int n) {
        ResetIdleAnimation();
        for (int i = 1; i < n; ++i)
            DrawIdleFrame();
        ClearCanvas();
        DrawIdleFrame();
        return Snapshot();
    }
};

TEST_F(IdleAnimationTest, FirstFrameIsDrawnAtRadius205WithItsFirstSetBelowTheMiddle) {
    DrawIdleFrame();
    EXPECT_EQ(orbitRadius, 205);
    plat::Point centre = FigureSetCentre(355);
    EXPECT_EQ(centre.x, 337);
    EXPECT_EQ(centre.y, 444);
    EXPECT_GT(CountColour({centre.x - 52, centre.y - 52, centre.x + 52, 479}, Black), 100);
    EXPECT_EQ(spinAngle, 2);
    EXPECT_EQ(orbitAngle, 350);
    EXPECT_EQ(smallSpinAngle, 5);
}

TEST_F(IdleAnimationTest, CircleBreathesBetweenZeroAndThreeHundred) {
    plat::DeleteCanvas(); // the arithmetic alone
    std::vector<int> drawn;
    for (int frame = 0; frame < 1200; ++frame) {
        DrawIdleFrame();
        drawn.push_back(orbitRadius);
    }
    EXPECT_EQ(drawn[0], 205);
    EXPECT_EQ(drawn[204], 1);
    EXPECT_EQ(drawn[205], 0);
    EXPECT_EQ(drawn[206], 1);
    EXPECT_EQ(drawn[504], 299);
    EXPECT_EQ(drawn[505], 300);
    EXPECT_EQ(drawn[506], 299);
    EXPECT_EQ(drawn[805], 0) << "600 frames a breath";
    EXPECT_EQ(std::count(drawn.begin(), drawn.begin() + 600, 0), 1);
    EXPECT_EQ(std::count(drawn.begin(), drawn.begin() + 600, 300), 1);
}

TEST_F(IdleAnimationTest, AnglesComeRoundAfterTheirTurns) {
    plat::DeleteCanvas();
    for (int frame = 1; frame <= 360; ++frame) {
        DrawIdleFrame();
        if (frame % 72 == 0) {
            EXPECT_EQ(orbitAngle, 355) << frame;
            EXPECT_EQ(smallSpinAngle, 0) << frame;
        }
        if (frame % 180 == 0) {
            EXPECT_EQ(spinAngle, 0) << frame;
        }
    }
}

TEST_F(IdleAnimationTest, ErasingLeavesOnlyTheCurrentFrameAcrossEveryWrap) {
    for (int frames : {1, 2, 73, 181, 207, 361}) {
        ResetIdleAnimation();
        ClearCanvas();
        for (int i = 0; i < frames; ++i)
            DrawIdleFrame();
        std::vector<plat::Colour> accumulated = Snapshot();
        EXPECT_TRUE(accumulated == OnlyFrame(frames)) << "residue after " << frames << " frames";
    }
}

// With the table written over every frame, the board still holds exactly the
// last frame and the table: the white strokes cut the table, and it is whole
// again as soon as it is written.
TEST_F(IdleAnimationTest, TableOverTheFiguresLeavesNoResidueEither) {
    auto idleFrames = [](int n) {
        for (int i = 0; i < n; ++i) {
            framePending = true;
            OnIdle();
        }
    };
    idleFrames(250);
    std::vector<plat::Colour> accumulated = Snapshot();
    ResetIdleAnimation();
    idleFrames(249);
    ClearCanvas();
    idleFrames(1);
    EXPECT_TRUE(accumulated == Snapshot());
}

TEST_F(IdleAnimationTest, NothingRemainsOfTheFiguresAfterAGame) {
    for (int i = 0; i < 40; ++i)
        DrawIdleFrame();
    fake::Command(CmdStart);
    fake::Command(CmdFromStart); // the board cleared by the return from the game
    EXPECT_EQ(spinAngle, 80) << "the animation resumes where it stopped";
    DrawIdleFrame();
    std::vector<plat::Colour> after = Snapshot();
    EXPECT_TRUE(after == OnlyFrame(41));
}

// On a screen at 200 % the board is drawn at the device's resolution, and the
// white strokes still remove exactly the black ones, device pixel by pixel.
TEST_F(IdleAnimationTest, AtScaleTwoErasingStillLeavesOnlyTheCurrentFrame) {
    fake::SetScale(2);
    plat::CreateCanvas(639, 479);
    ASSERT_EQ(plat::CanvasScale(), 2);
    auto device = [] {
        std::vector<plat::Colour> pixels;
        for (int y = 0; y < 958; ++y)
            for (int x = 0; x < 1278; ++x)
                pixels.push_back(plat::CanvasDevicePixel(x, y));
        return pixels;
    };
    for (int i = 0; i < 100; ++i)
        DrawIdleFrame();
    DrawHallOfFame();
    std::vector<plat::Colour> accumulated = device();
    ResetIdleAnimation();
    for (int i = 0; i < 99; ++i)
        DrawIdleFrame();
    ClearCanvas();
    DrawIdleFrame();
    DrawHallOfFame();
    EXPECT_TRUE(accumulated == device());
    // Text edges fall between board pixels: not a doubled 639 x 479 picture.
    int finerThanBoard = 0;
    for (int y = 0; y < 958; y += 2)
        for (int x = 0; x < 1278; x += 2) {
            plat::Colour c = plat::CanvasDevicePixel(x, y);
            finerThanBoard += plat::CanvasDevicePixel(x + 1, y) != c ||
                              plat::CanvasDevicePixel(x, y + 1) != c ||
                              plat::CanvasDevicePixel(x + 1, y + 1) != c;
        }
    EXPECT_GT(finerThanBoard, 200);
}

class HallOfFameTest : public GameWindow {
  protected:
    static constexpr plat::Colour Highlight = plat::RGB(10, 10, 155);
    static constexpr plat::Colour Extra = plat::RGB(75, 20, 20);
    int RowPixels(int row, plat::Colour colour) {
        return CountColour({0, 75 + 35 * row, 639, 75 + 35 * row + 35}, colour);
    }
    void DrawTableOnWhite() {
        ClearCanvas();
        DrawHallOfFame();
    }
};

TEST_F(HallOfFameTest, BeforeAnyGameThereIsNoHighlightAndNoExtraLine) {
    DrawTableOnWhite();
    EXPECT_EQ(CountColour({0, 0, 639, 479}, Highlight), 0);
    EXPECT_EQ(CountColour({0, 0, 639, 479}, Extra), 0);
    for (int r = 0; r < 10; ++r)
        EXPECT_GT(RowPixels(r, Black), 50) << r;
    EXPECT_EQ(CountColour({0, 440, 639, 479}, Black), 0);
}

TEST_F(HallOfFameTest, PlacedRowStaysHighlightedUntilTheNextGameFinishes) {
    currentLevel = LevelHard;
    InsertRecord(400); // takes row 3
    ASSERT_EQ(newRank, 3);
    for (int i = 0; i < 3; ++i) {
        fake::Command(CmdStart);
        fake::Command(CmdFromStart);
    }
    DrawTableOnWhite();
    EXPECT_GT(RowPixels(3, Highlight), 50);
    EXPECT_EQ(RowPixels(2, Highlight) + RowPixels(4, Highlight), 0);
    InsertRecord(5000); // the next game does not place
    DrawTableOnWhite();
    EXPECT_EQ(CountColour({0, 0, 639, 479}, Highlight), 0);
    EXPECT_GT(CountColour({0, 440, 639, 479}, Extra), 50);
}

TEST_F(HallOfFameTest, ExtraLineNamesTheDifficultyCurrentAtDrawing) {
    InsertRecord(5000);
    currentLevel = LevelHard;
    DrawTableOnWhite();
    auto levelArea = [] {
        std::vector<plat::Colour> pixels;
        for (int y = 440; y < 479; ++y)
            for (int x = 530; x < 639; ++x)
                pixels.push_back(plat::CanvasPixel(x, y));
        return pixels;
    };
    std::vector<plat::Colour> shown = levelArea();
    ClearCanvas();
    plat::Font font =
        plat::CreateFont("Century Gothic", 35, 1000, plat::FontQuality::NonAntialiased);
    plat::Font previous = plat::SelectObject(font);
    plat::SetTextColor(Extra);
    plat::TextOut(530, 440, "hard");
    plat::SetTextColor(plat::RGB(0, 0, 0));
    plat::SelectObject(previous);
    plat::DeleteObject(font);
    EXPECT_TRUE(shown == levelArea());
    currentLevel = LevelEasy;
    DrawTableOnWhite();
    EXPECT_FALSE(shown == levelArea());
}

// The mark left of the ranks, where row `y`'s triangle stands.
constexpr plat::Rect MarkArea(int y) {
    return {8, y + 10, 23, y + 27};
}

// The player's row is told by a mark as well as by its colour: a filled
// triangle in the row's own colour, beside that row and no other.
TEST_F(HallOfFameTest, PlacedRowAndExtraLineAreMarkedBesideThem) {
    DrawTableOnWhite();
    for (int r = 0; r < 10; ++r)
        EXPECT_TRUE(Filled(MarkArea(75 + 35 * r), White)) << "no mark before a game, row " << r;
    EXPECT_TRUE(Filled(MarkArea(440), White));
    currentLevel = LevelHard;
    InsertRecord(400); // row 3
    DrawTableOnWhite();
    for (int r = 0; r < 10; ++r) {
        const int marked = CountColour(MarkArea(75 + 35 * r), Highlight);
        if (r == 3) {
            EXPECT_GT(marked, 100) << "a filled triangle";
            EXPECT_EQ(marked + CountColour(MarkArea(75 + 35 * r), White), 15 * 17);
            // Pointing right: wide at its left edge, a point at its right.
            EXPECT_EQ(plat::CanvasPixel(9, 75 + 35 * r + 18), Highlight);
            EXPECT_EQ(plat::CanvasPixel(22, 75 + 35 * r + 11), White);
        } else {
            EXPECT_TRUE(Filled(MarkArea(75 + 35 * r), White)) << r;
        }
    }
    InsertRecord(5000);
    DrawTableOnWhite();
    EXPECT_GT(CountColour(MarkArea(440), Extra), 100);
    EXPECT_EQ(CountColour({0, 0, 639, 479}, Highlight), 0);
}

// Drawn after the figures, the mark is whole in every frame, those in which
// the figures pass over it included.
TEST_F(HallOfFameTest, MarkStaysWholeOverTheFigures) {
    InsertRecord(500); // row 5, which the figures cross once the circle is wide
    const int middle = 75 + 35 * 5 + 18;
    int crossed = 0;
    for (int frame = 0; frame < 600; ++frame) {
        framePending = true;
        OnIdle();
        ASSERT_EQ(plat::CanvasPixel(12, middle), Highlight) << frame;
        ASSERT_EQ(plat::CanvasPixel(17, middle), Highlight) << frame;
        crossed += CountColour({0, middle - 20, 30, middle + 20}, Black) > 0;
    }
    EXPECT_GT(crossed, 0) << "the figures never came near the mark";
}

TEST(ContrastRatio, FollowsTheRelativeLuminanceOfWcag) {
    const struct {
        plat::Colour a, b;
        double ratio;
    } cases[] = {
        {Black, White, 21.0},
        {White, White, 1.0},
        {White, Black, 21.0},
        {plat::RGB(0x76, 0x76, 0x76), White, 4.54}, // the lightest grey that passes
        {plat::RGB(0x77, 0x77, 0x77), White, 4.48},
        {Red, White, 4.00},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(ContrastRatio(c.a, c.b), c.ratio, 0.005) << std::hex << c.a;
}

// Every colour the player's row and its mark are drawn in, measured off the
// board, reads against the board's white at 4.5 : 1 or more, and is the
// row's written colour.
TEST_F(HallOfFameTest, PlayersRowsReadAgainstWhite) {
    const struct {
        int time;
        int top;
        plat::Colour written;
    } rows[] = {{400, 75 + 35 * 3, Highlight}, {5000, 440, Extra}};
    for (const auto& row : rows) {
        currentLevel = LevelHard;
        InsertRecord(row.time);
        DrawTableOnWhite();
        std::vector<plat::Colour> inks;
        for (int y = row.top; y < std::min(row.top + 35, 479); ++y)
            for (int x = 0; x < 639; ++x)
                if (plat::Colour c = plat::CanvasPixel(x, y);
                    c != White && std::find(inks.begin(), inks.end(), c) == inks.end())
                    inks.push_back(c);
        ASSERT_EQ(inks, std::vector<plat::Colour>{row.written});
        EXPECT_GE(ContrastRatio(inks[0], White), 4.5) << std::hex << inks[0];
    }
}

// A name the field takes, however wide its characters, stays clear of the
// time at x 360 at 100 % and at 200 %, and is drawn whole: narrowed, with
// as many strokes across it as at its own width.
struct WideName {
    const char* name;
    int scale;
};

void PrintTo(const WideName& c, std::ostream* os) {
    *os << c.name << " at scale " << c.scale;
}

class HallOfFameNameTest : public HallOfFameTest, public testing::WithParamInterface<WideName> {
  protected:
    static constexpr int NameX = 150, ColumnEnd = 348, TimeX = 360;
    // How many runs of ink cross device row `y` from device column `from` on.
    static int RunsAcross(int y, int from, int to) {
        int runs = 0;
        bool inInk = false;
        for (int x = from; x < to; ++x) {
            const bool ink = plat::CanvasDevicePixel(x, y) != White;
            runs += ink && !inInk;
            inInk = ink;
        }
        return runs;
    }
};

TEST_P(HallOfFameNameTest, StaysClearOfTheTimeAndShowsWhole) {
    const int s = GetParam().scale;
    fake::SetScale(s);
    plat::CreateCanvas(639, 479);
    ASSERT_EQ(plat::CanvasScale(), s);
    std::string cp932;
    ASSERT_TRUE(plat::Utf8ToCp932(GetParam().name, cp932));
    ASSERT_LE(cp932.size(), std::size_t(MaxNameBytes));
    SetNameText(records.rows[0].name, cp932);
    DrawTableOnWhite();

    // Row 0 spans y 75 to 110; its time's digits start at 360.
    int inkRight = -1;
    for (int y = 75 * s; y < 110 * s; ++y)
        for (int x = NameX * s; x < TimeX * s; ++x)
            if (plat::CanvasDevicePixel(x, y) != White)
                inkRight = std::max(inkRight, x);
    EXPECT_GE(inkRight, 0) << "the name is drawn";
    EXPECT_LT(inkRight, ColumnEnd * s) << "ink up to device column " << inkRight;

    // The same name at its own width, alone on a white board.
    std::vector<int> drawn, own;
    for (int y = 80 * s; y < 105 * s; y += s)
        drawn.push_back(RunsAcross(y, NameX * s, ColumnEnd * s));
    ClearCanvas();
    plat::Font font =
        plat::CreateFont("Century Gothic", 35, 1000, plat::FontQuality::NonAntialiased);
    plat::Font previous = plat::SelectObject(font);
    plat::TextOut(0, 75, GetParam().name);
    const int ownWidth = plat::GetTextExtent(GetParam().name).cx;
    plat::SelectObject(previous);
    plat::DeleteObject(font);
    ASSERT_GT(ownWidth, ColumnEnd - NameX) << "fits unnarrowed";
    for (int y = 80 * s; y < 105 * s; y += s)
        own.push_back(RunsAcross(y, 0, 639 * s));
    // Narrowing may join two strokes where they nearly touch, on a row or two.
    int rowsAlike = 0;
    for (std::size_t i = 0; i < own.size(); ++i)
        rowsAlike += drawn[i] == own[i];
    EXPECT_GE(rowsAlike, int(own.size()) * 3 / 4)
        << testing::PrintToString(drawn) << " against " << testing::PrintToString(own);
}

// The widest names the field takes, by its own rule (11 cp932 bytes, no
// more than its width shows), and the ones a records file may hold besides.
INSTANTIATE_TEST_SUITE_P(WidestNames, HallOfFameNameTest,
                         testing::Values(WideName{"WWWWWWWWW", 1}, WideName{"WWWWWWWWW", 2},
                                         WideName{"mmmmmmmmmⅧ", 1}, WideName{"mmmmmmmmmⅧ", 2},
                                         WideName{"ⅧⅧⅧⅧⅧ", 1}, WideName{"ⅧⅧⅧⅧⅧ", 2},
                                         WideName{"WWWWWWWWWWW", 1}, WideName{"WWWWWWWWWWW", 2},
                                         WideName{"mmmmmmmmmmm", 2}));

TEST(LevelName, NamesTheThreeLevelsAndShowsAnyOtherAsItsNumber) {
    EXPECT_EQ(LevelName(1), "easy");
    EXPECT_EQ(LevelName(2), "normal");
    EXPECT_EQ(LevelName(3), "hard");
    EXPECT_EQ(LevelName(9), "9");
}

} // namespace
