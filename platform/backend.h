// What the shared canvas needs from whichever back end it is linked with.
#pragma once

#include "platform/canvas.h"

namespace plat::backend {

// Device pixels per board pixel (1 on a plain screen, 2 at 200 %).
int CanvasScale();
// A part of the board must be shown again; `rect` is in board pixels.
void CanvasInvalidated(const Rect& rect);

} // namespace plat::backend
