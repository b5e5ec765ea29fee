// SPDX-License-Identifier: GPL-3.0-or-later
// Cutting a repaint of the board into pieces that each fit in the display's
// socket (see BoardWidget::Flush).
#pragma once

#include <QRegion>

#include <vector>

namespace plat::qt {

// `area` (board pixels) in pieces, top to bottom, of at most `budget` bytes
// of 32-bit device pixels each at `scale` device pixels to the board pixel;
// a rectangle too large for one piece is cut between its rows. A single row
// larger than the budget is a piece of its own.
std::vector<QRegion> UploadPieces(const QRegion& area, int scale, int budget);

} // namespace plat::qt
