// SPDX-License-Identifier: GPL-3.0-or-later
// The board's pixels put straight into its own X window from a shared-memory
// segment. Qt's backing store does much the same, but before each repaint that
// touches what it showed last it waits for a round trip to the server; twenty
// idle frames a second make that the largest cost of the idle screen. Here one
// request sent after the images stands in for the round trip, and its reply is
// claimed only when the segment is about to be written again, by which time it
// has long arrived. Built only with PERUNOKA_X11_PRESENTER.
#pragma once

#include "platform/qt/presenter.h"

#include <memory>

class QWidget;

namespace plat::qt {

// The presenter for `board`, or null when the display cannot take it: Qt runs
// on a local X server with MIT-SHM, its screen's visual keeps pixels as the
// Canvas does, and a segment can be shared with the server. All of that is
// asked before the board is made a native window; null also when that window's
// visual turns out not to suit after all (the board then stays a native window
// that Qt paints).
std::unique_ptr<Presenter> MakeX11Presenter(QWidget& board);

} // namespace plat::qt
