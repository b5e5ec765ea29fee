// SPDX-License-Identifier: GPL-3.0-or-later
// What the X11 presenter shares with the server on its own connection:
// replies waited for within the display's bound, and memory segments the
// server reads the board from. Built only with PERUNOKA_X11_PRESENTER.
#pragma once

#include "platform/qt/display_wait.h"

#include <xcb/shm.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <cstddef>
#include <cstdint>

namespace plat::qt {

// Every reply on the presenter's connection is waited for within the
// display's bound (display_wait.h). The reply to `cookie`, or null when the
// request failed or no answer came, in which case the answer is thrown away
// when it comes.
template <typename Reply, typename Cookie> Reply* BoundedReply(xcb_connection_t* c, Cookie cookie) {
    void* reply = nullptr;
    if (!WaitForReply(c, cookie.sequence, DeadlineFromNow(), &reply)) {
        xcb_discard_reply(c, cookie.sequence);
        return nullptr;
    }
    return static_cast<Reply*>(reply);
}

// Whether the server has handled everything sent on `c` so far, asked with a
// round trip within the bound; then the answers to all of it are in, and
// xcb's calls that take them no longer wait.
bool BoundedSync(xcb_connection_t* c);
// Whether the checked request `cookie` was carried out.
bool BoundedCheck(xcb_connection_t* c, xcb_void_cookie_t cookie);

// Memory shared with the server.
struct Segment {
    xcb_shm_seg_t id = 0;
    std::uint8_t* memory = nullptr;
    std::size_t bytes = 0;
    bool mapped = false; // an fd segment mapped here, else System V
};

// A segment of `bytes` shared with the server: made by the server where
// MIT-SHM 1.2 can (as Qt does), else a System V one of ours. Attached there
// read-only unless the server is to make pixmaps of it, which it allows only
// of memory it may write.
bool MakeSegment(xcb_connection_t* c, std::size_t bytes, Segment& segment, bool readOnly = true);
void DropSegment(xcb_connection_t* c, Segment& segment);
// Whether the server makes pixmaps of such memory (MIT-SHM's shared pixmaps).
bool ServerSharesPixmaps(xcb_connection_t* c);

} // namespace plat::qt
