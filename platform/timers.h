// SPDX-License-Identifier: GPL-3.0-or-later
// Timers by id on the main window. Expiries arrive through the event loop as
// calls to the window's OnTimer handler.
#pragma once

namespace plat {

// Starts timer `id` with the given period; a running one restarts with it.
void SetTimer(int id, int periodMs);
// Stops timer `id`; stopping one that is not running is harmless.
void KillTimer(int id);

} // namespace plat
