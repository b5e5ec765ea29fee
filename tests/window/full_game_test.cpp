// SPDX-License-Identifier: GPL-3.0-or-later
// A whole game through the real window and its real timers, as a player would
// play it: cover the numbers, open the boxes in order, enter a name in the
// hall-of-fame dialog, quit from the menu, and find the name in the file.
#include "app/shell.h"
#include "app/window.h"
#include "game/board.h"
#include "game/board_focus.h"
#include "game/rounds.h"
#include "history/history_rows.h"
#include "platform/qt/qt_app.h"
#include "platform/qt/qt_backend.h"
#include "records/ranking.h"
#include "tests/window/window_support.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <dlfcn.h>
#include <functional>
#include <unistd.h>

namespace {
bool slowDisk = false; // every fsync takes this long first
constexpr int SlowFsyncMs = 200;
} // namespace

// The program's fsync calls come here first: a slow disk, or a network mount
// that takes its time.
extern "C" int fsync(int fd) {
    static auto* real = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "fsync"));
    if (slowDisk)
        usleep(SlowFsyncMs * 1000);
    return real(fd);
}

class FullGameTest : public QObject {
    Q_OBJECT

  private:
    QMainWindow* Main() { return MainWindowWidget(); }

    QString typedName;
    bool refusedHangul = false;
    int rounds = 0;
    // What the player does in the name dialog.
    std::function<void(QDialog*, QLineEdit*)> answer;
    bool byKeys = false; // the player uses the keyboard alone

    // The Qt key of the first move on the shortest route from the focus to
    // box `to`, or Return when the focus is there.
    static int KeyToward(int to) {
        const FocusMove moves[] = {FocusMove::Left, FocusMove::Right, FocusMove::Up,
                                   FocusMove::Down, FocusMove::Next,  FocusMove::Previous};
        const int keys[] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up,
                            Qt::Key_Down, Qt::Key_Tab,   Qt::Key_Backtab};
        int first[MaxBoxes];
        std::fill(std::begin(first), std::end(first), -2);
        first[board.focus] = -1;
        std::deque<int> queue{board.focus};
        while (!queue.empty()) {
            const int at = queue.front();
            queue.pop_front();
            if (at == to)
                return first[at] < 0 ? int(Qt::Key_Return) : keys[first[at]];
            for (int m = 0; m < 6; ++m) {
                const int next = FocusTarget(at, moves[m]);
                if (first[next] != -2)
                    continue;
                first[next] = first[at] < 0 ? m : first[at];
                queue.push_back(next);
            }
        }
        return Qt::Key_Return;
    }

    // One look at the game, as often as a quick player would.
    void Play() {
        QWidget* boardWidget = Main()->findChild<QWidget*>("board");
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            if (auto* edit = dialog->findChild<QLineEdit*>("control430"))
                answer(dialog, edit);
            return;
        }
        switch (gameState) {
        case GameState::Showing:
            if (byKeys)
                QTest::keyClick(Main(), Qt::Key_Space);
            else
                QTest::mouseClick(boardWidget, Qt::LeftButton, Qt::NoModifier, QPoint(1, 1));
            break;
        case GameState::Masked:
        case GameState::Answering: {
            int k = board.nextExpected;
            if (byKeys) {
                const int key = KeyToward(k);
                QTest::keyClick(Main(), Qt::Key(key),
                                key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
                if (key == Qt::Key_Return &&
                    (board.nextExpected >= board.boxCount || gameState == GameState::Pause ||
                     gameState == GameState::Finished))
                    ++rounds;
                break;
            }
            QTest::mouseClick(boardWidget, Qt::LeftButton, Qt::NoModifier,
                              QPoint(board.x[k] + 45, board.y[k] + 35));
            if (board.nextExpected >= board.boxCount || gameState == GameState::Pause ||
                gameState == GameState::Finished)
                ++rounds;
            break;
        }
        case GameState::Idle:
            if (lastTime != -1 && idleMode)
                MenuItem("ペルノカの終了(&X)")->trigger();
            break;
        default:
            break;
        }
    }

  private slots:
    // Opens the window in an empty folder and plays until the program quits.
    int PlayWholeGame() {
        rounds = 0;
        if (!EnterEmptyFolder("perunoka-game"))
            return -1;
        plat::qt::OpenMainWindow(MainWindowDesc(), MainWindowHandlers());
        if (!QTest::qWaitForWindowExposed(Main()))
            return -1;
        QTimer player;
        connect(&player, &QTimer::timeout, this, [this] { Play(); });
        player.start(20);
        QTimer::singleShot(100, [this] {
            if (byKeys)
                QTest::keyClick(Main(), Qt::Key_Return);
            else
                MenuItem("開始(&S)")->trigger();
        });
        QTimer::singleShot(120000, [] { plat::PostQuit(1); }); // a game lasts about 50 s
        int code = plat::qt::RunMainLoop();
        player.stop();
        return code;
    }

    void wholeGameEndsWithTheNameInTheFile() {
        answer = [this](QDialog* dialog, QLineEdit* edit) {
            // Typed through an input method, as such characters are.
            QInputMethodEvent compose;
            compose.setCommitString(QString::fromUtf8("한"));
            QApplication::sendEvent(edit, &compose);
            refusedHangul = edit->text().isEmpty();
            QTest::keyClicks(edit, "min min 1234"); // twelve: the last does not fit
            typedName = edit->text();
            QTest::mouseClick(dialog->findChild<QPushButton*>("control1"), Qt::LeftButton);
        };
        int code = PlayWholeGame();

        QCOMPARE(code, 0);
        QCOMPARE(rounds, 30);
        QCOMPARE(newRank, 0);
        QVERIFY(refusedHangul);
        QCOMPARE(typedName, QString("min min 123"));
        QFile file("qp_data.dat");
        QVERIFY(file.open(QIODevice::ReadOnly));
        QByteArray bytes = file.readAll();
        QCOMPARE(bytes.size(), 240);
        QCOMPARE(bytes.mid(4, 12), QByteArray("min min 123\0", 12));
        QCOMPARE(bytes.mid(24, 7), QByteArray("Rav Uvi"));
        plat::qt::CloseMainWindow();
    }

    // The same game with the keyboard alone: Enter on the idle screen, Space
    // to cover, the arrows and Tab to the next box and Enter to open it, the
    // name typed and Enter in its dialog; only the quit is the menu's. Every
    // round's row says it was answered by keys.
    void wholeGameByKeysAlone() {
        answer = [](QDialog* dialog, QLineEdit* edit) {
            QTest::keyClicks(edit, "keys");
            QTest::keyClick(dialog, Qt::Key_Return);
        };
        byKeys = true;
        int code = PlayWholeGame();
        byKeys = false;
        QCOMPARE(code, 0);
        QCOMPARE(rounds, 30);
        QFile file("qp_data.dat");
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll().mid(4, 5), QByteArray("keys\0", 5));
        QFile history(RoundsFileName);
        QVERIFY(history.open(QIODevice::ReadOnly));
        int rows = 0;
        for (const QByteArray& line : history.readAll().split('\n')) {
            RoundRow row;
            if (ParseRoundRow(line.trimmed().toStdString(), row)) {
                ++rows;
                QCOMPARE(row.input, int(InputKeys));
            }
        }
        QCOMPARE(rows, 30);
        plat::qt::CloseMainWindow();
    }

    // On a disk where every fsync takes 200 ms the game's time is what its
    // own steps take: the rounds as the history has them and the pauses
    // between them, the disk's time in none of them.
    void slowDiskLeavesTheGameTimeAsItIs() {
        answer = [](QDialog* dialog, QLineEdit*) {
            QTest::mouseClick(dialog->findChild<QPushButton*>("control1"), Qt::LeftButton);
        };
        slowDisk = true;
        int code = PlayWholeGame();
        slowDisk = false;
        QCOMPARE(code, 0);
        QCOMPARE(rounds, 30);
        QFile file(RoundsFileName);
        QVERIFY(file.open(QIODevice::ReadOnly));
        int rows = 0;
        long roundsMs = 0;
        for (const QByteArray& line : file.readAll().split('\n')) {
            RoundRow row;
            if (ParseRoundRow(line.trimmed().toStdString(), row)) {
                ++rows;
                roundsMs += row.shownMs + row.recallMs;
            }
        }
        QCOMPARE(rows, 30);
        const long ownMs = roundsMs + 29 * 1500; // 29 pauses of 1500 ms
        // The clock keeps whole seconds; what lies between the steps (a
        // draw, a present, the wait for the next blank where the display
        // counts frames) is up to a frame or two a round, a second in all.
        // The disk's fsyncs would add 200 ms for each of the 60 rows.
        QVERIFY2(lastTime * 1000L <= ownMs + 2000 && ownMs < lastTime * 1000L + 1500,
                 qPrintable(QString("recorded %1 s, own steps %2 ms").arg(lastTime).arg(ownMs)));
        plat::qt::CloseMainWindow();
    }

    // A stop signal while the name dialog is open ends the program as the close
    // box would: the dialog goes, and the file holds the new row, unnamed.
    void stopSignalDuringTheNameDialogSavesTheRow() {
        plat::qt::InstallSignalHandlers();
        bool dialogWasOpen = false;
        answer = [&dialogWasOpen](QDialog*, QLineEdit* edit) {
            if (dialogWasOpen)
                return;
            dialogWasOpen = true;
            QTest::keyClicks(edit, "abc");
            raise(SIGTERM);
        };
        int code = PlayWholeGame();
        QCOMPARE(code, 0);
        QVERIFY(dialogWasOpen);
        QCOMPARE(rounds, 30);
        QFile file("qp_data.dat");
        QVERIFY(file.open(QIODevice::ReadOnly));
        QByteArray bytes = file.readAll();
        QCOMPARE(bytes.size(), 240);
        QCOMPARE(bytes.mid(4, 6), QByteArray("?????\0", 6));
        QCOMPARE(int(std::uint8_t(bytes[0])) | int(std::uint8_t(bytes[1])) << 8, lastTime);
        QVERIFY(!QApplication::activeModalWidget());
        plat::qt::CloseMainWindow();
    }
};

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    FullGameTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "full_game_test.moc"
