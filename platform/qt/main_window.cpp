// SPDX-License-Identifier: GPL-3.0-or-later
// The main window: menu bar, the board that shows the Canvas, the status bar.
// The board delivers the mouse as the game expects it: nothing is captured, so
// a release that ends outside the board never reaches the board's handler.
#include "platform/api/clock.h"
#include "platform/api/text.h"
#include "platform/backend.h"
#include "platform/qt/presenter.h"
#include "platform/qt/qt_backend.h"
#include "platform/qt/upload_pieces.h"
#include "platform/qt/x11_connection.h"

#include <QAction>
#include <QBackingStore>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace plat::qt {

namespace {

MainWindow* mainWindow = nullptr;

QString Translated(const WindowDesc& desc, const char* text) {
    return QString::fromStdString(Translate(desc.textContext, text));
}

// The keys most desktops give these commands.
QKeySequence KeyFor(MenuKey key) {
    switch (key) {
    case MenuKey::Help:
        return QKeySequence(Qt::Key_F1);
    case MenuKey::Quit:
        return QKeySequence(Qt::CTRL | Qt::Key_Q);
    case MenuKey::None:
        break;
    }
    return QKeySequence();
}

// The game's keys by Qt's.
struct GameKey {
    int qtKey;
    Key key;
};
constexpr GameKey GameKeys[] = {
    {Qt::Key_Return, Key::Enter},    {Qt::Key_Enter, Key::Enter}, {Qt::Key_Space, Key::Space},
    {Qt::Key_Left, Key::Left},       {Qt::Key_Right, Key::Right}, {Qt::Key_Up, Key::Up},
    {Qt::Key_Down, Key::Down},       {Qt::Key_Tab, Key::Tab},     {Qt::Key_Escape, Key::Escape},
    {Qt::Key_Backtab, Key::BackTab},
};

} // namespace

MainWindow* Window() {
    return mainWindow;
}

BoardWidget::BoardWidget(int width, int height, QWidget* parent) : QWidget(parent) {
    setObjectName("board");
    setFixedSize(width, height);
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    ShowPaw(CursorId::PawUp);
}

void BoardWidget::ShowPaw(CursorId paw) {
    paw_ = paw;
    if (paw == CursorId::System)
        unsetCursor(); // the desktop's pointer, as its theme and size give it
    else
        setCursor(PawCursor(paw, devicePixelRatioF()));
    setProperty("pawCursor", int(paw));
}

bool BoardWidget::event(QEvent* event) {
    // Platform: Qt tells the widgets of a window that moved to another screen
    // with this event; the paw follows the new screen's resolution.
    if (event->type() == QEvent::ScreenChangeInternal)
        ShowPaw(paw_);
    return QWidget::event(event);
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

void BoardWidget::Invalidate(const Rect& rect) {
    if (heldForFlush_) {
        held_.push_back(rect);
        return;
    }
    const QRegion area = ChangedParts(rect);
    if (area.isEmpty())
        return;
    pending_ += area;
    FlushSoon();
}

// Through Flush rather than Qt's update(), which would upload the whole area
// in one write.
void BoardWidget::FlushSoon() {
    if (flushPosted_)
        return;
    flushPosted_ = true;
    QTimer::singleShot(0, this, [this] {
        flushPosted_ = false;
        Flush();
    });
}

void BoardWidget::HoldForFlush(bool hold) {
    heldForFlush_ = hold;
}

void BoardWidget::Flush() {
    for (const Rect& rect : held_)
        pending_ += ChangedParts(rect);
    held_.clear();
    if (pending_.isEmpty())
        return;
    // What a handler changed is taken before the display can hold the thread.
    TakeSaveBytes();
    const int budget = presenter_->PaintsOnScreen() ? 0 : X11UploadBudget();
    if (budget <= 0) {
        repaint(pending_);
    } else {
        // Each piece goes out after a round trip (display_wait.h), which
        // empties the socket, and fits in it: no write waits for the server.
        for (const QRegion& piece : UploadPieces(pending_, backend::CanvasScale(), budget)) {
            repaint(piece);
            if (pending_.intersects(piece))
                break; // held back; the rest waits with it
        }
    }
    // Not painted: the window is hidden, or the display server does not
    // answer and Qt's path was held back (display_wait.h).
    if (!pending_.isEmpty())
        heldBack_ = true;
}

// A present that the display did not confirm in time counts as shown now, and
// the game goes on; so does one that never went out.
// A present that went out at a frame counts from the time the server gave
// that frame.
void BoardWidget::WaitUntilShown() {
    if (!presentedSinceWait_ && !heldBack_)
        return;
    const bool confirmed = !presentedSinceWait_ || presenter_->WaitUntilShown();
    lastPresentConfirmed_ = confirmed && !heldBack_;
    lastShown_ =
        lastPresentConfirmed_ && presentedAtFrame_ ? presenter_->LastShown() : ShownFrame{};
    presentedSinceWait_ = heldBack_ = presentedAtFrame_ = false;
    ++presentsShown_;
    lastPresentTick_ = lastShown_.counted
                           ? std::uint32_t(std::uint64_t(lastShown_.microseconds) / 1000)
                           : plat::TickCount();
}

ShownFrame BoardWidget::LastShownFrame() const {
    return lastShown_;
}

void BoardWidget::TimeFrames() {
    frameTiming_ = true;
    endTimingAfterPresent_ = false;
    aim_ = 0;
}

void BoardWidget::AimNextPresentAt(std::uint64_t frame) {
    aim_ = frame;
}

void BoardWidget::EndFrameTimingAfterNextPresent() {
    if (frameTiming_)
        endTimingAfterPresent_ = true;
}

void BoardWidget::EndFrameTiming() {
    frameTiming_ = endTimingAfterPresent_ = false;
    aim_ = 0;
}

bool BoardWidget::CountsFrames() const {
    return presenter_ && presenter_->CountsFrames();
}

double BoardWidget::FramePeriodUs(bool wait) const {
    return presenter_ ? presenter_->FramePeriodUs(wait) : 0;
}

bool BoardWidget::FramePeriodSettled() const {
    return presenter_ && presenter_->FramePeriodSettled();
}

int BoardWidget::MissedFrames() const {
    return presenter_ ? presenter_->MissedFrames() : 0;
}

double BoardWidget::FrameLeadShare() const {
    return presenter_ ? presenter_->FrameLeadShare() : 0.9;
}

bool BoardWidget::FeedbackCounts(int& asked, int& presented, int& discarded,
                                 std::uint32_t& flags) const {
    return presenter_ && presenter_->FeedbackCounts(asked, presented, discarded, flags);
}

const char* BoardWidget::FrameSource() const {
    return presenter_ ? presenter_->FrameSource() : "none";
}

std::uint32_t* BoardWidget::CanvasMemory(int deviceWidth, int deviceHeight) {
    return presenter_ ? presenter_->CanvasMemory(deviceWidth, deviceHeight) : nullptr;
}

std::uint32_t BoardWidget::LastPresentTick() const {
    return lastPresentTick_;
}

bool BoardWidget::LastPresentConfirmed() const {
    return lastPresentConfirmed_;
}

const char* BoardWidget::PresenterName() const {
    return presenter_->Name();
}

// Only what really changed inside the invalidated area is copied to the window.
QRegion BoardWidget::ChangedParts(const Rect& rect) {
    const std::vector<Rect> parts = backend::TakeCanvasDamage(rect);
    // The parts come row by row and left to right, as a region keeps them.
    std::vector<QRect> rects;
    rects.reserve(parts.size());
    for (const Rect& part : parts)
        rects.emplace_back(part.left, part.top, part.right - part.left, part.bottom - part.top);
    QRegion area;
    area.setRects(rects.data(), int(rects.size()));
    return area;
}

void BoardWidget::ChoosePresenter() {
    presenter_ = qt::ChoosePresenter(*this);
    setAttribute(Qt::WA_PaintOnScreen, presenter_->PaintsOnScreen());
}

QPaintEngine* BoardWidget::paintEngine() const {
    return presenter_ && presenter_->PaintsOnScreen() ? nullptr : QWidget::paintEngine();
}

// A paint into anything but the window (grab() renders the board into an
// image) always goes through QPainter, whichever presenter shows the board
// on the screen, and is no present.
bool BoardWidget::PaintsForTheScreen() const {
    // Platform: Qt redirects every paint, the window's own too, to the
    // device it goes to; the window's is its backing store's.
    QPaintDevice* device = redirected(nullptr);
    QBackingStore* store = window()->backingStore();
    return !device || (store && device == store->paintDevice());
}

void BoardWidget::paintEvent(QPaintEvent* event) {
    pending_ -= event->region();
    const QImage* canvas = plat::CanvasImage();
    if (!canvas)
        return; // nothing drawn yet; the first drawing invalidates the board
    if (!PaintsForTheScreen()) {
        PaintCanvas(*this, *canvas, event->region());
        return;
    }
    const bool atFrame = frameTiming_ && presenter_->CountsFrames();
    const bool presented = atFrame
                               ? presenter_->PresentAtFrame(*this, *canvas, event->region(), aim_)
                               : presenter_->Present(*this, *canvas, event->region());
    if (atFrame) {
        aim_ = 0;
        if (endTimingAfterPresent_)
            EndFrameTiming();
    }
    if (!presented) {
        FallBackToQt();
        return;
    }
    presentedSinceWait_ = true;
    presentedAtFrame_ = atFrame;
    if (pending_.isEmpty())
        heldBack_ = false; // what was held back is out now
    lastPresentTick_ = plat::TickCount();
}

// The presenter cannot go on (a put failed, the window moved to a screen of
// another resolution): Qt's path shows the board from now on.
void BoardWidget::FallBackToQt() {
    presenter_ = MakeQtPresenter();
    setAttribute(Qt::WA_PaintOnScreen, false);
    pending_ = QRegion(rect());
    FlushSoon();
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
    setWindowTitle(Translated(desc, desc.title));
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
    board_->ChoosePresenter();
}

void MainWindow::BuildMenu(const WindowDesc& desc) {
    QMenu* popup = nullptr;
    for (int i = 0; i < desc.menuCount; ++i) {
        const MenuItem& item = desc.menu[i];
        switch (item.kind) {
        case MenuKind::Popup:
            popup = menuBar()->addMenu(Translated(desc, item.text));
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
            QAction* action = popup->addAction(Translated(desc, item.text));
            action->setEnabled(item.enabled);
            // The key chooses the item as the menu does, through the same
            // handler, and like it only while it is enabled.
            action->setShortcut(KeyFor(item.key));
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

// Platform: no widget of the window takes the keyboard, so its keys come
// here; an open menu or a modal dialog takes them before the window sees
// them. A key held down repeats; the game hears of the first press only.
void MainWindow::keyPressEvent(QKeyEvent* event) {
    const Qt::KeyboardModifiers held =
        event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    const GameKey* game =
        std::find_if(std::begin(GameKeys), std::end(GameKeys),
                     [event](const GameKey& k) { return k.qtKey == event->key(); });
    const bool letter = event->key() >= Qt::Key_A && event->key() <= Qt::Key_Z;
    if (held || (game == std::end(GameKeys) && !letter)) {
        QMainWindow::keyPressEvent(event);
        return;
    }
    const Key key = letter ? Key(int(Key::A) + (event->key() - Qt::Key_A)) : game->key;
    event->accept();
    if (!event->isAutoRepeat() && !QuitPosted() && Handlers().OnKey) {
        Handlers().OnKey(key);
        board_->Flush(); // what the key drew is on its way before anything else runs
    }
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

std::uint32_t LastPresentTick() {
    return qt::Window() ? qt::Window()->Board()->LastPresentTick() : 0;
}

bool LastPresentConfirmed() {
    return qt::Window() && qt::Window()->Board()->LastPresentConfirmed();
}

ShownFrame LastShownFrame() {
    return qt::Window() ? qt::Window()->Board()->LastShownFrame() : ShownFrame{};
}

void SetCursor(CursorId cursor) {
    if (!qt::Window())
        return;
    qt::BoardWidget* board = qt::Window()->Board();
    if (board->property("pawCursor").toInt() != int(cursor))
        board->ShowPaw(cursor);
}

namespace backend {

int CanvasScale() {
    qreal ratio = qApp ? qGuiApp->devicePixelRatio() : 1.0;
    return std::max(1, int(std::ceil(ratio - 0.01)));
}

void CanvasInvalidated(const Rect& rect) {
    if (qt::Window())
        qt::Window()->Board()->Invalidate(rect);
}

std::uint32_t* CanvasMemory(int deviceWidth, int deviceHeight) {
    return qt::Window() ? qt::Window()->Board()->CanvasMemory(deviceWidth, deviceHeight) : nullptr;
}

void WaitUntilCanvasRead() {
    if (qt::Window())
        qt::Window()->Board()->WaitUntilShown();
}

} // namespace backend

} // namespace plat
