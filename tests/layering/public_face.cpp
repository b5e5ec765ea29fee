// SPDX-License-Identifier: GPL-3.0-or-later
// Built as a game folder is built: the platform's public face is there.
#include "platform/api/canvas.h"
#include "platform/api/timers.h"

void LayeringProbe();
void LayeringProbe() {
    plat::InvalidateWindow();
    plat::KillTimer(0);
}
