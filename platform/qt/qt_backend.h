// SPDX-License-Identifier: GPL-3.0-or-later
// What the Qt back end's files share: the main window and its two child areas,
// the handler table, and the canvas image. Nothing outside platform/qt sees it.
#pragma once

#include "platform/api/canvas.h"
#include "platform/api/main_window.h"
#include "platform/canvas_image.h"
#include "platform/qt/presenter.h"

#include <QMainWindow>
#include <QRegion>
#include <QWidget>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class QAction;

namespace plat::qt {

const WindowHandlers& Handlers();
bool QuitPosted();
// Ends every open modal dialog without running its handlers (the program is
// shutting down under it).
void EndAllDialogs();
// Ends every window but the main one: the template dialogs as above, every
// other modal window innermost first, then the windows of their own (help).
void EndOtherWindows();

class BoardWidget : public QWidget {
  public:
    BoardWidget(int width, int height, QWidget* parent);
    bool OnBoard(const QPoint& p) const;
    void DeliverRelease(const QPoint& boardPos);
    // Marks what changed inside `rect` (board pixels) for repainting. While
    // held, the changes are looked for only at Flush, so that what is drawn
    // after an invalidation and before the Flush is shown with it.
    void Invalidate(const Rect& rect);
    // Paints what is marked at once.
    void Flush();
    // While set, marked parts wait for the caller's Flush instead of asking
    // the event loop for a repaint: one wake-up less per idle frame.
    void HoldForFlush(bool hold);
    // Picks how the board reaches the screen (see presenter.h); once, when
    // the window is made.
    void ChoosePresenter();
    const char* PresenterName() const;
    // Returns once what was painted is on the screen, or the wait for the
    // display server has given up (see display_wait.h).
    void WaitUntilShown();
    // Memory the presenter would show a Canvas of this size from (see
    // backend::CanvasMemory), or null.
    std::uint32_t* CanvasMemory(int deviceWidth, int deviceHeight);
    // The tick of the last repaint on the screen (see plat::LastPresentTick).
    std::uint32_t LastPresentTick() const;
    // Whether the display server confirmed it (see plat::LastPresentConfirmed).
    bool LastPresentConfirmed() const;
    // The frame that showed it, where the presenter counts frames (see
    // plat::LastShownFrame).
    ShownFrame LastShownFrame() const;
    // How many presents WaitUntilShown has seen out: a caller tells by it
    // whether its flush showed anything.
    std::uint64_t PresentsShown() const { return presentsShown_; }
    // Frame timing (plat::SetFrameTimer): from TimeFrames on, presents go
    // out at a vertical blank where the presenter counts frames, the next one
    // at frame `frame` once aimed there (0: the next blank), until the first
    // present after EndFrameTimingAfterNextPresent, or at once with
    // EndFrameTiming.
    void TimeFrames();
    void AimNextPresentAt(std::uint64_t frame);
    void EndFrameTimingAfterNextPresent();
    void EndFrameTiming();
    bool TimingFrames() const { return frameTiming_; }
    bool CountsFrames() const;
    double FramePeriodUs(bool wait) const;
    bool FramePeriodSettled() const;
    int MissedFrames() const;
    const char* FrameSource() const;
    double FrameLeadShare() const;
    // Wayland's feedback so far (see Presenter::FeedbackCounts).
    bool FeedbackCounts(int& asked, int& presented, int& discarded, std::uint32_t& flags) const;
    QPaintEngine* paintEngine() const override;
    // Shows the paw at the resolution of the screen the board is on.
    void ShowPaw(CursorId paw);

  protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

  private:
    QRegion ChangedParts(const Rect& rect);
    void FlushSoon();
    bool PaintsForTheScreen() const;
    void FallBackToQt();
    std::unique_ptr<Presenter> presenter_;
    QRegion pending_;
    std::vector<Rect> held_;
    bool heldForFlush_ = false;
    bool flushPosted_ = false;
    bool presentedSinceWait_ = false;
    bool heldBack_ = false; // a flush since the last wait left parts unpainted
    std::uint32_t lastPresentTick_ = 0;
    bool lastPresentConfirmed_ = true;
    CursorId paw_ = CursorId::PawUp;
    bool frameTiming_ = false;
    bool endTimingAfterPresent_ = false;
    std::uint64_t aim_ = 0;
    bool presentedAtFrame_ = false; // the present since the last wait went out at a frame
    ShownFrame lastShown_{};
    std::uint64_t presentsShown_ = 0;
};

class StatusBarWidget : public QWidget {
  public:
    StatusBarWidget(int width, int height, QWidget* parent);
    void SetPanes(const int* rightEdges, int panes);
    void SetText(int pane, const QString& text);
    QString Text(int pane) const;
    // Where pane `pane`'s text goes, inside its border.
    QRect TextArea(int pane) const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    std::vector<int> edges_;
    std::vector<QString> texts_;
};

class MainWindow : public QMainWindow {
  public:
    MainWindow(const WindowDesc& desc);
    BoardWidget* Board() const { return board_; }
    StatusBarWidget* Status() const { return status_; }
    QAction* MenuAction(int id) const;

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    // Platform: Tab and Shift+Tab move the board's focus, not Qt's between
    // widgets, since no widget of the window takes the keyboard.
    bool focusNextPrevChild(bool) override { return false; }
    void closeEvent(QCloseEvent* event) override;

  private:
    void BuildMenu(const WindowDesc& desc);
    BoardWidget* board_;
    StatusBarWidget* status_;
    std::map<int, QAction*> actions_;
};

MainWindow* Window();

// Cursors made from the artwork in resources/, at `ratio` device pixels to
// the window's pixel.
QCursor PawCursor(CursorId which, qreal ratio);
QIcon AppIcon();

// SIGTERM, SIGINT and SIGHUP close the window from the event loop.
void InstallSignalHandlers();
// The end of the stop signals' socket that the event loop reads: readable
// while a signal waits for it; -1 before the handlers are installed.
int StopSignalFd();
// Whether the event loop has taken a stop signal: from then on nothing may
// wait for the player.
bool StopSignalArrived();

// The stop signal's watchdog (stop_save.cpp): started with the signal
// handlers, woken by the handler (async-signal-safe).
void StartStopWatchdog();
void WakeStopWatchdog();
// Takes the bytes the watchdog would save (plat::KeepSaveForStop): the
// thread that draws calls it before it flushes the board.
void TakeSaveBytes();

} // namespace plat::qt
