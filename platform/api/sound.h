// SPDX-License-Identifier: GPL-3.0-or-later
// The short sound of a completed round.
#pragma once

namespace plat {

// Plays the desktop's information sound, or the plain bell where it cannot.
void MessageBeep();

} // namespace plat
