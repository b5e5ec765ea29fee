// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/pixels.h"

// Counts matching Canvas pixels in a rectangle, leaving out its right and bottom edges.
int CountColour(const plat::Rect& rect, plat::Colour colour) {
    int n = 0;
    for (int y = rect.top; y < rect.bottom; ++y)
        for (int x = rect.left; x < rect.right; ++x)
            n += plat::CanvasPixel(x, y) == colour;
    return n;
}

// An empty rectangle counts as filled, zero equalling zero.
bool Filled(const plat::Rect& rect, plat::Colour colour) {
    return CountColour(rect, colour) == (rect.right - rect.left) * (rect.bottom - rect.top);
}
