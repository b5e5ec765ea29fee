// SPDX-License-Identifier: GPL-3.0-or-later
// What the shared canvas needs from whichever back end it is linked with.
#pragma once

#include "platform/canvas.h"

#include <vector>

namespace plat::backend {

// Device pixels per board pixel (1 on a plain screen, 2 at 200 %).
int CanvasScale();
// A part of the board must be shown again; `rect` is in board pixels.
void CanvasInvalidated(const Rect& rect);

// The parts of `rect` whose pixels changed since they were last taken: what a
// repaint of `rect` really has to copy. Implemented by the canvas.
std::vector<Rect> TakeCanvasDamage(const Rect& rect);

} // namespace plat::backend
