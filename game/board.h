// SPDX-License-Identifier: GPL-3.0-or-later
// The Board: the boxes of the current round, where they stand, which one is
// due next and which are drawn lifted under the pointer.
#pragma once

#include "game/random.h"

constexpr int MaxBoxes = 10; // the most boxes a round has
// The board keeps room for twenty boxes, as the records of a round always
// did; slots from the box count on stay 0.
constexpr int BoxSlots = 20;
constexpr int BoxWidth = 90;
constexpr int BoxHeight = 70;

struct Board {
    int boxCount = 1;     // 1..10; 11 from a game's last completed round to ResetGame
    int nextExpected = 0; // boxes below it are open
    int x[BoxSlots] = {};
    int y[BoxSlots] = {};
    int lift[BoxSlots] = {};
    int focus = 0; // the box the keys act on; set by each layout from the places alone
};

extern Board board;

// True when (px, py) lies in box i's closed range x..x+90, y..y+70.
bool BoxContains(int i, int px, int py);
// True when a box at (x, y) keeps clear of the one at (ox, oy): more than 110
// pixels apart across or more than 90 down.
bool BoxesApart(int x, int y, int ox, int oy);

// Places box i clear of boxes 0..i-1 with the generator; false when no place
// is left for it.
bool PlaceBox(int i);
// LayoutBoard: new places for all boxes of the box count; clears the lift
// flags and puts the keys' focus on the first box by place (board_focus.h).
void LayoutBoard();
// The same with a stream of its own, so that the game's own sequence of
// layouts goes on as if these had never been drawn.
bool PlaceBox(int i, RandomStream& random);
void LayoutBoard(RandomStream& random);

void ResetBoard();
