// SPDX-License-Identifier: GPL-3.0-or-later
// The keys' focus on the board: which box a key opens, and where each move
// takes it. Every rule reads the boxes' places alone, never their numbers, so
// that the focus tells nothing of the answer.
#pragma once

enum class FocusMove { Left, Right, Up, Down, Next, Previous };

// The box nearest the board's top-left corner (its corner's distance from
// (0, 0)); of two at the same distance, the one first in the Tab order.
int FirstFocusBox();
// Whether box a comes before box b in the Tab order: by row (the higher
// corner first), then by column (the one further left first).
bool BeforeInTabOrder(int a, int b);
// Where `move` takes the focus from box `from`, among the boxes still
// covered (from the next expected one on); `from` itself when none lies that
// way. An arrow goes to the nearest box, by the distance of their corners,
// whose corner lies further that way and no further off to the side than
// along it; when no box lies within that quarter, to the nearest in the half
// of the board that way. Of two at the same distance the one first in the
// Tab order is taken. Next and Previous go round the Tab order.
int FocusTarget(int from, FocusMove move);
