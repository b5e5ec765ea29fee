// SPDX-License-Identifier: GPL-3.0-or-later
// wp_presentation bound on a queue of the program's own beside Qt's: Qt's
// event thread reads the connection, sorts the feedback's events onto this
// queue, and only a wait for feedback dispatches them. See wayland_frames.h.
#include "platform/qt/wayland_frames.h"

#include "platform/qt/display_wait.h"
#include "platform/qt/qt_backend.h"

#include "presentation-time-client-protocol.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <qpa/qplatformnativeinterface.h>

#include <wayland-client.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <poll.h>

namespace plat::qt {

namespace {

// Whole microseconds, rounded down: 2 s and 1500 ns give 2000001.
std::int64_t ClockUs(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return std::int64_t(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

// Qt's connection is read by Qt's event thread, which mostly takes the bytes
// off the socket before a poll here sees them: the wait looks at its queue
// again this often.
constexpr auto QueueSlice = std::chrono::microseconds(200);

// MakeWaylandFrames builds one and keeps it only if Bind succeeds. AskForFeedback then makes a
// feedback proxy before a commit, WaitUntilShown dispatches the queue until that proxy's listener
// has answered, and LastShown turns what the listener stored into a ShownFrame. The listeners run
// only inside Wait, on the waiting thread, so the fields they share with the other methods need no
// lock as long as one thread makes all the calls.
class Feedback final : public WaylandFrames {
  public:
    Feedback(wl_display* display, wl_event_queue* queue, wl_registry* registry, wl_display* wrapper)
        : display_(display), queue_(queue), registry_(registry), wrapper_(wrapper) {}
    // Every proxy on the queue goes before the queue itself. The display is Qt's and stays open.
    ~Feedback() override {
        if (pending_)
            wp_presentation_feedback_destroy(pending_);
        if (presentation_)
            wp_presentation_destroy(presentation_);
        wl_registry_destroy(registry_);
        wl_proxy_wrapper_destroy(wrapper_);
        wl_event_queue_destroy(queue_);
    }
    Feedback(const Feedback&) = delete;
    Feedback& operator=(const Feedback&) = delete;

    // The registry's globals, then wp_presentation's clock: two round trips
    // on the queue, each within the display's bound.
    bool Bind();

    bool AskForFeedback(QWidget& board) override;
    bool WaitUntilShown() override;
    ShownFrame LastShown(std::uint64_t aim) const override;
    std::uint32_t LastFlags() const override { return flags_; }
    double PeriodUs() const override { return periodUs_; }
    int Asked() const override { return asked_; }
    int Presented() const override { return presented_; }
    int Discarded() const override { return discarded_; }

  private:
    static void Global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                       std::uint32_t version);
    static void GlobalRemove(void*, wl_registry*, std::uint32_t) {}
    static void Clock(void* data, wp_presentation*, std::uint32_t clock) {
        static_cast<Feedback*>(data)->clock_ = clockid_t(clock);
        static_cast<Feedback*>(data)->clockKnown_ = true;
    }
    // Empty, but it has to be there: libwayland calls through the table, and a missing handler for
    // an event that arrives would abort the program.
    static void SyncOutput(void*, struct wp_presentation_feedback*, wl_output*) {}
    static void PresentedAt(void* data, struct wp_presentation_feedback* feedback,
                            std::uint32_t secondsHigh, std::uint32_t secondsLow,
                            std::uint32_t nanoseconds, std::uint32_t refresh,
                            std::uint32_t sequenceHigh, std::uint32_t sequenceLow,
                            std::uint32_t flags);
    static void DiscardedNow(void* data, struct wp_presentation_feedback* feedback);
    // Dispatches the queue until `done`, within the bound.
    template <typename Done> bool Wait(Done done);
    bool RoundTrip();

    // The proxies keep a pointer to their table, so these have to be static, with the handlers in
    // the order in which the protocol declares the events.
    static constexpr wl_registry_listener registryListener_ = {Global, GlobalRemove};
    static constexpr wp_presentation_listener presentationListener_ = {Clock};
    static constexpr wp_presentation_feedback_listener feedbackListener_ = {SyncOutput, PresentedAt,
                                                                            DiscardedNow};

    wl_display* display_;
    wl_event_queue* queue_;
    wl_registry* registry_;
    wl_display* wrapper_;
    wp_presentation* presentation_ = nullptr;
    clockid_t clock_ = CLOCK_MONOTONIC;
    // Kept apart from clock_, whose starting value could not be told from a real answer.
    bool clockKnown_ = false;
    struct wp_presentation_feedback* pending_ = nullptr;
    // True with shown_ false before anything is asked for, so that a wait then returns false at
    // once instead of running to its bound.
    bool answered_ = true;
    bool shown_ = false;
    std::int64_t shownUs_ = 0; // on the monotonic clock
    std::uint64_t sequence_ = 0;
    std::uint32_t flags_ = 0;
    double periodUs_ = 0;
    int asked_ = 0;
    int presented_ = 0;
    int discarded_ = 0;
};

void Feedback::Global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                      std::uint32_t) {
    auto* self = static_cast<Feedback*>(data);
    if (std::strcmp(interface, wp_presentation_interface.name) != 0 || self->presentation_)
        return;
    // The new proxy inherits the registry's queue, and each feedback made from it inherits that in
    // turn, so none of their events reach Qt's handlers.
    self->presentation_ = static_cast<wp_presentation*>(
        wl_registry_bind(registry, name, &wp_presentation_interface, 1));
    wp_presentation_add_listener(self->presentation_, &presentationListener_, self);
}

// The time the compositor gives is on its presentation clock, which is
// mostly the monotonic one; another is brought over by sampling both.
void Feedback::PresentedAt(void* data, struct wp_presentation_feedback* feedback,
                           std::uint32_t secondsHigh, std::uint32_t secondsLow,
                           std::uint32_t nanoseconds, std::uint32_t refresh,
                           std::uint32_t sequenceHigh, std::uint32_t sequenceLow,
                           std::uint32_t flags) {
    auto* self = static_cast<Feedback*>(data);
    // The protocol sends 64-bit values as two 32-bit halves. With high 0, low 5 and 16683000 ns
    // the time comes to 5016683 us.
    const std::int64_t seconds = std::int64_t((std::uint64_t(secondsHigh) << 32) | secondsLow);
    std::int64_t us = seconds * 1000000 + nanoseconds / 1000;
    if (self->clock_ != CLOCK_MONOTONIC)
        us += ClockUs(CLOCK_MONOTONIC) - ClockUs(self->clock_);
    self->shownUs_ = us;
    self->sequence_ = (std::uint64_t(sequenceHigh) << 32) | sequenceLow;
    self->flags_ = flags;
    // Nanoseconds to microseconds: 16666667 gives 16666.667, and a refresh of 0 stays 0, the
    // unknown period.
    self->periodUs_ = refresh / 1000.0;
    self->shown_ = true;
    ++self->presented_;
    if (feedback == self->pending_) {
        self->pending_ = nullptr;
        self->answered_ = true;
    }
    // The compositor sends one final event per feedback, shown or discarded, and the object is
    // finished with it; what is left to free is the proxy on this side. pending_ was cleared above
    // so that neither the destructor nor the next request frees it again.
    wp_presentation_feedback_destroy(feedback);
}

void Feedback::DiscardedNow(void* data, struct wp_presentation_feedback* feedback) {
    auto* self = static_cast<Feedback*>(data);
    ++self->discarded_;
    if (feedback == self->pending_) {
        self->pending_ = nullptr;
        self->answered_ = true;
        // The time and count of an earlier frame stay in their fields, but LastShown gives them
        // out only while shown_ is set.
        self->shown_ = false;
    }
    wp_presentation_feedback_destroy(feedback);
}

// Each pass dispatches what is queued and tests `done` before it looks at the deadline, so an
// answer already read counts even when the time is up. False means the bound passed, the
// connection failed or the stop signal came.
template <typename Done> bool Feedback::Wait(Done done) {
    const DisplayDeadline deadline = DeadlineFromNow();
    while (true) {
        if (wl_display_dispatch_queue_pending(display_, queue_) < 0)
            return false;
        if (done())
            return true;
        // Announces a read, which Qt's thread may be doing too. Each success must be matched by
        // one read or one cancel, or other readers would block; hence the cancel on every path
        // that doesn't read.
        if (wl_display_prepare_read_queue(display_, queue_) != 0)
            continue; // events came meanwhile
        wl_display_flush(display_);
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) {
            wl_display_cancel_read(display_);
            return false;
        }
        // With 5 ms left the poll sleeps 200 us; with 50 us left, just those 50.
        const auto left = std::min<std::chrono::nanoseconds>(
            std::chrono::ceil<std::chrono::nanoseconds>(deadline - now), QueueSlice);
        const timespec timeout{time_t(left.count() / 1000000000), long(left.count() % 1000000000)};
        pollfd fds[2] = {{wl_display_get_fd(display_), POLLIN, 0}, {StopSignalFd(), POLLIN, 0}};
        const int ready = ppoll(fds, 2, &timeout, nullptr);
        if (ready > 0 && (fds[0].revents & POLLIN)) {
            // This only sorts events onto their queues, Qt's included; ours are handled by the
            // dispatch at the top of the next pass.
            if (wl_display_read_events(display_) < 0)
                return false;
        } else {
            wl_display_cancel_read(display_);
        }
        if ((ready < 0 && errno != EINTR) || (fds[1].fd >= 0 && (fds[1].revents & POLLIN)))
            return false;
    }
}

bool Feedback::RoundTrip() {
    bool done = false;
    wl_callback* sync = wl_display_sync(wrapper_);
    static constexpr wl_callback_listener listener = {
        [](void* data, wl_callback* callback, std::uint32_t) {
            *static_cast<bool*>(data) = true;
            wl_callback_destroy(callback);
        }};
    // The listener writes to a local of this call, so the callback must not outlive it: the
    // listener destroys it when it fires, and the code below does when the wait fails.
    wl_callback_add_listener(sync, &listener, &done);
    if (Wait([&done] { return done; }))
        return true;
    // Its answer, should it come, goes to a proxy no longer there: unread.
    wl_callback_destroy(sync);
    return false;
}

// Global binds wp_presentation while the first round trip is dispatched. That request goes out
// ahead of the second sync, so the clock event it brings arrives before the second answer.
bool Feedback::Bind() {
    wl_registry_add_listener(registry_, &registryListener_, this);
    if (!RoundTrip() || !presentation_)
        return false;
    return RoundTrip() && clockKnown_;
}

bool Feedback::AskForFeedback(QWidget& board) {
    QWindow* window = board.window()->windowHandle();
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    auto* surface = window && native ? static_cast<wl_surface*>(native->nativeResourceForWindow(
                                           QByteArrayLiteral("surface"), window))
                                     : nullptr;
    // Nothing has changed at this point: a wait after a false return reports on the request
    // before.
    if (!surface)
        return false;
    // A request replaced here counts in asked_ but in neither presented_ nor discarded_.
    if (pending_)
        wp_presentation_feedback_destroy(pending_); // its commit went unwaited for
    pending_ = wp_presentation_feedback(presentation_, surface);
    wp_presentation_feedback_add_listener(pending_, &feedbackListener_, this);
    answered_ = false;
    shown_ = false;
    ++asked_;
    return true;
}

// After a timeout the request stays pending, so a later call can still pick up a late answer.
bool Feedback::WaitUntilShown() {
    return Wait([this] { return answered_; }) && shown_;
}

ShownFrame Feedback::LastShown(std::uint64_t aim) const {
    ShownFrame frame;
    if (!shown_)
        return frame;
    frame.counted = true;
    frame.frame = sequence_;
    frame.microseconds = shownUs_;
    // A count of the screen's own frames, at its own blanks, only when the
    // compositor says so; weston's headless output, for one, says neither.
    const std::uint32_t sure =
        WP_PRESENTATION_FEEDBACK_KIND_VSYNC | WP_PRESENTATION_FEEDBACK_KIND_HW_CLOCK;
    // Both bits are needed: flags with vsync alone leave the frame estimated.
    frame.estimated = (flags_ & sure) != sure;
    // Aimed at 100 and shown at 101 is missed; shown at 100 or sooner is not. An estimated count
    // is never held against the aim.
    frame.missed = aim != 0 && !frame.estimated && sequence_ > aim;
    return frame;
}

} // namespace

std::unique_ptr<WaylandFrames> MakeWaylandFrames() {
    // The prefix also takes in platform names such as wayland-egl.
    if (!qGuiApp || !QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return nullptr;
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    auto* display = native ? static_cast<wl_display*>(native->nativeResourceForIntegration(
                                 QByteArrayLiteral("wl_display")))
                           : nullptr;
    if (!display)
        return nullptr;
    wl_event_queue* queue = wl_display_create_queue(display);
    // Setting the queue on the display itself would move Qt's own objects too. A wrapper carries
    // the queue just for what is created through it, and from the moment of creation, so Qt's
    // thread has no chance to dispatch a first event in between.
    auto* wrapper = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper), queue);
    wl_registry* registry = wl_display_get_registry(wrapper);
    // From here the object owns the queue, the registry and the wrapper, so a failed Bind releases
    // all three on return.
    auto feedback = std::make_unique<Feedback>(display, queue, registry, wrapper);
    if (!feedback->Bind())
        return nullptr;
    return feedback;
}

} // namespace plat::qt
