// SPDX-License-Identifier: GPL-3.0-or-later
// Presentation feedback on Wayland (wp_presentation): for a commit of the
// window's surface, the compositor tells when it was shown, the count of
// the output's frames, the output's refresh period, and how it knows
// (flags: vsync, a hardware clock, hardware completion). Qt's path asks for
// it for the frames that show and cover the numbers. Built only with
// PERUNOKA_WAYLAND_FRAMES (Qt's private headers and wayland-client).
#pragma once

#include "platform/api/main_window.h"

#include <cstdint>
#include <memory>

class QWidget;

namespace plat::qt {

class WaylandFrames {
  public:
    virtual ~WaylandFrames() = default;
    // Asks for feedback on the next commit of `board`'s window, the one the
    // paint under way ends with. False when the window has no surface yet.
    virtual bool AskForFeedback(QWidget& board) = 0;
    // Waits, within the display's bound, for the feedback asked for last:
    // true when the compositor said the commit was shown, false when it was
    // discarded (another commit showed first) or no answer came.
    virtual bool WaitUntilShown() = 0;
    // What the feedback said: its time on the monotonic clock, its count of
    // frames, estimated unless the compositor vouches for both (vsync and a
    // hardware clock). `aim` is the count it was meant for (0: any).
    virtual ShownFrame LastShown(std::uint64_t aim) const = 0;
    // The flags of the last feedback (wp_presentation_feedback's kinds).
    virtual std::uint32_t LastFlags() const = 0;
    // The output's refresh period from the last feedback, 0 when unknown.
    virtual double PeriodUs() const = 0;
    // Feedback asked for, shown, and discarded, so far.
    virtual int Asked() const = 0;
    virtual int Presented() const = 0;
    virtual int Discarded() const = 0;
};

// The feedback for this application, or null off Wayland or where the
// compositor has no wp_presentation. Binds it on an event queue of its own,
// which only its waits dispatch.
std::unique_ptr<WaylandFrames> MakeWaylandFrames();

} // namespace plat::qt
