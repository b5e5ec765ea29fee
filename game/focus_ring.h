// SPDX-License-Identifier: GPL-3.0-or-later
// The ring that shows which box has the keys' focus: a blue frame in the
// clear space around the box, never over a box or its number. The pixels
// under it are kept and put back when it goes, so that the game's own picture
// is left exactly as the game drew it.
#pragma once

#include "platform/api/canvas.h"

constexpr plat::Colour FocusRingColour = plat::RGB(0, 90, 230);
// From the box's own pixels (x .. x + 89, y .. y + 69): the ring's inner edge
// lies this far out, and it is this thick. Boxes keep at least 21 pixels
// apart, so rings of two boxes never meet, nor one ring another box.
constexpr int FocusRingGap = 7;
constexpr int FocusRingWidth = 3;

// The ring's four strips around box i, top, bottom, left and right.
void FocusRingStrips(int i, plat::Rect (&strips)[4]);
// Draws the ring around box i, first taking away one shown elsewhere.
void ShowFocusRing(int i);
// Puts back what the ring covered; nothing when none is shown.
void HideFocusRing();
bool FocusRingShown();
// Forgets a ring without drawing, for a Canvas that is gone.
void ResetFocusRing();
