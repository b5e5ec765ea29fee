// SPDX-License-Identifier: GPL-3.0-or-later
// How the board's pixels reach the screen. One presenter is chosen when the
// window is made: Qt's own path through the window's backing store, which
// works on every platform, or, where the build and the display allow it, the
// board's own X window fed from shared memory (x11_presenter.cpp).
#pragma once

#include "platform/api/main_window.h"

#include <QRegion>

#include <cstdint>
#include <memory>

class QImage;
class QWidget;

namespace plat::qt {

class Presenter {
  public:
    virtual ~Presenter() = default;
    // A short name for tests and measurements: "qt" or "x11-shm".
    virtual const char* Name() const = 0;
    // True when the board paints on screen itself and Qt must give it no
    // paint engine.
    virtual bool PaintsOnScreen() const = 0;
    // Shows `region` (board pixels) of the Canvas, an image of the whole board
    // at device resolution, from the board's paint event. False when it can
    // no longer do so; the board then goes over to Qt's path for good.
    virtual bool Present(QWidget& board, const QImage& canvas, const QRegion& region) = 0;
    // Returns once the display server has put everything presented so far on
    // the screen, as far as this path can tell, or once the wait for it has
    // given up (see display_wait.h). True when the server confirmed it; false
    // also when the server had not answered and the presenter held a present
    // back.
    virtual bool WaitUntilShown() = 0;
    // Memory this presenter shows the Canvas from without copying it, for a
    // Canvas of width x height device pixels (see backend::CanvasMemory), or
    // null. A presenter that gave it moves the Canvas out before it goes.
    virtual std::uint32_t* CanvasMemory(int /*width*/, int /*height*/) { return nullptr; }

    // Whether this path can show a present at a chosen frame of the screen
    // and report which frame showed it and when (X11 with Present).
    virtual bool CountsFrames() const { return false; }
    // Shows `region` as Present does, at the screen's frame `frame`, or at
    // the next vertical blank for 0 or a frame already past.
    virtual bool PresentAtFrame(QWidget& board, const QImage& canvas, const QRegion& region,
                                std::uint64_t /*frame*/) {
        return Present(board, canvas, region);
    }
    // The frame that showed the last present, once WaitUntilShown confirmed
    // it; not counted for a present that did not go out at a frame.
    virtual ShownFrame LastShown() const { return {}; }
    // The screen's frame period in microseconds, 0 while unknown; with
    // `wait`, a measurement under way is waited for within the bound.
    virtual double FramePeriodUs(bool /*wait*/) { return 0; }
    // Whether that period is measured over all the span it is asked for.
    virtual bool FramePeriodSettled() { return false; }
    // Presents shown later than the frame they were aimed at, so far.
    virtual int MissedFrames() const { return 0; }
    // What the path knows of frames: "present" (the server's blanks),
    // "present-estimated" (Xwayland: the compositor's frame times),
    // "presentation-feedback" (Wayland) or "none".
    virtual const char* FrameSource() const { return "none"; }
    // How far before the blank that is to show a frame timer's drawing its
    // handler runs, as a share of the frame: where a present is aimed at a
    // frame, as early as the server allows; where it cannot be (Wayland), the
    // commit goes about half a frame before the blank.
    virtual double FrameLeadShare() const { return 0.9; }
    // Wayland's feedback: asked for, presented, discarded so far, and the
    // last one's flags; false on the other paths.
    virtual bool FeedbackCounts(int& /*asked*/, int& /*presented*/, int& /*discarded*/,
                                std::uint32_t& /*flags*/) const {
        return false;
    }
};

// Paints through QPainter into the backing store, one rectangle of the region
// at a time; also the path for redirected paints such as QWidget::grab().
std::unique_ptr<Presenter> MakeQtPresenter();
// Paints the region with `painter`'s widget as the target.
void PaintCanvas(QWidget& board, const QImage& canvas, const QRegion& region);

// The presenter for this display: the X11 one where the build has it and the
// display suits it, else Qt's. Decides before the board becomes a native
// window, which only the X11 presenter needs.
std::unique_ptr<Presenter> ChoosePresenter(QWidget& board);

} // namespace plat::qt
