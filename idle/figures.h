// SPDX-License-Identifier: GPL-3.0-or-later
// Point arithmetic for the idle animation's figures.
#pragma once

#include "platform/api/canvas.h"

// RotatePoints: by a signed whole number of degrees, not reduced modulo 360;
// with y pointing down a positive angle turns clockwise on screen.
void RotatePoints(plat::Point* dst, const plat::Point* src, int n, int degrees);
// ScalePoints: f >= 0 multiplies each coordinate; f < 0 divides by -f, truncating.
void ScalePoints(plat::Point* dst, const plat::Point* src, int n, int f);
void TranslatePoints(plat::Point* dst, const plat::Point* src, int n, int dx, int dy);
