// SPDX-License-Identifier: GPL-3.0-or-later
// The application object and the main loop. The loop is the program's own, so
// that the idle hook runs before every wait; a menu that is open or a modal
// dialog (which runs a loop of its own) keeps the hook from running.
#include "platform/font_faces.h"
#include "platform/qt/display_wait.h"
#include "platform/qt/language.h"
#include "platform/qt/qt_app.h"
#include "platform/qt/qt_backend.h"
#include "platform/qt/visibility.h"
#include "platform/qt/x11_connection.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QFont>
#include <QMessageBox>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace plat::qt {

namespace {

WindowHandlers handlers{};
bool quitPosted = false;
int quitCode = 0;
std::unique_ptr<MainWindow> window;
MainWindow* windowLeftToTheEnd = nullptr; // see ShutDownOnLostDisplay
bool displayGone = false;                 // no window may be touched any more

// No idle frame while another loop runs in the main loop's place (a menu that
// is open, a modal dialog), or while nobody can see the board.
bool IdleHookAllowed() {
    return !QApplication::activePopupWidget() && !QApplication::activeModalWidget() && window &&
           CanBeSeen(*window->Board());
}

// The idle frame goes to the screen before the loop waits again.
void RunIdleHook() {
    BoardWidget* board = window ? window->Board() : nullptr;
    if (board)
        board->HoldForFlush(true);
    handlers.OnIdle();
    if (board) {
        board->HoldForFlush(false);
        board->Flush();
    }
}

// Qt ends the process with exit() from inside the event loop when the
// connection to the display breaks (the X server died). The game's own
// shutdown still runs, so the records are saved; the window, whose display is
// gone, is left to the process's end instead of being torn down without it.
void ShutDownOnLostDisplay() {
    if (!window)
        return;
    displayGone = true;
    if (!quitPosted && handlers.OnDestroy)
        handlers.OnDestroy();
    windowLeftToTheEnd = window.release();
}

// Qt ends the program with abort(), and a core dump, when the platform
// cannot start: a wrong or empty DISPLAY, a display with no server. The
// player is told so in a line of its own, and the program ends with 1 before
// it has touched any file.
QtMessageHandler qtMessages = nullptr;

void SayNoDisplay() {
    LoadTranslations();
    const QString text =
        QCoreApplication::translate("Display", "画面を開けませんでした（DISPLAY=%1）。"
                                               "ウィンドウを出せる画面の中で起動してください。")
            .arg(QString::fromLocal8Bit(qgetenv("DISPLAY")));
    std::fprintf(stderr, "perunoka: %s\n", text.toLocal8Bit().constData());
}

void WhileStarting(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg) {
        SayNoDisplay();
        std::fflush(nullptr);
        std::_Exit(1);
    }
    if (qtMessages)
        qtMessages(type, context, text);
}

} // namespace

const WindowHandlers& Handlers() {
    return handlers;
}

bool QuitPosted() {
    return quitPosted;
}

// What the whole application keeps to, set once before the window is made.
static void ConfigureApplication() {
    // A native window for the board (the X11 presenter's) makes no native
    // windows of its neighbours, which stay in the top level's backing store.
    QCoreApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
    // Japanese text in menus and panes falls back to the dialog face, so that
    // one Japanese font is loaded rather than two.
    QFont font = QApplication::font();
    if (font.families().size() < 2) {
        font.setFamilies({font.family(), QString::fromStdString(ResolveFace("ＭＳ Ｐゴシック"))});
        QApplication::setFont(font);
    }
}

void OpenMainWindow(const WindowDesc& desc, const WindowHandlers& h) {
    LoadTranslations();
    // No display name: Qt would add it to every other window's title on
    // X11 and Wayland ("オプション — ペルノカ"), where each dialog's caption
    // is its own.
    ConfigureApplication();
    HoldPaintsWhileTheDisplayStalls();
    handlers = h;
    quitPosted = false;
    window = std::make_unique<MainWindow>(desc);
    if (handlers.OnCreate)
        handlers.OnCreate();
    if (quitPosted)
        return; // the creation handler gave up; nothing to show
    window->show();
    WatchVisibility(*window->Board());
}

void EndOtherWindows() {
    EndAllDialogs();
    // Each modal window runs its loop inside the one under it; ended from the
    // top, every loop returns as soon as the one above it has.
    for (int bound = 0; bound < 16; ++bound) {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            break;
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->done(QDialog::Rejected);
        else
            modal->close();
    }
    // The windows of their own the program made hang off the main window.
    for (QWidget* top : QApplication::topLevelWidgets()) {
        QWidget* owner = top->parentWidget();
        while (owner && owner != Window())
            owner = owner->parentWidget();
        if (owner && top->isVisible())
            top->close();
    }
}

void ClearPostedQuit() {
    quitPosted = false;
    quitCode = 0;
}

int RunMainLoop() {
    while (!quitPosted) {
        if (handlers.OnIdle && IdleHookAllowed())
            RunIdleHook();
        if (quitPosted)
            break;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return quitCode;
}

void CloseMainWindow() {
    quitPosted = true; // no OnDestroy for a window the program is throwing away
    window.reset();
    quitPosted = false;
    quitCode = 0;
}

} // namespace plat::qt

namespace plat {

int RunApp(int argc, char** argv, const WindowDesc& desc, const WindowHandlers& h) {
    qt::qtMessages = qInstallMessageHandler(qt::WhileStarting);
    QApplication app(argc, argv);
    qInstallMessageHandler(qt::qtMessages);
    QApplication::setApplicationName("perunoka");
    QApplication::setQuitOnLastWindowClosed(false);
    // Whether this start plays or hands over is the game's to find out, in
    // OnCreate, with the records file's lock; the window is shown only then.
    qt::InstallSignalHandlers();
    std::atexit(qt::ShutDownOnLostDisplay);
    qt::OpenMainWindow(desc, h);
    int code = qt::RunMainLoop();
    qt::quitPosted = true;
    // The game has shut down and saved. Tearing the windows down talks to the
    // display server, and Qt waits for some of its answers without a bound:
    // a server that does not answer now finds the connection closed instead.
    if (!qt::RoundTripToX11Server()) {
        std::fflush(nullptr);
        std::_Exit(code);
    }
    qt::window.reset();
    return code;
}

namespace {

void ShowBox(QMessageBox::Icon icon, const std::string& text) {
    // After a stop signal nobody may be there to answer, and the program must
    // end; with the display gone nothing can be shown.
    if (qt::displayGone || qt::StopSignalArrived())
        return;
    const QString title =
        qt::Window() ? qt::Window()->windowTitle() : QApplication::applicationName();
    QMessageBox box(icon, title, QString::fromStdString(text), QMessageBox::Ok, qt::Window());
    box.setObjectName(QStringLiteral("message"));
    // Paths in it can be selected and copied.
    box.setTextFormat(Qt::PlainText);
    box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    box.exec();
}

} // namespace

void ShowMessage(const std::string& text) {
    ShowBox(QMessageBox::Warning, text);
}

void ShowResult(const std::string& text) {
    ShowBox(QMessageBox::Information, text);
}

void PostQuit(int code) {
    if (!qt::quitPosted)
        qt::quitCode = code;
    qt::quitPosted = true;
    StopAnsweringLaterStarts();
    if (!qt::displayGone)
        qt::EndOtherWindows();
    if (auto* dispatcher = QAbstractEventDispatcher::instance())
        dispatcher->wakeUp();
}

} // namespace plat
