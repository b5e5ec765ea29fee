// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/pixels.h"

#include <algorithm>
#include <cmath>

// Counts exact colour matches over a rectangle whose right and bottom edges are excluded, tests
// for a solid fill through that count, and separately derives contrast from linearised channels.
int CountColour(const plat::Rect& rect, plat::Colour colour) {
    int n = 0;
    for (int y = rect.top; y < rect.bottom; ++y)
        for (int x = rect.left; x < rect.right; ++x)
            n += plat::CanvasPixel(x, y) == colour;
    return n;
}

bool Filled(const plat::Rect& rect, plat::Colour colour) {
    // An empty rectangle passes, as 0 equals 0.
    return CountColour(rect, colour) == (rect.right - rect.left) * (rect.bottom - rect.top);
}

namespace {

// One sRGB channel, 0..255, as linear light.
double Linear(int channel) {
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double RelativeLuminance(plat::Colour colour) {
    return 0.2126 * Linear(int(colour >> 16) & 0xFF) + 0.7152 * Linear(int(colour >> 8) & 0xFF) +
           0.0722 * Linear(int(colour) & 0xFF);
}

} // namespace

double ContrastRatio(plat::Colour a, plat::Colour b) {
    const double la = RelativeLuminance(a), lb = RelativeLuminance(b);
    // The lighter colour goes on top, so argument order does not matter; 0.05 keeps black from
    // dividing by zero: 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
