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

class QtPresenter final : public Presenter {
  public:
    const char* Name() const override { return "qt"; }
    bool PaintsOnScreen() const override { return false; }
    bool Present(QWidget& board, const QImage& canvas, const QRegion& region) override {
        PaintCanvas(board, canvas, region);
        return true;
    }
    bool WaitUntilShown() override { return RoundTripToX11Server(); }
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
