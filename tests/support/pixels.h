// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the Canvas in tests.
#pragma once

#include "platform/api/canvas.h"

// How many pixels of `rect` have exactly `colour`.
int CountColour(const plat::Rect& rect, plat::Colour colour);
// True when every pixel of `rect` has `colour`.
bool Filled(const plat::Rect& rect, plat::Colour colour);

// The contrast ratio of two colours by WCAG 2's relative luminance: 1 for
// the same colour, 21 for black on white.
double ContrastRatio(plat::Colour a, plat::Colour b);

constexpr plat::Colour White = 0xFFFFFF;
constexpr plat::Colour Black = 0x000000;
constexpr plat::Colour Red = 0xFF0000;
