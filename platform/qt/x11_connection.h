// SPDX-License-Identifier: GPL-3.0-or-later
// Qt's own connection to the X server, for the few requests the board makes
// beside Qt.
#pragma once

struct xcb_connection_t;

namespace plat::qt {

// Null unless the application runs on X11 (Qt's xcb platform).
xcb_connection_t* X11Connection();
// Waits for the server to answer one request: everything sent before it on
// Qt's connection has then been handled. Nothing happens off X11.
void RoundTripToX11Server();

} // namespace plat::qt
