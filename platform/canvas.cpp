// SPDX-License-Identifier: GPL-3.0-or-later
// The drawing objects and the shapes: the tables of pens and brushes, closed
// shapes and polygons drawn with the painter, polylines handed to the strokes.
// All geometry arrives in board pixels; the painter's transform scales it.
#include "platform/api/canvas.h"

#include "platform/backend.h"
#include "platform/canvas_state.h"
#include "platform/canvas_write.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <cassert>

namespace plat {
namespace canvas {

// Keeps pens, brushes and fonts in tables whose indexes are the ids inside the handles, and draws
// with whichever pen and brush are selected. Selecting stores only an id; PenOf and BrushOf look
// it up when something is drawn and fall back to a stock object if the slot is not in use.
// Outlined shapes and polygons go through Paint, plain rectangles through FillBoardRect and
// polylines through StrokeChains, and without a surface none of them draws. The tables outlive the
// surface, so handles stay usable from one Canvas to the next.
struct PenData {
    bool used = false;
    int width = 1;
    Colour colour = 0;
};
struct BrushData {
    bool used = false;
    bool hollow = false;
    Colour colour = 0;
};
// Stock objects take the first slots of each table and are never deleted.
enum : int { StockWhitePen = 1, StockBlackPen = 2, FirstPen = 3 };
enum : int {
    StockWhiteBrush = 1,
    StockLightGrayBrush = 2,
    StockBlackBrush = 3,
    StockHollowBrush = 4,
    FirstBrush = 5
};

std::vector<PenData> pens;
std::vector<BrushData> brushes;
std::vector<FontData> fonts;
// Ids rather than pointers, because a table that grows may move its entries.
int selectedPen = StockBlackPen;
int selectedBrush = StockWhiteBrush;
int selectedFont = SystemFont;
Colour textColour = RGB(0, 0, 0);

// Colour holds red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7: 0xFF8000 gives 255, 128,
// 0.
QColor ToQColor(Colour c) {
    return QColor((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF);
}

// A filled pen table is the sign that all three tables are set up. This has to run before a slot
// is added: a pen put into an empty table would take slot 0, and the stock objects would then
// never be made.
void EnsureStockObjects() {
    if (!pens.empty())
        return;
    // Slot 0 is created too but stays unused, so id 0 resolves to the fallback.
    pens.resize(FirstPen);
    pens[StockWhitePen] = {true, 1, RGB(255, 255, 255)};
    pens[StockBlackPen] = {true, 1, RGB(0, 0, 0)};
    brushes.resize(FirstBrush);
    brushes[StockWhiteBrush] = {true, false, RGB(255, 255, 255)};
    brushes[StockLightGrayBrush] = {true, false, RGB(192, 192, 192)};
    brushes[StockBlackBrush] = {true, false, RGB(0, 0, 0)};
    brushes[StockHollowBrush] = {true, true, 0};
    fonts.resize(FirstFont);
    QFontMetrics metrics(fonts[SystemFont].font);
    fonts[SystemFont] = {true, QFont(), metrics.ascent(), metrics.ascent() + metrics.descent()};
}

// Takes the lowest free slot from `first` on, else appends. With pens 3, 4 and 5 made and 4
// deleted, the next pen gets id 4, so an old handle to 4 then names the new pen. Appending can
// invalidate references obtained from the table earlier.
template <typename T> int AddSlot(std::vector<T>& table, int first, const T& value) {
    for (int i = first; i < int(table.size()); ++i) {
        if (!table[i].used) {
            table[i] = value;
            return i;
        }
    }
    table.push_back(value);
    return int(table.size()) - 1;
}

static const PenData& PenOf(int id) {
    EnsureStockObjects();
    if (id > 0 && id < int(pens.size()) && pens[id].used)
        return pens[id];
    return pens[StockBlackPen];
}

static const BrushData& BrushOf(int id) {
    EnsureStockObjects();
    if (id > 0 && id < int(brushes.size()) && brushes[id].used)
        return brushes[id];
    return brushes[StockWhiteBrush];
}

// The stock fonts must already be in place, or the value would land below FirstFont.
int AddFontSlot(const FontData& value) {
    return AddSlot(fonts, FirstFont, value);
}

// The reference is writable, and for an unknown id it is the shared system font itself.
FontData& FontOf(int id) {
    EnsureStockObjects();
    if (id > 0 && id < int(fonts.size()) && fonts[id].used)
        return fonts[id];
    return fonts[SystemFont];
}

// Closed shapes are filled region by region: the outline is the ring between
// the shape grown and shrunk by half the pen width (a one-pixel pen takes the
// shape's outermost pixels), the interior what lies inside the ring.
enum class ShapeKind { Rect, RoundRect, Ellipse };

// A positive inset shrinks the shape and a negative one grows it. The corner radii change by the
// same amount, down to 0, which keeps the ring evenly wide round the corners. A shape with nothing
// left gives an empty path.
static QPainterPath ShapePath(ShapeKind kind, int l, int t, int r, int b, double rx, double ry,
                              double inset) {
    QRectF rect(l + inset, t + inset, (r - l) - 2 * inset, (b - t) - 2 * inset);
    QPainterPath path;
    if (rect.width() <= 0 || rect.height() <= 0)
        return path;
    switch (kind) {
    case ShapeKind::Rect:
        path.addRect(rect);
        break;
    case ShapeKind::RoundRect:
        path.addRoundedRect(rect, std::max(rx - inset, 0.0), std::max(ry - inset, 0.0));
        break;
    case ShapeKind::Ellipse:
        path.addEllipse(rect);
        break;
    }
    return path;
}

static void DrawShape(ShapeKind kind, int l, int t, int r, int b, double rx, double ry) {
    if (!HasSurface())
        return;
    const PenData& pen = PenOf(selectedPen);
    const BrushData& brush = BrushOf(selectedBrush);
    // Whole pixels that cover the outline's reach beyond the shape: a pen of width 3 reaches 1.5,
    // and this gives 2.
    const int grow = pen.width / 2 + 1;
    Paint({l - grow, t - grow, r + grow, b + grow}, [&](QPainter& p) {
        // Wider pens straddle the edge: with width 4, a rectangle from 10 to 50 gets a ring from 8
        // to 12 on its left side and 48 to 52 on its right.
        double outer = pen.width <= 1 ? 0.0 : -pen.width / 2.0;
        double inner = pen.width <= 1 ? 1.0 : pen.width / 2.0;
        QPainterPath interior = ShapePath(kind, l, t, r, b, rx, ry, inner);
        if (!brush.hollow)
            p.fillPath(interior, ToQColor(brush.colour));
        QPainterPath ring = ShapePath(kind, l, t, r, b, rx, ry, outer);
        // Under the odd-even rule the area inside both paths is left out, so only the ring is
        // filled. If the interior is empty, as for a 2 x 2 rectangle with a one-pixel pen, the
        // whole shape takes the pen's colour.
        ring.addPath(interior);
        ring.setFillRule(Qt::OddEvenFill);
        p.fillPath(ring, ToQColor(pen.colour));
    });
}

// Strokes pass through pixel centres and are one board pixel wide at any scale,
// so the same points always give the same device pixels.
static QPen StrokePen() {
    QPen pen(ToQColor(PenOf(selectedPen).colour));
    // A cosmetic pen ignores the painter's transform, so its width is given in device pixels: 2 at
    // scale 2, which is one board pixel.
    pen.setCosmetic(true);
    pen.setWidth(SurfaceGeometry().scale);
    pen.setCapStyle(Qt::SquareCap);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

static QPolygonF ToPolygon(const Point* points, int count) {
    QPolygonF polygon;
    polygon.reserve(count);
    for (int i = 0; i < count; ++i)
        polygon.append(QPointF(points[i].x + 0.5, points[i].y + 0.5));
    return polygon;
}

} // namespace canvas

using namespace canvas;

// Objects made earlier are kept; only the selection and the text colour return to their defaults.
void CreateCanvas(int width, int height) {
    EnsureStockObjects();
    CreateSurface(width, height, std::max(1, backend::CanvasScale()));
    selectedPen = StockBlackPen;
    selectedBrush = StockWhiteBrush;
    selectedFont = SystemFont;
    textColour = RGB(0, 0, 0);
}

void DeleteCanvas() {
    DestroySurface();
}

bool CanvasExists() {
    return HasSurface();
}

// Works before the tables exist, since the ids are constants and PenOf fills the tables on first
// use.
Pen GetStockObject(StockPen which) {
    return Pen{which == StockPen::White ? StockWhitePen : StockBlackPen};
}

Brush GetStockObject(StockBrush which) {
    switch (which) {
    case StockBrush::White:
        return Brush{StockWhiteBrush};
    case StockBrush::LightGray:
        return Brush{StockLightGrayBrush};
    case StockBrush::Black:
        return Brush{StockBlackBrush};
    case StockBrush::Hollow:
        break;
    }
    return Brush{StockHollowBrush};
}

Pen CreatePen(int width, Colour colour) {
    EnsureStockObjects();
    return Pen{AddSlot(pens, FirstPen, PenData{true, std::max(width, 1), colour})};
}

Brush CreateSolidBrush(Colour colour) {
    EnsureStockObjects();
    return Brush{AddSlot(brushes, FirstBrush, BrushData{true, false, colour})};
}

// Stock and out-of-range ids are ignored. A pen deleted while selected draws as the stock black
// one until its slot is reused.
void DeleteObject(Pen pen) {
    if (pen.id >= FirstPen && pen.id < int(pens.size()))
        pens[pen.id].used = false;
}

void DeleteObject(Brush brush) {
    if (brush.id >= FirstBrush && brush.id < int(brushes.size()))
        brushes[brush.id].used = false;
}

// Returns the old handle so that the caller can restore it; the new id is not checked until it is
// drawn with.
Pen SelectObject(Pen pen) {
    Pen previous{selectedPen};
    selectedPen = pen.id;
    return previous;
}

Brush SelectObject(Brush brush) {
    Brush previous{selectedBrush};
    selectedBrush = brush.id;
    return previous;
}

void PatBlt(int x, int y, int width, int height) {
    const BrushData& brush = BrushOf(selectedBrush);
    if (HasSurface() && !brush.hollow)
        FillBoardRect({x, y, x + width, y + height}, brush.colour);
}

void FillRect(const Rect& rect, Brush brush) {
    const BrushData& data = BrushOf(brush.id);
    if (HasSurface() && !data.hollow)
        FillBoardRect(rect, data.colour);
}

// The ellipse sizes are full diameters, halved here into corner radii.
void RoundRect(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight) {
    DrawShape(ShapeKind::RoundRect, left, top, right, bottom, ellipseWidth / 2.0,
              ellipseHeight / 2.0);
}

void Rectangle(int left, int top, int right, int bottom) {
    DrawShape(ShapeKind::Rect, left, top, right, bottom, 0, 0);
}

void Ellipse(int left, int top, int right, int bottom) {
    DrawShape(ShapeKind::Ellipse, left, top, right, bottom, 0, 0);
}

void Polygon(const Point* points, int count) {
    if (!HasSurface() || count < 2)
        return;
    assert(PenOf(selectedPen).width <= 1 && "polygons are outlined with one-pixel pens");
    QPolygonF polygon = ToPolygon(points, count);
    // QRect's right and bottom are the last pixels inside, hence the + 1 below. Points (0,0),
    // (10,0), (10,5) give an aligned box of 0 to 10 by 0 to 5, and Paint gets {-1, -1, 13, 8},
    // which leaves room for the stroke.
    QRect box = polygon.boundingRect().toAlignedRect().adjusted(-1, -1, 2, 2);
    const BrushData& brush = BrushOf(selectedBrush);
    Paint({box.left(), box.top(), box.right() + 1, box.bottom() + 1}, [&](QPainter& p) {
        p.setPen(StrokePen());
        p.setBrush(brush.hollow ? QBrush(Qt::NoBrush) : QBrush(ToQColor(brush.colour)));
        p.drawPolygon(polygon, Qt::OddEvenFill);
        p.setBrush(Qt::NoBrush);
    });
}

void Polyline(const Point* points, int count) {
    PolyPolyline(points, &count, 1);
}

// Only the pen's colour is passed on, so a wider pen would have no effect on the stroke.
void PolyPolyline(const Point* points, const int* counts, int chains) {
    if (!HasSurface())
        return;
    const PenData& pen = PenOf(selectedPen);
    assert(pen.width <= 1 && "polylines take one-pixel pens");
    StrokeChains(points, counts, chains, pen.colour);
}

// Passed on even without a surface, whereas InvalidateWindow needs one for its size.
void InvalidateRect(const Rect& rect) {
    backend::CanvasInvalidated(rect);
}

void InvalidateWindow() {
    if (HasSurface())
        backend::CanvasInvalidated(Rect{0, 0, SurfaceGeometry().width, SurfaceGeometry().height});
}

} // namespace plat
