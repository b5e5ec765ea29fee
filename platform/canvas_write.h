// SPDX-License-Identifier: GPL-3.0-or-later
// The one way to the Canvas's pixels. Every write goes through here: fills,
// painter drawing, stroke pixels and text runs. Each write marks the tiles it
// may have changed, so that the next invalidation of them shows them, and
// stamps them, so that a text drawn again knows which of its runs nobody has
// touched since. Nothing outside canvas_write.cpp sees the pixels or the painter.
#pragma once

#include "platform/api/canvas.h"
#include "platform/canvas_damage.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

class QImage;
class QPainter;

namespace plat::canvas {

struct Geometry {
    int width = 0; // board pixels
    int height = 0;
    int scale = 1; // device pixels per board pixel
    int deviceWidth = 0;
    int deviceHeight = 0;
    std::ptrdiff_t stride = 0; // device pixels from one row to the next
};

// Lifetime of the pixels: a white surface of width x height board pixels.
void CreateSurface(int width, int height, int scale);
void DestroySurface();
bool HasSurface();
// Valid while a surface exists.
const Geometry& SurfaceGeometry();
const QImage* SurfaceImage();

// The shortcuts that skip work whose result is known: stroke pixels written
// from a recorded copy of the same shape, text runs passed over because nothing
// touched them since they were drawn. Off, every pixel is worked out anew; the
// Canvas comes out the same either way.
bool Shortcuts();

// A board rectangle filled with one colour.
void FillBoardRect(const Rect& rect, Colour colour);
// Drawing with the surface's painter, in board coordinates. `bounds` (board
// pixels) must hold everything `draw` can touch.
void Paint(const Rect& bounds, const std::function<void(QPainter&)>& draw);

// A box of device pixels, corners included.
struct DeviceBox {
    int left, top, right, bottom;
};

// The writes of one drawing call in one colour, all under one stamp.
class PixelWrite {
  public:
    explicit PixelWrite(Colour colour);
    // One scale x scale block with its top left at device (x, y); what lies
    // off the Canvas is left out.
    void Block(int x, int y);
    // The pixels at `offsets` (in device pixels, rows of the surface's stride)
    // from device (x, y), which lie wholly on the Canvas, and the tiles under
    // `marks`, boxes relative to (x, y) that hold all of those pixels.
    void Pixels(int x, int y, const std::vector<std::ptrdiff_t>& offsets,
                const std::vector<DeviceBox>& marks);
    // Device row y, columns from .. to - 1, on the Canvas: writes the pixels
    // that differ and marks the stretch that changed.
    void Span(int y, int from, int to);
    // Asks the memory for the pixel at device (x, y) ahead of a Span there.
    void Prefetch(int x, int y) const;

  private:
    std::uint32_t argb_;
    TileMarker marks_;
    int lastTile_ = -1;
};

// The stamp of the latest write; every later write has a greater one.
std::uint64_t LastStamp();
// Whether a tile under device row `deviceY`, columns deviceX0 .. deviceX1 - 1
// (on the Canvas, deviceX0 < deviceX1) was written after `since`.
bool WrittenSince(int deviceY, int deviceX0, int deviceX1, std::uint64_t since);
// The same for any tile under device rows deviceTop .. deviceBottom - 1.
bool AreaWrittenSince(int deviceTop, int deviceBottom, int deviceX0, int deviceX1,
                      std::uint64_t since);

} // namespace plat::canvas
