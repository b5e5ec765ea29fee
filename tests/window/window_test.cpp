// SPDX-License-Identifier: GPL-3.0-or-later
// The real window on Qt's offscreen platform: its size, and the mouse as the
// game expects it when a press and its release fall in different places.
#include "app/file_notices.h"
#include "app/game_flow.h"
#include "app/history_window.h"
#include "app/shell.h"
#include "app/status_bar.h"
#include "app/window.h"
#include "flash/flash_dialog.h"
#include "game/board.h"
#include "game/rounds.h"
#include "history/game_summary.h"
#include "history/history_rows.h"
#include "history/training_log.h"
#include "idle/idle_frame.h"
#include "idle/summary_panel.h"
#include "platform/api/background.h"
#include "platform/api/canvas.h"
#include "platform/api/clock.h"
#include "platform/api/dialog.h"
#include "platform/api/main_window.h"
#include "platform/api/timers.h"
#include "platform/qt/display_wait.h"
#include "platform/qt/language.h"
#include "platform/qt/qt_app.h"
#include "platform/qt/qt_backend.h"
#include "platform/qt/x11_connection.h"
#include "records/name_dialog.h"
#include "records/options_dialog.h"
#include "records/settings.h"
#include "resources/dialogs.h"
#include "resources/menu.h"
#include "tests/window/window_support.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QBackingStore>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QClipboard>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsTextItem>
#include <QGroupBox>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QLineSeries>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSet>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QTextBoundaryFinder>
#include <QTextBrowser>
#include <QTextLayout>
#include <QTimer>
#include <QValueAxis>
#include <QWindow>

#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include "resources/art/q_cursor1.xpm"
#include "resources/art/q_cursor2.xpm"
#include "resources/art/q_icon_32.xpm"

#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

void WriteTextFile(const char* name, const char* text) {
    QFile file(QString::fromUtf8(name));
    if (file.open(QIODevice::WriteOnly))
        file.write(text);
}

// The X server the window is on, stopped (SIGSTOP) for as long as this
// lives, unless resumed first; -1 for a pid when there is no local one.
class StoppedServer {
  public:
    StoppedServer() {
        xcb_connection_t* c = plat::qt::X11Connection();
        ucred peer{};
        socklen_t size = sizeof peer;
        if (!c ||
            getsockopt(xcb_get_file_descriptor(c), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 ||
            peer.pid <= 0 || kill(peer.pid, SIGSTOP) != 0)
            return;
        pid_ = peer.pid;
        // Stopped once the kernel says so, not when the signal was sent.
        for (int i = 0; i < 1000 && State() != 'T'; ++i)
            QThread::usleep(1000);
    }
    ~StoppedServer() { Resume(); }
    StoppedServer(const StoppedServer&) = delete;
    StoppedServer& operator=(const StoppedServer&) = delete;
    bool Stopped() { return pid_ > 0 && State() == 'T'; }
    void Resume() {
        if (pid_ > 0)
            kill(pid_, SIGCONT);
        pid_ = -1;
    }

  private:
    char State() const {
        std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
        std::string text((std::istreambuf_iterator<char>(stat)), {});
        const std::size_t close = text.rfind(')');
        return close != std::string::npos && close + 2 < text.size() ? text[close + 2] : '?';
    }
    pid_t pid_ = -1;
};

// A square at the board's top left, in a colour that differs from the last.
// A timer id the game does not use.
constexpr int ScratchTimer = 299;

void DrawChange(int n) {
    plat::SelectObject(
        plat::GetStockObject(n % 2 ? plat::StockBrush::Black : plat::StockBrush::White));
    plat::PatBlt(0, 0, 40, 40);
    plat::InvalidateRect({0, 0, 40, 40});
}

// The title the window manager is given for `widget`'s window, which its
// title bar shows: Qt's own title where there is no X server.
QString ShownTitle(QWidget* widget) {
    xcb_connection_t* c = plat::qt::X11Connection();
    if (!c)
        return widget->windowHandle()->title();
    auto atom = [c](const char* name) {
        xcb_intern_atom_reply_t* reply =
            xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(name)), name), nullptr);
        const xcb_atom_t found = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        free(reply);
        return found;
    };
    xcb_get_property_reply_t* reply =
        xcb_get_property_reply(c,
                               xcb_get_property(c, 0, xcb_window_t(widget->windowHandle()->winId()),
                                                atom("_NET_WM_NAME"), atom("UTF8_STRING"), 0, 1024),
                               nullptr);
    QString title;
    if (reply)
        title = QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(reply)),
                                  xcb_get_property_value_length(reply));
    free(reply);
    return title;
}

// Runs `open`, which opens a modal window, and `inside` on that window once
// it is up; `inside` must close it. Nothing is left to look after `open`.
template <typename Open, typename Inside> void WithModalWindow(Open open, Inside inside) {
    auto look = std::make_shared<std::function<void(int)>>();
    auto opened = std::make_shared<bool>(false);
    // The function holds itself weakly: the pending timer keeps it alive,
    // and nothing is left once the last try has run.
    std::weak_ptr<std::function<void(int)>> self = look;
    *look = [self, opened, inside](int triesLeft) {
        if (*opened)
            return;
        if (QWidget* modal = QApplication::activeModalWidget()) {
            *opened = true;
            inside(modal);
        } else if (triesLeft > 0) {
            if (auto again = self.lock())
                QTimer::singleShot(20, [again, triesLeft] { (*again)(triesLeft - 1); });
        }
    };
    QTimer::singleShot(0, [look] { (*look)(100); });
    open();
    *opened = true;
}

// The lines a label lays its text out in, as Qt breaks them, with whether
// each fits the label's width.
struct LaidOutLine {
    QString text;
    bool fits;
};
QList<LaidOutLine> LaidOutLines(const QLabel* label) {
    QString text = label->text();
    text.replace(u'\n', QChar::LineSeparator);
    QTextLayout layout(text, label->font());
    QTextOption option(Qt::AlignHCenter);
    option.setWrapMode(label->wordWrap() ? QTextOption::WordWrap : QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QList<LaidOutLine> lines;
    const int width = label->contentsRect().width();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        QString shown = text.mid(line.textStart(), line.textLength());
        shown.remove(QChar::LineSeparator);
        lines.append({shown.trimmed(), line.naturalTextWidth() <= width});
    }
    layout.endLayout();
    return lines;
}

QString Joined(const QList<LaidOutLine>& lines) {
    QStringList texts;
    for (const LaidOutLine& line : lines)
        texts << line.text + (line.fits ? "" : " (too wide)");
    return texts.join(u'|');
}

// The rows and columns of `widget` that its dark pixels (text) span, in the
// widget's pixels, leaving out a frame `inset` pixels wide.
QRect InkBounds(QWidget* widget, int inset = 0) {
    const QImage image = widget->grab().toImage();
    const qreal ratio = image.devicePixelRatio();
    QRect ink;
    for (int y = int(inset * ratio); y < image.height() - inset * ratio; ++y)
        for (int x = int(inset * ratio); x < image.width() - inset * ratio; ++x)
            if (qGray(image.pixel(x, y)) < 100)
                ink |= QRect(x, y, 1, 1);
    return QRect(QPoint(int(ink.left() / ratio), int(ink.top() / ratio)),
                 QPoint(int(ink.right() / ratio), int(ink.bottom() / ratio)));
}

// The games played to time a phase leave no history for the tests of 成績,
// and the level as they found it.
void ForgetHistory() {
    currentLevel = 2;
    plat::FinishBackgroundJobs(2000);
    QFile::remove(QStringLiteral("qp_games.csv"));
    QFile::remove(QStringLiteral("qp_rounds.csv"));
}

// Takes the stop signals' bytes, which the event loop would take as a
// request to close the window.
void DrainStopSignals() {
    char bytes[16];
    while (read(plat::qt::StopSignalFd(), bytes, sizeof bytes) > 0) {
    }
}

// Kana, kanji and full-width forms: what an English player could not read.
bool HasJapanese(const QString& text) {
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if ((u >= 0x3000 && u <= 0x30FF) || (u >= 0x4E00 && u <= 0x9FFF) ||
            (u >= 0xFF00 && u <= 0xFFEF))
            return true;
    }
    return false;
}

// The language this run is in, where the run says ("en", "ja"); else empty.
QString ExpectedLanguage() {
    return QString::fromLocal8Bit(qgetenv("PERUNOKA_EXPECT_LANGUAGE"));
}

bool InEnglish() {
    return ExpectedLanguage() == QLatin1String("en");
}

// Every text a widget and its children show: window titles, labels, buttons,
// group boxes and charts with their axes and series.
QStringList TextsOf(QWidget* top) {
    QStringList texts{top->windowTitle()};
    QList<QWidget*> widgets = top->findChildren<QWidget*>();
    for (QWidget* w : widgets) {
        if (auto* label = qobject_cast<QLabel*>(w))
            texts << label->text();
        else if (auto* button = qobject_cast<QAbstractButton*>(w))
            texts << button->text();
        else if (auto* group = qobject_cast<QGroupBox*>(w))
            texts << group->title();
        else if (auto* view = qobject_cast<QChartView*>(w)) {
            texts << view->chart()->title();
            // The chart's title and its units, drawn upright above the plot.
            for (QGraphicsItem* item : view->chart()->childItems())
                if (auto* shown = dynamic_cast<QGraphicsSimpleTextItem*>(item))
                    texts << shown->text();
            for (QAbstractAxis* axis : view->chart()->axes()) {
                texts << axis->titleText();
                if (auto* categories = qobject_cast<QBarCategoryAxis*>(axis))
                    texts << categories->categories();
            }
            for (QAbstractSeries* series : view->chart()->series()) {
                texts << series->name();
                if (auto* bars = qobject_cast<QBarSeries*>(series))
                    for (QBarSet* set : bars->barSets())
                        texts << set->label();
            }
        }
    }
    return texts;
}

// The texts of `texts` an English player could not read, one a line.
QString JapaneseAmong(const QStringList& texts) {
    QStringList japanese;
    for (const QString& text : texts)
        if (HasJapanese(text))
            japanese << text;
    return japanese.join(QLatin1Char('\n'));
}

// The widest summaries a game can leave: five-digit times and gaps, three-
// digit mistakes, each place and each thing known of the best, at the level
// with the longest name in either language.
std::vector<GameSummary> WidestSummaries() {
    std::vector<GameSummary> widest;
    for (int level : {LevelEasy, LevelNormal, LevelHard})
        for (int rank : {10, 0})
            for (int behind : {0, 99999})
                for (int best : {-1, 1, 99999, 99998}) {
                    widest.push_back(
                        {true, 99999, 999, rank, rank ? 0 : behind, level, BestKnown::Known, best});
                }
    for (BestKnown known : {BestKnown::Reading, BestKnown::Unreadable})
        widest.push_back({true, 99999, 999, 10, 0, LevelNormal, known, -1});
    return widest;
}

// What a player does to an edit field: a key for each character typed, with
// the character as its text (as an input method hands one over), a paste
// through the clipboard with the desktop's key, Backspace, or a click that
// puts the cursor before character `at`.
enum class FieldAct { Type, Paste, Backspace, CursorTo };
void ActOn(QLineEdit* edit, FieldAct act, const QString& text, int at) {
    switch (act) {
    case FieldAct::Type: {
        QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, text);
        qsizetype start = 0;
        for (qsizetype end = characters.toNextBoundary(); end > 0;
             end = characters.toNextBoundary()) {
            const QString character = text.mid(start, end - start);
            QTest::sendKeyEvent(QTest::Press, edit, Qt::Key_unknown, character, Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, edit, Qt::Key_unknown, character, Qt::NoModifier);
            start = end;
        }
        break;
    }
    case FieldAct::Paste:
        QApplication::clipboard()->setText(text);
        QTest::keySequence(edit, QKeySequence::Paste);
        break;
    case FieldAct::Backspace:
        QTest::keyClick(edit, Qt::Key_Backspace);
        break;
    case FieldAct::CursorTo:
        edit->setCursorPosition(at);
        break;
    }
}

// Runs `look` on the modal window that `open` brings up, then closes it.
void WithModal(const std::function<void()>& open, const std::function<void(QDialog*)>& look,
               int afterMs = 200) {
    QTimer::singleShot(afterMs, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        look(dialog);
        dialog->reject();
    });
    open();
}

// Opens 成績 from the menu and, once its charts are in, calls `act` with it
// from the window's own loop; returns once the window has closed. Whatever
// `act` leaves open is closed after ten seconds, and the test then fails.
bool WithHistoryWindow(const std::function<void(QDialog&)>& act) {
    bool acted = false, timedOut = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || dialog->objectName() != QLatin1String("chartsWindow"))
            return;
        // The charts are shown by a queued call once they are in the window,
        // and laid out after that: both must have run before anything is
        // measured.
        auto* times = dialog->findChild<QChartView*>("timesChart");
        if (!times || !times->isVisible())
            return;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        poll.stop();
        acted = true;
        act(*dialog);
    });
    poll.start(20);
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&] {
        timedOut = true;
        while (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            modal->done(QDialog::Rejected);
    });
    guard.start(10000);
    plat::qt::Window()->MenuAction(CmdHistory)->trigger();
    return acted && !timedOut;
}

// Calls `act` with the message box over the charts window once it is up.
void WhenFailureShows(const std::function<void(QMessageBox&)>& act) {
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, act] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || box->objectName() != QLatin1String("chartsFailure"))
            return;
        poll->stop();
        poll->deleteLater();
        act(*box);
    });
    poll->start(20);
}

// Finished games at these times, in a fresh games file; no rounds file.
void WriteFinishedGames(const std::vector<std::int64_t>& started) {
    QFile::remove("qp_rounds.csv");
    std::string text = std::string(GamesHeader) + "\r\n";
    int game = 0;
    for (std::int64_t at : started) {
        GameRow row;
        row.started = at;
        row.game = ++game;
        row.level = 1 + game % 3;
        row.finished = true;
        row.seconds = 300 + game % 7 * 20;
        row.roundsOk = 30;
        text += FormatGameRow(row);
    }
    QFile::remove("qp_games.csv");
    WriteTextFile("qp_games.csv", text.c_str());
}

// The local POSIX time of a day and hour.
std::int64_t LocalTime(int year, int month, int day, int hour, int minute = 0) {
    return QDateTime(QDate(year, month, day), QTime(hour, minute)).toSecsSinceEpoch();
}

// The chart's item that shows `text` above the plot, if any.
QGraphicsSimpleTextItem* TextItem(QChart* chart, const QString& text) {
    for (QGraphicsItem* item : chart->childItems())
        if (auto* shown = dynamic_cast<QGraphicsSimpleTextItem*>(item))
            if (shown->text() == text)
                return shown;
    return nullptr;
}

// What a value axis shows as its labels, as Qt Charts draws them with "%d".
QStringList ValueLabels(QValueAxis* axis) {
    QStringList labels;
    if (!axis->labelsVisible())
        return labels;
    if (axis->tickType() == QValueAxis::TicksDynamic) {
        for (double v = axis->tickAnchor(); v <= axis->max() + 1e-9; v += axis->tickInterval())
            if (v >= axis->min() - 1e-9)
                labels << QString::asprintf("%d", int(v));
    } else {
        for (int i = 0; i < axis->tickCount(); ++i)
            labels << QString::asprintf(
                "%d", int(axis->min() + (axis->max() - axis->min()) * i / (axis->tickCount() - 1)));
    }
    return labels;
}

// Why the time axis's labels cannot be read, or an empty string: two the
// same, or too close for their text.
QString TimeAxisFault(QChart* chart, QCategoryAxis* axis) {
    const QStringList labels = axis->categoriesLabels();
    // One label where the plot has room for no more than about three.
    if (labels.size() < (chart->plotArea().width() < 300 ? 1 : 2))
        return QString("%1 labels in %2 px").arg(labels.size()).arg(chart->plotArea().width());
    if (QSet<QString>(labels.begin(), labels.end()).size() != labels.size())
        return "a label twice: " + labels.join(", ");
    const QFontMetricsF metrics(axis->labelsFont());
    const double pxPerMs = chart->plotArea().width() / (axis->max() - axis->min());
    for (int i = 0; i < labels.size(); ++i) {
        const double at = axis->endValue(labels[i]);
        if (at < axis->min() || at > axis->max())
            return labels[i] + " off the axis";
        if (i == 0)
            continue;
        const double gap = (at - axis->endValue(labels[i - 1])) * pxPerMs;
        const double room =
            (metrics.horizontalAdvance(labels[i]) + metrics.horizontalAdvance(labels[i - 1])) / 2;
        if (gap < room)
            return QString("%1 and %2 overlap: %3 px apart").arg(labels[i - 1], labels[i]).arg(gap);
    }
    return QString();
}

// Why the chart's value axes' titles do not stand upright above the plot, or
// an empty string.
QString UprightTitlesFault(QChart* chart) {
    const QRectF plot = chart->mapRectToScene(chart->plotArea());
    for (QAbstractAxis* axis : chart->axes(Qt::Vertical)) {
        if (axis->isTitleVisible())
            return axis->titleText() + " is Qt's title, on its side";
        QGraphicsSimpleTextItem* title = TextItem(chart, axis->titleText());
        if (!title)
            return axis->titleText() + " is not shown";
        const QRectF at = title->sceneBoundingRect();
        if (!title->isVisible() || title->sceneTransform().isRotating() || at.bottom() > plot.top())
            return axis->titleText() + " is not above the plot";
        const bool right = axis->alignment() == Qt::AlignRight;
        if (right ? at.center().x() < plot.center().x() : at.right() > plot.left() + 1)
            return axis->titleText() + " is not over its axis";
        for (QGraphicsItem* other : chart->childItems())
            if (other != title && dynamic_cast<QGraphicsSimpleTextItem*>(other) &&
                other->sceneBoundingRect().intersects(at))
                return axis->titleText() + " runs into another title";
        if (!chart->mapRectToScene(chart->rect()).contains(at))
            return axis->titleText() + " is cut off";
    }
    return QString();
}

// Why the charts' axes cannot be read, or an empty string (see
// historyAxesCanBeRead).
QString AxesFault(QDialog& dialog, bool hours) {
    QChart* times = dialog.findChild<QChartView*>("timesChart")->chart();
    auto* axis = qobject_cast<QCategoryAxis*>(times->axes(Qt::Horizontal).value(0));
    if (!axis)
        return "no time axis";
    QString fault = TimeAxisFault(times, axis);
    if (!fault.isEmpty())
        return fault;
    const QRegularExpression hour(QStringLiteral("^\\d{1,2}:00$"));
    for (const QString& label : axis->categoriesLabels())
        if (hour.match(label).hasMatch() != hours)
            return label + (hours ? " is not an hour" : " is an hour");
    if (axis->isTitleVisible() != hours)
        return "the time axis's title: " + axis->titleText();
    if (hours && !QRegularExpression(QStringLiteral("^\\d{4}/\\d\\d/\\d\\d$"))
                      .match(axis->titleText())
                      .hasMatch())
        return "the day is not the title: " + axis->titleText();
    // Qt Charts cuts a label short that has less room than it needs.
    for (QGraphicsItem* item : times->scene()->items())
        if (auto* text = dynamic_cast<QGraphicsTextItem*>(item))
            if (text->isVisible() && !times->legend()->isAncestorOf(text) &&
                (text->toPlainText().endsWith("...") ||
                 text->toPlainText().endsWith(QChar(0x2026))))
                return QString("cut short: %1 (plot %2 px wide, labels %3)")
                    .arg(text->toPlainText())
                    .arg(times->plotArea().width())
                    .arg(axis->categoriesLabels().join(", "));
    for (QChartView* view : dialog.findChildren<QChartView*>()) {
        fault = UprightTitlesFault(view->chart());
        if (!fault.isEmpty())
            return view->objectName() + ": " + fault;
        for (QAbstractAxis* vertical : view->chart()->axes(Qt::Vertical)) {
            auto* values = qobject_cast<QValueAxis*>(vertical);
            const QStringList labels = values ? ValueLabels(values) : QStringList();
            if (QSet<QString>(labels.begin(), labels.end()).size() != labels.size())
                return view->objectName() + ": labels " + labels.join(", ");
            if (values && vertical->alignment() == Qt::AlignRight && !labels.isEmpty())
                return view->objectName() + ": labels without a line: " + labels.join(", ");
        }
    }
    return QString();
}

// Without a file manager: no xdg-open, no browser, no desktop of its own.
class NoFileManager {
  public:
    NoFileManager() : emptyPath_(QDir::temp().filePath("perunoka-no-bin")) {
        QDir().mkpath(emptyPath_);
        for (const char* name : {"PATH", "BROWSER", "XDG_CURRENT_DESKTOP", "DESKTOP_SESSION",
                                 "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID"}) {
            if (const char* value = std::getenv(name))
                saved_.push_back({name, value});
            unsetenv(name);
        }
        setenv("PATH", emptyPath_.toLocal8Bit().constData(), 1);
    }
    ~NoFileManager() {
        unsetenv("PATH");
        for (const auto& [name, value] : saved_)
            setenv(name.c_str(), value.c_str(), 1);
    }
    NoFileManager(const NoFileManager&) = delete;
    NoFileManager& operator=(const NoFileManager&) = delete;

  private:
    QString emptyPath_;
    std::vector<std::pair<std::string, std::string>> saved_;
};

} // namespace

class WindowTest : public QObject {
    Q_OBJECT

  private:
    QMainWindow* Main() { return MainWindowWidget(); }
    QWidget* Board() { return BoardWidget(); }
    int Paw() { return Board()->property("pawCursor").toInt(); }

    // What the screen shows of `widget` (the board unless said otherwise).
    QImage ScreenPixels(QWidget* widget = nullptr) {
        if (!widget)
            widget = Board();
        QImage shown;
        // The offscreen platform's screen is the window's backing image.
        if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
            auto* image = static_cast<QImage*>(Main()->backingStore()->paintDevice());
            const int s = int(image->devicePixelRatio());
            const QPoint at = widget->mapTo(Main(), QPoint(0, 0)) * s;
            shown = image->copy(QRect(at, widget->size() * s));
        } else {
            const QPoint at = widget->mapToGlobal(QPoint(0, 0));
            shown = widget->screen()
                        ->grabWindow(0, at.x(), at.y(), widget->width(), widget->height())
                        .toImage();
        }
        shown = shown.convertToFormat(QImage::Format_RGB32);
        shown.setDevicePixelRatio(1);
        return shown;
    }
    static QImage CanvasPixels() {
        QImage image = plat::CanvasImage()->convertToFormat(QImage::Format_RGB32);
        image.setDevicePixelRatio(1);
        return image;
    }
    bool ScreenMatchesCanvas() { return ScreenPixels() == CanvasPixels(); }
    // The screen shows `widget` as it paints itself now.
    bool ScreenShowsAsPainted(QWidget* widget) {
        QImage painted = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
        painted.setDevicePixelRatio(1);
        return ScreenPixels(widget) == painted;
    }

  private slots:
    void initTestCase() {
        QVERIFY(EnterEmptyFolder("perunoka-window"));
        plat::qt::OpenMainWindow(MainWindowDesc(), MainWindowHandlers());
        QVERIFY(QTest::qWaitForWindowExposed(Main()));
    }

    void clientAreaIsBoardAndStatusBar() {
        QWidget* client = Main()->centralWidget();
        QCOMPARE(client->size(), QSize(639, 499));
        QCOMPARE(Board()->size(), QSize(639, 479));
        QCOMPARE(Main()->windowTitle(), QString::fromUtf8("ペルノカ"));
        QVERIFY(!(Main()->windowFlags() & Qt::WindowMaximizeButtonHint));
        QCOMPARE(Main()->minimumSize(), Main()->maximumSize());
    }

    // The board is drawn at the screen's own resolution.
    void canvasFollowsTheScreenScale() {
        QCOMPARE(plat::CanvasScale(), int(std::ceil(Board()->devicePixelRatioF() - 0.01)));
        QCOMPARE(Main()->centralWidget()->size(), QSize(639, 499));
    }

    void releaseOutsideTheBoardLeavesTheButtonDown() {
        QWidget* board = Board();
        QTest::mousePress(board, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
        QVERIFY(buttonDown);
        // Released over the status bar: Qt delivers it to the board, which must
        // not hand it to the game.
        QTest::mouseRelease(board, Qt::LeftButton, Qt::NoModifier, QPoint(100, 490));
        QVERIFY(buttonDown);
        QTest::mouseMove(board, QPoint(200, 200));
        QCOMPARE(Paw(), 1);
        QTest::mouseClick(board, Qt::LeftButton, Qt::NoModifier, QPoint(210, 210));
        QVERIFY(!buttonDown);
        QCOMPARE(Paw(), 0);
    }

    // The paw is as large on the screen as the window's other parts: at
    // 200 % it is the 32-pixel artwork doubled, and its hot spot, between
    // the toes and the pad, is where the artwork's is. On X11 it is read back
    // from the server, as the pointer shows it over the board.
    void pawCursorScalesWithTheScreen() {
        const qreal ratio = Board()->devicePixelRatioF();
        const int size = int(std::lround(32 * ratio));
        const QPoint wantedHot(int(std::lround(15 * ratio)), int(std::lround(13 * ratio)));
        const struct {
            plat::CursorId paw;
            const char* const* art;
        } paws[] = {{plat::CursorId::PawDown, Q_Cursor2}, {plat::CursorId::PawUp, Q_Cursor1}};
        for (const auto& p : paws) {
            plat::SetCursor(p.paw);
            QImage shown;
            QPoint hot;
            // The server's own cursor where it can tell it (XFixes), else Qt's.
            xcb_connection_t* c = plat::qt::X11Connection();
            const xcb_query_extension_reply_t* xfixes =
                c ? xcb_get_extension_data(c, &xcb_xfixes_id) : nullptr;
            if (xfixes && xfixes->present) {
                // Qt gives the window the board's cursor once it has seen
                // the pointer come onto the board.
                QCursor::setPos(Board()->mapToGlobal(QPoint(300, 200)));
                free(xcb_xfixes_query_version_reply(c, xcb_xfixes_query_version(c, 4, 0), nullptr));
                QElapsedTimer waited;
                waited.start();
                do {
                    QTest::qWait(20);
                    xcb_xfixes_get_cursor_image_reply_t* image = xcb_xfixes_get_cursor_image_reply(
                        c, xcb_xfixes_get_cursor_image(c), nullptr);
                    QVERIFY(image);
                    shown = QImage(reinterpret_cast<const uchar*>(
                                       xcb_xfixes_get_cursor_image_cursor_image(image)),
                                   image->width, image->height, QImage::Format_ARGB32_Premultiplied)
                                .copy();
                    hot = QPoint(image->xhot, image->yhot);
                    free(image);
                } while ((shown.size() != QSize(size, size) || hot != wantedHot) &&
                         waited.elapsed() < 2000);
            } else {
                const QCursor cursor = Board()->cursor();
                QCOMPARE(cursor.pixmap().devicePixelRatio(), ratio);
                shown = cursor.pixmap().toImage();
                hot = cursor.hotSpot() * ratio;
            }
            QCOMPARE(shown.size(), QSize(size, size));
            QCOMPARE(hot, wantedHot);
            // Pixel for pixel the artwork's, at a whole ratio.
            if (ratio != std::round(ratio))
                continue;
            const QImage art = QPixmap(p.art).toImage();
            for (int y = 0; y < size; ++y)
                for (int x = 0; x < size; ++x) {
                    const QRgb want = art.pixel(int(x / ratio), int(y / ratio));
                    const QRgb got = shown.pixel(x, y);
                    if (qAlpha(want) != qAlpha(got) || (qAlpha(want) && qGray(want) != qGray(got)))
                        QFAIL(qPrintable(QString("cursor pixel (%1, %2)").arg(x).arg(y)));
                }
        }
    }

    void rightButtonIsSwallowed() {
        QTest::mousePress(Board(), Qt::RightButton, Qt::NoModifier, QPoint(100, 100));
        QVERIFY(!buttonDown);
        QTest::mouseRelease(Board(), Qt::RightButton, Qt::NoModifier, QPoint(100, 100));
    }

    // What the screen shows of the board is the Canvas, pixel for pixel: after
    // idle frames drawn from the main loop, and after the window was hidden and
    // shown again, when the board is asked for anew.
    void screenShowsTheCanvas() {
        auto runIdleFrames = [] {
            QTimer::singleShot(300, [] { plat::PostQuit(0); });
            plat::qt::RunMainLoop();
            plat::qt::ClearPostedQuit();
        };
        const int before = spinAngle;
        runIdleFrames();
        QVERIFY(spinAngle != before);
        QCOMPARE(ScreenPixels().size(), CanvasPixels().size());
        QVERIFY(ScreenMatchesCanvas());

        Main()->hide();
        Main()->show();
        QVERIFY(QTest::qWaitForWindowExposed(Main()));
        QTRY_VERIFY(ScreenMatchesCanvas());
    }

    // A paint that goes elsewhere than the screen (grab() renders the board
    // into an image) gives the Canvas too, whichever way the board reaches
    // the screen.
    void grabGivesTheCanvas() {
        QTimer::singleShot(200, [] { plat::PostQuit(0); });
        plat::qt::RunMainLoop();
        plat::qt::ClearPostedQuit();
        QImage grabbed = Board()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        grabbed.setDevicePixelRatio(1);
        QImage canvas = plat::CanvasImage()->convertToFormat(QImage::Format_RGB32);
        canvas.setDevicePixelRatio(1);
        QCOMPARE(grabbed.size(), canvas.size());
        QVERIFY(grabbed == canvas);
    }

    // Nobody sees idle frames while the window is minimised, hidden or, on
    // X11, wholly covered: none are drawn, and the animation goes on from
    // where it stopped once the board shows again.
    void idleFramesStopWhileNobodyCanSeeTheBoard() {
        auto runFor = [](int ms) {
            QTimer::singleShot(ms, [] { plat::PostQuit(0); });
            plat::qt::RunMainLoop();
            plat::qt::ClearPostedQuit();
        };
        auto expectStill = [&](const char* how) {
            const int before = spinAngle;
            runFor(300);
            if (spinAngle != before)
                QFAIL(how);
        };
        auto expectMoving = [&] {
            const int before = spinAngle;
            runFor(300);
            QVERIFY(spinAngle != before);
        };
        Main()->showMinimized();
        expectStill("frames drawn while minimised");
        Main()->showNormal();
        QVERIFY(QTest::qWaitForWindowExposed(Main()));
        expectMoving();

        Main()->hide();
        expectStill("frames drawn while hidden");
        Main()->show();
        QVERIFY(QTest::qWaitForWindowExposed(Main()));
        expectMoving();

        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            return;
        QWidget cover(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::BypassWindowManagerHint);
        cover.setGeometry(Main()->frameGeometry().adjusted(-10, -10, 10, 10));
        cover.show();
        QVERIFY(QTest::qWaitForWindowExposed(&cover));
        QTest::qWait(100); // the server's word that the board is covered
        expectStill("frames drawn while covered");
        cover.hide();
        QTest::qWait(100);
        expectMoving();
    }

    // Which way the board reaches the screen, where the run says what to expect.
    void presenterIsTheOneTheDisplayAllows() {
        const QByteArray expected = qgetenv("PERUNOKA_EXPECT_PRESENTER");
        if (expected.isEmpty())
            QSKIP("this run does not say which presenter to expect");
        QCOMPARE(QByteArray(plat::qt::Window()->Board()->PresenterName()), expected);
    }

    // Whichever way the board reaches the screen, its repaint is a present:
    // timed, and confirmed by the display where it can be.
    void everyPresenterTimesTheBoardsRepaint() {
        DrawChange(0);
        plat::ShowBoardNow();
        const std::uint32_t first = plat::LastPresentTick();
        QTest::qWait(30);
        DrawChange(1);
        plat::ShowBoardNow();
        QVERIFY(plat::LastPresentConfirmed());
        QVERIFY2(
            plat::LastPresentTick() - first >= 30,
            qPrintable(QString("presents at %1 and %2").arg(first).arg(plat::LastPresentTick())));
    }

    // SetTimer shows the board before it arms the timer: what was drawn just
    // before it is presented by the call itself, not at the loop's next turn.
    void setTimerShowsTheBoardBeforeItArms() {
        plat::ShowBoardNow();
        QTest::qWait(20);
        const std::uint32_t before = plat::TickCount();
        DrawChange(5);
        plat::SetTimer(ScratchTimer, 60000);
        const std::uint32_t presented = plat::LastPresentTick();
        plat::KillTimer(ScratchTimer);
        QVERIFY2(
            std::int32_t(presented - before) >= 0,
            qPrintable(
                QString("last present at %1, the call began at %2").arg(presented).arg(before)));
    }

    // A display server that stops answering costs one bounded wait: the
    // present counts as shown, unconfirmed, and later ones are not waited
    // for while the server stays stopped. Once it goes on, presents are
    // confirmed again and the screen shows the Canvas, what was held back
    // included.
    void aStoppedDisplayCostsOneBoundedWaitAndComesBack() {
        if (!plat::qt::X11Connection())
            QSKIP("needs an X server");
        QWidget* status = plat::qt::Window()->Status();
        plat::SetStatusText(2, "-");
        QTest::qWait(100);
        const QImage statusBefore = ScreenPixels(status);
        StoppedServer server;
        QVERIFY(server.Stopped());
        constexpr int presents = 8;
        int confirmed = 0;
        const std::uint32_t start = plat::TickCount();
        for (int n = 0; n < presents; ++n) {
            DrawChange(n);
            plat::SetStatusText(2, std::to_string(n)); // Qt's backing store too
            plat::ShowBoardNow();
            confirmed += plat::LastPresentConfirmed();
        }
        const std::uint32_t took = plat::TickCount() - start;
        QCOMPARE(confirmed, 0);
        QVERIFY2(took < std::uint32_t(presents * plat::qt::DisplayWaitMs),
                 qPrintable(QString("%1 presents took %2 ms").arg(presents).arg(took)));
        QVERIFY(plat::qt::DisplayStalled());
        // The event loop goes on: the status bar's update is held, not
        // painted into a backing store that would wait for the server.
        QTest::qWait(200);
        QVERIFY(server.Stopped());

        server.Resume();
        QTRY_VERIFY(!plat::qt::DisplayStalled());
        DrawChange(presents);
        plat::ShowBoardNow();
        QVERIFY(plat::LastPresentConfirmed());
        QTRY_VERIFY(ScreenMatchesCanvas());
        QTRY_VERIFY(ScreenPixels(status) != statusBefore);
        // A 16-bit screen shows the status bar's shades a little otherwise.
        if (status->screen()->depth() >= 24)
            QTRY_VERIFY(ScreenShowsAsPainted(status));
    }

    // Whether the board's presents go out on the screen's frames, where the
    // run says what to expect: on X11 where the server has Present.
    void framesAreCountedWhereTheDisplayHasThem() {
        const QByteArray expected = qgetenv("PERUNOKA_EXPECT_FRAMES");
        if (expected.isEmpty())
            QSKIP("this run does not say whether frames are counted");
        QCOMPARE(QByteArray(plat::qt::Window()->Board()->FrameSource()), expected);
        QCOMPARE(plat::qt::Window()->Board()->CountsFrames(), expected != "none");
    }

    // A showing phase on a display that counts frames: the numbers are shown
    // at a blank, the cover at the blank the whole number of frames nearest
    // the display time later; the history's shown time is the server's time
    // between the two. A loaded machine may hold the loop up past a cover's
    // blank: such a phase must then be counted as missed, with the frames
    // really shown, and the phase is played again. Elsewhere the phase is
    // timed as before, and its frames are not counted.
    void aShowingPhaseLastsWholeFrames() {
        plat::qt::BoardWidget* board = plat::qt::Window()->Board();
        const int missedBefore = board->MissedFrames();
        int missedSeen = 0;
        if (board->CountsFrames())
            QTRY_VERIFY_WITH_TIMEOUT(board->FramePeriodSettled(), 5000);
        for (int level : {3, 1}) {
            bool onTime = false;
            for (int attempt = 0; attempt < 5 && !onTime; ++attempt) {
                currentLevel = level;
                EnterGame();
                const plat::ShownFrame numbers = plat::LastShownFrame();
                const std::uint32_t shownAt = plat::LastPresentTick();
                // The period the phase was aimed by.
                const double period = board->FramePeriodUs(false);
                QVERIFY(RunLoopUntil([] { return gameState == GameState::Masked; }));
                const plat::ShownFrame cover = plat::LastShownFrame();
                const int shownMs = RoundShownMs();
                const int shownFrames = RoundShownFrames();
                ReturnToIdle();
                ForgetHistory();
                if (!board->CountsFrames()) {
                    QVERIFY(!numbers.counted && !cover.counted);
                    QVERIFY(shownMs >= displayMs);
                    QCOMPARE(shownFrames, UnknownShownFrames);
                    onTime = true;
                    continue;
                }
                QVERIFY(numbers.counted && cover.counted);
                QCOMPARE(shownAt, std::uint32_t(numbers.microseconds / 1000));
                const auto frames = std::uint64_t(std::lround(displayMs * 1000.0 / period));
                const double shownUs = double(cover.microseconds - numbers.microseconds);
                QCOMPARE(shownMs, int(std::lround(shownUs / 1000)));
                QCOMPARE(shownFrames, int(cover.frame - numbers.frame));
                if (cover.missed) {
                    QVERIFY(cover.frame - numbers.frame > frames);
                    ++missedSeen;
                    continue;
                }
                onTime = true;
                QCOMPARE(cover.frame - numbers.frame, frames);
                // Xvfb's blanks come from a timer of whole milliseconds, and
                // a loaded machine delays some of them.
                const double slack = std::max(2500.0, 0.02 * double(frames) * period);
                QVERIFY2(std::abs(shownUs - double(frames) * period) < slack,
                         qPrintable(QString("%1 frames of %2 us shown for %3 us")
                                        .arg(frames)
                                        .arg(period)
                                        .arg(shownUs)));
            }
            QVERIFY2(onTime, "every phase missed its cover's blank");
        }
        QCOMPARE(board->MissedFrames(), missedBefore + missedSeen);
    }

    // A phase's handler that runs after the blank its cover was aimed at (the
    // loop was held up) shows the cover at the next blank, and the frame is
    // counted as missed, not hidden: the phase lasted a frame more.
    void aMissedFrameIsCountedAsMissed() {
        plat::qt::BoardWidget* board = plat::qt::Window()->Board();
        if (!board->CountsFrames())
            QSKIP("the display counts no frames");
        const int missedBefore = board->MissedFrames();
        currentLevel = 3;
        EnterGame();
        const plat::ShownFrame numbers = plat::LastShownFrame();
        const double period = board->FramePeriodUs(true);
        const auto frames = std::uint64_t(std::lround(displayMs * 1000.0 / period));
        // Held up past the cover's blank and a frame more.
        std::this_thread::sleep_for(
            std::chrono::microseconds(std::int64_t(double(frames + 1) * period)));
        QVERIFY(RunLoopUntil([] { return gameState == GameState::Masked; }));
        const plat::ShownFrame cover = plat::LastShownFrame();
        ReturnToIdle();
        ForgetHistory();
        QVERIFY(cover.counted);
        QVERIFY(cover.missed);
        QVERIFY(cover.frame - numbers.frame > frames);
        QCOMPARE(board->MissedFrames(), missedBefore + 1);
    }

    // A release while the numbers show covers them at the next blank.
    void anEarlyReleaseCoversAtTheNextBlank() {
        plat::qt::BoardWidget* board = plat::qt::Window()->Board();
        if (!board->CountsFrames())
            QSKIP("the display counts no frames");
        currentLevel = 1;
        EnterGame();
        const plat::ShownFrame numbers = plat::LastShownFrame();
        QTest::qWait(100);
        QCOMPARE(gameState, GameState::Showing);
        const std::uint32_t released = plat::TickCount();
        QTest::mouseClick(Board(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        const plat::ShownFrame cover = plat::LastShownFrame();
        const std::uint32_t shown = plat::LastPresentTick();
        ReturnToIdle();
        ForgetHistory();
        QVERIFY(cover.counted);
        // At a blank soon after the release, long before the one the display
        // time ends at: "soon" leaves room for a loaded machine.
        const double period = board->FramePeriodUs(true);
        const auto frames = std::uint64_t(std::lround(displayMs * 1000.0 / period));
        QVERIFY(cover.frame - numbers.frame < frames / 2);
        QVERIFY2(std::int32_t(shown - released) >= -1 &&
                     double(std::int32_t(shown - released)) <= period / 1000 + 100,
                 qPrintable(QString("released at %1, covered at %2").arg(released).arg(shown)));
    }

    // A server stopped under a frame timer costs one bounded wait too: the
    // frame goes unconfirmed, uncounted, and the time runs on the clock.
    void aStoppedDisplayLeavesAFrameTimerOnTheClock() {
        if (!plat::qt::X11Connection())
            QSKIP("needs an X server");
        StoppedServer server;
        QVERIFY(server.Stopped());
        DrawChange(11);
        const std::uint32_t start = plat::TickCount();
        plat::SetFrameTimer(ScratchTimer, 1000);
        const std::uint32_t took = plat::TickCount() - start;
        plat::KillTimer(ScratchTimer);
        QVERIFY(!plat::LastPresentConfirmed());
        QVERIFY(!plat::LastShownFrame().counted);
        QVERIFY2(took < std::uint32_t(2 * plat::qt::DisplayWaitMs),
                 qPrintable(QString("SetFrameTimer took %1 ms").arg(took)));
        server.Resume();
        QTRY_VERIFY(!plat::qt::DisplayStalled());
        DrawChange(12);
        plat::ShowBoardNow();
        QVERIFY(plat::LastPresentConfirmed());
        QTRY_VERIFY(ScreenMatchesCanvas());
    }

    // A stop signal that comes while the game waits for a stopped server ends
    // the wait at once, so that the event loop acts on it next.
    void aStopSignalEndsAWaitForTheDisplayAtOnce() {
        if (!plat::qt::X11Connection())
            QSKIP("needs an X server");
        plat::qt::InstallSignalHandlers();
        StoppedServer server;
        QVERIFY(server.Stopped());
        std::thread signaller([] {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            kill(getpid(), SIGTERM);
        });
        const std::uint32_t start = plat::TickCount();
        const bool answered = plat::qt::RoundTripToX11Server(plat::qt::DeadlineFromNow(60000));
        const std::uint32_t took = plat::TickCount() - start;
        signaller.join();
        DrainStopSignals();
        QVERIFY(!answered);
        QVERIFY2(took < 30000, qPrintable(QString("the wait took %1 ms").arg(took)));
        server.Resume();
        QTRY_VERIFY(!plat::qt::DisplayStalled());
        QVERIFY(plat::qt::RoundTripToX11Server());
    }

    // Every text a pane can hold shows whole inside the pane, in the language
    // the run is in.
    void statusTextsFitTheirPanes() {
        plat::qt::StatusBarWidget* status = plat::qt::Window()->Status();
        const QFontMetrics metrics(status->font());
        const struct {
            int pane;
            std::string text;
        } widest[] = {
            {0, ProgressText(10, 0)},
            {0, ProgressText(9, 2)},
            {1, CountdownText(36000, 36000)},
            {1, CountdownText(35900, 36000)},
            {1, CountdownText(-1000, 36000)},
            {1, CountdownText(-10000, 18000)},
            {2, ElapsedText(9999)},
            {3, DifficultyText(LevelEasy)},
            {3, DifficultyText(LevelNormal)},
            {3, DifficultyText(LevelHard)},
            {0, StartHintText()},
        };
        for (const auto& w : widest) {
            const QString text = QString::fromStdString(w.text);
            const int room = status->TextArea(w.pane).width();
            if (metrics.horizontalAdvance(text) > room)
                QFAIL(qPrintable(QString("pane %1: \"%2\" takes %3 pixels of %4")
                                     .arg(w.pane)
                                     .arg(text)
                                     .arg(metrics.horizontalAdvance(text))
                                     .arg(room)));
            QVERIFY(metrics.height() <= status->TextArea(w.pane).height());
        }
        // The texts are the ones of today in Japanese; the hint names the
        // menu as the menu bar shows it, in either language.
        if (!InEnglish()) {
            QCOMPARE(CountdownText(35900, 36000), std::string("のこり : 359 / 360"));
            QCOMPARE(ElapsedText(9999), std::string("経過時間 : 9999"));
        }
        QAction* start = plat::qt::Window()->MenuAction(CmdStart);
        QString menuPath;
        for (QAction* menu : Main()->menuBar()->actions())
            if (menu->menu()->actions().contains(start))
                menuPath = menu->text() + QString::fromUtf8(" → ") + start->text();
        menuPath.remove(QRegularExpression(QStringLiteral("\\(&.\\)|&")));
        QVERIFY2(QString::fromStdString(StartHintText()).contains(menuPath),
                 qPrintable(QString::fromStdString(StartHintText()) + " / " + menuPath));
    }

    // Every text of the dialogs shows whole inside its control, in the
    // language the run is in.
    void dialogTextsFitTheirControls() {
        QStringList overflowing;
        const auto look = [&](QDialog* dialog) {
            for (QWidget* w : dialog->findChildren<QWidget*>()) {
                const QString name = w->objectName();
                if (auto* label = qobject_cast<QLabel*>(w)) {
                    const int height = label->wordWrap() ? label->heightForWidth(label->width())
                                                         : label->sizeHint().height();
                    if (height > label->height() ||
                        (!label->wordWrap() && label->sizeHint().width() > label->width()))
                        overflowing << name + ": " + label->text();
                    // One word wider than the label would be cut (Japanese
                    // wraps between any two characters).
                    for (const QString& word : label->text().split(QLatin1Char(' ')))
                        if (!HasJapanese(word) &&
                            label->fontMetrics().horizontalAdvance(word) > label->width())
                            overflowing << name + ": " + word;
                } else if (qobject_cast<QRadioButton*>(w) || qobject_cast<QCheckBox*>(w)) {
                    auto* choice = static_cast<QAbstractButton*>(w);
                    if (choice->sizeHint().width() > choice->width())
                        overflowing << name + ": " + choice->text();
                } else if (auto* number = qobject_cast<QSpinBox*>(w)) {
                    if (number->sizeHint().width() > number->width())
                        overflowing << name + ": " + number->text();
                } else if (auto* button = qobject_cast<QPushButton*>(w)) {
                    QString text = button->text();
                    text.remove(QLatin1Char('&'));
                    if (button->fontMetrics().horizontalAdvance(text) > button->width() - 4)
                        overflowing << name + ": " + text;
                } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
                    if (group->fontMetrics().horizontalAdvance(group->title()) >
                        group->width() - 12)
                        overflowing << name + ": " + group->title();
                }
            }
        };
        WithModal([] { plat::qt::Window()->MenuAction(CmdOptions)->trigger(); }, look);
        WithModal([] { NameEntryDialog(); }, look);
        WithModal([] { FlashDialog(); }, look);
        QVERIFY2(overflowing.isEmpty(), qPrintable(overflowing.join(QLatin1Char('\n'))));
    }

    // The window, its menu, the dialogs, the status bar, 成績, About and the
    // help speak the run's language: in English no Japanese text is left.
    void speaksThePlayersLanguage() {
        if (ExpectedLanguage().isEmpty())
            QSKIP("this run does not say which language to expect");
        plat::qt::ClearPostedQuit();
        const bool english = InEnglish();
        QCOMPARE(plat::qt::TranslationName(), english ? QString("en") : QString());
        auto expect = [english](const char* en, const char* ja) {
            return QString::fromUtf8(english ? en : ja);
        };
        QCOMPARE(Main()->windowTitle(), expect("Perunoka", "ペルノカ"));
        QAction* options = plat::qt::Window()->MenuAction(CmdOptions);
        QCOMPARE(options->text(), expect("&Options", "オプション(&O)"));
        UpdateDifficultyPane();
        QCOMPARE(plat::qt::Window()->Status()->Text(3), expect("Level: Normal", "難易度 : 普通"));

        QStringList texts;
        for (QAction* menu : Main()->menuBar()->actions()) {
            texts << menu->text();
            for (QAction* item : menu->menu()->actions())
                texts << item->text();
        }
        QString caption, historyTitle;
        WithModal([options] { options->trigger(); },
                  [&](QDialog* dialog) {
                      caption = dialog->windowTitle();
                      texts << TextsOf(dialog);
                  });
        QCOMPARE(caption, expect("Options", "オプション"));
        WithModal([] { NameEntryDialog(); }, [&](QDialog* dialog) { texts << TextsOf(dialog); });
        WithModal([] { FlashDialog(); }, [&](QDialog* dialog) { texts << TextsOf(dialog); });
        WithModal([] { plat::qt::Window()->MenuAction(CmdAbout)->trigger(); },
                  [&](QDialog* dialog) { texts << TextsOf(dialog); });
        // 成績 over a history with a line it cannot read and a folder in the
        // rounds' place, so that every figure and a note show.
        WriteTextFile("qp_games.csv", "started,game,level,finished,seconds,rounds_ok,"
                                      "rounds_wrong,rank\r\n"
                                      "2026-12-01T20:00:00+09:00,1,1,1,420,30,2,5\r\n"
                                      "not a row\r\n");
        QFile::remove("qp_rounds.csv");
        QVERIFY(QDir().mkdir("qp_rounds.csv"));
        WithModal([] { plat::qt::Window()->MenuAction(CmdHistory)->trigger(); },
                  [&](QDialog* dialog) {
                      historyTitle = dialog->windowTitle();
                      texts << TextsOf(dialog);
                  },
                  400);
        QFile::remove("qp_games.csv");
        QDir().rmdir("qp_rounds.csv");
        QCOMPARE(historyTitle, expect("Training History", "成績"));
        texts << QString::fromStdString(HistoryWindowFrame().saveCaption);
        texts << QString::fromStdString(HistoryWindowFrame().loadingText);
        if (english)
            QVERIFY2(JapaneseAmong(texts).isEmpty(), qPrintable(JapaneseAmong(texts)));
    }

    // The help opens in the player's language: in English the English file
    // beside the Japanese one, with no Japanese in it.
    void helpSpeaksThePlayersLanguage() {
        if (!InEnglish())
            QSKIP("the Japanese help is checked by helpViewerShowsTheFileOrSaysItIsMissing");
        QFile::remove("Qp_help.hlp");
        QFile::remove("Qp_help_en.hlp");
        QVERIFY(QFile::copy(PERUNOKA_SOURCE_DIR "/resources/help/Qp_help.hlp", "Qp_help.hlp"));
        plat::OpenHelp("Qp_help_missing.hlp");
        auto* viewer = Main()->findChild<QTextBrowser*>();
        QVERIFY(viewer);
        QVERIFY(viewer->toPlainText().contains("not found"));
        QVERIFY(
            QFile::copy(PERUNOKA_SOURCE_DIR "/resources/help/Qp_help_en.hlp", "Qp_help_en.hlp"));
        plat::OpenHelp("Qp_help.hlp");
        QVERIFY(viewer->toPlainText().contains("How to play"));
        QCOMPARE(viewer->windowTitle(), QString("Perunoka Help"));
        QVERIFY2(!HasJapanese(viewer->toPlainText()), qPrintable(viewer->toPlainText()));
        viewer->close();
    }

    // Qt's own strings (standard buttons, the file dialog) speak the game's
    // language: Japanese in Japanese, Qt's own English in English.
    void qtsOwnStringsSpeakTheGamesLanguage() {
        if (ExpectedLanguage().isEmpty())
            QSKIP("this run does not say which language to expect");
        if (!InEnglish() &&
            !QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + "/qtbase_ja.qm"))
            QSKIP("Qt's Japanese translation is not installed (qt6-translations-l10n)");
        QDialogButtonBox buttons(QDialogButtonBox::Cancel);
        QString cancel = buttons.button(QDialogButtonBox::Cancel)->text();
        cancel.remove(QLatin1Char('&'));
        QFileDialog files(nullptr, QString(), QString(), QString());
        files.setOption(QFileDialog::DontUseNativeDialog);
        auto* fileName = files.findChild<QLabel*>("fileNameLabel");
        QVERIFY(fileName);
        if (InEnglish()) {
            QCOMPARE(cancel, QString("Cancel"));
            QVERIFY2(!HasJapanese(fileName->text()), qPrintable(fileName->text()));
        } else {
            QVERIFY2(cancel != QString("Cancel") && HasJapanese(cancel), qPrintable(cancel));
            QVERIFY2(HasJapanese(fileName->text()), qPrintable(fileName->text()));
        }
    }

    // What the player is told of files that cannot be kept shows whole in its
    // box, in the run's language: every line as Qt breaks it fits the label,
    // and in English no Japanese is left. The system's reason is Qt's
    // translation where Qt has one.
    void fileNoticesFitTheirBox() {
        const std::string folder = QDir::currentPath().toStdString();
        const std::string file = folder + "/qp_data.dat";
        RecordsSave beside;
        beside.kind = RecordsSave::Beside;
        beside.file = file;
        beside.place = file + ".conflict-Ab12Cd";
        beside.error = ENOSPC;
        RecordsSave lost;
        lost.kind = RecordsSave::Lost;
        lost.file = file;
        lost.error = lost.besideError = ENOENT;
        RecordsSave moved;
        moved.kind = RecordsSave::Moved;
        moved.place = folder + "/elsewhere/records.bin";
        const std::vector<UnwrittenFile> unwritten = {
            {RoundsFileName, folder + "/qp_rounds.csv", {FileTrouble::WriteFailed, ENOSPC}},
            {GamesFileName, folder + "/qp_games.csv", {FileTrouble::NotAFile, 0}}};
        const std::string notices[] = {
            UnkeptRecordsNotice({RecordsTrouble::ReadOnly, EROFS, file}),
            UnkeptRecordsNotice({RecordsTrouble::Unopened, EISDIR, file}),
            UnkeptRecordsNotice({RecordsTrouble::NotMade, EACCES, file}),
            RecordsSaveNotice(moved),
            RecordsSaveNotice(beside),
            RecordsSaveNotice(lost),
            UnwrittenHistoryNotice(unwritten),
        };
        QStringList problems;
        for (const std::string& notice : notices) {
            const QString text = QString::fromStdString(notice);
            bool shown = false;
            WithModalWindow([&] { plat::ShowMessage(notice); },
                            [&](QWidget* modal) {
                                auto* box = qobject_cast<QMessageBox*>(modal);
                                auto* label =
                                    box ? box->findChild<QLabel*>("qt_msgbox_label") : nullptr;
                                if (label && label->text() == text) {
                                    shown = true;
                                    const QList<LaidOutLine> lines = LaidOutLines(label);
                                    if (label->heightForWidth(label->width()) > label->height() ||
                                        Joined(lines).contains("(too wide)"))
                                        problems << Joined(lines);
                                }
                                modal->close();
                            });
            QVERIFY2(shown, qPrintable(text));
            if (InEnglish() && HasJapanese(text))
                problems << "Japanese: " + text;
            if (!InEnglish() && !HasJapanese(text))
                problems << "not Japanese: " + text;
            QVERIFY2(text.contains(QString::fromStdString(folder)), qPrintable(text));
        }
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
        // Qt names a few errors itself and translates them; the notice has
        // its words where it has them.
        const QString denied = QCoreApplication::translate("QIODevice", "Permission denied");
        QVERIFY(QString::fromStdString(notices[2]).contains(denied));
        if (!InEnglish() &&
            QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + "/qtbase_ja.qm"))
            QVERIFY2(HasJapanese(denied), qPrintable(denied));
    }

    // F1 opens the help as its menu item does; Escape and Ctrl+W close it.
    // Ctrl+Q is the exit item's key (stop_signal_test presses it).
    void keysOpenAndCloseTheHelp() {
        QCOMPARE(plat::qt::Window()->MenuAction(CmdExit)->shortcut(), QKeySequence("Ctrl+Q"));
        Main()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Main()));
        const auto viewer = [] {
            QTextBrowser* found = nullptr;
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* browser = qobject_cast<QTextBrowser*>(top); browser && top->isVisible())
                    found = browser;
            return found;
        };
        for (const QKeySequence& close : {QKeySequence(Qt::Key_Escape), QKeySequence("Ctrl+W")}) {
            QVERIFY(!viewer());
            Main()->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(Main()));
            QTest::keyClick(Main(), Qt::Key_F1);
            QTRY_VERIFY(viewer());
            // Platform: offscreen, the window the key was pressed in stays
            // active; a desktop makes the new window active.
            viewer()->activateWindow();
            QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(viewer()));
            QTest::keySequence(viewer(), close);
            QTRY_VERIFY2(!viewer(), qPrintable(close.toString()));
        }
    }

    // Enter (either key) and Space start a game from the idle screen as
    // 開始 does, pressed as a player presses them: through the display's own
    // path to the window that is active. A held key's repeat, a key with
    // Ctrl, a key during a game, and the keys an open menu or dialog takes
    // start none.
    void enterOrSpaceStartsAGameFromTheIdleScreenOnly() {
        plat::qt::ClearPostedQuit();
        QWindow* window = Main()->windowHandle();
        Main()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Main()));
        QAction* start = plat::qt::Window()->MenuAction(CmdStart);
        const auto idle = [start] {
            return idleMode && gameState == GameState::Idle && start->isEnabled();
        };
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
            QVERIFY(idle());
            QTest::keyClick(window, key);
            QVERIFY2(!idleMode && gameState == GameState::Showing && !start->isEnabled(),
                     qPrintable(QKeySequence(key).toString()));
            const std::uint32_t started = gameStartTick;
            QTest::keyClick(window, key);
            QCOMPARE(gameStartTick, started);
            ReturnToIdle();
            ForgetHistory();
        }
        QTest::keyClick(window, Qt::Key_Return, Qt::ControlModifier);
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r", true);
        QApplication::sendEvent(Main(), &repeat);
        QTest::keyClick(window, Qt::Key_Escape);
        QVERIFY(idle());

        // An open menu takes the keys: the first of them only marks an item.
        QMenu* help = nullptr;
        for (QAction* menu : Main()->menuBar()->actions())
            if (menu->menu()->actions().contains(plat::qt::Window()->MenuAction(CmdHelp)))
                help = menu->menu();
        QVERIFY(help);
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Space}) {
            help->popup(Main()->mapToGlobal(QPoint(20, 20)));
            QTRY_COMPARE(QApplication::activePopupWidget(), static_cast<QWidget*>(help));
            QTest::keyClick(window, key);
            const bool stillIdle = idle();
            help->close();
            QTRY_VERIFY(!QApplication::activePopupWidget());
            QVERIFY2(stillIdle, qPrintable(QKeySequence(key).toString()));
        }

        // So does a modal dialog over the window.
        bool idleUnderTheDialog = false;
        WithModal([] { plat::qt::Window()->MenuAction(CmdOptions)->trigger(); },
                  [&](QDialog*) {
                      QTest::keyClick(window, Qt::Key_Return);
                      QTest::keyClick(window, Qt::Key_Space);
                      idleUnderTheDialog = idle();
                  });
        QVERIFY(idleUnderTheDialog);
        QVERIFY(idle());
        Main()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Main()));
        QTest::keyClick(window, Qt::Key_Space);
        QVERIFY(!idleMode);
        ReturnToIdle();
        ForgetHistory();
    }

    // The name prompt breaks its lines between phrases and keeps the example
    // 「（例　min min）」 whole; each line fits, and all of them show.
    void namePromptBreaksBetweenPhrases() {
        QList<LaidOutLine> lines;
        int laidOutHeight = 0, room = 0;
        WithModalWindow(NameEntryDialog, [&](QWidget* dialog) {
            auto* prompt = dialog->findChild<QLabel*>("control413");
            if (prompt) {
                lines = LaidOutLines(prompt);
                laidOutHeight = int(lines.size()) * QFontMetrics(prompt->font()).lineSpacing();
                room = prompt->contentsRect().height();
            }
            static_cast<QDialog*>(dialog)->reject();
        });
        QCOMPARE(
            Joined(lines),
            QString::fromUtf8("あなたのお名前を、|ローマ字半角で|入力して下さい|（例　min min）"));
        QVERIFY2(laidOutHeight <= room,
                 qPrintable(QString("%1 of %2").arg(laidOutHeight).arg(room)));
    }

    // The last game's summary beside the name prompt: every line of the
    // widest summaries a placed game can have fits the text's width, all of
    // them show, and the text stands clear of the dialog's other controls.
    void nameDialogSummaryFits() {
        QStringList faults;
        for (const GameSummary& summary : WidestSummaries()) {
            if (summary.rank == 0)
                continue;
            lastGameSummary = summary;
            WithModalWindow(NameEntryDialog, [&](QWidget* dialog) {
                auto* text = dialog->findChild<QLabel*>("control419");
                if (!text) {
                    faults << "no summary";
                } else {
                    const QList<LaidOutLine> lines = LaidOutLines(text);
                    const int height = int(lines.size()) * QFontMetrics(text->font()).lineSpacing();
                    if (height > text->contentsRect().height() ||
                        Joined(lines).contains("(too wide)"))
                        faults << Joined(lines) + QString(": %1 of %2 high")
                                                      .arg(height)
                                                      .arg(text->contentsRect().height());
                    if (!dialog->rect().contains(text->geometry()))
                        faults << "outside the dialog: " + Joined(lines);
                    for (QWidget* other : dialog->findChildren<QWidget*>())
                        if (other != text && other->parentWidget() == dialog &&
                            other->geometry().intersects(text->geometry()))
                            faults << "over " + other->objectName() + ": " + Joined(lines);
                    // Broken into lines, the text is the summary's, blanks aside.
                    const QString shown = QString::fromStdString(GameSummaryText());
                    const QRegularExpression blanks(QStringLiteral("\\s"));
                    if (text->text().remove(blanks) != QString(shown).remove(blanks))
                        faults << "shows " + text->text() + " for " + shown;
                    if (InEnglish() && HasJapanese(text->text()))
                        faults << "not in English: " + text->text();
                }
                static_cast<QDialog*>(dialog)->reject();
            });
        }
        lastGameSummary = GameSummary{};
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }

    // The summary's two lines on the idle screen fit its panel as they
    // stand, in the run's language and at its scale.
    void idleSummaryFitsItsPanel() {
        QStringList faults;
        const TextFace& face = SummaryPanelFont;
        plat::Font font = plat::CreateFont(face.face, face.height, face.weight, face.quality);
        plat::Font previous = plat::SelectObject(font);
        for (const GameSummary& summary : WidestSummaries()) {
            lastGameSummary = summary;
            for (const std::string& line : GameSummaryIdleLines()) {
                const int width = plat::GetTextExtent(line).cx;
                if (width > SummaryTextRoom)
                    faults << QString("%1: %2 of %3")
                                  .arg(QString::fromStdString(line))
                                  .arg(width)
                                  .arg(SummaryTextRoom);
                if (InEnglish() && HasJapanese(QString::fromStdString(line)))
                    faults << "not in English: " + QString::fromStdString(line);
            }
        }
        plat::SelectObject(previous);
        plat::DeleteObject(font);
        lastGameSummary = GameSummary{};
        QVERIFY(2 * face.height <= SummaryPanelRect.bottom - SummaryPanelRect.top);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }

    // A centred text too long for its line breaks where the language lets
    // it, but never inside brackets, whatever the language.
    void centredTextKeepsBracketsWhole() {
        const char* const texts[] = {
            "あなたのお名前を、ローマ字半角で入力して下さい （例　min min）",
            "Please type your name in plain letters (e.g. min min) and press OK",
        };
        for (const char* text : texts) {
            const plat::DialogControl controls[] = {
                {plat::ControlKind::CentredText, 413, text, 4, 4, 56, 60},
            };
            const plat::DialogTemplate narrow{.context = "WindowTest",
                                              .caption = "-",
                                              .font = "ＭＳ Ｐゴシック",
                                              .pointSize = 10,
                                              .x = 0,
                                              .y = 0,
                                              .width = 64,
                                              .height = 68,
                                              .controls = controls,
                                              .controlCount = 1};
            static const plat::DialogHandlers handlers{
                .OnInit = nullptr,
                .OnCommand = [](int id) { plat::EndDialog(id); },
                .OnScroll = nullptr};
            QList<LaidOutLine> lines;
            WithModalWindow([&] { plat::DialogBox(narrow, handlers); },
                            [&](QWidget* dialog) {
                                lines = LaidOutLines(dialog->findChild<QLabel*>("control413"));
                                static_cast<QDialog*>(dialog)->reject();
                            });
            const QString all = QString::fromUtf8(text);
            const qsizetype open = std::max(all.indexOf(u'（'), all.indexOf(u'('));
            const qsizetype close = std::max(all.indexOf(u'）'), all.indexOf(u')'));
            const QString bracketed = all.mid(open, close + 1 - open);
            int holding = 0, tooWide = 0;
            for (const LaidOutLine& line : lines) {
                holding += line.text.contains(bracketed);
                tooWide += !line.fits;
            }
            QVERIFY2(lines.size() >= 3 && holding == 1 && tooWide == 0, qPrintable(Joined(lines)));
        }
    }

    // The name field's text has the margins a field of the style has: above,
    // below and before it, as much room as in a field at its natural size.
    void nameFieldTextHasTheStylesMargins() {
        QRect ink, field;
        QLineEdit natural;
        WithModalWindow(NameEntryDialog, [&](QWidget* dialog) {
            if (auto* edit = dialog->findChild<QLineEdit*>("control430")) {
                edit->insert("min min");
                // The dialog opens with the focus in the field, and its
                // cursor is no part of the text's margins. Offscreen the
                // dialog is never active, so the focus leaves by an event.
                edit->clearFocus();
                QFocusEvent out(QEvent::FocusOut);
                QCoreApplication::sendEvent(edit, &out);
                ink = InkBounds(edit, 2);
                field = edit->rect();
                natural.setFont(edit->font());
                natural.setText(edit->text());
                natural.resize(edit->width(), natural.sizeHint().height());
            }
            static_cast<QDialog*>(dialog)->reject();
        });
        QVERIFY(!ink.isEmpty());
        const QRect naturalInk = InkBounds(&natural, 2);
        const QRect naturalField = natural.rect();
        QVERIFY(!naturalInk.isEmpty());
        auto close = [](int a, int b) { return std::abs(a - b) <= 1; };
        QVERIFY2(close(ink.left() - field.left(), naturalInk.left() - naturalField.left()),
                 qPrintable(QString("left %1, natural %2").arg(ink.left()).arg(naturalInk.left())));
        QVERIFY2(ink.top() - field.top() >= naturalInk.top() - naturalField.top() - 1,
                 qPrintable(QString("above %1, natural %2").arg(ink.top()).arg(naturalInk.top())));
        QVERIFY2(field.bottom() - ink.bottom() >= naturalField.bottom() - naturalInk.bottom() - 1,
                 qPrintable(QString("below %1, natural %2")
                                .arg(field.bottom() - ink.bottom())
                                .arg(naturalField.bottom() - naturalInk.bottom())));
    }

    // In オプション each level's name stands level with its tick on the
    // slider, as the style draws it, to a pixel or two.
    void optionsLevelNamesStandByTheirTicks() {
        plat::qt::ClearPostedQuit();
        QList<int> ticks, names;
        WithModalWindow(
            [] { OptionsDialog({.DisplayMs = DisplayMs}); },
            [&](QWidget* dialog) {
                auto* slider = dialog->findChild<QSlider*>("slider");
                if (slider) {
                    // The ticks are the marks left of the groove: rows of pixels
                    // unlike the slider's background in its left quarter.
                    const QImage image = slider->grab().toImage();
                    const qreal ratio = image.devicePixelRatio();
                    const QRgb background = image.pixel(0, 0);
                    int runStart = -1;
                    for (int y = 0; y <= image.height(); ++y) {
                        bool marked = false;
                        for (int x = 0; y < image.height() && x < image.width() / 4; ++x)
                            marked |= image.pixel(x, y) != background;
                        if (marked && runStart < 0)
                            runStart = y;
                        if (!marked && runStart >= 0) {
                            ticks << slider->y() + int((runStart + y - 1) / 2.0 / ratio + 0.5);
                            runStart = -1;
                        }
                    }
                }
                for (int id : {410, 411, 412})
                    if (auto* name =
                            dialog->findChild<QLabel*>(QStringLiteral("control%1").arg(id))) {
                        const QRect ink = InkBounds(name);
                        names << name->y() + (ink.top() + ink.bottom() + 1) / 2;
                    }
                static_cast<QDialog*>(dialog)->reject();
            });
        QCOMPARE(ticks.size(), 3);
        QCOMPARE(names.size(), 3);
        for (int i = 0; i < 3; ++i)
            QVERIFY2(std::abs(ticks[i] - names[i]) <= 2,
                     qPrintable(QString("step %1: tick at %2, name at %3")
                                    .arg(i + 1)
                                    .arg(ticks[i])
                                    .arg(names[i])));
    }

    // オプション says what each difficulty means: beside each level's name,
    // and level with it, the display times of one box and of ten, in the
    // run's language.
    void optionsShowEachLevelsDisplayTimes() {
        plat::qt::ClearPostedQuit();
        QStringList texts;
        QList<int> offsets;
        WithModalWindow([] { plat::qt::Window()->MenuAction(CmdOptions)->trigger(); },
                        [&](QWidget* dialog) {
                            for (int level = 0; level < 3; ++level) {
                                auto* name = dialog->findChild<QLabel*>(
                                    QStringLiteral("control%1").arg(410 + level));
                                auto* times = dialog->findChild<QLabel*>(
                                    QStringLiteral("control%1").arg(IdEasyTime + level));
                                if (!name || !times)
                                    continue;
                                texts << times->text();
                                const QRect nameInk = InkBounds(name), timesInk = InkBounds(times);
                                offsets << (times->y() + timesInk.center().y()) -
                                               (name->y() + nameInk.center().y());
                            }
                            static_cast<QDialog*>(dialog)->reject();
                        });
        const QStringList expected =
            InEnglish() ? QStringList{"1 box 1.2 s, 10 boxes 36 s", "1 box 0.6 s, 10 boxes 18 s",
                                      "1 box 0.4 s, 10 boxes 12 s"}
                        : QStringList{QString::fromUtf8("1 個 1.2 秒、10 個 36 秒"),
                                      QString::fromUtf8("1 個 0.6 秒、10 個 18 秒"),
                                      QString::fromUtf8("1 個 0.4 秒、10 個 12 秒")};
        QCOMPARE(texts, expected);
        for (int offset : offsets)
            QVERIFY2(std::abs(offset) <= 2, qPrintable(QString("%1 pixels off").arg(offset)));
    }

    // オプション opens with the focus on the difficulty slider, and Tab goes
    // through it as it is laid out, top to bottom and left to right: the
    // slider, the sound, the idle screen's figure, the focus keys, the
    // pointer (each group of radio buttons one stop, at its checked button),
    // OK, キャンセル, and round
    // again; Shift+Tab goes back the same way, and the arrows choose within
    // a group, leaving the other group as it was.
    void optionsFocusFollowsTheLayout() {
        plat::qt::ClearPostedQuit();
        soundOn = 0;
        idleFigure = IdleFigure::Manji;
        QString atOpen, afterArrow;
        bool catChecked = false, soundKept = false;
        QStringList forward, back;
        auto name = [](QWidget* w) { return w ? w->objectName() : QStringLiteral("(none)"); };
        WithModalWindow([] { OptionsDialog({.DisplayMs = DisplayMs}); },
                        [&](QWidget* dialog) {
                            atOpen = name(dialog->focusWidget());
                            for (int i = 0; i < 7; ++i) {
                                QTest::keyClick(dialog->focusWidget(), Qt::Key_Tab);
                                forward << name(dialog->focusWidget());
                            }
                            for (int i = 0; i < 7; ++i) {
                                QTest::keyClick(dialog->focusWidget(), Qt::Key_Backtab);
                                back << name(dialog->focusWidget());
                            }
                            QTest::keyClick(dialog->focusWidget(), Qt::Key_Tab);
                            QTest::keyClick(dialog->focusWidget(), Qt::Key_Tab);
                            // The arrows move the focus of the window that has it.
                            dialog->activateWindow();
                            if (QTest::qWaitForWindowActive(dialog))
                                QTest::keyClick(dialog->focusWidget(), Qt::Key_Down);
                            afterArrow = name(dialog->focusWidget());
                            auto* cat = dialog->findChild<QRadioButton*>("control424");
                            auto* off = dialog->findChild<QRadioButton*>("control422");
                            catChecked = cat && cat->isChecked();
                            soundKept = off && off->isChecked();
                            static_cast<QDialog*>(dialog)->reject();
                        });
        QCOMPARE(atOpen, QStringLiteral("slider"));
        QCOMPARE(forward,
                 (QStringList{"control422", "control423", "control426", "control431", "control1",
                              "control2", "slider"}));
        QCOMPARE(back, (QStringList{"control2", "control1", "control431", "control426", "control423",
                                    "control422", "slider"}));
        QCOMPARE(afterArrow, QStringLiteral("control424"));
        QVERIFY(catChecked);
        QVERIFY2(soundKept, "the figure's group is not the sound's");
    }

    // The name field as a player types and pastes into it, key by key and
    // through the clipboard: letters cp932 lacks folded or left out, nothing
    // past eleven bytes (a paste cut where it fills the field, as an edit
    // control with a text limit does), and under the field the room left and
    // a note on what stayed out, gone at the next key.
    void nameFieldTakesWhatIsTypedAndSaysWhatNot() {
        using Act = FieldAct;
        struct Step {
            Act act;
            const char* text = "";
            int at = 0;
        };
        const struct {
            std::vector<Step> steps;
            const char* field;
            int room;
            plat::EditRefusal left;
        } cases[] = {
            {{{Act::Type, "José Núñez"}}, "Jose Nunez", 1, {}},
            {{{Act::Paste, "Åsa Ørsted"}}, "Asa Orsted", 1, {}},
            {{{Act::Type, "Zoë"}, {Act::Paste, "ก한"}}, "Zoe", 8, {{"ก", "한"}, false}},
            {{{Act::Type, "abก"}}, "ab", 9, {{"ก"}, false}},
            {{{Act::Type, "abกc"}}, "abc", 8, {}},
            {{{Act::Type, "abก"}, {Act::Backspace}}, "a", 10, {}},
            {{{Act::Type, "Ω😀"}}, "Ω", 9, {{"😀"}, false}},
            {{{Act::Paste, "ab한cd"}}, "abcd", 7, {{"한"}, false}},
            {{{Act::Paste, "abcdefghijklmnop"}}, "abcdefghijk", 0, {{}, true}},
            {{{Act::Type, "abcdefghijk"}, {Act::CursorTo, "", 3}, {Act::Type, "Z"}},
             "abcdefghijk",
             0,
             {{}, true}},
            {{{Act::Paste, "min "}, {Act::Paste, "ミンミンみみ"}}, "min ミンミ", 1, {{}, true}},
            {{{Act::Type, "abcdefghij"}, {Act::Type, "ß"}}, "abcdefghij", 1, {{}, true}},
            // The field shows its whole limit of the widest letters.
            {{{Act::Type, "WWWWWWWWWWW"}}, "WWWWWWWWWWW", 0, {}},
            {{{Act::Paste, "@@@@@@@@@@@"}}, "@@@@@@@@@@@", 0, {}},
        };
        for (const auto& c : cases) {
            QString field, room, note;
            WithModalWindow(NameEntryDialog, [&](QWidget* dialog) {
                auto* edit = dialog->findChild<QLineEdit*>("control430");
                auto* roomLabel = dialog->findChild<QLabel*>("control414");
                auto* noteLabel = dialog->findChild<QLabel*>("control415");
                if (edit && roomLabel && noteLabel) {
                    for (const Step& step : c.steps)
                        ActOn(edit, step.act, QString::fromUtf8(step.text), step.at);
                    field = edit->text();
                    room = roomLabel->text();
                    note = noteLabel->text();
                }
                static_cast<QDialog*>(dialog)->reject();
            });
            const QString steps = QString::fromUtf8(c.steps.back().text);
            QCOMPARE(field, QString::fromUtf8(c.field));
            QVERIFY2(room == QString::fromStdString(NameRoomText(c.room)), qPrintable(steps));
            QVERIFY2(note == QString::fromStdString(NameNoteText(c.left)),
                     qPrintable(steps + ": " + note));
        }
    }

    // The room and the note stand under the name field inside its group, the
    // widest of them whole: two lines of note, three letters named, and no
    // Japanese in English.
    void nameFieldNotesFitUnderIt() {
        QStringList overflowing, texts;
        WithModalWindow(NameEntryDialog, [&](QWidget* dialog) {
            auto* group = dialog->findChild<QGroupBox*>("control400");
            auto* edit = dialog->findChild<QLineEdit*>("control430");
            auto* room = dialog->findChild<QLabel*>("control414");
            auto* note = dialog->findChild<QLabel*>("control415");
            auto* prompt = dialog->findChild<QLabel*>("control413");
            if (!group || !edit || !room || !note || !prompt) {
                overflowing << "controls missing";
                static_cast<QDialog*>(dialog)->reject();
                return;
            }
            const QList<QWidget*> column{edit, room, note, prompt};
            for (int i = 0; i < column.size(); ++i) {
                if (!group->geometry().contains(column[i]->geometry()))
                    overflowing << column[i]->objectName() + " outside the group";
                if (i > 0 && column[i]->geometry().top() <= column[i - 1]->geometry().bottom())
                    overflowing << column[i]->objectName() + " over the one above";
            }
            const auto look = [&](QLabel* label, int lines) {
                const QList<LaidOutLine> laidOut = LaidOutLines(label);
                for (const LaidOutLine& line : laidOut)
                    if (!line.fits)
                        overflowing << label->objectName() + ": " + line.text;
                if (laidOut.size() != lines ||
                    lines * label->fontMetrics().lineSpacing() > label->contentsRect().height())
                    overflowing << label->objectName() + ": " + Joined(laidOut);
                texts << label->text();
            };
            look(room, 1); // eleven left, the most
            ActOn(edit, FieldAct::Paste,
                  QString::fromUtf8("ก한😀ا"
                                    "abcdefghijklmnopqrstu"),
                  0);
            look(note, 2);
            look(room, 1);
            static_cast<QDialog*>(dialog)->reject();
        });
        QVERIFY2(overflowing.isEmpty(), qPrintable(overflowing.join(QLatin1Char('\n'))));
        QVERIFY2(texts.size() == 3 && texts[1].contains(QString::fromUtf8("ก한😀…")),
                 qPrintable(texts.join(QLatin1Char('|'))));
        if (InEnglish())
            QVERIFY2(JapaneseAmong(texts).isEmpty(), qPrintable(JapaneseAmong(texts)));
    }

    // The idle hook runs from the main loop only: frames stop while the options
    // dialog runs its own loop, and go on once it is closed.
    void optionsDialogFromTheMenuHoldsTheAnimation() {
        QAction* options = MenuItem("オプション(&O)");
        QVERIFY(options);
        const int atStart = spinAngle;
        int beforeDialog = -1, inDialog = -1, laterInDialog = -1, afterDialog = -1;
        bool sawDialog = false;
        QTimer::singleShot(300, [&] {
            beforeDialog = spinAngle;
            options->trigger();
        });
        QTimer::singleShot(600, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            sawDialog = dialog->windowTitle() == QString::fromUtf8("オプション");
            auto* slider = dialog->findChild<QSlider*>("slider");
            sawDialog = sawDialog && slider && slider->value() == 2;
            inDialog = spinAngle;
            if (slider)
                slider->setValue(3);
        });
        QTimer::singleShot(900, [&] {
            laterInDialog = spinAngle;
            auto* dialog = QApplication::activeModalWidget();
            if (auto* cancel = dialog ? dialog->findChild<QAbstractButton*>("control2") : nullptr)
                QTest::mouseClick(cancel, Qt::LeftButton);
        });
        QTimer::singleShot(1300, [&] {
            afterDialog = spinAngle;
            plat::PostQuit(0);
        });
        plat::qt::RunMainLoop();
        QVERIFY(sawDialog);
        QVERIFY(beforeDialog != atStart);
        QCOMPARE(inDialog, beforeDialog);
        QCOMPARE(laterInDialog, inDialog);
        QVERIFY(afterDialog != laterInDialog);
        QCOMPARE(currentLevel, 2);
    }

    // Each dialog's title bar shows its own caption, with nothing of the
    // program's name added to it.
    void dialogsShowTheirOwnCaptions() {
        plat::qt::ClearPostedQuit(); // the options test ended its loop with one
        const struct {
            const char* caption;
            void (*open)();
        } dialogs[] = {
            {"オプション", [] { OptionsDialog({.DisplayMs = DisplayMs}); }},
            {"殿堂", NameEntryDialog},
            {"バージョン情報", [] { plat::ShowAbout("ペルノカ", "-"); }},
            {"成績", [] { MenuItem("成績(&R)...")->trigger(); }},
        };
        for (const auto& d : dialogs) {
            QString title = QStringLiteral("(no window)"), shown;
            WithModalWindow(d.open, [&](QWidget* window) {
                title = window->windowTitle();
                shown = ShownTitle(window);
                static_cast<QDialog*>(window)->reject();
            });
            QCOMPARE(title, QString::fromUtf8(d.caption));
            QCOMPARE(shown, QString::fromUtf8(d.caption));
        }
    }

    // The About box's icon is drawn for the screen: the 32-pixel picture at
    // 100 %, and the 64-pixel one at 200 %, not the small one stretched.
    void aboutIconIsTheArtworkForTheScreen() {
        QPixmap shown;
        WithModalWindow([] { plat::ShowAbout("ペルノカ", "-"); },
                        [&](QWidget* box) {
                            for (QLabel* label : box->findChildren<QLabel*>())
                                if (!label->pixmap().isNull())
                                    shown = label->pixmap();
                            static_cast<QDialog*>(box)->reject();
                        });
        const qreal ratio = Main()->devicePixelRatioF();
        if (ratio != 1 && ratio != 2)
            QSKIP("the artwork has pictures for 100 % and 200 %");
        QCOMPARE(shown.devicePixelRatio(), ratio);
        QCOMPARE(shown.size(), QSize(32, 32) * ratio);
        const QImage art =
            ratio == 1
                ? QPixmap(Q_icon_32).toImage()
                : QImage(QStringLiteral(PERUNOKA_SOURCE_DIR "/resources/art/perunoka-64.png"));
        QVERIFY(shown.toImage().convertToFormat(QImage::Format_ARGB32) ==
                art.convertToFormat(QImage::Format_ARGB32));
    }

    // 成績 opens from the idle screen over a prepared history: three charts
    // with the files' games and rounds, the figures, and all of it on the
    // screen, at 100 % and at 200 %.
    // Before any game: no history files at all, and the window still opens
    // with its three charts and nothing counted.
    void historyWindowOpensWithoutAHistory() {
        plat::qt::ClearPostedQuit(); // the options test ended its loop with one
        QVERIFY(!QFile::exists(QStringLiteral("qp_rounds.csv")));
        QAction* item = MenuItem("成績(&R)...");
        QVERIFY(item);
        int charts = 0;
        QString games;
        QVERIFY(WithHistoryWindow([&](QDialog& dialog) {
            charts = int(dialog.findChildren<QChartView*>().size());
            if (auto* figure = dialog.findChild<QLabel*>("figure0"))
                games = figure->text();
            dialog.reject();
        }));
        QCOMPARE(charts, 3);
        QCOMPARE(games, QStringLiteral("0"));
    }

    void historyWindowShowsThePreparedHistory() {
        WriteTextFile("qp_games.csv",
                      "started,game,level,finished,seconds,rounds_ok,rounds_wrong,rank\r\n"
                      "2026-12-01T20:00:00+09:00,1,1,1,420,30,2,5\r\n"
                      "2026-12-02T20:00:00+09:00,2,2,0,,4,1,\r\n"
                      "2026-12-03T20:00:00+09:00,3,2,1,390,30,0,4\r\n"
                      "2026-12-05T20:00:00+09:00,4,3,1,350,30,1,3\r\n");
        WriteTextFile("qp_rounds.csv",
                      "ended,game,round,boxes,level,display_ms,shown_ms,covered_by_click,"
                      "recall_ms,result,wrong_rank\r\n"
                      "2026-12-01T20:00:03+09:00,1,1,1,1,1200,1200,0,700,ok,\r\n"
                      "2026-12-01T20:00:06+09:00,1,2,1,1,1200,500,1,650,ok,\r\n"
                      "2026-12-01T20:00:09+09:00,1,3,2,1,2400,2400,0,900,wrong,2\r\n"
                      "a line that is not a row\r\n");
        QAction* item = MenuItem("成績(&R)...");
        QVERIFY(item && item->isEnabled());
        bool seen = false;
        QString title;
        int charts = 0, levelPoints = 0, timeSeries = 0, barSets = 0;
        qreal firstPass = -1;
        QString games, badLines;
        bool fits = false, drawn = false;
        int angleAtOpen = -1, angleLater = -2;
        // Once the charts are in and laid out, however long the read took.
        const bool acted = WithHistoryWindow([&](QDialog& shown) {
            QDialog* dialog = &shown;
            seen = true;
            angleAtOpen = spinAngle;
            title = dialog->windowTitle();
            const QList<QChartView*> views = dialog->findChildren<QChartView*>();
            charts = int(views.size());
            if (auto* times = dialog->findChild<QChartView*>("timesChart")) {
                timeSeries = int(times->chart()->series().size());
                for (QAbstractSeries* series : times->chart()->series())
                    if (series->name() != QString::fromUtf8("殿堂の10位"))
                        levelPoints += int(static_cast<QLineSeries*>(series)->count());
            }
            if (auto* pass = dialog->findChild<QChartView*>("barChart0")) {
                auto* bars = qobject_cast<QBarSeries*>(pass->chart()->series().value(0));
                if (bars) {
                    barSets = int(bars->count());
                    firstPass = bars->barSets().value(0)->at(0);
                }
            }
            if (auto* figure = dialog->findChild<QLabel*>("figure0"))
                games = figure->text();
            if (auto* figure = dialog->findChild<QLabel*>("figure5"))
                badLines = figure->text();
            const QRect room = dialog->screen()->availableGeometry();
            // Where the screen has room for the game's window (offscreen at
            // 200 % it has not), it has room for this one too.
            fits =
                room.contains(dialog->frameGeometry()) || !room.contains(Main()->frameGeometry());
            const QImage picture = dialog->findChild<QWidget*>("charts")->grab().toImage();
            // Drawn, not blank: lines, bars and text in many colours.
            QSet<QRgb> colours;
            for (int y = 0; y < picture.height(); y += 3)
                for (int x = 0; x < picture.width(); x += 3)
                    colours.insert(picture.pixel(x, y));
            drawn = picture.size() == dialog->findChild<QWidget*>("charts")->size() *
                                          dialog->devicePixelRatio() &&
                    colours.size() > 20;
            // Saved as a picture under the name the file dialog suggests,
            // in the history's folder.
            QTimer::singleShot(200, [&] {
                if (auto* files = qobject_cast<QFileDialog*>(QApplication::activeModalWidget()))
                    static_cast<QDialog*>(files)->accept(); // QFileDialog hides it
                angleLater = spinAngle;
                QTimer::singleShot(100, dialog, &QDialog::reject);
            });
            dialog->findChild<QPushButton*>("saveCharts")->click();
        });
        QVERIFY(acted);
        QVERIFY(seen);
        // Like every dialog, the window holds the idle animation.
        QCOMPARE(angleLater, angleAtOpen);
        QVERIFY(plat::FinishBackgroundJobs(5000)); // the picture is written in the background
        const QImage saved(QStringLiteral("perunoka-history.png"));
        QVERIFY(!saved.isNull());
        QVERIFY(saved.width() >= 480);
        QCOMPARE(title, QString::fromUtf8("成績"));
        QCOMPARE(charts, 3);
        QCOMPARE(timeSeries, 4); // three levels and the hall of fame's tenth time
        QCOMPARE(levelPoints, 3);
        QCOMPARE(barSets, 2);
        QCOMPARE(firstPass, 100.0);
        QCOMPARE(games, QStringLiteral("4"));
        QVERIFY2(badLines.startsWith(QStringLiteral("1 ")), qPrintable(badLines));
        QVERIFY(fits);
        QVERIFY(drawn);
    }

    // A job stuck in the disk holds up the wait for it only as long as asked,
    // and the jobs behind it still run, in order, once it is through.
    void backgroundJobsAreWaitedForOnlyAsLongAsAsked() {
        std::atomic<bool> release{false};
        std::vector<int> ran;
        std::mutex ranMutex;
        plat::RunInBackground([&] {
            while (!release)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            std::lock_guard lock(ranMutex);
            ran.push_back(1);
        });
        plat::RunInBackground([&] {
            std::lock_guard lock(ranMutex);
            ran.push_back(2);
        });
        QElapsedTimer waited;
        waited.start();
        QVERIFY(!plat::FinishBackgroundJobs(200));
        QVERIFY2(waited.elapsed() < 2000, qPrintable(QString::number(waited.elapsed())));
        release = true;
        QVERIFY(plat::FinishBackgroundJobs(5000));
        std::lock_guard lock(ranMutex);
        QCOMPARE(ran, (std::vector<int>{1, 2}));
    }

    // A FIFO where the games file belongs and a folder where the rounds do:
    // the history is read in the background all the same, and the window
    // names each file and says why it could not be read.
    void historyWindowNamesTheFilesItCannotRead() {
        QFile::remove("qp_games.csv");
        QFile::remove("qp_rounds.csv");
        QCOMPARE(mkfifo("qp_games.csv", 0644), 0);
        QVERIFY(QDir().mkdir("qp_rounds.csv"));
        int charts = 0;
        QStringList notes;
        QString rounds;
        bool shown = true;
        QVERIFY(WithHistoryWindow([&](QDialog& dialog) {
            charts = int(dialog.findChildren<QChartView*>().size());
            QWidget* area = dialog.findChild<QWidget*>("charts");
            for (const char* name : {"note0", "note1"})
                if (auto* note = dialog.findChild<QLabel*>(name)) {
                    notes << note->text();
                    shown =
                        shown && note->isVisible() &&
                        area->rect().contains(QRect(note->mapTo(area, QPoint(0, 0)), note->size()));
                }
            if (auto* figure = dialog.findChild<QLabel*>("figure4"))
                rounds = figure->text();
            dialog.reject();
        }));
        QFile::remove("qp_games.csv");
        QDir().rmdir("qp_rounds.csv");
        QCOMPARE(charts, 3);
        QCOMPARE(notes.size(), 2);
        const QString folder = QDir::currentPath();
        QCOMPARE(notes[0], folder + QString::fromUtf8("/qp_rounds.csv を読めません: "
                                                      "ファイルではなくフォルダーです。"));
        QVERIFY2(notes[1].startsWith(folder + QString::fromUtf8("/qp_games.csv を読めません: "
                                                                "普通のファイルではありません")),
                 qPrintable(notes[1]));
        QVERIFY(shown);
        QCOMPARE(rounds, QString::fromUtf8("—"));
    }

    // Enter closes 成績 whichever of its buttons has the focus: neither the
    // picture's file dialog nor the file manager opens instead.
    void enterClosesTheHistoryWindow() {
        for (const char* focus : {"saveCharts", "openFolder", "closeCharts"}) {
            for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
                QString opened;
                bool closed = false;
                QVERIFY(WithHistoryWindow([&](QDialog& dialog) {
                    auto* button = dialog.findChild<QPushButton*>(focus);
                    button->setFocus();
                    // Whatever Enter opens instead is closed again.
                    QTimer::singleShot(300, &dialog, [&] {
                        QWidget* modal = QApplication::activeModalWidget();
                        if (modal && modal != &dialog) {
                            opened = QString::fromLatin1(modal->metaObject()->className());
                            static_cast<QDialog*>(modal)->reject();
                        }
                    });
                    QTest::keyClick(button, key);
                    closed = !dialog.isVisible();
                    if (!closed)
                        dialog.reject();
                }));
                QVERIFY2(opened.isEmpty(),
                         qPrintable(QString("Enter on %1 opened %2").arg(focus, opened)));
                QVERIFY2(closed, focus);
            }
        }
    }

    // The time axis labels each time once, with room for its text: the hours
    // of a history of one day, with the day as its title; days, months or
    // years of longer ones, the last month of none; and again so once the
    // window is made narrower. The value axes count in whole numbers, the
    // right axis without a line to show has no labels, and the value axes'
    // titles stand upright above them.
    void historyAxesCanBeRead() {
        std::vector<std::int64_t> sixWeeks, threeYears, manyDays;
        for (int i = 0; i < 14; ++i)
            sixWeeks.push_back(LocalTime(2026, 11, 1, 20) + i * 3 * 86400);
        for (int i = 0; i < 36; ++i)
            threeYears.push_back(LocalTime(2024, 1, 10, 20) + std::int64_t(i) * 30 * 86400);
        for (int i = 0; i < 3000; ++i)
            manyDays.push_back(LocalTime(2025, 3, 1, 8) + std::int64_t(i) * 7200);
        const struct {
            const char* what;
            std::vector<std::int64_t> games;
            bool hours;
        } cases[] = {
            {"one evening",
             {LocalTime(2026, 12, 1, 19, 5), LocalTime(2026, 12, 1, 20, 40),
              LocalTime(2026, 12, 1, 22, 15)},
             true},
            {"one game", {LocalTime(2026, 12, 1, 9, 30)}, true},
            {"either side of midnight",
             {LocalTime(2026, 12, 1, 23, 0), LocalTime(2026, 12, 2, 1, 0)},
             false},
            {"six weeks", sixWeeks, false},
            {"three years", threeYears, false},
            {"3,000 games over eight months", manyDays, false},
            {"no games", {}, false},
        };
        for (const auto& c : cases) {
            WriteFinishedGames(c.games);
            QString fault;
            QVERIFY(WithHistoryWindow([&](QDialog& dialog) {
                // Its size on a screen with room for it (offscreen at 200 %
                // has not), then narrower.
                dialog.resize(960, 700);
                QTest::qWait(300);
                fault = AxesFault(dialog, c.hours);
                if (fault.isEmpty()) {
                    dialog.resize(600, 500);
                    QTest::qWait(300); // laid out and labelled again
                    fault = AxesFault(dialog, c.hours);
                    if (!fault.isEmpty())
                        fault = "narrow: " + fault;
                }
                dialog.reject();
            }));
            QVERIFY2(fault.isEmpty(), qPrintable(QString::fromUtf8(c.what) + ": " + fault));
        }
        QFile::remove("qp_games.csv");
    }

    // 「フォルダーを開く」 with no file manager to open the folder: the window
    // says so, and the folder's path can be selected and copied.
    void openFolderWithoutAFileManagerShowsThePath() {
        NoFileManager none;
        QString text, copied;
        bool told = false;
        QVERIFY(WithHistoryWindow([&](QDialog& dialog) {
            WhenFailureShows([&](QMessageBox& box) {
                told = true;
                text = box.text();
                for (QLabel* label : box.findChildren<QLabel*>()) {
                    if (label->text() != box.text())
                        continue;
                    QApplication::clipboard()->clear();
                    QTest::keyClick(label, Qt::Key_A, Qt::ControlModifier);
                    QTest::keyClick(label, Qt::Key_C, Qt::ControlModifier);
                    copied = QApplication::clipboard()->text();
                }
                box.accept();
                dialog.reject();
            });
            dialog.findChild<QPushButton*>("openFolder")->click();
        }));
        QVERIFY2(told, "the window did not say that the folder could not be opened");
        const QString folder = QDir::currentPath();
        QVERIFY2(text.endsWith('\n' + folder), qPrintable(text));
        QVERIFY2(copied.contains(folder), qPrintable(copied));
    }

    // A picture that cannot be saved: the window says so, with the file's
    // path and the system's reason. A folder at the chosen name (accepted
    // past the file dialog's own look, as a folder made meanwhile would be),
    // and a folder that is not there.
    void aSaveThatFailsSaysWhy() {
        const QString folder = QDir::currentPath();
        QVERIFY(QDir().mkpath("taken.png"));
        const struct {
            const char* typed;
            bool pastTheDialog;
        } cases[] = {{"taken.png", true}, {"missing/perunoka-history.png", false}};
        for (const auto& c : cases) {
            QString text;
            QVERIFY(WithHistoryWindow([&](QDialog& dialog) {
                QTimer::singleShot(300, &dialog, [&] {
                    auto* files = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
                    if (!files)
                        return;
                    files->findChild<QLineEdit*>("fileNameEdit")
                        ->setText(folder + '/' + QString::fromUtf8(c.typed));
                    if (c.pastTheDialog)
                        files->QDialog::accept();
                    else
                        static_cast<QDialog*>(files)->accept();
                });
                WhenFailureShows([&](QMessageBox& box) {
                    text = box.text();
                    box.accept();
                    dialog.reject();
                });
                dialog.findChild<QPushButton*>("saveCharts")->click();
            }));
            const QStringList lines = text.split('\n');
            QVERIFY2(lines.size() == 3, qPrintable(c.typed + (": " + text)));
            QCOMPARE(lines[0], QString::fromUtf8("PNG を保存できませんでした。"));
            QCOMPARE(lines[1], folder + '/' + QString::fromUtf8(c.typed));
            QVERIFY2(!lines[2].trimmed().isEmpty(), "no reason given");
        }
        QDir("taken.png").removeRecursively();
        QVERIFY(!QFile::exists("missing"));
    }

    // Help opens the file at its contents; a missing file says so in the viewer.
    void helpViewerShowsTheFileOrSaysItIsMissing() {
        plat::OpenHelp("Qp_help_missing.hlp");
        auto* viewer = Main()->findChild<QTextBrowser*>();
        QVERIFY(viewer);
        QVERIFY(viewer->isVisible());
        QVERIFY(viewer->toPlainText().contains(QString::fromUtf8("見つかりません")));
        QVERIFY(QFile::copy(PERUNOKA_SOURCE_DIR "/resources/help/Qp_help.hlp", "Qp_help.hlp"));
        plat::OpenHelp("Qp_help.hlp");
        QVERIFY(viewer->toPlainText().contains(QString::fromUtf8("遊び方")));
        QVERIFY(viewer->toPlainText().contains(QString::fromUtf8("殿堂")));
        viewer->close();
    }

    // Last, as it ends the program: a stop signal during a game saves and quits.
    void stopSignalDuringAGameSavesAndQuits() {
        plat::qt::InstallSignalHandlers();
        QFile::remove("qp_data.dat");
        currentLevel = 3;
        QTimer::singleShot(100, [] { MenuItem("開始(&S)")->trigger(); });
        QTimer::singleShot(400, [] { raise(SIGTERM); });
        QTimer::singleShot(5000, [] { plat::PostQuit(1); });
        plat::qt::ClearPostedQuit(); // the dialog test above ended its loop
        QCOMPARE(plat::qt::RunMainLoop(), 0);
        QVERIFY(!idleMode);
        QFile file("qp_data.dat");
        QVERIFY(file.open(QIODevice::ReadOnly));
        QByteArray bytes = file.readAll();
        QCOMPARE(bytes.size(), 240);
        QCOMPARE(int(bytes[236]), 3);
    }

    void cleanupTestCase() { plat::qt::CloseMainWindow(); }
};

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    WindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "window_test.moc"
