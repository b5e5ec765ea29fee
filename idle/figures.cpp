// SPDX-License-Identifier: GPL-3.0-or-later
// The figures' points, and their rotation. Rotation goes through polar form
// with a short value of pi and truncation toward zero; the animation's exact
// pixels depend on both.
#include "idle/figures.h"

#include <cmath>

namespace {
constexpr double Pi = 3.141592653589;
}

const plat::Point FigureOutline[OutlinePoints] = {
    {-50, -50}, {10, -50}, {10, -10},  {30, -10},  {30, -50},  {50, -50},  {50, 10},
    {10, 10},   {10, 30},  {50, 30},   {50, 50},   {-10, 50},  {-10, 10},  {-30, 10},
    {-30, 50},  {-50, 50}, {-50, -10}, {-10, -10}, {-10, -30}, {-50, -30}, {-50, -50},
};

const plat::Point FigureDots[DotCount] = {
    {-40, -40}, {-20, -40}, {0, -40}, {0, -20},  {0, 0},    {0, 20},
    {0, 40},    {20, 40},   {40, 40}, {20, 0},   {40, 0},   {40, -20},
    {40, -40},  {-20, 0},   {-40, 0}, {-40, 20}, {-40, 40},
};

// On the grid's five rows and columns, from the top left:
//   # . # . .    the ears
//   # # # . #    the head, and the tip of the tail
//   # # # # #    the head and the back
//   . # # # #    the belly
//   . # . # .    the legs
const plat::Point CatOutline[OutlinePoints] = {
    {-50, -50}, {-30, -50}, {-30, -30}, {-10, -30}, {-10, -50}, {10, -50}, {10, -10},
    {30, -10},  {30, -30},  {50, -30},  {50, 30},   {30, 30},   {30, 50},  {10, 50},
    {10, 30},   {-10, 30},  {-10, 50},  {-30, 50},  {-30, 10},  {-50, 10}, {-50, -50},
};

const plat::Point CatDots[DotCount] = {
    {-40, -40}, {0, -40}, {-40, -20}, {-20, -20}, {0, -20}, {40, -20}, {-40, 0},  {-20, 0}, {0, 0},
    {20, 0},    {40, 0},  {-20, 20},  {0, 20},    {20, 20}, {40, 20},  {-20, 40}, {20, 40},
};

const FigureShape* ShapeOf(IdleFigure figure) {
    static const FigureShape manji{FigureOutline, FigureDots};
    static const FigureShape cat{CatOutline, CatDots};
    switch (figure) {
    case IdleFigure::Manji:
        return &manji;
    case IdleFigure::Cat:
        return &cat;
    case IdleFigure::None:
        break;
    }
    return nullptr;
}

void RotatePoints(plat::Point* dst, const plat::Point* src, int n, int degrees) {
    for (int i = 0; i < n; ++i) {
        // Both coordinates are read before dst is written, so dst may be src, as in
        // FigureSetCentre.
        double x = src[i].x;
        double y = src[i].y;
        double theta;
        double r;
        // On the vertical axis the cosine is practically zero, so r takes y with its sign: (0,
        // -40) becomes 90 degrees with r = -40.
        if (src[i].x == 0) {
            theta = 90;
            r = y;
        } else {
            theta = std::atan2(y, x) * 180 / Pi;
            r = x / std::cos(theta * Pi / 180);
        }
        double phi = (theta + degrees) * Pi / 180;
        // For (0, 206) turned by 355, phi is 445 degrees and x is cut from 17.95 to 17.
        dst[i].x = int(std::trunc(std::cos(phi) * r));
        dst[i].y = int(std::trunc(std::sin(phi) * r));
    }
}

void ScalePoints(plat::Point* dst, const plat::Point* src, int n, int f) {
    for (int i = 0; i < n; ++i) {
        if (f >= 0) {
            dst[i].x = src[i].x * f;
            dst[i].y = src[i].y * f;
        } else {
            // With f = -6, 50 gives 8 and -50 gives -8.
            dst[i].x = src[i].x / -f;
            dst[i].y = src[i].y / -f;
        }
    }
}

void TranslatePoints(plat::Point* dst, const plat::Point* src, int n, int dx, int dy) {
    for (int i = 0; i < n; ++i) {
        dst[i].x = src[i].x + dx;
        dst[i].y = src[i].y + dy;
    }
}
