// SPDX-License-Identifier: GPL-3.0-or-later
// Timers by id on the main window. Expiries arrive through the event loop as
// calls to the window's OnTimer handler. A timer repeats until it is stopped;
// expiries that pile up while the loop is busy arrive as one, and none comes
// before its time.
#pragma once

namespace plat {

// Starts timer `id` with the given period; a running one restarts with it.
// First it does what ShowBoardNow does: what has changed on the board goes to
// the screen, and the timer is armed only once the display server has shown
// it, so that a time starts when the player can see what it times. That wait
// is bounded (250 ms, and a stop signal ends it at once); a display that does
// not answer in time counts as having shown the board (LastPresentConfirmed
// then tells). Where nothing can be confirmed (Wayland, offscreen) the flush
// counts as shown.
void SetTimer(int id, int periodMs);
// Stops timer `id`; stopping one that is not running is harmless.
void KillTimer(int id);

} // namespace plat
