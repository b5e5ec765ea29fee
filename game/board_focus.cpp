// SPDX-License-Identifier: GPL-3.0-or-later
// Focus moves on the board, from the places of its boxes.
#include "game/board_focus.h"

#include "game/board.h"

namespace {

// The count passes MaxBoxes when the last round of a game completes, so it is clamped here to keep
// the loops on boxes that have places.
int LaidOut() {
    return board.boxCount > MaxBoxes ? MaxBoxes : board.boxCount;
}

// Left squared, since distances are only compared with each other.
long Distance2(int a, int b) {
    const long dx = board.x[b] - board.x[a], dy = board.y[b] - board.y[a];
    return dx * dx + dy * dy;
}

// Whether `candidate` beats `best` (-1: none yet) as the nearest to `from`.
bool Nearer(int from, int candidate, int best) {
    if (best < 0)
        return true;
    const long c = Distance2(from, candidate), b = Distance2(from, best);
    return c < b || (c == b && BeforeInTabOrder(candidate, best));
}

// One pass keeps two candidates, and the quarter wins even when its box is farther. Moving Right
// from (100, 100), a box at (150, 200) is 50 along and 100 aside, so only in the half; one at
// (300, 150) is 200 along and 50 aside, and is taken.
int Arrow(int from, FocusMove move) {
    int inQuarter = -1, inHalf = -1;
    // Boxes are opened in index order, so those below nextExpected are already open. `from` may be
    // one of them and still serves as the origin.
    for (int i = board.nextExpected; i < LaidOut(); ++i) {
        if (i == from)
            continue;
        const int dx = board.x[i] - board.x[from], dy = board.y[i] - board.y[from];
        // y grows downwards, hence Up is -dy.
        const int along = move == FocusMove::Left    ? -dx
                          : move == FocusMove::Right ? dx
                          : move == FocusMove::Up    ? -dy
                                                     : dy;
        const int side = move == FocusMove::Left || move == FocusMove::Right ? dy : dx;
        if (along <= 0)
            continue;
        if ((side < 0 ? -side : side) <= along && Nearer(from, i, inQuarter))
            inQuarter = i;
        if (Nearer(from, i, inHalf))
            inHalf = i;
    }
    return inQuarter >= 0 ? inQuarter : inHalf >= 0 ? inHalf : from;
}

// Round the Tab order: the covered box that follows `from` (or, backwards,
// precedes it), wrapping at the ends.
int Step(int from, bool forward) {
    int best = -1, wrap = -1;
    for (int i = board.nextExpected; i < LaidOut(); ++i) {
        if (i == from)
            continue;
        const bool ahead = forward ? BeforeInTabOrder(from, i) : BeforeInTabOrder(i, from);
        const bool closer =
            best < 0 || (forward ? BeforeInTabOrder(i, best) : BeforeInTabOrder(best, i));
        if (ahead && closer)
            best = i;
        const bool farther =
            wrap < 0 || (forward ? BeforeInTabOrder(i, wrap) : BeforeInTabOrder(wrap, i));
        // Kept whether or not the box lies ahead: it ends as the far end of the order, used only
        // when nothing follows `from`.
        if (farther)
            wrap = i;
    }
    return best >= 0 ? best : wrap >= 0 ? wrap : from;
}

} // namespace

bool BeforeInTabOrder(int a, int b) {
    // Rows are compared by exact y, so a box one pixel higher comes first however far right it
    // lies.
    return board.y[a] != board.y[b] ? board.y[a] < board.y[b] : board.x[a] < board.x[b];
}

int FirstFocusBox() {
    int best = 0;
    // Starts from box 0 and ignores nextExpected, so opened boxes count too.
    for (int i = 1; i < LaidOut(); ++i) {
        const long d = long(board.x[i]) * board.x[i] + long(board.y[i]) * board.y[i];
        const long b = long(board.x[best]) * board.x[best] + long(board.y[best]) * board.y[best];
        if (d < b || (d == b && BeforeInTabOrder(i, best)))
            best = i;
    }
    return best;
}

int FocusTarget(int from, FocusMove move) {
    switch (move) {
    case FocusMove::Next:
        return Step(from, true);
    case FocusMove::Previous:
        return Step(from, false);
    default:
        return Arrow(from, move);
    }
}
