// SPDX-License-Identifier: GPL-3.0-or-later
// What the shared canvas needs from whichever back end it is linked with.
#pragma once

#include "platform/api/canvas.h"

#include <cstdint>
#include <vector>

namespace plat::backend {

// Device pixels per board pixel (1 on a plain screen, 2 at 200 %).
int CanvasScale();
// A part of the board must be shown again; `rect` is in board pixels.
void CanvasInvalidated(const Rect& rect);

// Memory the display shows the Canvas from, for a Canvas of deviceWidth x
// deviceHeight device pixels: 32 bits each, row after row with no gap. Null
// where the Canvas keeps memory of its own. The display may still be reading
// it when the Canvas is made; this returns once it has finished.
std::uint32_t* CanvasMemory(int deviceWidth, int deviceHeight);
// Returns once the display has read everything it was last given of that
// memory. The Canvas calls it before its first write after CanvasBeingRead().
void WaitUntilCanvasRead();

// The parts of `rect` whose pixels changed since they were last taken: what a
// repaint of `rect` really has to copy. Implemented by the canvas.
std::vector<Rect> TakeCanvasDamage(const Rect& rect);

} // namespace plat::backend
