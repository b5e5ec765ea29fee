// SPDX-License-Identifier: GPL-3.0-or-later
// One-pixel strokes: the same points always give the same pixels, so white
// strokes remove black ones exactly. At a scale of s each step covers an s x s
// block of device pixels.
#include "platform/canvas_state.h"
#include "platform/canvas_write.h"

#include <algorithm>
#include <cstdlib>

namespace plat::canvas {

namespace {

// A digital differential analyser: one step along the longer axis per pixel,
// the other coordinate in 16.16 fixed point rounded to the nearest pixel.
struct SegmentSteps {
    int steps;
    std::int64_t x, y;         // the first pixel, 16.16
    std::int64_t stepX, stepY; // per step, 16.16
};

SegmentSteps StepsOf(int scale, Point a, Point b) {
    const int x0 = a.x * scale, y0 = a.y * scale;
    const int dx = b.x * scale - x0, dy = b.y * scale - y0;
    const int steps = std::max(std::abs(dx), std::abs(dy));
    SegmentSteps s{steps, (std::int64_t(x0) << 16) + 0x8000, (std::int64_t(y0) << 16) + 0x8000, 0,
                   0};
    if (steps > 0) {
        s.stepX = (std::int64_t(dx) << 16) / steps;
        s.stepY = (std::int64_t(dy) << 16) / steps;
    }
    return s;
}

// Calls plot(x, y) with the top left device pixel of each block along a -> b.
template <typename Plot> void WalkSegment(int scale, Point a, Point b, Plot&& plot) {
    const SegmentSteps s = StepsOf(scale, a, b);
    std::int64_t fx = s.x, fy = s.y;
    for (int i = 0; i <= s.steps; ++i) {
        plot(int(fx >> 16), int(fy >> 16));
        fx += s.stepX;
        fy += s.stepY;
    }
}

// Boxes that hold a segment's pixels, one for each eight steps: the pixels
// between two such points lie in the box the two span.
void AddSegmentBoxes(int scale, Point a, Point b, std::vector<DeviceBox>& boxes) {
    constexpr int Stride = 8;
    const SegmentSteps s = StepsOf(scale, a, b);
    const int block = scale - 1;
    int fromX = int(s.x >> 16), fromY = int(s.y >> 16);
    for (int i = 0; i < s.steps || i == 0; i += Stride) {
        const int step = std::min(i + Stride, s.steps);
        const int toX = int((s.x + s.stepX * step) >> 16);
        const int toY = int((s.y + s.stepY * step) >> 16);
        boxes.push_back({std::min(fromX, toX), std::min(fromY, toY), std::max(fromX, toX) + block,
                         std::max(fromY, toY) + block});
        fromX = toX;
        fromY = toY;
    }
}

// The device pixels of a chain, from the pixel of its first point. A chain
// moved by whole board pixels covers the same pixels moved as far, so the next
// chain of the same shape (the idle screen draws each of its two shapes
// several times a pass) is written from this list without stepping along its
// segments again.
struct ChainPixels {
    std::vector<Point> shape; // each point from the one before
    int scale = 0;
    std::ptrdiff_t stride = 0;
    std::vector<std::ptrdiff_t> offsets;          // along the chain, each joint once
    int left = 0, top = 0, right = 0, bottom = 0; // device bounds, inclusive
    std::vector<DeviceBox> marks;                 // boxes that hold the pixels
};

// Board pixels across below which a chain's bounds are as good as its strokes
// for telling the window what changed.
constexpr int SmallChain = 40;

bool SameShape(const ChainPixels& pixels, const Geometry& t, const Point* points, int count) {
    if (pixels.scale != t.scale || pixels.stride != t.stride ||
        int(pixels.shape.size()) != count - 1)
        return false;
    for (int i = 1; i < count; ++i) {
        const Point step = pixels.shape[std::size_t(i - 1)];
        if (points[i].x - points[i - 1].x != step.x || points[i].y - points[i - 1].y != step.y)
            return false;
    }
    return true;
}

void RecordChain(ChainPixels& pixels, const Geometry& t, const Point* points, int count) {
    pixels.shape.clear();
    pixels.offsets.clear();
    pixels.marks.clear();
    pixels.scale = t.scale;
    pixels.stride = t.stride;
    pixels.left = pixels.top = pixels.right = pixels.bottom = 0;
    const Point origin = points[0];
    for (int i = 1; i < count; ++i) {
        pixels.shape.push_back({points[i].x - points[i - 1].x, points[i].y - points[i - 1].y});
        const Point a{points[i - 1].x - origin.x, points[i - 1].y - origin.y};
        const Point b{points[i].x - origin.x, points[i].y - origin.y};
        WalkSegment(t.scale, a, b, [&](int x, int y) {
            for (int py = y; py < y + t.scale; ++py) {
                for (int px = x; px < x + t.scale; ++px)
                    pixels.offsets.push_back(py * t.stride + px);
            }
            pixels.left = std::min(pixels.left, x);
            pixels.top = std::min(pixels.top, y);
            pixels.right = std::max(pixels.right, x + t.scale - 1);
            pixels.bottom = std::max(pixels.bottom, y + t.scale - 1);
        });
    }
    // Each segment starts on the pixel the one before ended on.
    pixels.offsets.erase(std::unique(pixels.offsets.begin(), pixels.offsets.end()),
                         pixels.offsets.end());
    const int small = SmallChain * t.scale + t.scale - 1;
    if (pixels.right - pixels.left <= small && pixels.bottom - pixels.top <= small) {
        pixels.marks.push_back({pixels.left, pixels.top, pixels.right, pixels.bottom});
    } else {
        // A large chain marks the tiles along its segments: its bounds would
        // take in the empty middle of the outline.
        for (int i = 1; i < count; ++i) {
            AddSegmentBoxes(t.scale, {points[i - 1].x - origin.x, points[i - 1].y - origin.y},
                            {points[i].x - origin.x, points[i].y - origin.y}, pixels.marks);
        }
    }
}

// Writes a recorded chain at `origin` when it lies wholly on the Canvas.
bool WriteChain(const ChainPixels& pixels, const Geometry& t, Point origin, PixelWrite& write) {
    const int x = origin.x * t.scale, y = origin.y * t.scale;
    if (x + pixels.left < 0 || y + pixels.top < 0 || x + pixels.right >= t.deviceWidth ||
        y + pixels.bottom >= t.deviceHeight)
        return false;
    write.Pixels(x, y, pixels.offsets, pixels.marks);
    return true;
}

// The shapes of the last chains seen: the idle screen alternates a large
// outline with seventeen small ones.
ChainPixels& PixelsFor(const Geometry& t, const Point* points, int count) {
    static ChainPixels recorded[2];
    static int older = 0;
    for (ChainPixels& pixels : recorded) {
        if (SameShape(pixels, t, points, count))
            return pixels;
    }
    ChainPixels& pixels = recorded[older];
    older = 1 - older;
    RecordChain(pixels, t, points, count);
    return pixels;
}

} // namespace

void StrokeChains(const Point* points, const int* counts, int chains, Colour colour) {
    const Geometry& t = SurfaceGeometry();
    PixelWrite write(colour);
    auto plot = [&](int x, int y) { write.Block(x, y); };
    const bool recorded = Shortcuts();
    for (int k = 0; k < chains; points += std::max(counts[k], 0), ++k) {
        const int count = counts[k];
        if (count < 2)
            continue; // a single point draws nothing
        if (recorded && WriteChain(PixelsFor(t, points, count), t, points[0], write))
            continue;
        for (int i = 1; i < count; ++i)
            WalkSegment(t.scale, points[i - 1], points[i], plot);
    }
}

} // namespace plat::canvas
