// What the canvas's two files share: the surface, the font table and the
// bookkeeping of changed areas. Nothing outside platform/canvas*.cpp sees it.
#pragma once

#include "platform/canvas.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>

#include <cstdint>
#include <memory>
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

struct Surface {
    QImage image;
    // Platform: the pixels, taken before the painter begins, for the strokes and
    // text runs written directly; the painter draws into the same memory.
    std::uint32_t* bits = nullptr;
    int stride = 0; // in pixels
    int deviceWidth = 0;
    int deviceHeight = 0;
    std::unique_ptr<QPainter> painter;
    int width = 0;
    int height = 0;
    int scale = 1;
};

extern std::unique_ptr<Surface> surface;
extern std::vector<FontData> fonts;
extern int selectedFont;
extern Colour textColour;

void EnsureStockObjects();
FontData& FontOf(int id);
// Puts `value` in the first free slot from `first` on; returns its index.
int AddFontSlot(const FontData& value);
QPainter* Painter();
QColor ToQColor(Colour c);
// Records that pixels inside `r` (board pixels) may have changed.
void AddDamage(Rect r);

} // namespace plat::canvas
