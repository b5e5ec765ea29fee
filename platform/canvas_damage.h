// SPDX-License-Identifier: GPL-3.0-or-later
// The Canvas in tiles of 8 x 8 board pixels: which tiles changed since the
// window last took them, and when each was last written. Only the write path
// (canvas_write.cpp) marks tiles.
#pragma once

#include "platform/api/canvas.h"

#include <algorithm>
#include <cstdint>

namespace plat::canvas {

// Forgets all changes, for a Canvas of this size (0 x 0 when there is none).
void ResetDamage(int width, int height, int scale);
// Records that pixels inside `r` (board pixels) may have changed.
void AddDamage(Rect r);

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

    // The tile under a device pixel on the Canvas.
    int TileOf(int x, int y) const { return rowOffset[y] + columnOf[x]; }
    void Mark(int tile) {
        dirty[tile] = 1;
        written[tile] = stamp;
    }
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
            for (int column = firstColumn; column <= lastColumn; ++column)
                Mark(row + column);
        }
    }
};
TileMarker BeginMarking();

} // namespace plat::canvas
