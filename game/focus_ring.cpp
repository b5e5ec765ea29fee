// SPDX-License-Identifier: GPL-3.0-or-later
// The focus ring, drawn over a kept copy of what lies under it.
#include "game/focus_ring.h"

#include "game/board.h"

namespace {

plat::CanvasCopy under[4]; // what the shown ring's strips cover
int shownBox = -1;

} // namespace

void FocusRingStrips(int i, plat::Rect (&strips)[4]) {
    const int left = board.x[i] - FocusRingGap - FocusRingWidth;
    const int top = board.y[i] - FocusRingGap - FocusRingWidth;
    const int right = board.x[i] + BoxWidth + FocusRingGap + FocusRingWidth;
    const int bottom = board.y[i] + BoxHeight + FocusRingGap + FocusRingWidth;
    strips[0] = {left, top, right, top + FocusRingWidth};
    strips[1] = {left, bottom - FocusRingWidth, right, bottom};
    strips[2] = {left, top + FocusRingWidth, left + FocusRingWidth, bottom - FocusRingWidth};
    strips[3] = {right - FocusRingWidth, top + FocusRingWidth, right, bottom - FocusRingWidth};
}

void ShowFocusRing(int i) {
    if (shownBox == i || !plat::CanvasExists())
        return;
    HideFocusRing();
    plat::Rect strips[4];
    FocusRingStrips(i, strips);
    const plat::Brush brush = plat::CreateSolidBrush(FocusRingColour);
    for (int k = 0; k < 4; ++k) {
        under[k] = plat::CopyCanvas(strips[k]);
        plat::FillRect(strips[k], brush);
        plat::InvalidateRect(strips[k]);
    }
    plat::DeleteObject(brush);
    shownBox = i;
}

void HideFocusRing() {
    if (shownBox < 0)
        return;
    // Backwards, so that the corners the strips share come back as they were.
    for (int k = 3; k >= 0; --k)
        plat::RestoreCanvas(under[k]);
    shownBox = -1;
}

bool FocusRingShown() {
    return shownBox >= 0;
}

void ResetFocusRing() {
    shownBox = -1;
    for (plat::CanvasCopy& copy : under)
        copy = {};
}
