// SPDX-License-Identifier: GPL-3.0-or-later
// The board by keys: where each focus move goes on fixed layouts, a whole
// game played by keys alone with the same picture as one played by mouse,
// and how few presses a player who takes the shortest route needs.
#include "app/window.h"
#include "game/board.h"
#include "game/board_focus.h"
#include "game/focus_ring.h"
#include "game/game_window.h"
#include "game/random.h"
#include "game/rounds.h"
#include "platform/api/canvas.h"
#include "resources/menu.h"
#include "tests/support/world.h"

#include <algorithm>
#include <deque>
#include <vector>

namespace {

struct Place {
    int x, y;
};

void LayOut(const std::vector<Place>& places, int nextExpected = 0) {
    board.boxCount = int(places.size());
    board.nextExpected = nextExpected;
    for (std::size_t i = 0; i < places.size(); ++i) {
        board.x[i] = places[i].x;
        board.y[i] = places[i].y;
    }
}

struct MoveCase {
    const char* what;
    std::vector<Place> places;
    int nextExpected;
    int from;
    FocusMove move;
    int to;
};

// A plus of boxes around box 0 at (250, 200), and the ties and edges around it.
const std::vector<Place> Plus = {{250, 200}, {450, 200}, {50, 200}, {250, 50}, {250, 380}};

const MoveCase MoveCases[] = {
    {"right", Plus, 0, 0, FocusMove::Right, 1},
    {"left", Plus, 0, 0, FocusMove::Left, 2},
    {"up", Plus, 0, 0, FocusMove::Up, 3},
    {"down", Plus, 0, 0, FocusMove::Down, 4},
    {"right edge stays", Plus, 0, 1, FocusMove::Right, 1},
    {"left edge stays", Plus, 0, 2, FocusMove::Left, 2},
    {"top edge stays", Plus, 0, 3, FocusMove::Up, 3},
    {"bottom edge stays", Plus, 0, 4, FocusMove::Down, 4},
    // Two boxes as near as each other to the right: the one first by row.
    {"tie goes to the higher", {{100, 200}, {300, 300}, {300, 100}}, 0, 0, FocusMove::Right, 2},
    // Same row, the same distance up and down: the one further left.
    {"tie in a row goes left", {{300, 300}, {400, 100}, {200, 100}}, 0, 0, FocusMove::Up, 2},
    // The nearest within the quarter beats a nearer one more off to the side.
    {"quarter first", {{100, 300}, {220, 140}, {400, 320}}, 0, 0, FocusMove::Right, 2},
    // Nothing within the quarter: the nearest in the half.
    {"half when no quarter", {{100, 300}, {220, 100}}, 0, 0, FocusMove::Right, 1},
    // Open boxes are passed over.
    {"open passed over", {{50, 200}, {250, 200}, {450, 200}}, 2, 0, FocusMove::Right, 2},
    {"tab by row", Plus, 0, 0, FocusMove::Next, 1},
    {"tab row then column", Plus, 0, 2, FocusMove::Next, 0},
    {"tab wraps", Plus, 0, 4, FocusMove::Next, 3},
    {"shift+tab", Plus, 0, 0, FocusMove::Previous, 2},
    {"shift+tab wraps", Plus, 0, 3, FocusMove::Previous, 4},
    {"tab passes open", Plus, 2, 3, FocusMove::Next, 2},
    {"alone stays", {{100, 100}}, 0, 0, FocusMove::Next, 0},
};

class FocusMoveTest : public testing::TestWithParam<MoveCase> {
  protected:
    void SetUp() override { ResetWorld(); }
};

TEST_P(FocusMoveTest, GoesToTheStatedBox) {
    const MoveCase& c = GetParam();
    LayOut(c.places, c.nextExpected);
    EXPECT_EQ(FocusTarget(c.from, c.move), c.to);
}

INSTANTIATE_TEST_SUITE_P(Layouts, FocusMoveTest, testing::ValuesIn(MoveCases),
                         [](const testing::TestParamInfo<MoveCase>& info) {
                             std::string name = info.param.what;
                             std::replace_if(
                                 name.begin(), name.end(), [](char c) { return !std::isalnum(c); },
                                 '_');
                             return name;
                         });

// The focus starts at the top-left corner by place, whatever the numbers:
// the same places with their numbers exchanged start on the same place.
TEST(FocusStart, IsByPlaceNeverByNumber) {
    ResetWorld();
    LayOut({{300, 20}, {20, 300}, {200, 200}, {40, 60}});
    EXPECT_EQ(FirstFocusBox(), 3);
    LayOut({{40, 60}, {20, 300}, {200, 200}, {300, 20}});
    EXPECT_EQ(FirstFocusBox(), 0);
    // Equal distances: first by row.
    LayOut({{3, 100}, {100, 3}});
    EXPECT_EQ(FirstFocusBox(), 1);
}

std::vector<plat::Colour> Picture() {
    std::vector<plat::Colour> pixels;
    pixels.reserve(BoardWidth * BoardHeight);
    for (int y = 0; y < BoardHeight; ++y)
        for (int x = 0; x < BoardWidth; ++x)
            pixels.push_back(plat::CanvasPixel(x, y));
    return pixels;
}

const FocusMove AllMoves[] = {FocusMove::Left, FocusMove::Right, FocusMove::Up,
                              FocusMove::Down, FocusMove::Next,  FocusMove::Previous};

// The shortest route of moves from the focus to box `to`, by breadth-first search.
std::vector<FocusMove> Route(int from, int to) {
    std::vector<int> seen(MaxBoxes, -1);
    std::vector<std::vector<FocusMove>> routes(MaxBoxes);
    std::deque<int> queue{from};
    seen[std::size_t(from)] = 0;
    while (!queue.empty()) {
        const int at = queue.front();
        queue.pop_front();
        if (at == to)
            return routes[std::size_t(at)];
        for (FocusMove move : AllMoves) {
            const int next = FocusTarget(at, move);
            if (seen[std::size_t(next)] >= 0)
                continue;
            seen[std::size_t(next)] = 0;
            routes[std::size_t(next)] = routes[std::size_t(at)];
            routes[std::size_t(next)].push_back(move);
            queue.push_back(next);
        }
    }
    ADD_FAILURE() << "box " << to << " cannot be reached";
    return {};
}

plat::Key KeyOf(FocusMove move) {
    switch (move) {
    case FocusMove::Left:
        return plat::Key::Left;
    case FocusMove::Right:
        return plat::Key::Right;
    case FocusMove::Up:
        return plat::Key::Up;
    case FocusMove::Down:
        return plat::Key::Down;
    case FocusMove::Next:
        return plat::Key::Tab;
    default:
        return plat::Key::BackTab;
    }
}

// Plays the round under way by keys along the shortest route, the ring taken
// away after each box so that the picture is the game's own; the presses
// each box took, the open key included.
std::vector<int> PlayRoundByKeys(std::vector<std::vector<plat::Colour>>* pictures) {
    std::vector<int> presses;
    const int count = board.boxCount;
    for (int k = 0; k < count; ++k) {
        const std::vector<FocusMove> route = Route(board.focus, k);
        for (FocusMove move : route)
            fake::PressKey(KeyOf(move));
        EXPECT_EQ(board.focus, k);
        if (k + 1 < count) {
            // The ring is round the box about to be opened, in its own colour.
            plat::Rect strips[4];
            FocusRingStrips(k, strips);
            EXPECT_TRUE(FocusRingShown());
            EXPECT_EQ(plat::CanvasPixel(strips[0].left + 20, strips[0].top + 1), FocusRingColour);
        }
        fake::PressKey(plat::Key::Enter);
        presses.push_back(int(route.size()) + 1);
        if (pictures) {
            HideFocusRing();
            pictures->push_back(Picture());
        }
    }
    return presses;
}

class KeyboardGame : public GameWindow {};

// The same layouts played by mouse and by keys leave the same picture after
// every box: the ring takes nothing away and leaves nothing behind. The
// round's row says how it was answered.
TEST_F(KeyboardGame, KeysLeaveThePictureTheMouseLeaves) {
    std::vector<std::vector<plat::Colour>> byMouse, byKeys;
    for (int run = 0; run < 2; ++run) {
        SeedRandom(7);
        if (run == 0)
            fake::Command(CmdStart);
        else
            fake::PressKey(plat::Key::Enter);
        for (int round = 0; round < 7; ++round) {
            ASSERT_EQ(gameState, GameState::Showing);
            if (run == 0)
                fake::Click(0, 0);
            else
                fake::PressKey(plat::Key::Space);
            ASSERT_EQ(gameState, GameState::Masked);
            if (run == 0) {
                const int count = board.boxCount;
                for (int i = 0; i < count; ++i) {
                    fake::Click(BoxCentreX(i), BoxCentreY(i));
                    byMouse.push_back(Picture());
                }
                EXPECT_EQ(roundInput, InputMouse);
                EXPECT_EQ(successCount + levelUps * 3, round + 1) << "mouse round " << round;
            } else {
                PlayRoundByKeys(&byKeys);
                EXPECT_EQ(successCount + levelUps * 3, round + 1) << "round " << round;
                EXPECT_EQ(roundInput, InputKeys);
            }
            ASSERT_EQ(gameState, GameState::Pause);
            EXPECT_FALSE(FocusRingShown()) << "no ring over the round's mark";
            EndPause();
        }
        fake::Command(CmdFromStart);
    }
    ASSERT_EQ(byMouse.size(), byKeys.size());
    for (std::size_t k = 0; k < byMouse.size(); ++k)
        EXPECT_TRUE(byMouse[k] == byKeys[k]) << "picture " << k << " differs";
}

// A wrong box by keys is judged as a click on it: the cross and the pause.
TEST_F(KeyboardGame, TheOpenKeyJudgesTheFocusedBoxAsAClick) {
    fake::PressKey(plat::Key::Enter);
    while (board.boxCount < 2) {
        fake::PressKey(plat::Key::Enter);
        fake::PressKey(plat::Key::Enter);
        EndPause();
    }
    fake::PressKey(plat::Key::Enter);
    for (FocusMove move : Route(board.focus, 1))
        fake::PressKey(KeyOf(move));
    const int levels = levelUps;
    fake::Click(BoxCentreX(0), 0); // the mouse mixes in: no box there
    fake::PressKey(plat::Key::Enter);
    EXPECT_EQ(gameState, GameState::Pause);
    EXPECT_EQ(levelUps, levels);
    EXPECT_EQ(roundInput, InputMouse | InputKeys);
    EXPECT_EQ(fake::TimerPeriod(TimerPhase), 1000) << "the wrong box's pause";
}

// A mouse player never sees the ring.
TEST_F(KeyboardGame, NoRingForAGameOfClicks) {
    fake::Command(CmdStart);
    fake::Click(0, 0);
    EXPECT_EQ(gameState, GameState::Masked);
    EXPECT_FALSE(FocusRingShown());
}

// The median presses per box of ten-box rounds, by a player who takes the
// shortest route: at most three in every one of a hundred layouts.
TEST_F(KeyboardGame, TenBoxesTakeAtMostThreePressesABoxAtTheMedian) {
    std::vector<int> medians;
    for (int seed = 1; seed <= 100; ++seed) {
        SeedRandom(seed);
        board.boxCount = 10;
        LayoutBoard();
        board.nextExpected = 0;
        std::vector<int> presses;
        for (int k = 0; k < 10; ++k) {
            presses.push_back(int(Route(board.focus, k).size()) + 1);
            board.focus = k;
            board.nextExpected = k + 1;
        }
        std::sort(presses.begin(), presses.end());
        const int median = (presses[4] + presses[5] + 1) / 2;
        EXPECT_LE(median, 3) << "seed " << seed;
        medians.push_back(median);
    }
    std::sort(medians.begin(), medians.end());
    RecordProperty("worst_median", medians.back());
    RecordProperty("median_of_medians", medians[50]);
}

} // namespace
