// SPDX-License-Identifier: GPL-3.0-or-later
// What the canvas's files share besides the write path: the font table, the
// selected font and text colour, and the strokes. Nothing outside
// platform/canvas*.cpp sees it.
#pragma once

#include "platform/api/canvas.h"

#include <QColor>
#include <QFont>

#include <vector>

namespace plat::canvas {

struct FontData {
    bool used = false;
    QFont font;
    int ascent = 0;
    int cellHeight = 0;
    bool hardEdges = false;
    int identity = 0; // the same for every handle made with the same request
};

enum : int { SystemFont = 1, FirstFont = 2 };

extern std::vector<FontData> fonts;
extern int selectedFont;
extern Colour textColour;

void EnsureStockObjects();
FontData& FontOf(int id);
// Puts `value` in the first free slot from `first` on; returns its index.
int AddFontSlot(const FontData& value);
QColor ToQColor(Colour c);
// One-pixel strokes along each chain.
void StrokeChains(const Point* points, const int* counts, int chains, Colour colour);

} // namespace plat::canvas
