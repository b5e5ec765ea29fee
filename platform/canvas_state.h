// What the canvas's files share: the surface, the font table, the strokes and
// the bookkeeping of changed areas. Nothing outside platform/canvas*.cpp sees it.
#pragma once

#include "platform/canvas.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>

#include <algorithm>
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
// One-pixel strokes along each chain, written straight into the pixels.
void StrokeChains(const Point* points, const int* counts, int chains, Colour colour);

// Records that pixels inside `r` (board pixels) may have changed.
void AddDamage(Rect r);
// Forgets all changes, for a Canvas of this size (0 x 0 when there is none).
void ResetDamage(int width, int height, int scale);

// Marks the tiles under device pixels as they are written, with one stamp for
// the whole drawing call.
struct TileMarker {
    unsigned char* dirty;
    std::uint64_t* written;
    const int* columnOf;
    const int* rowOffset;
    int deviceWidth;
    int deviceHeight;
    std::uint64_t stamp;
    int rowStep; // tiles in a row

    // Every tile under the device rectangle between (x0, y0) and (x1, y1),
    // corners included, in any order; parts off the Canvas are left out.
    void MarkBetween(int x0, int y0, int x1, int y1) {
        const int left = std::max(std::min(x0, x1), 0);
        const int right = std::min(std::max(x0, x1), deviceWidth - 1);
        const int top = std::max(std::min(y0, y1), 0);
        const int bottom = std::min(std::max(y0, y1), deviceHeight - 1);
        if (left > right || top > bottom)
            return;
        const int firstColumn = columnOf[left], lastColumn = columnOf[right];
        for (int row = rowOffset[top]; row <= rowOffset[bottom]; row += rowStep) {
            for (int column = firstColumn; column <= lastColumn; ++column) {
                dirty[row + column] = 1;
                written[row + column] = stamp;
            }
        }
    }
};
TileMarker BeginMarking();
// The stamp of the latest write; every later write has a greater one.
std::uint64_t LastStamp();
// Whether a tile under device row `deviceY`, columns deviceX0 .. deviceX1 - 1
// (on the Canvas, deviceX0 < deviceX1) was written after `since`.
bool WrittenSince(int deviceY, int deviceX0, int deviceX1, std::uint64_t since);

} // namespace plat::canvas
