// SPDX-License-Identifier: GPL-3.0-or-later
// Frames shown at a vertical blank through the X server's Present extension,
// for the X11 presenter (x11_presenter.cpp): the board's pixels are copied
// into one of two shared-memory pixmaps, the one the server no longer reads,
// and presented at a given frame of the screen; the server's word that it
// showed one tells the frame's count and the microsecond it began. Built
// only with PERUNOKA_X11_PRESENTER.
#pragma once

#include "platform/qt/presenter.h"

#include <xcb/xcb.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace plat::qt {

class X11Frames {
  public:
    virtual ~X11Frames() = default;
    // Presents the rectangles `clip` (device pixels) of `canvas` at frame
    // `frame` of the screen, or at the next vertical blank for 0 or a frame
    // already past. A present still outstanding is waited for first, within
    // the display's bound (display_wait.h). False when the server did not
    // answer that wait: nothing was sent.
    virtual bool Present(xcb_window_t window, const QImage& canvas,
                         const std::vector<xcb_rectangle_t>& clip, std::uint64_t frame) = 0;
    // Whether a present has gone out whose frame the server has not yet
    // reported shown.
    virtual bool Outstanding() const = 0;
    // Waits, within the display's bound, for the server to report the
    // outstanding present shown; true when it did or none was outstanding.
    virtual bool WaitUntilShown() = 0;
    // What the server reported of the last present it showed.
    virtual ShownFrame LastShown() const = 0;
    // The screen's frame period in microseconds, from the intervals between
    // the frames the server reported; 0 while unknown. With `wait`, waits for
    // the measurement within the display's bound when it is not done yet.
    virtual double PeriodUs(bool wait) = 0;
    // Whether the period has been measured over the whole span it is asked
    // for (some 1.5 s after the presenter is made); takes the answers in.
    virtual bool PeriodSettled() = 0;
    // Presents shown later than the frame they were aimed at, so far.
    virtual int MissedFrames() const = 0;
    // Takes the answers in while the period is being measured, without
    // waiting; the presenter calls it with its puts.
    virtual void TakeWhileMeasuring() = 0;
    // True when the two pixmaps hold a board of this size in device pixels.
    virtual bool Fits(int width, int height) const = 0;
};

// Present's frames for `window` on `c`, holding a board of width x height
// device pixels at `depth`, or null when the server cannot give them: no
// Present 1.0, no XFixes 2.0 for the update regions, or no MIT-SHM pixmaps.
// Takes a bounded round trip or two.
std::unique_ptr<X11Frames> MakeX11Frames(xcb_connection_t* c, xcb_window_t window,
                                         std::uint8_t depth, int width, int height);

} // namespace plat::qt
