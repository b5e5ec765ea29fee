// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/visibility.h"

#include "platform/qt/x11_connection.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>

namespace plat::qt {

namespace {

// Platform: Qt tells when a window is unmapped or minimised, but not when
// other windows cover it; the X server does, to whoever asks for
// VisibilityNotify on the window.
class CoverWatch final : public QAbstractNativeEventFilter {
  public:
    xcb_window_t window = 0;
    bool covered = false;

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (!window || type != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7F) != XCB_VISIBILITY_NOTIFY)
            return false;
        const auto* visibility = reinterpret_cast<const xcb_visibility_notify_event_t*>(event);
        if (visibility->window == window)
            covered = visibility->state == XCB_VISIBILITY_FULLY_OBSCURED;
        return false;
    }
};

CoverWatch* coverWatch = nullptr;

// Adds VisibilityChange to the events Qt already asked for on `window`.
void AskForVisibility(xcb_connection_t* c, xcb_window_t window) {
    xcb_get_window_attributes_reply_t* attributes =
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr);
    if (!attributes)
        return;
    const std::uint32_t mask = attributes->your_event_mask | XCB_EVENT_MASK_VISIBILITY_CHANGE;
    std::free(attributes);
    xcb_change_window_attributes(c, window, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(c);
}

} // namespace

void WatchVisibility(QWidget& board) {
    xcb_connection_t* c = X11Connection();
    if (!c)
        return;
    if (!coverWatch) {
        coverWatch = new CoverWatch; // lives as long as the application
        QCoreApplication::instance()->installNativeEventFilter(coverWatch);
    }
    // The board's own window where it has one, else the top level's.
    const QWidget* native = board.internalWinId() ? &board : board.window();
    coverWatch->window = xcb_window_t(native->winId());
    coverWatch->covered = false;
    AskForVisibility(c, coverWatch->window);
}

bool CanBeSeen(const QWidget& board) {
    const QWidget* top = board.window();
    const QWindow* handle = top->windowHandle();
    if (!top->isVisible() || top->isMinimized() || !handle)
        return false;
    // A window just shown is not exposed yet; the first frame is drawn before
    // the server maps it, so that it is there at the first paint.
    static bool exposedOnce = false;
    if (!handle->isExposed())
        return !exposedOnce;
    exposedOnce = true;
    return !(coverWatch && coverWatch->covered);
}

} // namespace plat::qt
