// SPDX-License-Identifier: GPL-3.0-or-later
// Bounded waits for the X server's replies, the stalled state that follows a
// wait that gave up, and the paints held back meanwhile. See display_wait.h.
#include "platform/qt/display_wait.h"

#include "platform/qt/qt_backend.h"
#include "platform/qt/x11_connection.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <poll.h>
#include <vector>

namespace plat::qt {

namespace {

using Clock = std::chrono::steady_clock;

// Qt's own connection is read by Qt's event thread, which mostly takes a
// reply off the socket before a poll here sees it; the wait there looks at
// xcb's queue again every 100 µs, and so ends at most that long after the
// reply came (a bare round trip to a local server takes about as long).
constexpr auto SharedConnectionSlice = std::chrono::microseconds(100);
// How often a stalled display is asked whether it answers again.
constexpr int StallCheckMs = 50;

bool stalled = false;
QTimer* stallCheck = nullptr;
std::vector<QPointer<QWidget>> owed;

void EndStall() {
    stalled = false;
    if (stallCheck)
        stallCheck->stop();
    for (const QPointer<QWidget>& widget : owed) {
        if (!widget)
            continue;
        if (widget->isWindow())
            QCoreApplication::postEvent(widget, new QEvent(QEvent::UpdateRequest),
                                        Qt::LowEventPriority);
        else
            widget->update();
    }
    owed.clear();
}

// The server is asked by a round trip on Qt's connection, looked at without
// waiting, until it answers.
void Stall() {
    stalled = true;
    if (!QCoreApplication::instance())
        return;
    if (!stallCheck) {
        stallCheck = new QTimer(QCoreApplication::instance());
        stallCheck->setInterval(StallCheckMs);
        QObject::connect(stallCheck, &QTimer::timeout, stallCheck, [] {
            if (X11ServerAnswered())
                EndStall();
        });
    }
    stallCheck->start();
}

// True when the stop signals' socket has a byte for the event loop.
bool StopSignalWaiting(const pollfd& signal) {
    return signal.fd >= 0 && (signal.revents & POLLIN);
}

class PaintGate : public QObject {
  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::UpdateRequest || !watched->isWidgetType())
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        if (!widget->isWindow() || (!stalled && RoundTripToX11Server()))
            return false;
        RepaintWhenDisplayAnswers(*widget);
        return true;
    }
};

} // namespace

DisplayDeadline DeadlineFromNow(int ms) {
    return Clock::now() + std::chrono::milliseconds(ms);
}

bool WaitForReply(xcb_connection_t* c, unsigned int sequence, DisplayDeadline deadline,
                  void** reply) {
    const bool shared = c == X11Connection();
    // The request may still be in xcb's buffer.
    xcb_flush(c);
    while (true) {
        void* answer = nullptr;
        xcb_generic_error_t* error = nullptr;
        // Also true, with neither, once the connection has broken.
        if (xcb_poll_for_reply(c, sequence, &answer, &error)) {
            std::free(error);
            if (reply)
                *reply = answer;
            else
                std::free(answer);
            if (stalled)
                EndStall();
            return true;
        }
        if (stalled)
            return false;
        const Clock::time_point now = Clock::now();
        if (now >= deadline) {
            Stall();
            return false;
        }
        auto left = std::chrono::ceil<std::chrono::nanoseconds>(deadline - now);
        if (shared)
            left = std::min<std::chrono::nanoseconds>(left, SharedConnectionSlice);
        const timespec timeout{time_t(left.count() / 1000000000), long(left.count() % 1000000000)};
        pollfd fds[2] = {{xcb_get_file_descriptor(c), POLLIN, 0}, {StopSignalFd(), POLLIN, 0}};
        if (ppoll(fds, 2, &timeout, nullptr) < 0 && errno != EINTR) {
            Stall();
            return false;
        }
        if (StopSignalWaiting(fds[1])) {
            Stall();
            return false;
        }
    }
}

namespace {

// Reads what the server has sent on `c` into xcb's queues: xcb reads the
// socket for ordinary events only when their queue is empty, and sorts the
// special ones into theirs on the way. True when `take` found the one waited for.
bool TakeQueued(xcb_connection_t* c, xcb_special_event* queue,
                const std::function<bool(xcb_generic_event_t*)>& take) {
    while (xcb_generic_event_t* other = xcb_poll_for_event(c))
        std::free(other);
    bool found = false;
    while (xcb_generic_event_t* event = xcb_poll_for_special_event(c, queue))
        found = take(event) || found;
    return found;
}

} // namespace

bool WaitForEvent(xcb_connection_t* c, xcb_special_event* queue, DisplayDeadline deadline,
                  const std::function<bool(xcb_generic_event_t*)>& take) {
    xcb_flush(c);
    while (true) {
        if (TakeQueued(c, queue, take)) {
            if (stalled)
                EndStall();
            return true;
        }
        if (stalled || xcb_connection_has_error(c))
            return false;
        const Clock::time_point now = Clock::now();
        if (now >= deadline) {
            Stall();
            return false;
        }
        const auto left = std::chrono::ceil<std::chrono::nanoseconds>(deadline - now);
        const timespec timeout{time_t(left.count() / 1000000000), long(left.count() % 1000000000)};
        pollfd fds[2] = {{xcb_get_file_descriptor(c), POLLIN, 0}, {StopSignalFd(), POLLIN, 0}};
        if ((ppoll(fds, 2, &timeout, nullptr) < 0 && errno != EINTR) || StopSignalWaiting(fds[1])) {
            Stall();
            return false;
        }
    }
}

void TakeEvents(xcb_connection_t* c, xcb_special_event* queue,
                const std::function<bool(xcb_generic_event_t*)>& take) {
    TakeQueued(c, queue, take);
}

bool DisplayStalled() {
    return stalled;
}

void RepaintWhenDisplayAnswers(QWidget& widget) {
    for (const QPointer<QWidget>& w : owed)
        if (w == &widget)
            return;
    owed.emplace_back(&widget);
    if (!stalled)
        EndStall(); // answered meanwhile
}

void HoldPaintsWhileTheDisplayStalls() {
    static PaintGate* gate = nullptr;
    if (gate || !QCoreApplication::instance())
        return;
    gate = new PaintGate;
    gate->setParent(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(gate);
}

} // namespace plat::qt
