// SPDX-License-Identifier: GPL-3.0-or-later
// The off-screen drawing surface every picture of the game is drawn on, and the
// drawing objects that go with it. The rules are those of a classic device
// context: one pen, one brush and one font are selected at a time, each
// selection hands back the one it replaced, and shapes are aliased.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace plat {

using Colour = std::uint32_t; // 0xRRGGBB

constexpr Colour RGB(int r, int g, int b) {
    return (Colour(r & 0xFF) << 16) | (Colour(g & 0xFF) << 8) | Colour(b & 0xFF);
}

// Opaque handles. Zero is "none".
struct Pen {
    int id = 0;
};
struct Brush {
    int id = 0;
};
struct Font {
    int id = 0;
};

struct Point {
    int x;
    int y;
};

// (left, top, right, bottom); a shape covers left..right-1 and top..bottom-1.
struct Rect {
    int left;
    int top;
    int right;
    int bottom;
};

struct Size {
    int cx;
    int cy;
};

enum class StockPen { White, Black };
enum class StockBrush { White, LightGray, Black, Hollow };

// Surface lifetime: created by the creation handler, deleted by SaveAndQuit.
void CreateCanvas(int width, int height);
void DeleteCanvas();
bool CanvasExists();

Pen GetStockObject(StockPen which);
Brush GetStockObject(StockBrush which);

Pen CreatePen(int width, Colour colour);
Brush CreateSolidBrush(Colour colour);
enum class FontQuality { Default, NonAntialiased };

// height is the text cell (ascent + descent) in pixels; weight 1..1000, 1000 the
// heaviest. Text in a NonAntialiased font has hard edges, so drawing it again
// over itself changes nothing. widthPercent narrows (below 100) or widens
// every glyph and advance to that share of the face's own width, the height
// and the baseline staying as they are.
Font CreateFont(const std::string& face, int height, int weight,
                FontQuality quality = FontQuality::Default, int widthPercent = 100);
void DeleteObject(Pen pen);
void DeleteObject(Brush brush);
void DeleteObject(Font font);

Pen SelectObject(Pen pen);
Brush SelectObject(Brush brush);
Font SelectObject(Font font);
Colour SetTextColor(Colour colour);

// Fills with the selected brush.
void PatBlt(int x, int y, int width, int height);
void FillRect(const Rect& rect, Brush brush);
// Outline with the selected pen, interior with the selected brush.
void RoundRect(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight);
void Rectangle(int left, int top, int right, int bottom);
void Ellipse(int left, int top, int right, int bottom);
void Polygon(const Point* points, int count);
// Open chains of one-pixel segments with the selected pen, which must be one
// pixel wide. PolyPolyline draws `chains` chains, chain k having counts[k]
// points, all taken from `points`.
void Polyline(const Point* points, int count);
void PolyPolyline(const Point* points, const int* counts, int chains);

// UTF-8 text with its cell's top-left corner at (x, y), background untouched.
void TextOut(int x, int y, const std::string& text);
Size GetTextExtent(const std::string& text);

// Marks a part of the window for repainting from the surface, without erasing:
// what changed inside `rect` is shown, once the handler that drew it returns
// (the board is flushed after every timer and every release). While the main
// loop's idle hook runs, invalidations are held and taken only when the hook
// returns, so that what the hook draws after an invalidation, inside it, goes
// to the screen with it; the hall of fame over the idle frame relies on that.
void InvalidateRect(const Rect& rect);
void InvalidateWindow();

// The Canvas's pixels under a rectangle (the part of it on the Canvas), kept
// to be put back exactly as they were: a mark drawn for a while over the
// game's own picture leaves nothing of its own behind.
struct CanvasCopy {
    Rect rect{0, 0, 0, 0}; // board pixels, within the Canvas
    int scale = 1;
    std::vector<Colour> pixels; // device pixels, row by row
};
CanvasCopy CopyCanvas(const Rect& rect);
// Puts a copy back and invalidates its rectangle; nothing when the Canvas has
// gone or changed its scale since.
void RestoreCanvas(const CanvasCopy& copy);
// The surface as the window shows it: 0xRRGGBB at board pixel (x, y).
Colour CanvasPixel(int x, int y);
// Device pixels per board pixel, and the surface at device pixel (x, y).
int CanvasScale();
Colour CanvasDevicePixel(int x, int y);

// On by default: drawing skips work whose result it already knows. Off, every
// pixel is worked out anew, which must give the same Canvas.
void SetCanvasShortcuts(bool on);

} // namespace plat
