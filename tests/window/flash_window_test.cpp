// SPDX-License-Identifier: GPL-3.0-or-later
// A block of the research task through the real window and its real timers,
// as a player runs it: the dialog from the menu, two trials at 650 ms, each
// started at the start mark, the block's summary, and the rows in
// qp_flash.csv.
#include "app/shell.h"
#include "app/window.h"
#include "flash/flash_block.h"
#include "flash/flash_rows.h"
#include "game/board.h"
#include "platform/qt/qt_app.h"
#include "platform/qt/qt_backend.h"
#include "resources/dialogs.h"
#include "tests/window/window_support.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdlib>

class FlashWindowTest : public QObject {
    Q_OBJECT

  private:
    QString summary;
    QMessageBox::Icon summaryIcon = QMessageBox::NoIcon;
    int touched = 0; // trials whose squares the player has touched
    int started = 0; // touches on the start mark

    // One look at the window, as often as a quick player would.
    void Play() {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            summary = box->text();
            summaryIcon = box->icon();
            box->accept();
            return;
        }
        if (auto* dialog = qobject_cast<QDialog*>(modal)) {
            auto* hold =
                dialog->findChild<QRadioButton*>(QStringLiteral("control%1").arg(IdFlashHold650));
            auto* trials =
                dialog->findChild<QSpinBox*>(QStringLiteral("control%1").arg(IdFlashTrials));
            auto* start = dialog->findChild<QPushButton*>(QStringLiteral("control%1").arg(1));
            if (!hold || !trials || !start)
                return;
            QTest::mouseClick(hold, Qt::LeftButton, Qt::NoModifier, QPoint(6, hold->height() / 2));
            trials->setValue(2);
            QTest::mouseClick(start, Qt::LeftButton);
            return;
        }
        if (FlashAwaitingStart()) {
            QTest::mouseClick(BoardWidget(), Qt::LeftButton, Qt::NoModifier,
                              QPoint(StartMarkX, StartMarkY));
            ++started;
            return;
        }
        if (FlashAwaitingAnswer()) {
            for (int i = 0; i < board.boxCount; ++i)
                QTest::mouseClick(BoardWidget(), Qt::LeftButton, Qt::NoModifier,
                                  QPoint(board.x[i] + 45, board.y[i] + 35));
            ++touched;
            return;
        }
        if (!FlashBlockRunning() && idleMode && touched == 2)
            plat::PostQuit(0);
    }

  private slots:
    void aBlockRunsThroughTheRealWindow() {
        QVERIFY(EnterEmptyFolder("perunoka-flash"));
        plat::qt::OpenMainWindow(MainWindowDesc(), MainWindowHandlers());
        QVERIFY(QTest::qWaitForWindowExposed(MainWindowWidget()));
        QTimer player;
        connect(&player, &QTimer::timeout, this, [this] { Play(); });
        player.start(20);
        QTimer::singleShot(100, [] { MenuItem("瞬間記憶課題(&M)...")->trigger(); });
        QTimer::singleShot(60000, [] { plat::PostQuit(1); });
        const int code = plat::qt::RunMainLoop();
        player.stop();
        QCOMPARE(code, 0);
        QCOMPARE(touched, 2);
        QCOMPARE(started, 2);
        QCOMPARE(summaryIcon, QMessageBox::Information);
        QVERIFY2(summary.startsWith(QString::fromUtf8("ブロックの結果（時間制限）\n650 ms : 正解 2 "
                                                      "/ 2（100 %）、95 % 信頼区間 34 〜 100 %\n")),
                 qPrintable(summary));

        QFile file(QString::fromLatin1(FlashFileName));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = file.readAll().split('\n');
        int rows = 0;
        for (const QByteArray& line : lines) {
            FlashRow row;
            if (!ParseFlashRow(line.trimmed().toStdString(), row))
                continue;
            ++rows;
            QCOMPARE(row.holdMs, 650);
            QVERIFY(row.ok);
            // Timed from the screen: where the display counts frames, the
            // whole number of them nearest the hold, and their time; else
            // never short of the hold.
            const QString shown = QString("%1 ms, %2 frames").arg(row.shownMs).arg(row.shownFrames);
            if (row.shownFrames >= 0) {
                const double period = plat::qt::Window()->Board()->FramePeriodUs(false);
                QVERIFY(period > 0);
                // The whole number of frames nearest the hold, or a frame
                // later where a loaded machine missed the blank. The period
                // is the one measured now, which may have moved on a little
                // since the hold was aimed by it.
                const bool missed = plat::qt::Window()->Board()->MissedFrames() > 0;
                const double off = row.shownFrames * period / 1000 - 650;
                QVERIFY2(std::abs(off) <= period / 2000 + 0.01 * 650 || (missed && off > 0),
                         qPrintable(shown));
                // Xvfb's blanks run late on a loaded machine.
                const double frameMs = row.shownFrames * period / 1000;
                QVERIFY2(std::abs(row.shownMs - frameMs) < std::max(2.5, 0.02 * frameMs),
                         qPrintable(shown));
            } else {
                QVERIFY2(row.shownMs >= 650, qPrintable(shown));
            }
        }
        QCOMPARE(rows, 2);
        plat::qt::CloseMainWindow();
    }
};

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    FlashWindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "flash_window_test.moc"
