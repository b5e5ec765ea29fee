// SPDX-License-Identifier: GPL-3.0-or-later
// The Canvas's pixels: a QImage at device resolution with one QPainter kept
// open on it (made anew only when the pixels move), and every write to them.
// See canvas_write.h.
#include "platform/canvas_write.h"

#include "platform/backend.h"
#include "platform/canvas_image.h"
#include "platform/canvas_state.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cassert>
#include <memory>

namespace plat::canvas {

namespace {

// Only one of these exists at a time. The painter is declared after the image it draws on, so it
// is destroyed first.
struct Surface {
    QImage image;
    // Platform: the pixels, taken before the painter begins, for the writes
    // made directly; the painter draws into the same memory.
    std::uint32_t* bits = nullptr;
    Geometry geometry;
    std::unique_ptr<QPainter> painter;
    // Set by CanvasBeingRead. Cleared by the next write, which waits first, or by a move to other
    // memory.
    bool beingRead = false; // the display may be reading the pixels
};

std::unique_ptr<Surface> surface;
bool shortcuts = true;

// Every write starts here: pixels the display is reading are not changed
// under it.
void BeginWrite() {
    assert(surface);
    if (surface->beingRead) {
        // Cleared as the wait is made, so that only the first write after a read waits.
        surface->beingRead = false;
        backend::WaitUntilCanvasRead();
    }
}

// Takes `image` as the surface's pixels, with the painter on them.
void UseImage(QImage image) {
    // The painter has to let go of the old pixels before they are replaced.
    if (surface->painter)
        surface->painter->end();
    surface->image = std::move(image);
    // Lets the painter work in board coordinates: at scale 2, board (3, 4) lands on device (6, 8).
    surface->image.setDevicePixelRatio(surface->geometry.scale);
    // bits() gives a shared QImage a copy of its own. The image was moved in, not copied, so the
    // address stays that of the memory it came with.
    surface->bits = reinterpret_cast<std::uint32_t*>(surface->image.bits());
    // Taken from the image, in pixels of four bytes, because a QImage may choose its own row
    // length.
    surface->geometry.stride = std::ptrdiff_t(surface->image.bytesPerLine() / 4);
    surface->painter = std::make_unique<QPainter>(&surface->image);
    surface->painter->setRenderHint(QPainter::Antialiasing, false);
    surface->painter->setRenderHint(QPainter::TextAntialiasing, true);
    surface->painter->setBackgroundMode(Qt::TransparentMode);
}

} // namespace

void CreateSurface(int width, int height, int scale) {
    DestroySurface();
    surface = std::make_unique<Surface>();
    ResetDamage(width, height, scale);
    const int deviceWidth = width * scale, deviceHeight = height * scale;
    // The last value, the stride, holds only until UseImage reads the real one.
    surface->geometry = {width, height, scale, deviceWidth, deviceHeight, deviceWidth};
    // Where the display reads from memory of its own, the Canvas lives in it,
    // and nothing is copied on the way to the screen.
    std::uint32_t* shared = backend::CanvasMemory(deviceWidth, deviceHeight);
    // A QImage made over given memory neither copies nor frees it, so the back end keeps
    // ownership.
    QImage image = shared ? QImage(reinterpret_cast<uchar*>(shared), deviceWidth, deviceHeight,
                                   deviceWidth * 4, QImage::Format_RGB32)
                          : QImage(deviceWidth, deviceHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    UseImage(std::move(image));
}

void DestroySurface() {
    ResetDamage(0, 0, 1);
    if (!surface)
        return;
    surface->painter->end();
    surface.reset();
}

bool HasSurface() {
    return surface != nullptr;
}

const Geometry& SurfaceGeometry() {
    assert(surface);
    return surface->geometry;
}

const QImage* SurfaceImage() {
    return surface ? &surface->image : nullptr;
}

bool Shortcuts() {
    return shortcuts;
}

void FillBoardRect(const Rect& rect, Colour colour) {
    BeginWrite();
    surface->painter->fillRect(
        QRectF(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top),
        ToQColor(colour));
    AddDamage(rect);
}

// One painter serves every call and its state is not saved here: a clip, pen or transform that
// `draw` leaves set carries over to later drawing.
void Paint(const Rect& bounds, const std::function<void(QPainter&)>& draw) {
    BeginWrite();
    draw(*surface->painter);
    AddDamage(bounds);
}

// The top byte is set as Format_RGB32 has it, so 0x123456 becomes 0xFF123456 and Span can compare
// whole words. The wait for the display is made only here, not in the methods, so an object serves
// one drawing call and is not kept across a CanvasBeingRead.
PixelWrite::PixelWrite(Colour colour) : argb_(0xFF000000u | colour), marks_(BeginMarking()) {
    BeginWrite();
}

void PixelWrite::Block(int x, int y) {
    const Geometry& g = surface->geometry;
    for (int py = y; py < y + g.scale; ++py) {
        // A negative value turns into a huge unsigned one, so one comparison drops both sides: -1
        // becomes 4294967295.
        if (unsigned(py) >= unsigned(g.deviceHeight))
            continue;
        std::uint32_t* row = surface->bits + py * g.stride;
        for (int px = x; px < x + g.scale; ++px) {
            if (unsigned(px) >= unsigned(g.deviceWidth))
                continue;
            row[px] = argb_;
            // Neighbouring blocks mostly share a tile.
            const int tile = marks_.TileOf(px, py);
            if (tile != lastTile_) {
                marks_.Mark(tile);
                lastTile_ = tile;
            }
        }
    }
}

void PixelWrite::Pixels(int x, int y, const std::vector<std::ptrdiff_t>& offsets,
                        const std::vector<DeviceBox>& marks) {
    // Nothing is clipped here. With a stride of 640, offset 641 is one row down and one column
    // right, so offsets recorded for another stride would land elsewhere.
    std::uint32_t* base = surface->bits + y * surface->geometry.stride + x;
    for (std::ptrdiff_t offset : offsets)
        base[offset] = argb_;
    for (const DeviceBox& box : marks)
        marks_.MarkBetween(x + box.left, y + box.top, x + box.right, y + box.bottom);
}

void PixelWrite::Span(int y, int from, int to) {
    assert(y >= 0 && y < surface->geometry.deviceHeight && from >= 0 &&
           to <= surface->geometry.deviceWidth);
    std::uint32_t* row = surface->bits + std::ptrdiff_t(y) * surface->geometry.stride;
    // Starts as an empty stretch, first > last. For columns 10 to 20 with changes at 12 and 17, it
    // ends as 12 .. 17. If nothing differs, no tile is marked and the stamps stay as they were.
    int first = to, last = from - 1;
    for (int px = from; px < to; ++px) {
        if (row[px] != argb_) {
            row[px] = argb_;
            first = std::min(first, px);
            last = px;
        }
    }
    if (first <= last) {
        marks_.MarkBetween(first, y, last, y);
    }
}

void PixelWrite::Prefetch(int x, int y) const {
    __builtin_prefetch(surface->bits + std::ptrdiff_t(y) * surface->geometry.stride + x, 1);
}

} // namespace plat::canvas

namespace plat {

using namespace canvas;

void SetCanvasShortcuts(bool on) {
    shortcuts = on;
}

int CanvasScale() {
    return surface ? surface->geometry.scale : 1;
}

// Outside the Canvas, or without one, the answer is 0, the same as for a black pixel.
Colour CanvasDevicePixel(int x, int y) {
    if (!surface || x < 0 || y < 0 || x >= surface->geometry.deviceWidth ||
        y >= surface->geometry.deviceHeight)
        return 0;
    return surface->bits[std::ptrdiff_t(y) * surface->geometry.stride + x] & 0xFFFFFF;
}

Colour CanvasPixel(int x, int y) {
    if (!surface || x < 0 || y < 0 || x >= surface->geometry.width || y >= surface->geometry.height)
        return 0;
    const int s = surface->geometry.scale;
    // The top left device pixel stands for the whole block: at scale 3, board (2, 1) reads device
    // (6, 3).
    return CanvasDevicePixel(x * s, y * s);
}

CanvasCopy CopyCanvas(const Rect& rect) {
    CanvasCopy copy;
    if (!surface)
        return copy;
    const Geometry& g = surface->geometry;
    // A rectangle wholly outside comes out with left >= right or top >= bottom. The loops then
    // copy nothing, and RestoreCanvas ignores such a copy.
    copy.rect = {std::max(rect.left, 0), std::max(rect.top, 0), std::min(rect.right, g.width),
                 std::min(rect.bottom, g.height)};
    copy.scale = g.scale;
    for (int y = copy.rect.top * g.scale; y < copy.rect.bottom * g.scale; ++y)
        for (int x = copy.rect.left * g.scale; x < copy.rect.right * g.scale; ++x)
            copy.pixels.push_back(surface->bits[std::ptrdiff_t(y) * g.stride + x]);
    return copy;
}

void RestoreCanvas(const CanvasCopy& copy) {
    // At another scale the same board rectangle covers a different number of device pixels, so the
    // saved ones would not fit.
    if (!surface || copy.scale != surface->geometry.scale || copy.rect.left >= copy.rect.right ||
        copy.rect.top >= copy.rect.bottom)
        return;
    const Geometry& g = surface->geometry;
    BeginWrite();
    // Runs through the saved pixels in the order CopyCanvas pushed them, row by row.
    std::size_t k = 0;
    for (int y = copy.rect.top * g.scale; y < copy.rect.bottom * g.scale; ++y)
        for (int x = copy.rect.left * g.scale; x < copy.rect.right * g.scale; ++x)
            surface->bits[std::ptrdiff_t(y) * g.stride + x] = std::uint32_t(copy.pixels[k++]);
    // Damage comes before the invalidation, which shows only what is already marked.
    AddDamage(copy.rect);
    InvalidateRect(copy.rect);
}

const QImage* CanvasImage() {
    return SurfaceImage();
}

void CanvasBeingRead() {
    if (surface)
        surface->beingRead = true;
}

void MoveCanvasToOwnMemory() {
    if (!surface)
        return;
    // No wait is needed: the old pixels are left unchanged, and later writes go to the copy.
    surface->beingRead = false;
    // The copy is complete before UseImage ends the old painter. Damage and stamps are kept, since
    // the pixels are the same.
    UseImage(surface->image.copy());
}

} // namespace plat
