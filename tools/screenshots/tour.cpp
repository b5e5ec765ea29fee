// SPDX-License-Identifier: GPL-3.0-or-later
// Plays one game in the real window and saves what the player sees at each
// step: the idle screen, the numbers, the covered boxes, the ring, the cross,
// and the two dialogs. Run it with QT_SCALE_FACTOR=2 for the 200 % pictures.
//   perunoka_tour OUTPUT_DIR SUFFIX
#include "app/shell.h"
#include "app/window.h"
#include "game/board.h"
#include "game/rounds.h"
#include "platform/qt/qt_app.h"
#include "platform/window.h"
#include "records/ranking.h"
#include "tests/window/window_support.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <unistd.h>

namespace {

QString outDir;
QString suffix;
QMainWindow* mainWindow = nullptr;
bool ringSaved = false, crossSaved = false, coveredSaved = false, showingSaved = false;
bool optionsSaved = false, nameSaved = false;
int idleFrames = 0;

void Save(QWidget* widget, const char* name) {
    widget->grab().save(QDir(outDir).filePath(QString("%1%2.png").arg(name, suffix)));
}

QWidget* Board() {
    return BoardWidget();
}

void ClickBox(int k) {
    QTest::mouseClick(Board(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(board.x[k] + 45, board.y[k] + 35));
}

void Step() {
    if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
        if (auto* edit = dialog->findChild<QLineEdit*>("control430")) {
            QTest::keyClicks(edit, "min min");
            Save(dialog, "name-dialog");
            nameSaved = true;
            QTest::mouseClick(dialog->findChild<QPushButton*>("control1"), Qt::LeftButton);
        } else {
            Save(dialog, "options-dialog");
            optionsSaved = true;
            QTest::mouseClick(dialog->findChild<QPushButton*>("control2"), Qt::LeftButton);
        }
        return;
    }
    switch (gameState) {
    case GameState::Idle:
        if (!optionsSaved) {
            if (++idleFrames == 40) {
                Save(mainWindow, "idle");
                // Outside this timer's slot: the dialog's own loop must see it fire.
                QTimer::singleShot(0, [] { MenuItem("オプション(&O)")->trigger(); });
            }
        } else if (lastTime == -1 && idleMode) {
            MenuItem("開始(&S)")->trigger();
        } else if (nameSaved && idleMode && ++idleFrames == 60) {
            Save(mainWindow, "hall-of-fame");
            plat::PostQuit(0);
        }
        break;
    case GameState::Showing:
        if (board.boxCount == 4 && !showingSaved) {
            Save(mainWindow, "showing");
            showingSaved = true;
        }
        QTest::mouseClick(Board(), Qt::LeftButton, Qt::NoModifier, QPoint(1, 1));
        break;
    case GameState::Masked:
    case GameState::Answering:
        if (board.boxCount == 4 && !coveredSaved) {
            Save(mainWindow, "covered");
            coveredSaved = true;
        }
        if (board.boxCount == 3 && !crossSaved && board.nextExpected == 1) {
            ClickBox(2); // the wrong box
            return;
        }
        ClickBox(board.nextExpected);
        break;
    case GameState::Pause:
        if (board.boxCount == 3 && !crossSaved && board.nextExpected == 1) {
            Save(mainWindow, "cross");
            crossSaved = true;
        } else if (!ringSaved && board.boxCount == 5 && board.nextExpected == 5) {
            Save(mainWindow, "ring");
            ringSaved = true;
        }
        break;
    default:
        break;
    }
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: perunoka_tour OUTPUT_DIR [SUFFIX]\n");
        return 2;
    }
    outDir = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    suffix = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    QString work = QDir::temp().filePath("perunoka-tour" + suffix);
    QDir(work).removeRecursively();
    QDir().mkpath(work);
    if (chdir(work.toLocal8Bit().constData()) != 0)
        return 1;
    plat::qt::OpenMainWindow(MainWindowDesc(), MainWindowHandlers());
    mainWindow = MainWindowWidget();
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [] { Step(); });
    timer.start(50);
    int code = plat::qt::RunMainLoop();
    plat::qt::CloseMainWindow();
    return code;
}
