// SPDX-License-Identifier: GPL-3.0-or-later
// Built as a game folder is built, this must not compile: the Canvas's write
// path is the platform's own, not the game's to call.
#include "platform/canvas_write.h"

void LayeringProbe();
void LayeringProbe() {
    plat::canvas::FillBoardRect(plat::Rect{0, 0, 1, 1}, 0);
}
