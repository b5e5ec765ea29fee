// SPDX-License-Identifier: GPL-3.0-or-later
// Qt's own connection to the X server, for the few requests the board makes
// beside Qt.
#pragma once

#include "platform/qt/display_wait.h"

struct xcb_connection_t;

namespace plat::qt {

// Null unless the application runs on X11 (Qt's xcb platform).
xcb_connection_t* X11Connection();
// Waits for the server to answer one request, until `deadline` at most (see
// WaitForReply): when it did, everything sent before it on Qt's connection
// has been handled. True at once off X11.
bool RoundTripToX11Server(DisplayDeadline deadline = DeadlineFromNow());
// Without waiting: whether the server has answered a round trip since the
// last one that went unanswered. True off X11.
bool X11ServerAnswered();
// How many bytes one upload on Qt's connection may carry, so that neither it
// nor the next request waits for the server to read, once a round trip has
// emptied the socket. 0, for no bound, off X11.
int X11UploadBudget();

} // namespace plat::qt
