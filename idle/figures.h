// SPDX-License-Identifier: GPL-3.0-or-later
// The idle animation's figures and the point arithmetic that turns and moves
// them.
#pragma once

#include "platform/api/canvas.h"
#include "records/settings.h"

constexpr int OutlinePoints = 21; // a closed outline: the last point repeats the first
constexpr int DotCount = 17;

// A figure is drawn on a grid of 20 within -50..50: its outline runs along
// the grid's lines, and its dots, where the small copies of it stand, are the
// centres of the 17 cells the outline encloses.
struct FigureShape {
    const plat::Point* outline; // OutlinePoints
    const plat::Point* dots;    // DotCount
};

// 卍, the program's own figure.
extern const plat::Point FigureOutline[OutlinePoints];
extern const plat::Point FigureDots[DotCount];
// A cat walking to the left, its tail up: ears, head, back, two legs. No
// turn of it reads as a cross, a hooked cross, a star or any other sign.
extern const plat::Point CatOutline[OutlinePoints];
extern const plat::Point CatDots[DotCount];

// The shape the idle screen draws for `figure`; nullptr for none.
const FigureShape* ShapeOf(IdleFigure figure);

// RotatePoints: by a signed whole number of degrees, not reduced modulo 360;
// with y pointing down a positive angle turns clockwise on screen.
void RotatePoints(plat::Point* dst, const plat::Point* src, int n, int degrees);
// ScalePoints: f >= 0 multiplies each coordinate; f < 0 divides by -f, truncating.
void ScalePoints(plat::Point* dst, const plat::Point* src, int n, int f);
void TranslatePoints(plat::Point* dst, const plat::Point* src, int n, int dx, int dy);
