// SPDX-License-Identifier: GPL-3.0-or-later
// A stop signal ends the program whatever window is open over the board: the
// window goes, the records are saved once and the program exits with 0. Each
// case runs in a process of its own (this program again, with --child), which
// starts the game as main() does, opens the window and says so on its output;
// the test then sends the signal from outside, as a desktop's logout would.
// Ctrl+Q, the exit item's key, ends it the same way, pressed in the child.
// A child whose thread that draws is held for good, as a display that stopped
// reading holds it inside a write, is saved by the watchdog.
#include "app/shell.h"
#include "app/window.h"
#include "platform/api/canvas.h"
#include "platform/api/main_window.h"
#include "platform/qt/qt_backend.h"
#include "records/name_dialog.h"
#include "records/settings.h"
#include "resources/menu.h"
#include "tests/support/read_only.h"
#include "tests/window/window_support.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <sys/inotify.h>
#include <unistd.h>

namespace {
namespace child {

QString which;

// The window under test, once it is on the screen.
bool WindowIsUp() {
    QWidget* modal = QApplication::activeModalWidget();
    if (which == "charts")
        return modal && modal->objectName() == "chartsWindow";
    if (which == "charts-save")
        return qobject_cast<QFileDialog*>(modal) != nullptr;
    if (which == "charts-folder")
        return modal && modal->objectName() == "chartsFailure";
    if (which == "about")
        return modal && modal->windowTitle() == QString::fromUtf8("バージョン情報");
    if (which == "options")
        return modal && modal->windowTitle() == QString::fromUtf8("オプション");
    if (which == "name")
        return modal && modal->findChild<QLineEdit*>("control430");
    if (which == "none")
        return true;
    if (which == "game")
        return !idleMode;
    if (which == "help") {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (qobject_cast<QTextBrowser*>(top) && top->isVisible())
                return true;
    }
    return false;
}

// The sound is turned off in the handler that then flushes the board and is
// held there for good: the save has the change only when what a save writes
// was taken again before the flush.
[[noreturn]] void HoldTheThreadAfterAFlush() {
    soundOn = 0;
    plat::SelectObject(plat::GetStockObject(plat::StockBrush::Black));
    plat::PatBlt(0, 0, 8, 8);
    plat::InvalidateRect({0, 0, 8, 8});
    plat::ShowBoardNow();
    std::printf("up\n");
    std::fflush(stdout);
    while (true)
        pause();
}

// Opens the window as the player would; a modal one runs its loop in here.
void OpenTheWindow() {
    if (which == "held")
        HoldTheThreadAfterAFlush();
    auto* watch = new QTimer(qApp);
    QObject::connect(watch, &QTimer::timeout, watch, [watch] {
        if (!WindowIsUp())
            return;
        std::printf("up\n");
        std::fflush(stdout);
        watch->stop();
    });
    watch->start(20);
    if (which == "charts-save") {
        // The file dialog of the charts' save button, a loop inside the charts'.
        QTimer::singleShot(300, [] {
            if (QWidget* charts = QApplication::activeModalWidget())
                if (auto* save = charts->findChild<QPushButton*>("saveCharts"))
                    save->click();
        });
    }
    if (which == "charts-folder") {
        // The message that no file manager opened the folder, over the charts.
        QTimer::singleShot(300, [] {
            if (QWidget* charts = QApplication::activeModalWidget())
                if (auto* folder = charts->findChild<QPushButton*>("openFolder"))
                    folder->click();
        });
    }
    if (which.startsWith("charts"))
        MenuItem("成績(&R)...")->trigger();
    else if (which == "about")
        MenuItem("バージョン情報(&A)")->trigger();
    else if (which == "options")
        MenuItem("オプション(&O)")->trigger();
    else if (which == "help")
        MenuItem("トピックの検索(&H)")->trigger();
    else if (which == "name")
        NameEntryDialog(); // as after a game that placed
    else if (which == "game")
        MenuItem("開始(&S)")->trigger();
}

// Says on the output each message box the program shows, with its text on
// one line, so that the parent can read what the player was told.
void ReportMessages() {
    auto* watch = new QTimer(qApp);
    QObject::connect(watch, &QTimer::timeout, watch, [] {
        static QPointer<QMessageBox> reported;
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || box == reported || box->objectName() != QLatin1String("message"))
            return;
        reported = box;
        QString text = box->text();
        text.replace(QLatin1Char('\n'), QLatin1String("\\n"));
        std::printf("message %s\n", text.toUtf8().constData());
        std::fflush(stdout);
    });
    watch->start(20);
}

// Presses Ctrl+Q in the main window, as the player would, once the parent
// asks for it with a line on the input; "abandon" starts a game and
// abandons it (開始, 最初から) instead.
void PressCtrlQOnRequest() {
    auto* input = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, qApp);
    QObject::connect(input, &QSocketNotifier::activated, input, [input] {
        char line[16];
        const ssize_t got = read(STDIN_FILENO, line, sizeof line);
        if (got <= 0)
            return;
        if (std::string(line, std::size_t(got)) == "abandon\n") {
            plat::qt::Window()->MenuAction(CmdStart)->trigger();
            plat::qt::Window()->MenuAction(CmdFromStart)->trigger();
            return;
        }
        input->setEnabled(false);
        QWidget* main = MainWindowWidget();
        // A key goes to the active window only; without a window manager
        // nothing makes it active but this.
        main->activateWindow();
        if (!QTest::qWaitForWindowActive(main))
            std::fprintf(stderr, "the main window did not become active\n");
        QTest::keyClick(main, Qt::Key_Q, Qt::ControlModifier);
    });
}

void CreateThenOpen() {
    // Before OnCreate, whose message box at start runs a loop of its own.
    ReportMessages();
    OnCreate();
    PressCtrlQOnRequest();
    QTimer::singleShot(300, OpenTheWindow);
}

int Run(int argc, char** argv) {
    which = QString::fromUtf8(argv[2]);
    static plat::WindowHandlers handlers = MainWindowHandlers();
    handlers.OnCreate = CreateThenOpen;
    return plat::RunApp(argc, argv, MainWindowDesc(), handlers);
}

} // namespace child

// A records file that differs from what the program writes back: its odd
// sound value is stored as 1 at exit, so the saved byte shows the save.
QByteArray MarkedRecords() {
    QFile defaults(QStringLiteral(PERUNOKA_SOURCE_DIR "/tests/data/default_records.dat"));
    if (!defaults.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = defaults.readAll();
    bytes[220] = 7;
    return bytes;
}

// Counts the saves of the records file in a folder: each one renames a new
// file over the old.
class SaveCounter {
  public:
    explicit SaveCounter(const QString& folder) {
        fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (fd_ >= 0)
            inotify_add_watch(fd_, QFile::encodeName(folder).constData(), IN_MOVED_TO);
    }
    ~SaveCounter() {
        if (fd_ >= 0)
            close(fd_);
    }
    // The saves since the last call; -1 when the folder could not be watched.
    int Saves() {
        if (fd_ < 0)
            return -1;
        int saves = 0;
        alignas(inotify_event) char buffer[4096];
        ssize_t n;
        while ((n = read(fd_, buffer, sizeof buffer)) > 0) {
            for (char* at = buffer; at < buffer + n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                if (event->len && std::strcmp(event->name, "qp_data.dat") == 0)
                    ++saves;
                at += sizeof(inotify_event) + event->len;
            }
        }
        return saves;
    }

  private:
    int fd_ = -1;
};

} // namespace

class StopSignalTest : public QObject {
    Q_OBJECT

  private slots:
    void stopSignalEndsEveryWindow_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<int>("signal");
        for (const char* window :
             {"charts", "charts-save", "charts-folder", "about", "help", "options", "name"}) {
            QTest::addRow("%s SIGTERM", window) << QString(window) << SIGTERM;
            QTest::addRow("%s SIGHUP", window) << QString(window) << SIGHUP;
        }
    }

    void stopSignalEndsEveryWindow() {
        QFETCH(QString, window);
        QFETCH(int, signal);
        EndsAndSavesOnce(
            window, [signal](QProcess& program) { ::kill(pid_t(program.processId()), signal); });
    }

    // Ctrl+Q on the idle screen and during a game quits as the exit item
    // does: the records saved once, and 0.
    // However the program is stopped, a held thread costs no save: the
    // watchdog writes the records as they were at the flush, once, with 0.
    void heldThreadStillSaves_data() {
        QTest::addColumn<int>("signal");
        QTest::addRow("SIGTERM") << SIGTERM;
        QTest::addRow("SIGINT") << SIGINT;
        QTest::addRow("SIGHUP") << SIGHUP;
    }

    void heldThreadStillSaves() {
        QFETCH(int, signal);
        EndsAndSavesOnce(
            "held", [signal](QProcess& program) { ::kill(pid_t(program.processId()), signal); }, 0);
    }

    void ctrlQQuitsAsExitDoes_data() {
        QTest::addColumn<QString>("window");
        QTest::addRow("idle") << QString("none");
        QTest::addRow("game") << QString("game");
    }

    void ctrlQQuitsAsExitDoes() {
        QFETCH(QString, window);
        EndsAndSavesOnce(window, [](QProcess& program) { program.write("quit\n"); });
    }

    // A message box never holds the program past a stop signal: the one at
    // start and the one a failed save shows at exit are ended by it, as is
    // one on the idle screen; and a save that fails after the signal says
    // so on stderr only. Each message says what it must in the language the
    // program speaks.
    void aMessageNeverHoldsAStopSignal_data() {
        QTest::addColumn<QString>("moment");
        QTest::addColumn<QString>("language");
        for (const char* moment : {"start", "exit", "history", "after the signal"})
            for (const char* language : {"ja", "en"})
                QTest::addRow("%s in %s", moment, language) << QString(moment) << QString(language);
    }

    void aMessageNeverHoldsAStopSignal() {
        QFETCH(QString, moment);
        QFETCH(QString, language);
        const bool english = language == "en";
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString folder = QDir(dir.path()).canonicalPath() + "/run";
        QVERIFY(QDir().mkdir(folder));
        const QByteArray marked = MarkedRecords();
        QCOMPARE(marked.size(), 240);
        {
            QFile file(folder + "/qp_data.dat");
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(marked), marked.size());
        }
        if (moment == "history")
            QVERIFY(QDir().mkdir(folder + "/qp_games.csv"));
        std::unique_ptr<ReadOnlyPlace> readOnly;
        if (moment == "start") {
            readOnly = std::make_unique<ReadOnlyPlace>(QFile::encodeName(folder).toStdString());
            QVERIFY(readOnly->Made());
        }
        SaveCounter counter(folder);

        QProcess program;
        program.setWorkingDirectory(folder);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("LANGUAGE", language);
        if (english) {
            environment.insert("LANG", "C.UTF-8");
            environment.remove("LC_ALL");
            environment.remove("LC_MESSAGES");
        }
        program.setProcessEnvironment(environment);
        program.start(QCoreApplication::applicationFilePath(), {"--child", "none"});
        QVERIFY(program.waitForStarted());
        QByteArray told;
        if (moment == "start") {
            told = LineStartingWith(program, "message ");
        } else {
            QCOMPARE(LineStartingWith(program, "up"), QByteArray("up"));
            if (moment == "history")
                program.write("abandon\n");
            if (moment == "exit" || moment == "after the signal")
                QVERIFY(QDir(folder).removeRecursively());
            if (moment == "exit")
                program.write("quit\n");
            if (moment != "after the signal")
                told = LineStartingWith(program, "message ");
        }
        const QString text = QString::fromUtf8(told);
        const struct {
            const char* moment;
            const char* ja;
            const char* en;
            const char* file;
        } said[] = {
            {"start", "に書き込めません", "cannot be written", "/qp_data.dat"},
            {"exit", "失われました", "are lost", "/qp_data.dat"},
            {"history", "成績の記録を書き込めません", "training history cannot be written",
             "/qp_games.csv"},
        };
        for (const auto& expected : said) {
            if (moment != expected.moment)
                continue;
            QVERIFY2(text.contains(QString::fromUtf8(english ? expected.en : expected.ja)),
                     qPrintable(text));
            QVERIFY2(text.contains(folder + expected.file), qPrintable(text));
            // The system's reason stands in brackets after the file.
            QVERIFY2(text.contains(QRegularExpression(english ? "\\([^)]+\\)" : "（[^）]+）")),
                     qPrintable(text));
            QCOMPARE(
                QRegularExpression("\\p{Han}|\\p{Hiragana}|\\p{Katakana}").match(text).hasMatch(),
                !english);
        }

        ::kill(pid_t(program.processId()), SIGTERM);
        QVERIFY2(program.waitForFinished(2000), "the message held the program");
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        const bool lost = moment == "exit" || moment == "after the signal";
        QCOMPARE(program.exitCode(), lost ? 2 : 0);
        const QByteArray errors = program.readAllStandardError();
        if (lost) {
            QVERIFY2(errors.contains("the records could not be saved to " +
                                     QFile::encodeName(folder) + "/qp_data.dat"),
                     errors.constData());
            if (moment == "after the signal")
                QVERIFY2(!program.readAllStandardOutput().contains("message "),
                         "a message after the signal");
            return;
        }
        QCOMPARE(counter.Saves(), moment == "start" ? 0 : 1);
        QFile file(folder + "/qp_data.dat");
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll().left(220), marked.left(220));
    }

  private:
    // The next line the child writes that begins with `prefix`, within 15 s;
    // empty when none came.
    static QByteArray LineStartingWith(QProcess& program, const QByteArray& prefix) {
        QDeadlineTimer deadline(15000);
        while (true) {
            while (program.canReadLine()) {
                const QByteArray line = program.readLine().trimmed();
                if (line.startsWith(prefix))
                    return line;
            }
            if (deadline.hasExpired() || program.state() != QProcess::Running)
                return {};
            program.waitForReadyRead(int(deadline.remainingTime()));
        }
    }

    // Starts the child with `window` open, ends it with `end` and requires
    // one save of the records, with `sound` as the saved sound setting, and
    // exit code 0.
    void EndsAndSavesOnce(const QString& window, const std::function<void(QProcess&)>& end,
                          int sound = 1) {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QByteArray marked = MarkedRecords();
        QCOMPARE(marked.size(), 240);
        {
            QFile file(dir.filePath("qp_data.dat"));
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(marked), marked.size());
        }
        SaveCounter counter(dir.path());
        QProcess program;
        program.setWorkingDirectory(dir.path());
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        if (window == "charts-folder") {
            // Nothing that could open the folder: no xdg-open, no browser.
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert("PATH", dir.path());
            environment.remove("BROWSER");
            environment.remove("XDG_CURRENT_DESKTOP");
            environment.remove("DESKTOP_SESSION");
            program.setProcessEnvironment(environment);
        }
        program.start(QCoreApplication::applicationFilePath(), {"--child", window});
        QVERIFY(program.waitForStarted());
        QDeadlineTimer open(30000); // a file dialog under the sanitizers, beside the other suites
        while (!program.canReadLine() && !open.hasExpired() && program.state() == QProcess::Running)
            program.waitForReadyRead(int(open.remainingTime()));
        QCOMPARE(program.readLine().trimmed(), QByteArray("up"));

        end(program);
        QVERIFY2(program.waitForFinished(5000), "the window kept the program running");
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        QCOMPARE(counter.Saves(), 1);
        QFile file(dir.filePath("qp_data.dat"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray saved = file.readAll();
        QCOMPARE(saved.size(), 240);
        QCOMPARE(int(saved[220]), sound);
        QCOMPARE(saved.left(220), marked.left(220));
    }
};

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    if (argc >= 3 && std::strcmp(argv[1], "--child") == 0)
        return child::Run(argc, argv);
    QCoreApplication app(argc, argv);
    StopSignalTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "stop_signal_test.moc"
