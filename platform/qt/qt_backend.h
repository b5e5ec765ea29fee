// What the Qt back end's files share: the main window and its two child areas,
// the handler table, and the canvas image. Nothing outside platform/qt sees it.
#pragma once

#include "platform/qt/x11_presenter.h"
#include "platform/window.h"

#include <QMainWindow>
#include <QRegion>
#include <QWidget>

#include <map>
#include <memory>

class QAction;
class QImage;

namespace plat {
const QImage* CanvasImage();
}

namespace plat::qt {

const WindowHandlers& Handlers();
bool QuitPosted();
// Ends every open modal dialog without running its handlers (the program is
// shutting down under it).
void EndAllDialogs();

class BoardWidget : public QWidget {
  public:
    BoardWidget(int width, int height, QWidget* parent);
    bool OnBoard(const QPoint& p) const;
    void DeliverRelease(const QPoint& boardPos);
    // Marks a part for repainting; Flush paints what is marked at once.
    void Invalidate(const QRegion& area);
    void Flush();
    // While set, marked parts wait for the caller's Flush instead of asking
    // the event loop for a repaint: one wake-up less per idle frame.
    void HoldForFlush(bool hold);
    // Shows the board through its own X window where the display allows it
    // (see X11Presenter); elsewhere Qt's backing store does.
    void PresentDirectly();
    QPaintEngine* paintEngine() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

  private:
    bool CopyToBackingImage(const QImage& image, const QRegion& region);
    bool PresentToWindow(const QRegion& region);
    std::unique_ptr<X11Presenter> presenter_;
    QRegion pending_;
    bool heldForFlush_ = false;
};

class StatusBarWidget : public QWidget {
  public:
    StatusBarWidget(int width, int height, QWidget* parent);
    void SetPanes(const int* rightEdges, int panes);
    void SetText(int pane, const QString& text);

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
    void closeEvent(QCloseEvent* event) override;

  private:
    void BuildMenu(const WindowDesc& desc);
    BoardWidget* board_;
    StatusBarWidget* status_;
    std::map<int, QAction*> actions_;
};

MainWindow* Window();

// Cursors made from the artwork in resources/.
QCursor PawCursor(CursorId which);
QIcon AppIcon();

// SIGTERM, SIGINT and SIGHUP close the window from the event loop.
void InstallSignalHandlers();

} // namespace plat::qt
