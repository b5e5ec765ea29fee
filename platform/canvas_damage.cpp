// SPDX-License-Identifier: GPL-3.0-or-later
// The Canvas in tiles of 8 x 8 board pixels: which tiles changed since the
// window last took them, and when each was last written.
// The idle figures are thin lines spread over the whole board: their bounding
// box is half the board or more, while the tiles they touch are about a fifth
// of it, and only those are copied to the screen. The table is written over
// them every frame; where no tile under a text was written since it was last
// drawn, its pixels are known to be there still.
#include "platform/canvas_damage.h"

#include "platform/backend.h"
#include "platform/canvas_write.h"

#include <algorithm>
#include <cassert>
#include <vector>

namespace plat::canvas {

namespace {

constexpr int TileShift = 3;
constexpr int TileSize = 1 << TileShift;

struct TileGrid {
    int width = 0; // board pixels
    int height = 0;
    int columns = 0;
    int rows = 0;
    int scale = 1;                      // device pixels per board pixel
    std::vector<unsigned char> dirty;   // one byte per tile, row by row
    std::vector<std::uint64_t> written; // the stamp of each tile's last write
    std::vector<int> columnOf;          // the tile column of each device column
    std::vector<int> rowOffset;         // the first tile of each device row's tile row
    std::uint64_t stamp = 0;            // never goes back, across Canvases too
};

TileGrid grid;

} // namespace

void ResetDamage(int width, int height, int scale) {
    grid.width = width;
    grid.height = height;
    grid.scale = scale;
    grid.columns = (width + TileSize - 1) >> TileShift;
    grid.rows = (height + TileSize - 1) >> TileShift;
    const std::size_t tiles = std::size_t(grid.columns) * std::size_t(grid.rows);
    grid.dirty.assign(tiles, 0);
    // A new Canvas: whatever text was drawn before is not on it.
    grid.written.assign(tiles, ++grid.stamp);
    grid.columnOf.resize(std::size_t(width) * std::size_t(scale));
    for (std::size_t x = 0; x < grid.columnOf.size(); ++x)
        grid.columnOf[x] = int(x) / scale >> TileShift;
    grid.rowOffset.resize(std::size_t(height) * std::size_t(scale));
    for (std::size_t y = 0; y < grid.rowOffset.size(); ++y)
        grid.rowOffset[y] = (int(y) / scale >> TileShift) * grid.columns;
}

void AddDamage(Rect r) {
    r.left = std::max(r.left, 0);
    r.top = std::max(r.top, 0);
    r.right = std::min(r.right, grid.width);
    r.bottom = std::min(r.bottom, grid.height);
    if (r.left >= r.right || r.top >= r.bottom)
        return;
    const std::uint64_t stamp = ++grid.stamp;
    const int firstColumn = r.left >> TileShift, lastColumn = (r.right - 1) >> TileShift;
    for (int row = r.top >> TileShift; row <= (r.bottom - 1) >> TileShift; ++row) {
        const std::size_t first = std::size_t(row) * std::size_t(grid.columns);
        std::fill(grid.dirty.begin() + first + firstColumn,
                  grid.dirty.begin() + first + lastColumn + 1, 1);
        std::fill(grid.written.begin() + first + firstColumn,
                  grid.written.begin() + first + lastColumn + 1, stamp);
    }
}

TileMarker BeginMarking() {
    return {grid.dirty.data(),
            grid.written.data(),
            grid.columnOf.data(),
            grid.rowOffset.data(),
            int(grid.columnOf.size()),
            int(grid.rowOffset.size()),
            ++grid.stamp,
            grid.columns};
}

std::uint64_t LastStamp() {
    return grid.stamp;
}

bool WrittenSince(int deviceY, int deviceX0, int deviceX1, std::uint64_t since) {
    assert(deviceY >= 0 && deviceY < int(grid.rowOffset.size()) && deviceX0 >= 0 &&
           deviceX0 < deviceX1 && deviceX1 <= int(grid.columnOf.size()));
    const std::uint64_t* tiles = grid.written.data() + grid.rowOffset[deviceY];
    for (int column = grid.columnOf[deviceX0]; column <= grid.columnOf[deviceX1 - 1]; ++column) {
        if (tiles[column] > since)
            return true;
    }
    return false;
}

bool AreaWrittenSince(int deviceTop, int deviceBottom, int deviceX0, int deviceX1,
                      std::uint64_t since) {
    const int scale = grid.scale;
    // One device row of each tile row stands for the whole tile row.
    for (int y = deviceTop; y < deviceBottom;
         y = (((y / scale >> TileShift) + 1) << TileShift) * scale) {
        if (WrittenSince(y, deviceX0, deviceX1, since))
            return true;
    }
    return false;
}

} // namespace plat::canvas

namespace plat {

using namespace canvas;

// Row by row of tiles, each run of changed tiles as one rectangle, cut to
// `rect`: the rows come top to bottom and the runs left to right. A tile wholly
// inside `rect` is taken; one it only crosses stays for a later repaint.
std::vector<Rect> backend::TakeCanvasDamage(const Rect& rect) {
    std::vector<Rect> taken;
    const int left = std::max(rect.left, 0), top = std::max(rect.top, 0);
    const int right = std::min(rect.right, grid.width);
    const int bottom = std::min(rect.bottom, grid.height);
    if (left >= right || top >= bottom)
        return taken;
    const int firstColumn = left >> TileShift, lastColumn = (right - 1) >> TileShift;
    for (int row = top >> TileShift; row <= (bottom - 1) >> TileShift; ++row) {
        unsigned char* tiles = grid.dirty.data() + std::size_t(row) * std::size_t(grid.columns);
        const int rowTop = row << TileShift;
        const int rowBottom = std::min(rowTop + TileSize, grid.height);
        const bool rowInside = rowTop >= top && rowBottom <= bottom;
        for (int column = firstColumn; column <= lastColumn;) {
            if (!tiles[column]) {
                ++column;
                continue;
            }
            const int runStart = column;
            while (column <= lastColumn && tiles[column]) {
                const int tileLeft = column << TileShift;
                const int tileRight = std::min(tileLeft + TileSize, grid.width);
                if (rowInside && tileLeft >= left && tileRight <= right)
                    tiles[column] = 0;
                ++column;
            }
            taken.push_back({std::max(runStart << TileShift, left), std::max(rowTop, top),
                             std::min(column << TileShift, right), std::min(rowBottom, bottom)});
        }
    }
    return taken;
}

} // namespace plat
