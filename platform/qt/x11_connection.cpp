// SPDX-License-Identifier: GPL-3.0-or-later
// Qt's connection and the round trips made on it. At most one round trip is
// outstanding: one that went unanswered is the one looked for next, so that a
// server that answers late leaves no reply behind and no later wait takes an
// old answer for its own.
#include "platform/qt/x11_connection.h"

#include <QGuiApplication>

#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <algorithm>
#include <cstdlib>
#include <sys/socket.h>

namespace plat::qt {

namespace {

bool probeOut = false;
unsigned int probe = 0;

void SendProbe(xcb_connection_t* c) {
    probe = xcb_get_input_focus(c).sequence;
    probeOut = true;
    xcb_flush(c);
}

} // namespace

xcb_connection_t* X11Connection() {
    if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

bool RoundTripToX11Server(DisplayDeadline deadline) {
    xcb_connection_t* c = X11Connection();
    if (!c)
        return true;
    // An old round trip's answer says only that the server is back; a new one
    // follows it for everything sent since.
    while (true) {
        const bool fresh = !probeOut;
        if (fresh)
            SendProbe(c);
        if (!WaitForReply(c, probe, deadline))
            return false;
        probeOut = false;
        if (fresh)
            return true;
    }
}

bool X11ServerAnswered() {
    xcb_connection_t* c = X11Connection();
    if (!c)
        return true;
    if (!probeOut)
        SendProbe(c);
    void* reply = nullptr;
    xcb_generic_error_t* error = nullptr;
    if (!xcb_poll_for_reply(c, probe, &reply, &error))
        return false;
    std::free(reply);
    std::free(error);
    probeOut = false;
    return true;
}

int X11UploadBudget() {
    xcb_connection_t* c = X11Connection();
    if (!c)
        return 0;
    int size = 0;
    socklen_t length = sizeof size;
    if (getsockopt(xcb_get_file_descriptor(c), SOL_SOCKET, SO_SNDBUF, &size, &length) != 0)
        return 0;
    // xcb asks poll() whether the socket is writable before every write, and
    // a Unix socket is writable only while less than a quarter of its
    // buffer (SO_SNDBUF, which counts the kernel's overhead too) is taken.
    // An eighth of it leaves the socket writable after the upload.
    return std::max(size / 8, 1);
}

} // namespace plat::qt
