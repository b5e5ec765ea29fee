// SPDX-License-Identifier: GPL-3.0-or-later
// Qt's own path to the screen: the board paints the Canvas into the window's
// backing store, which Qt then flushes to the display. On X11 the flush is a
// request like any other, so a round trip on Qt's connection after it tells
// when the server has done it. A server that does not answer gets no more of
// Qt's paints until it does (HoldPaintsWhileTheDisplayStalls).
#include "platform/qt/pixel_rows.h"
#include "platform/qt/presenter.h"
#include "platform/qt/x11_connection.h"
#if PERUNOKA_X11_PRESENTER
#include "platform/qt/x11_presenter.h"
#endif
#if PERUNOKA_WAYLAND_FRAMES
#include "platform/qt/wayland_frames.h"
#endif

#include <QImage>
#include <QPainter>
#include <QWidget>

namespace plat::qt {

void PaintCanvas(QWidget& board, const QImage& canvas, const QRegion& region) {
    QPainter painter(&board);
    const int s = int(canvas.devicePixelRatio());
    // Platform: the image is at device resolution; each rectangle takes the
    // matching device area, so the board shows the Canvas's own pixels.
    for (const QRect& r : region)
        painter.drawImage(QRectF(r), canvas, QRectF(DeviceRect(r, s)));
}

namespace {

// On Wayland, where the compositor has wp_presentation, the frames that
// show and cover the numbers ask for its feedback: a wait for them ends when
// the compositor has shown the commit, and gives its time and count.
class QtPresenter final : public Presenter {
  public:
    QtPresenter() {
#if PERUNOKA_WAYLAND_FRAMES
        frames_ = MakeWaylandFrames();
#endif
    }
    const char* Name() const override {
        return "qt";
    }
    bool PaintsOnScreen() const override {
        return false;
    }
    bool Present(QWidget& board, const QImage& canvas, const QRegion& region) override {
        atFrame_ = false;
        PaintCanvas(board, canvas, region);
        return true;
    }
    bool WaitUntilShown() override {
        const bool answered = RoundTripToX11Server();
#if PERUNOKA_WAYLAND_FRAMES
        if (atFrame_ && frames_)
            return frames_->WaitUntilShown() && answered;
#endif
        return answered;
    }
#if PERUNOKA_WAYLAND_FRAMES
    bool CountsFrames() const override {
        return frames_ != nullptr;
    }
    // The commit that ends this paint is the one the feedback is asked for.
    bool PresentAtFrame(QWidget& board, const QImage& canvas, const QRegion& region,
                        std::uint64_t frame) override {
        atFrame_ = frames_ && frames_->AskForFeedback(board);
        aim_ = frame;
        PaintCanvas(board, canvas, region);
        return true;
    }
    ShownFrame LastShown() const override {
        return atFrame_ && frames_ ? frames_->LastShown(aim_) : ShownFrame{};
    }
    double FramePeriodUs(bool) override {
        return frames_ ? frames_->PeriodUs() : 0;
    }
    bool FramePeriodSettled() override {
        return FramePeriodUs(false) > 0;
    }
    const char* FrameSource() const override {
        return frames_ ? "presentation-feedback" : "none";
    }
    double FrameLeadShare() const override {
        return 0.5;
    }
    bool FeedbackCounts(int& asked, int& presented, int& discarded,
                        std::uint32_t& flags) const override {
        if (!frames_)
            return false;
        asked = frames_->Asked();
        presented = frames_->Presented();
        discarded = frames_->Discarded();
        flags = frames_->LastFlags();
        return true;
    }
#endif

  private:
    bool atFrame_ = false; // the last present asked for feedback
#if PERUNOKA_WAYLAND_FRAMES
    std::unique_ptr<WaylandFrames> frames_;
    std::uint64_t aim_ = 0;
#endif
};

} // namespace

std::unique_ptr<Presenter> MakeQtPresenter() {
    return std::make_unique<QtPresenter>();
}

std::unique_ptr<Presenter> ChoosePresenter([[maybe_unused]] QWidget& board) {
#if PERUNOKA_X11_PRESENTER
    if (std::unique_ptr<Presenter> presenter = MakeX11Presenter(board))
        return presenter;
#endif
    return MakeQtPresenter();
}

} // namespace plat::qt
