// SPDX-License-Identifier: GPL-3.0-or-later
// Bounded replies and shared segments on the presenter's connection. See
// x11_shm.h.
#include "platform/qt/x11_shm.h"

#include <xcb/shm.h>
#include <xcb/xcbext.h>

#include <cstdlib>
#include <sys/ipc.h>
#include <sys/mman.h>
#include <sys/shm.h>
#include <unistd.h>

namespace plat::qt {

// Whether the server has handled everything sent on `c` so far, asked with a
// round trip within the bound; then the answers to all of it are in, and
// xcb's calls that take them no longer wait.
bool BoundedSync(xcb_connection_t* c) {
    const unsigned int sync = xcb_get_input_focus(c).sequence;
    if (WaitForReply(c, sync, DeadlineFromNow()))
        return true;
    xcb_discard_reply(c, sync);
    return false;
}

// Whether the checked request `cookie` was carried out.
bool BoundedCheck(xcb_connection_t* c, xcb_void_cookie_t cookie) {
    if (!BoundedSync(c)) {
        xcb_discard_reply(c, cookie.sequence);
        return false;
    }
    xcb_generic_error_t* error = xcb_request_check(c, cookie);
    std::free(error);
    return !error;
}

namespace {

// MIT-SHM 1.2 and later can make the segment itself and pass it as a file
// descriptor, as Qt does; older servers take a System V segment of ours.
bool ServerMakesSegments(xcb_connection_t* c) {
    xcb_shm_query_version_reply_t* version =
        BoundedReply<xcb_shm_query_version_reply_t>(c, xcb_shm_query_version(c));
    const bool fds = version && (version->major_version > 1 ||
                                 (version->major_version == 1 && version->minor_version >= 2));
    std::free(version);
    return fds;
}

bool MakeFdSegment(xcb_connection_t* c, std::size_t bytes, bool readOnly, Segment& segment) {
    const xcb_shm_seg_t id = xcb_generate_id(c);
    xcb_shm_create_segment_reply_t* reply = BoundedReply<xcb_shm_create_segment_reply_t>(
        c, xcb_shm_create_segment(c, id, std::uint32_t(bytes), readOnly));
    if (!reply)
        return false;
    const int fd = reply->nfd == 1 ? xcb_shm_create_segment_reply_fds(c, reply)[0] : -1;
    std::free(reply);
    void* memory =
        fd >= 0 ? mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0) : MAP_FAILED;
    if (fd >= 0)
        close(fd);
    if (memory == MAP_FAILED) {
        xcb_shm_detach(c, id);
        return false;
    }
    segment = {id, static_cast<std::uint8_t*>(memory), bytes, true};
    return true;
}

// The attach is checked, so that a server on another machine, which cannot
// see our memory, is found out here rather than by a blank board.
bool MakeSysVSegment(xcb_connection_t* c, std::size_t bytes, bool readOnly, Segment& segment) {
    const int shm = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (shm < 0)
        return false;
    void* memory = shmat(shm, nullptr, 0);
    if (memory == reinterpret_cast<void*>(-1)) {
        shmctl(shm, IPC_RMID, nullptr);
        return false;
    }
    const xcb_shm_seg_t id = xcb_generate_id(c);
    const bool attached =
        BoundedCheck(c, xcb_shm_attach_checked(c, id, std::uint32_t(shm), readOnly));
    // Marked for removal now: it goes when both sides have let go of it.
    shmctl(shm, IPC_RMID, nullptr);
    if (!attached) {
        shmdt(memory);
        return false;
    }
    segment = {id, static_cast<std::uint8_t*>(memory), bytes, false};
    return true;
}

} // namespace

bool MakeSegment(xcb_connection_t* c, std::size_t bytes, Segment& segment, bool readOnly) {
    return (ServerMakesSegments(c) && MakeFdSegment(c, bytes, readOnly, segment)) ||
           MakeSysVSegment(c, bytes, readOnly, segment);
}

void DropSegment(xcb_connection_t* c, Segment& segment) {
    if (!segment.memory)
        return;
    xcb_shm_detach(c, segment.id);
    xcb_flush(c);
    if (segment.mapped)
        munmap(segment.memory, segment.bytes);
    else
        shmdt(segment.memory);
    segment = Segment{};
}

bool ServerSharesPixmaps(xcb_connection_t* c) {
    xcb_shm_query_version_reply_t* version =
        BoundedReply<xcb_shm_query_version_reply_t>(c, xcb_shm_query_version(c));
    const bool shared =
        version && version->shared_pixmaps && version->pixmap_format == XCB_IMAGE_FORMAT_Z_PIXMAP;
    std::free(version);
    return shared;
}

} // namespace plat::qt
