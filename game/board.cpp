// SPDX-License-Identifier: GPL-3.0-or-later
// Board layout: boxes drawn at random places, each kept clear of the earlier
// ones. The search is bounded so that a board with no room left still ends.
#include "game/board.h"

#include "game/board_focus.h"
#include "game/random.h"

#include <cassert>

Board board;

namespace {

constexpr int MinX = 3, MaxX = 550; // trunc(r * 547 / 32767) + 3 for r in 0..32767
constexpr int MinY = 3, MaxY = 410; // trunc(r * 407 / 32767) + 3
constexpr int SpanX = MaxX - MinX + 1;
constexpr int SpanY = MaxY - MinY + 1;

// Random candidates tried for one box before its places are searched in order.
// A box that still has room is almost always placed well within this many.
constexpr int MaxDraws = 4096;
// Whole layouts begun again after boxes that had no room left.
constexpr int MaxRestarts = 64;

// Ten places that always keep the rule, for a board that found no room
// MaxRestarts times over (never seen, but it keeps LayoutBoard finite).
constexpr int FallbackX[MaxBoxes] = {3, 114, 225, 336, 447, 3, 114, 225, 336, 447};
constexpr int FallbackY[MaxBoxes] = {3, 3, 3, 3, 3, 94, 94, 94, 94, 94};

bool ClearOfEarlier(int i, int x, int y) {
    for (int j = 0; j < i; ++j) {
        if (!BoxesApart(x, y, board.x[j], board.y[j]))
            return false;
    }
    return true;
}

// Every place on the board, from a random starting point, until one is free.
bool SearchFreePlace(int i, RandomStream& random) {
    constexpr int places = SpanX * SpanY;
    int start = ((NextRandom(random) << 15) | NextRandom(random)) % places;
    for (int k = 0; k < places; ++k) {
        int p = (start + k) % places;
        int x = MinX + p % SpanX;
        int y = MinY + p / SpanX;
        if (ClearOfEarlier(i, x, y)) {
            board.x[i] = x;
            board.y[i] = y;
            return true;
        }
    }
    return false;
}

} // namespace

bool BoxContains(int i, int px, int py) {
    assert(i >= 0 && i < MaxBoxes);
    return board.x[i] <= px && px <= board.x[i] + BoxWidth && board.y[i] <= py &&
           py <= board.y[i] + BoxHeight;
}

bool BoxesApart(int x, int y, int ox, int oy) {
    int dx = x > ox ? x - ox : ox - x;
    int dy = y > oy ? y - oy : oy - y;
    return dx > 110 || dy > 90;
}

bool PlaceBox(int i, RandomStream& random) {
    assert(i >= 0 && i < MaxBoxes);
    for (int draw = 0; draw < MaxDraws; ++draw) {
        int x = int(NextRandom(random) * 547.0 / 32767.0) + MinX;
        int y = int(NextRandom(random) * 407.0 / 32767.0) + MinY;
        if (ClearOfEarlier(i, x, y)) {
            board.x[i] = x;
            board.y[i] = y;
            return true;
        }
    }
    return SearchFreePlace(i, random);
}

bool PlaceBox(int i) {
    return PlaceBox(i, gameRandom);
}

void LayoutBoard() {
    LayoutBoard(gameRandom);
}

void LayoutBoard(RandomStream& random) {
    int count = board.boxCount > MaxBoxes ? MaxBoxes : board.boxCount;
    bool placed = false;
    for (int attempt = 0; attempt < MaxRestarts && !placed; ++attempt) {
        placed = true;
        for (int i = 0; i < count && placed; ++i)
            placed = PlaceBox(i, random);
    }
    if (!placed) {
        for (int i = 0; i < count; ++i) {
            board.x[i] = FallbackX[i];
            board.y[i] = FallbackY[i];
        }
    }
    for (int i = count; i < BoxSlots; ++i) {
        board.x[i] = 0;
        board.y[i] = 0;
    }
    for (int i = 0; i < BoxSlots; ++i)
        board.lift[i] = 0;
    board.focus = FirstFocusBox();
    for (int i = 0; i < count; ++i)
        assert(ClearOfEarlier(i, board.x[i], board.y[i]) && "every box apart from the others");
}

void ResetBoard() {
    board = Board{};
}
