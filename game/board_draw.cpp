// SPDX-License-Identifier: GPL-3.0-or-later
// Board drawing. Each operation draws on the Canvas and invalidates only what it
// changed, except the ring, which invalidates the whole window.
#include "game/board_draw.h"

#include "game/board.h"
#include "game/game_window.h"

#include <cassert>
#include <iterator>
#include <string>

namespace {

struct LookStyle {
    plat::StockPen pen;
    plat::StockBrush brush;
    int left, top, right, bottom; // added to (x, y, x + 90, y + 70)
};

// Lifted is the covered box moved 3 pixels up and left; Blank is grown to the
// upper left so that it wipes either of them and the number inside.
constexpr LookStyle LookStyles[] = {
    {plat::StockPen::Black, plat::StockBrush::Black, 0, 0, 0, 0},
    {plat::StockPen::Black, plat::StockBrush::Black, -3, -3, -3, -3},
    {plat::StockPen::White, plat::StockBrush::White, -3, -3, 0, 0},
};
static_assert(std::size(LookStyles) == int(BoxLook::Blank) + 1, "a style for every look");

[[maybe_unused]] bool IsBox(int i) {
    return i >= 0 && i < MaxBoxes;
}

} // namespace

plat::Font numberFont;
plat::Pen thinPen;
plat::Pen thickPen;
plat::Brush redBrush;

void CreateDrawingObjects() {
    numberFont = plat::CreateFont("Century Gothic", 78, 1000);
    thinPen = plat::CreatePen(1, plat::RGB(255, 0, 0));
    thickPen = plat::CreatePen(30, plat::RGB(255, 0, 0));
    redBrush = plat::CreateSolidBrush(plat::RGB(255, 0, 0));
}

void DeleteDrawingObjects() {
    plat::DeleteObject(numberFont);
    plat::DeleteObject(thinPen);
    plat::DeleteObject(thickPen);
    plat::DeleteObject(redBrush);
    numberFont = {};
    thinPen = {};
    thickPen = {};
    redBrush = {};
}

void DrawBox(int i, BoxLook look) {
    assert(IsBox(i));
    assert(int(look) >= 0 && std::size_t(look) < std::size(LookStyles));
    const LookStyle& style = LookStyles[int(look)];
    plat::SelectObject(plat::GetStockObject(style.pen));
    plat::SelectObject(plat::GetStockObject(style.brush));
    plat::Rect r{board.x[i] + style.left, board.y[i] + style.top,
                 board.x[i] + BoxWidth + style.right, board.y[i] + BoxHeight + style.bottom};
    // Rounded bottom corners, square top ones.
    plat::RoundRect(r.left, r.top, r.right, r.bottom, 40, 40);
    plat::Rectangle(r.left, r.top, r.right, r.bottom - 40);
    plat::InvalidateRect(r);
}

void DrawNumber(int i) {
    DrawNumeral(i, i + 1);
}

void DrawNumeral(int i, int numeral) {
    assert(IsBox(i));
    plat::SelectObject(numberFont);
    std::string text = std::to_string(numeral);
    plat::Size extent = plat::GetTextExtent(text);
    // 89 and 69, not the box's 90 and 70; the division truncates toward zero.
    int dx = (89 - extent.cx) / 2;
    int dy = (69 - extent.cy) / 2;
    int left = board.x[i] + dx;
    int top = board.y[i] + dy;
    plat::TextOut(left, top, text);
    plat::InvalidateRect(plat::Rect{left, top, left + extent.cx, top + extent.cy});
}

void DrawCircleMark() {
    plat::Pen previousPen = plat::SelectObject(thickPen);
    plat::SelectObject(plat::GetStockObject(plat::StockBrush::Hollow));
    plat::Ellipse(169, 89, 469, 389);
    plat::SelectObject(previousPen);
    plat::InvalidateWindow();
}

void DrawCrossMark(int i) {
    assert(IsBox(i));
    plat::Pen previousPen = plat::SelectObject(thinPen);
    plat::Brush previousBrush = plat::SelectObject(redBrush);
    int ox = board.x[i] + 15;
    int oy = board.y[i] + 10;
    const plat::Point first[] = {
        {ox + 0, oy + 6}, {ox + 6, oy + 0}, {ox + 60, oy + 44}, {ox + 54, oy + 50}};
    const plat::Point second[] = {
        {ox + 54, oy + 0}, {ox + 60, oy + 6}, {ox + 6, oy + 50}, {ox + 0, oy + 44}};
    plat::Polygon(first, 4);
    plat::Polygon(second, 4);
    plat::SelectObject(previousPen);
    plat::SelectObject(previousBrush);
    plat::InvalidateRect(plat::Rect{ox, oy, ox + 60, oy + 50});
}

void ClearCanvas() {
    plat::Rect all{0, 0, BoardWidth, BoardHeight};
    plat::FillRect(all, plat::GetStockObject(plat::StockBrush::White));
    plat::InvalidateRect(all);
}

void UpdateLift(int mx, int my) {
    for (int i = 0; i < board.boxCount; ++i) {
        if (i < board.nextExpected)
            continue;
        if (board.lift[i] == 0 && BoxContains(i, mx, my)) {
            DrawBox(i, BoxLook::Blank);
            DrawBox(i, BoxLook::Lifted);
            board.lift[i] = 1;
        } else if (board.lift[i] == 1 && !(board.x[i] < mx && mx < board.x[i] + BoxWidth &&
                                           board.y[i] < my && my < board.y[i] + BoxHeight)) {
            // Dropping tests the edges exclusively: on its border the box drops.
            DrawBox(i, BoxLook::Blank);
            DrawBox(i, BoxLook::Covered);
            board.lift[i] = 0;
        }
    }
}
