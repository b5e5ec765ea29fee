// SPDX-License-Identifier: GPL-3.0-or-later
// Whether anybody can see the board: its window shown and not minimised, and,
// on X11, not wholly covered by other windows. Idle frames nobody can see are
// not drawn; the animation goes on where it stopped once the board shows again.
#pragma once

class QWidget;

namespace plat::qt {

// Starts following the board's window; after the window is shown.
void WatchVisibility(QWidget& board);
bool CanBeSeen(const QWidget& board);

} // namespace plat::qt
