// SPDX-License-Identifier: GPL-3.0-or-later
// The idle screen: the figures' rotation arithmetic and construction, where
// the first frame stands, the breathing circle, strokes erased without
// residue whatever the figure and however it changes, the still board of no
// figure, and the table with its highlighted row and extra line.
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
#include <set>
#include <string>
#include <tuple>
#include <utility>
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

// Both figures are made the same way: a closed outline of 21 points along
// the lines of a grid of 20 within -50..50, each point a corner, and 17 dots
// that are exactly the centres of the grid's cells the outline encloses. 卍
// goes into itself at a quarter turn; the cat at no turn.
struct ShapeCase {
    const char* name;
    const plat::Point* outline;
    const plat::Point* dots;
    bool turnsIntoItself;
};

void PrintTo(const ShapeCase& c, std::ostream* os) {
    *os << c.name;
}

class FigureShapeTest : public testing::TestWithParam<ShapeCase> {
  protected:
    // Whether `p`, off the grid's lines, lies inside the outline: the edges a
    // ray from it to the right crosses.
    static bool Inside(const plat::Point* outline, plat::Point p) {
        bool inside = false;
        for (int i = 0; i + 1 < OutlinePoints; ++i) {
            const plat::Point a = outline[i], b = outline[i + 1];
            if (a.x == b.x && a.x > p.x && (a.y < p.y) != (b.y < p.y))
                inside = !inside;
        }
        return inside;
    }
    using Cells = std::set<std::pair<int, int>>;
    static Cells Turned(const Cells& cells, int quarters) {
        Cells turned;
        for (auto [x, y] : cells) {
            for (int q = 0; q < quarters; ++q)
                std::tie(x, y) = std::pair(-y, x);
            turned.insert({x, y});
        }
        return turned;
    }
};

TEST_P(FigureShapeTest, OutlineOnTheGridEnclosesExactlyItsDots) {
    const ShapeCase& c = GetParam();
    auto onLine = [](int v) { return v >= -50 && v <= 50 && (v + 50) % 20 == 0; };
    EXPECT_EQ(c.outline[0].x, c.outline[OutlinePoints - 1].x) << "closed";
    EXPECT_EQ(c.outline[0].y, c.outline[OutlinePoints - 1].y) << "closed";
    Cells corners;
    for (int i = 0; i + 1 < OutlinePoints; ++i) {
        const plat::Point p = c.outline[i], next = c.outline[i + 1];
        const plat::Point before = c.outline[i == 0 ? OutlinePoints - 2 : i - 1];
        EXPECT_TRUE(onLine(p.x) && onLine(p.y)) << "point " << i;
        EXPECT_TRUE((p.x == next.x) != (p.y == next.y)) << "edge " << i << " along a line";
        EXPECT_NE(p.x == next.x, before.x == p.x) << "point " << i << " is a corner";
        corners.insert({p.x, p.y});
    }
    EXPECT_EQ(corners.size(), std::size_t(OutlinePoints - 1)) << "the outline meets no point twice";

    Cells dots, inside;
    for (int i = 0; i < DotCount; ++i)
        dots.insert({c.dots[i].x, c.dots[i].y});
    EXPECT_EQ(dots.size(), std::size_t(DotCount));
    for (int y = -40; y <= 40; y += 20)
        for (int x = -40; x <= 40; x += 20)
            if (Inside(c.outline, {x, y}))
                inside.insert({x, y});
    EXPECT_TRUE(dots == inside) << "the dots are the enclosed cells' centres";
    for (int quarters = 1; quarters < 4; ++quarters)
        EXPECT_EQ(Turned(dots, quarters) == dots, c.turnsIntoItself)
            << quarters << " quarter turns";
}

INSTANTIATE_TEST_SUITE_P(BothFigures, FigureShapeTest,
                         testing::Values(ShapeCase{"manji", FigureOutline, FigureDots, true},
                                         ShapeCase{"cat", CatOutline, CatDots, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FigureShapes, EachChoiceDrawsItsOwnFigureAndNoneDrawsNone) {
    ASSERT_NE(ShapeOf(IdleFigure::Manji), nullptr);
    ASSERT_NE(ShapeOf(IdleFigure::Cat), nullptr);
    EXPECT_EQ(ShapeOf(IdleFigure::Manji)->outline, FigureOutline);
    EXPECT_EQ(ShapeOf(IdleFigure::Cat)->outline, CatOutline);
    EXPECT_EQ(ShapeOf(IdleFigure::Cat)->dots, CatDots);
    EXPECT_EQ(ShapeOf(IdleFigure::None), nullptr);
}

const char* FigureName(IdleFigure figure) {
    return figure == IdleFigure::Manji ? "manji" : figure == IdleFigure::Cat ? "cat" : "none";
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
    // Frames as the main loop draws them, each with the table over it.
    static void IdleFrames(int n) {
        for (int i = 0; i < n; ++i) {
            framePending = true;
            OnIdle();
        }
    }
    struct Animation {
        int a, b, c, d;
        bool shrinking;
        bool operator==(const Animation&) const = default;
    };
    static Animation Now() {
        return {spinAngle, orbitAngle, smallSpinAngle, orbitRadius, shrinking};
    }
    // The board as it would be with nothing on it but one frame drawn from
    // `before`, of the figure chosen now, and the table over it.
    std::vector<plat::Colour> OnlyFrameFrom(const Animation& before) {
        ResetIdleAnimation(); // nothing on the board to erase
        spinAngle = before.a;
        orbitAngle = before.b;
        smallSpinAngle = before.c;
        orbitRadius = before.d;
        shrinking = before.shrinking;
        ClearCanvas();
        IdleFrames(1);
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
    for (IdleFigure figure : {IdleFigure::Manji, IdleFigure::Cat}) {
        idleFigure = figure;
        for (int frames : {1, 2, 73, 181, 207, 361}) {
            ResetIdleAnimation();
            ClearCanvas();
            for (int i = 0; i < frames; ++i)
                DrawIdleFrame();
            std::vector<plat::Colour> accumulated = Snapshot();
            EXPECT_GT(CountColour({0, 0, 639, 479}, Black), 1000);
            EXPECT_TRUE(accumulated == OnlyFrame(frames))
                << "residue after " << frames << " frames of the " << FigureName(figure);
        }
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
    for (IdleFigure figure : {IdleFigure::Manji, IdleFigure::Cat}) {
        idleFigure = figure;
        ResetIdleAnimation();
        IdleFrames(40);
        fake::Command(CmdStart);
        PlayRoundCorrectly();
        fake::Command(CmdFromStart); // the board cleared by the return from the game
        EXPECT_EQ(spinAngle, 80) << "the animation resumes where it stopped";
        const Animation before = Now();
        IdleFrames(1);
        std::vector<plat::Colour> after = Snapshot();
        EXPECT_TRUE(after == OnlyFrameFrom(before)) << FigureName(figure);
    }
}

// With no figure the board is white under the table and stands still, frame
// after frame; the animation takes up again where it stood.
TEST_F(IdleAnimationTest, NoFigureLeavesTheTableAloneOnAStillWhiteBoard) {
    IdleFrames(30);
    idleFigure = IdleFigure::None;
    const Animation stopped = Now();
    IdleFrames(200);
    EXPECT_TRUE(Now() == stopped);
    std::vector<plat::Colour> board = Snapshot();
    ClearCanvas();
    DrawHallOfFame();
    EXPECT_TRUE(board == Snapshot()) << "nothing but the table";
    idleFigure = IdleFigure::Cat;
    IdleFrames(1);
    EXPECT_EQ(spinAngle, stopped.a + 2);
}

// The table reaches the screen through the frame's invalidation, figure or
// none: after a game, with no figure, all the board holds is shown.
TEST_F(IdleAnimationTest, NoFigureStillShowsTheTableAfterAGame) {
    idleFigure = IdleFigure::None;
    fake::Command(CmdStart);
    PlayRoundCorrectly();
    fake::Command(CmdFromStart); // a white board, and on the screen too
    fake::ClearInvalidations();
    for (int frame = 0; frame < 3; ++frame) {
        framePending = true;
        fake::RunIdle();
    }
    int inked = 0, unshown = 0;
    for (int y = 0; y < 479; ++y)
        for (int x = 0; x < 639; ++x) {
            if (plat::CanvasPixel(x, y) == White)
                continue;
            ++inked;
            unshown += std::none_of(
                fake::Shown().begin(), fake::Shown().end(), [x, y](const plat::Rect& r) {
                    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
                });
        }
    EXPECT_GT(inked, 1000) << "the table is on the board";
    EXPECT_EQ(unshown, 0) << "pixels of the board the window never took";
}

// A figure changed on the idle screen (the options dialog's OK) takes the
// old one away whole at the next frame, whichever the two are.
struct FigureChange {
    IdleFigure from, to;
    int framesBefore;
};

void PrintTo(const FigureChange& c, std::ostream* os) {
    *os << FigureName(c.from) << " to " << FigureName(c.to) << " after " << c.framesBefore
        << " frames";
}

class FigureChangeTest : public IdleAnimationTest,
                         public testing::WithParamInterface<FigureChange> {};

TEST_P(FigureChangeTest, LeavesNothingOfTheOldFigure) {
    const FigureChange& c = GetParam();
    idleFigure = c.from;
    IdleFrames(c.framesBefore);
    idleFigure = c.to;
    // Right after the change, a frame later, and forty frames on. The
    // reference is drawn from the same state and leaves the same state.
    for (int frames : {1, 1, 40}) {
        IdleFrames(frames - 1);
        const Animation before = Now();
        IdleFrames(1);
        std::vector<plat::Colour> board = Snapshot();
        ASSERT_TRUE(board == OnlyFrameFrom(before)) << "after " << frames << " more";
    }
}

INSTANTIATE_TEST_SUITE_P(EveryPair, FigureChangeTest,
                         testing::Values(FigureChange{IdleFigure::Manji, IdleFigure::Cat, 37},
                                         FigureChange{IdleFigure::Cat, IdleFigure::Manji, 181},
                                         FigureChange{IdleFigure::Manji, IdleFigure::None, 73},
                                         FigureChange{IdleFigure::None, IdleFigure::Manji, 10},
                                         FigureChange{IdleFigure::Cat, IdleFigure::None, 206},
                                         FigureChange{IdleFigure::None, IdleFigure::Cat, 1}));

// On a screen at 200 % the board is drawn at the device's resolution, and the
// white strokes still remove exactly the black ones, device pixel by pixel,
// of either figure and across a change from one to the other.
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
    // 卍 for 60 frames, then the cat for 40.
    auto frames = [](int manji, int cat) {
        idleFigure = IdleFigure::Manji;
        for (int i = 0; i < manji; ++i)
            DrawIdleFrame();
        idleFigure = IdleFigure::Cat;
        for (int i = 0; i < cat; ++i)
            DrawIdleFrame();
    };
    frames(60, 40);
    DrawHallOfFame();
    std::vector<plat::Colour> accumulated = device();
    ResetIdleAnimation();
    frames(60, 39);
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
