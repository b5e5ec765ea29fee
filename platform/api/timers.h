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
// Starts timer `id` as SetTimer does, for a time that ends with a change on
// the board: where the display reports its frames (X11 with Present), the
// board is shown at the next vertical blank, the time runs from that frame
// for the whole number of frames nearest `periodMs`, and what the handler
// draws is shown at the frame that ends it. The handler runs up to a frame
// before that blank (nine tenths of one) so that its drawing is on its way
// in time. Until the
// first present after the timer stops, every present of the board goes out
// at a blank. Elsewhere it is SetTimer.
void SetFrameTimer(int id, int periodMs);
// Stops timer `id`; stopping one that is not running is harmless.
void KillTimer(int id);

} // namespace plat
