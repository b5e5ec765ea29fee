// SPDX-License-Identifier: GPL-3.0-or-later
// Present's frames for the X11 presenter: two pixmaps in one shared segment,
// the events the server sends of them, and the screen's frame period. See
// x11_frames.h.
#include "platform/qt/x11_frames.h"

#include "platform/qt/display_wait.h"
#include "platform/qt/pixel_rows.h"
#include "platform/qt/x11_shm.h"

#include <QImage>

#include <xcb/present.h>
#include <xcb/shm.h>
#include <xcb/xcbext.h>
#include <xcb/xfixes.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace plat::qt {

namespace {

std::int64_t MonotonicUs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return std::int64_t(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

// The period is measured over spans of blanks: given once they span
// FirstSpanFrames, and asked for until they span MeasuredUs. A blank's time
// may be off by a millisecond or so (Xvfb's come from a millisecond timer):
// over four frames the period is within some 2 %, over a second within
// 0.01 %, which puts the longest display time, 1800 ms at 144 Hz (259
// frames), within a tenth of a frame.
constexpr std::uint64_t FirstSpanFrames = 4;
constexpr double MeasuredUs = 1500000;
// A blank this far (or half a frame) from where the period puts it shows
// that the screen's rate has changed, or that the server was held up (Xvfb's
// blanks come late on a loaded machine). The period in use is kept until a
// new span of RemeasuredUs says otherwise: a few frames' estimate could be
// off by a tenth, and a phase aimed by it by as many frames.
constexpr double RateChangeUs = 4000;
constexpr double RemeasuredUs = 500000;

// The presenter's events come on a queue of their own, looked at only while
// a present waits for them or the next present is made: none wakes the event
// loop. Each pixmap is written only once the server has said it is idle, so
// that the game draws the next frame into memory the server no longer reads.
class Frames final : public X11Frames {
  public:
    Frames(xcb_connection_t* c, xcb_window_t window, std::uint8_t depth, int width, int height,
           Segment segment, bool estimated)
        : c_(c), depth_(depth), width_(width), height_(height), segment_(segment),
          estimated_(estimated) {
        for (int b = 0; b < 2; ++b) {
            pixmaps_[b] = xcb_generate_id(c_);
            made_[b] = xcb_shm_create_pixmap_checked(c_, pixmaps_[b], window, std::uint16_t(width),
                                                     std::uint16_t(height), depth_, segment_.id,
                                                     std::uint32_t(std::size_t(b) * FrameBytes()));
        }
        Watch(window);
        StartMeasuring();
        xcb_flush(c_);
    }
    ~Frames() override {
        WaitUntilShown();
        for (xcb_pixmap_t pixmap : pixmaps_)
            xcb_free_pixmap(c_, pixmap);
        Unwatch();
        DropSegment(c_, segment_);
    }
    Frames(const Frames&) = delete;
    Frames& operator=(const Frames&) = delete;

    bool Present(xcb_window_t window, const QImage& canvas,
                 const std::vector<xcb_rectangle_t>& clip, std::uint64_t frame) override;
    bool Outstanding() const override { return outstanding_; }
    bool WaitUntilShown() override;
    ShownFrame LastShown() const override { return lastShown_; }
    double PeriodUs(bool wait) override {
        if (wait && periodUs_ <= 0)
            Wait([this] { return periodUs_ > 0; });
        else
            TakeEvents(c_, queue_, [this](xcb_generic_event_t* e) { return Take(e); });
        return periodUs_;
    }
    int MissedFrames() const override { return missed_; }
    bool PeriodSettled() override {
        TakeWhileMeasuring();
        return !measuring_ && periodUs_ > 0;
    }
    void TakeWhileMeasuring() override {
        if (measuring_)
            TakeEvents(c_, queue_, [this](xcb_generic_event_t* e) { return Take(e); });
    }
    bool Fits(int width, int height) const override { return width == width_ && height == height_; }
    // Whether the server made both pixmaps: it refuses them, for one, of a
    // segment it may not write.
    bool Made() {
        for (xcb_void_cookie_t made : made_)
            if (!BoundedCheck(c_, made))
                return false;
        return true;
    }

  private:
    std::size_t FrameBytes() const { return std::size_t(width_) * std::size_t(height_) * 4; }
    void Watch(xcb_window_t window);
    void Unwatch();
    void StartMeasuring();
    void AskForNextBlank();
    void Measured(std::uint64_t msc, std::int64_t ust);
    bool Take(xcb_generic_event_t* event);
    void Completed(const xcb_present_complete_notify_event_t& done);
    void Sample(std::uint64_t msc, std::int64_t ust);
    template <typename Done> bool Wait(Done done) {
        if (done())
            return true;
        return WaitForEvent(c_, queue_, DeadlineFromNow(), [this, &done](xcb_generic_event_t* e) {
            Take(e);
            return done();
        });
    }

    xcb_connection_t* c_;
    std::uint8_t depth_;
    int width_;
    int height_;
    Segment segment_;
    bool estimated_; // Xwayland: frame times are the compositor's, not the blank's
    xcb_pixmap_t pixmaps_[2] = {};
    xcb_void_cookie_t made_[2] = {};
    bool busy_[2] = {}; // presented, and not yet idle again
    std::uint32_t busySerial_[2] = {};
    int nextBuffer_ = 0;
    xcb_window_t window_ = 0;
    std::uint32_t eventId_ = 0;
    xcb_special_event_t* queue_ = nullptr;
    std::uint32_t serial_ = 0;
    bool outstanding_ = false;
    std::uint32_t outstandingSerial_ = 0;
    std::uint64_t aim_ = 0;
    unsigned int fence_ = 0; // a round trip after the present, for its error
    xcb_void_cookie_t present_{};
    bool fenceOut_ = false;
    ShownFrame lastShown_{};
    int missed_ = 0;
    // The period: from a blank the server reported to the latest one, the
    // first kept as long as the rate holds, so that the span and the
    // precision grow with every frame shown.
    bool measuring_ = false;
    std::uint32_t measureSerial_ = 0;
    bool haveFirst_ = false;
    bool remeasuring_ = false; // a new span since a blank out of place; the old period holds
    std::uint64_t firstMsc_ = 0;
    std::int64_t firstUst_ = 0;
    double periodUs_ = 0;
};

void Frames::Watch(xcb_window_t window) {
    window_ = window;
    eventId_ = xcb_generate_id(c_);
    queue_ = xcb_register_for_special_xge(c_, &xcb_present_id, eventId_, nullptr);
    xcb_present_select_input(c_, eventId_, window,
                             XCB_PRESENT_EVENT_MASK_COMPLETE_NOTIFY |
                                 XCB_PRESENT_EVENT_MASK_IDLE_NOTIFY);
}

void Frames::Unwatch() {
    if (!queue_)
        return;
    xcb_present_select_input(c_, eventId_, window_, XCB_PRESENT_EVENT_MASK_NO_EVENT);
    xcb_flush(c_);
    xcb_unregister_for_special_event(c_, queue_);
    queue_ = nullptr;
}

// Blanks the server reports, asked for one after another from the first
// until they span MeasuredFrames; from then on every frame the board is
// shown at extends the span. The intervals are the server's own, where a
// mode's refresh rate is only nominal (and Xvfb's has none). A divisor of 1
// asks for the next blank to come, however late the last answer was read.
void Frames::StartMeasuring() {
    haveFirst_ = false;
    remeasuring_ = false;
    periodUs_ = 0;
    measuring_ = true;
    AskForNextBlank();
}

void Frames::AskForNextBlank() {
    measureSerial_ = ++serial_;
    xcb_present_notify_msc(c_, window_, measureSerial_, 0, 1, 0);
    xcb_flush(c_);
}

void Frames::Sample(std::uint64_t msc, std::int64_t ust) {
    if (!haveFirst_) {
        haveFirst_ = true;
        firstMsc_ = msc;
        firstUst_ = ust;
        return;
    }
    if (msc <= firstMsc_)
        return;
    // Far from where the period puts it: the screen's rate changed, and the
    // span starts again here.
    if (periodUs_ > 0) {
        const double expected = double(firstUst_) + double(msc - firstMsc_) * periodUs_;
        if (std::abs(double(ust) - expected) > std::max(RateChangeUs, periodUs_ / 2)) {
            firstMsc_ = msc;
            firstUst_ = ust;
            remeasuring_ = true;
            if (!measuring_) {
                measuring_ = true;
                AskForNextBlank();
            }
            return;
        }
    }
    const double spanUs = double(ust - firstUst_);
    if (remeasuring_ && spanUs < RemeasuredUs)
        return;
    remeasuring_ = false;
    if (msc - firstMsc_ >= FirstSpanFrames)
        periodUs_ = spanUs / double(msc - firstMsc_);
}

void Frames::Measured(std::uint64_t msc, std::int64_t ust) {
    Sample(msc, ust);
    if (haveFirst_ && double(ust - firstUst_) >= MeasuredUs)
        measuring_ = false;
    else
        AskForNextBlank();
}

void Frames::Completed(const xcb_present_complete_notify_event_t& done) {
    if (done.kind == XCB_PRESENT_COMPLETE_KIND_NOTIFY_MSC) {
        if (measuring_ && done.serial == measureSerial_)
            Measured(done.msc, std::int64_t(done.ust));
        return;
    }
    if (!outstanding_ || done.serial != outstandingSerial_)
        return;
    outstanding_ = false;
    ShownFrame shown;
    shown.counted = done.mode != XCB_PRESENT_COMPLETE_MODE_SKIP;
    shown.frame = done.msc;
    shown.microseconds = std::int64_t(done.ust);
    shown.estimated = estimated_;
    // A time that is not on the tick count's clock (far from now) is taken
    // as now, and as an estimate.
    const std::int64_t now = MonotonicUs();
    if (shown.microseconds > now + 1000 || shown.microseconds < now - 2000000) {
        shown.microseconds = now;
        shown.estimated = true;
    }
    shown.missed = aim_ != 0 && done.msc > aim_;
    missed_ += shown.missed;
    lastShown_ = shown;
    if (shown.counted && !shown.estimated)
        Sample(done.msc, shown.microseconds);
}

// True when the event was one of ours.
bool Frames::Take(xcb_generic_event_t* event) {
    const auto* generic = reinterpret_cast<const xcb_ge_generic_event_t*>(event);
    bool ours = false;
    if (generic->event_type == XCB_PRESENT_COMPLETE_NOTIFY) {
        Completed(*reinterpret_cast<const xcb_present_complete_notify_event_t*>(event));
        ours = true;
    } else if (generic->event_type == XCB_PRESENT_EVENT_IDLE_NOTIFY) {
        const auto& idle = *reinterpret_cast<const xcb_present_idle_notify_event_t*>(event);
        for (int b = 0; b < 2; ++b)
            if (idle.pixmap == pixmaps_[b] && idle.serial == busySerial_[b])
                busy_[b] = false;
        ours = true;
    }
    std::free(event);
    return ours;
}

bool Frames::WaitUntilShown() {
    if (!outstanding_)
        return true;
    // A present the server refused is never shown: its error comes before
    // the fence's reply.
    if (fenceOut_) {
        if (!WaitForReply(c_, fence_, DeadlineFromNow()))
            return false;
        fenceOut_ = false;
        if (xcb_generic_error_t* error = xcb_request_check(c_, present_)) {
            std::free(error);
            outstanding_ = false;
            lastShown_ = ShownFrame{};
            return false;
        }
    }
    return Wait([this] { return !outstanding_; });
}

bool Frames::Present(xcb_window_t window, const QImage& canvas,
                     const std::vector<xcb_rectangle_t>& clip, std::uint64_t frame) {
    if (!WaitUntilShown() && outstanding_)
        return false;
    TakeEvents(c_, queue_, [this](xcb_generic_event_t* e) { return Take(e); });
    if (window != window_) {
        Unwatch();
        Watch(window);
    }
    // The buffer the server read longest ago; it is let go of by then, but a
    // server may hold it a little longer, and the other may be free first.
    int b = nextBuffer_;
    if (busy_[b] && !Wait([this] { return !busy_[0] || !busy_[1]; }))
        return false;
    if (busy_[b])
        b = 1 - b;
    nextBuffer_ = 1 - b;
    unsigned char* memory = segment_.memory + std::size_t(b) * FrameBytes();
    const std::ptrdiff_t stride = std::ptrdiff_t(width_) * 4;
    for (const xcb_rectangle_t& r : clip)
        CopyRows(canvas, QRect(r.x, r.y, r.width, r.height), memory, stride, QPoint());
    // The server copies only the update region to the window, at the blank.
    const xcb_xfixes_region_t update = xcb_generate_id(c_);
    xcb_xfixes_create_region(c_, update, std::uint32_t(clip.size()), clip.data());
    outstandingSerial_ = ++serial_;
    present_ = xcb_present_pixmap_checked(c_, window, pixmaps_[b], outstandingSerial_, XCB_NONE,
                                          update, 0, 0, XCB_NONE, XCB_NONE, XCB_NONE,
                                          XCB_PRESENT_OPTION_NONE, frame, 0, 0, 0, nullptr);
    xcb_xfixes_destroy_region(c_, update);
    fence_ = xcb_get_input_focus(c_).sequence;
    fenceOut_ = true;
    busy_[b] = true;
    busySerial_[b] = outstandingSerial_;
    outstanding_ = true;
    aim_ = frame;
    xcb_flush(c_);
    return true;
}

// Whether the extension `name` is there, asked within the bound.
bool HasExtension(xcb_connection_t* c, const char* name) {
    xcb_query_extension_reply_t* reply = BoundedReply<xcb_query_extension_reply_t>(
        c, xcb_query_extension(c, std::uint16_t(std::strlen(name)), name));
    const bool present = reply && reply->present;
    std::free(reply);
    return present;
}

} // namespace

std::unique_ptr<X11Frames> MakeX11Frames(xcb_connection_t* c, xcb_window_t window,
                                         std::uint8_t depth, int width, int height) {
    // xcb asks for an extension's number the first time it is used, and
    // waits without a bound: asked first, looked at after a bounded round trip.
    xcb_prefetch_extension_data(c, &xcb_present_id);
    xcb_prefetch_extension_data(c, &xcb_xfixes_id);
    if (!BoundedSync(c))
        return nullptr;
    const xcb_query_extension_reply_t* present = xcb_get_extension_data(c, &xcb_present_id);
    const xcb_query_extension_reply_t* xfixes = xcb_get_extension_data(c, &xcb_xfixes_id);
    if (!present || !present->present || !xfixes || !xfixes->present || !ServerSharesPixmaps(c))
        return nullptr;
    xcb_present_query_version_reply_t* presentVersion =
        BoundedReply<xcb_present_query_version_reply_t>(
            c, xcb_present_query_version(c, XCB_PRESENT_MAJOR_VERSION, XCB_PRESENT_MINOR_VERSION));
    // XFixes serves a client only once it has said which version it speaks.
    xcb_xfixes_query_version_reply_t* xfixesVersion =
        BoundedReply<xcb_xfixes_query_version_reply_t>(c, xcb_xfixes_query_version(c, 2, 0));
    const bool versions = presentVersion && xfixesVersion && xfixesVersion->major_version >= 2;
    std::free(presentVersion);
    std::free(xfixesVersion);
    if (!versions)
        return nullptr;
    // Xwayland's Present reports the compositor's frame callbacks.
    const bool estimated = HasExtension(c, "XWAYLAND");
    Segment segment;
    if (!MakeSegment(c, std::size_t(width) * std::size_t(height) * 4 * 2, segment, false))
        return nullptr;
    auto frames = std::make_unique<Frames>(c, window, depth, width, height, segment, estimated);
    if (!frames->Made())
        return nullptr;
    return frames;
}

} // namespace plat::qt
