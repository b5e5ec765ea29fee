// The main window: menu bar, the board that shows the Canvas, the status bar.
// The board delivers the mouse as the game expects it: nothing is captured, so
// a release that ends outside the board never reaches the board's handler.
#include "platform/backend.h"
#include "platform/qt/pixel_rows.h"
#include "platform/qt/qt_backend.h"

#include <QAction>
#include <QBackingStore>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

#include <cmath>

namespace plat::qt {

namespace {
MainWindow* mainWindow = nullptr;
}

MainWindow* Window() {
    return mainWindow;
}

BoardWidget::BoardWidget(int width, int height, QWidget* parent) : QWidget(parent) {
    setObjectName("board");
    setFixedSize(width, height);
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setCursor(PawCursor(CursorId::PawUp));
    setProperty("pawCursor", int(CursorId::PawUp));
}

bool BoardWidget::OnBoard(const QPoint& p) const {
    return rect().contains(p);
}

void BoardWidget::DeliverRelease(const QPoint& boardPos) {
    if (OnBoard(boardPos) && Handlers().OnLeftUp) {
        Handlers().OnLeftUp(boardPos.x(), boardPos.y());
        Flush(); // the opened box reaches the screen before anything else runs
    }
}

void BoardWidget::Invalidate(const QRegion& area) {
    pending_ += area;
    if (!heldForFlush_)
        update(area);
}

void BoardWidget::HoldForFlush(bool hold) {
    heldForFlush_ = hold;
}

void BoardWidget::Flush() {
    if (!pending_.isEmpty())
        repaint(pending_);
}

// Copies the region's rows straight into the window's backing image when it is
// plain 32-bit memory at the Canvas's resolution; false when it is not.
bool BoardWidget::CopyToBackingImage(const QImage& image, const QRegion& region) {
    QBackingStore* store = backingStore();
    QPaintDevice* device = store ? store->paintDevice() : nullptr;
    if (!device || device->devType() != QInternal::Image)
        return false;
    auto* target = static_cast<QImage*>(device);
    if (!HasCanvasLayout(*target) || target->devicePixelRatio() != image.devicePixelRatio())
        return false;
    const int s = int(image.devicePixelRatio());
    const QPoint offset = mapTo(window(), QPoint(0, 0)) * s;
    const QRect targetArea = target->rect();
    for (const QRect& r : region) {
        const QRect to = DeviceRect(r, s).translated(offset) & targetArea;
        if (!to.isEmpty())
            CopyRows(image, to.translated(-offset), target->bits(), target->bytesPerLine(), offset);
    }
    return true;
}

void BoardWidget::PresentDirectly() {
    presenter_ = X11Presenter::Open(this);
    if (presenter_) {
        // Qt paints nothing of the board then; paintEvent puts the pixels.
        setAttribute(Qt::WA_PaintOnScreen);
    }
}

QPaintEngine* BoardWidget::paintEngine() const {
    return presenter_ ? nullptr : QWidget::paintEngine();
}

// False when this paint event is Qt's to do: grab() renders the board into an
// image. When the window's resolution is no longer the Canvas's (it moved to
// another screen), the board goes back to Qt for good and is repainted that way.
bool BoardWidget::PresentToWindow(const QRegion& region) {
    if (!presenter_ || redirected(nullptr))
        return false;
    const QImage* image = plat::CanvasImage();
    if (!image)
        return true; // nothing drawn yet; the first drawing invalidates the board
    if (devicePixelRatio() == image->devicePixelRatio() && presenter_->Present(*image, region))
        return true;
    presenter_.reset();
    setAttribute(Qt::WA_PaintOnScreen, false);
    update();
    return true;
}

void BoardWidget::paintEvent(QPaintEvent* event) {
    pending_ -= event->region();
    if (PresentToWindow(event->region()))
        return;
    const QImage* image = plat::CanvasImage();
    if (image && CopyToBackingImage(*image, event->region()))
        return;
    QPainter painter(this);
    if (!image) {
        painter.fillRect(event->rect(), Qt::white);
        return;
    }
    // Platform: the image is at device resolution; copy the matching device area.
    const QRect r = event->rect();
    const qreal s = image->devicePixelRatio();
    painter.drawImage(r, *image,
                      QRectF(r.x() * s, r.y() * s, r.width() * s, r.height() * s).toRect());
}

void BoardWidget::mousePressEvent(QMouseEvent* event) {
    // The right button is swallowed; only the left one goes to the game.
    if (event->button() != Qt::LeftButton)
        return;
    QPoint p = event->position().toPoint();
    if (Handlers().OnLeftDown)
        Handlers().OnLeftDown(p.x(), p.y());
}

void BoardWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    // A double click is simply a second press.
    mousePressEvent(event);
}

void BoardWidget::mouseMoveEvent(QMouseEvent* event) {
    // Platform: Qt keeps sending moves outside the widget while a button is held.
    QPoint p = event->position().toPoint();
    if (OnBoard(p) && Handlers().OnMouseMove) {
        Handlers().OnMouseMove(p.x(), p.y());
        Flush();
    }
}

void BoardWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        DeliverRelease(event->position().toPoint());
}

void BoardWidget::contextMenuEvent(QContextMenuEvent* event) {
    event->accept();
}

MainWindow::MainWindow(const WindowDesc& desc)
    : QMainWindow(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                               Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                               Qt::WindowCloseButtonHint) {
    mainWindow = this;
    setWindowTitle(QString::fromUtf8(desc.title));
    setWindowIcon(AppIcon());
    BuildMenu(desc);

    auto* central = new QWidget(this);
    central->setObjectName("client");
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    board_ = new BoardWidget(desc.boardWidth, desc.boardHeight, central);
    status_ = new StatusBarWidget(desc.boardWidth, desc.statusHeight, central);
    layout->addWidget(board_);
    layout->addWidget(status_);
    central->setFixedSize(desc.boardWidth, desc.boardHeight + desc.statusHeight);
    setCentralWidget(central);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    adjustSize();
    setFixedSize(sizeHint());
    board_->PresentDirectly();
}

void MainWindow::BuildMenu(const WindowDesc& desc) {
    QMenu* popup = nullptr;
    for (int i = 0; i < desc.menuCount; ++i) {
        const MenuItem& item = desc.menu[i];
        switch (item.kind) {
        case MenuKind::Popup:
            popup = menuBar()->addMenu(QString::fromUtf8(item.text));
            break;
        case MenuKind::EndPopup:
            popup = nullptr;
            break;
        case MenuKind::Separator:
            if (popup)
                popup->addSeparator();
            break;
        case MenuKind::Item: {
            if (!popup)
                break;
            QAction* action = popup->addAction(QString::fromUtf8(item.text));
            action->setEnabled(item.enabled);
            const int id = item.id;
            QObject::connect(action, &QAction::triggered, action, [id] {
                if (!QuitPosted() && Handlers().OnCommand)
                    Handlers().OnCommand(id);
            });
            actions_[id] = action;
            break;
        }
        }
    }
}

QAction* MainWindow::MenuAction(int id) const {
    auto found = actions_.find(id);
    return found == actions_.end() ? nullptr : found->second;
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // Closing the window is the other way out; the handler runs the shutdown once.
    if (!QuitPosted() && Handlers().OnDestroy)
        Handlers().OnDestroy();
    event->accept();
}

} // namespace plat::qt

namespace plat {

void EnableMenuItem(int id, bool enabled) {
    if (qt::Window()) {
        if (QAction* action = qt::Window()->MenuAction(id))
            action->setEnabled(enabled);
    }
}

void SetCursor(CursorId cursor) {
    if (!qt::Window())
        return;
    qt::BoardWidget* board = qt::Window()->Board();
    if (board->property("pawCursor").toInt() == int(cursor))
        return;
    board->setCursor(qt::PawCursor(cursor));
    board->setProperty("pawCursor", int(cursor));
}

namespace backend {

int CanvasScale() {
    qreal ratio = qApp ? qGuiApp->devicePixelRatio() : 1.0;
    return std::max(1, int(std::ceil(ratio - 0.01)));
}

// Only what really changed inside the invalidated area is copied to the window.
void CanvasInvalidated(const Rect& rect) {
    if (!qt::Window())
        return;
    const std::vector<Rect> parts = TakeCanvasDamage(rect);
    if (parts.empty())
        return;
    // The parts come row by row and left to right, as a region keeps them.
    std::vector<QRect> rects;
    rects.reserve(parts.size());
    for (const Rect& part : parts)
        rects.emplace_back(part.left, part.top, part.right - part.left, part.bottom - part.top);
    QRegion area;
    area.setRects(rects.data(), int(rects.size()));
    qt::Window()->Board()->Invalidate(area);
}

} // namespace backend

} // namespace plat
