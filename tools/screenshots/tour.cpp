// SPDX-License-Identifier: GPL-3.0-or-later
// Plays one game in the real window and saves what the player sees at each
// step: the idle screen, the numbers, the covered boxes, the ring, the cross,
// the two dialogs, the table with the game's wide name, and the 成績 window
// over six weeks of made-up training.
// Run it with QT_SCALE_FACTOR=2 for the 200 % pictures.
//   perunoka_tour OUTPUT_DIR SUFFIX
#include "app/shell.h"
#include "app/window.h"
#include "game/board.h"
#include "game/rounds.h"
#include "history/history_file.h"
#include "history/history_rows.h"
#include "platform/api/main_window.h"
#include "platform/qt/qt_app.h"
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
bool optionsSaved = false, nameSaved = false, historySaved = false;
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
        if (dialog->objectName() == QLatin1String("chartsWindow")) {
            if (!historySaved) {
                historySaved = true;
                // The charts animate nothing, but lay themselves out once shown.
                QTimer::singleShot(500, [dialog] {
                    Save(dialog, "history");
                    dialog->reject();
                    plat::PostQuit(0);
                });
            }
            return;
        }
        if (auto* edit = dialog->findChild<QLineEdit*>("control430")) {
            // As wide a name as the field takes: the table narrows it to
            // keep it clear of the time.
            QTest::keyClicks(edit, "WWWWWWWWW");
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
            QTimer::singleShot(0, [] { MenuItem("成績(&R)...")->trigger(); });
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

// Six weeks of a player who trains most evenings and gets faster: the rows
// the game would have left, so that the 成績 window has something to show.
void MakeUpHistory() {
    unsigned seed = 12345;
    auto random = [&seed](int n) {
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 16) % unsigned(n));
    };
    std::int64_t day = 1792454400; // 2026-10-20T00:00:00Z
    for (int game = 1; game <= 40; ++game) {
        day += 86400 * (1 + random(2));
        const std::int64_t start = day - 9 * 3600 + 20 * 3600 + random(3600);
        const int level = game < 12 ? 1 : game < 28 ? 2 : 1 + random(3);
        std::int64_t t = start;
        int ok = 0, wrong = 0, round = 0, boxes = 1, atCount = 0;
        const bool finishes = random(6) != 0;
        const int stopAt = finishes ? 1000 : 5 + random(20);
        while (boxes <= 10 && round < stopAt) {
            RoundRow row;
            row.game = game;
            row.round = ++round;
            row.boxes = boxes;
            row.level = level;
            row.displayMs = DisplayMs(boxes, level);
            row.coveredByClick = random(4) == 0;
            row.shownMs = row.coveredByClick ? row.displayMs * (30 + random(60)) / 100
                                             : row.displayMs + random(3);
            row.recallMs = 400 * boxes + random(600);
            // Harder counts fail more often, less so as the weeks go by.
            row.ok = random(100) >= boxes * 4 - game / 4;
            row.wrongRank = row.ok ? 0 : 1 + random(boxes);
            t += (row.shownMs + row.recallMs) / 1000 + 2;
            row.ended = t;
            AppendHistoryRow(RoundsFileName, RoundsHeader, FormatRoundRow(row));
            if (!row.ok) {
                ++wrong;
                continue;
            }
            ++ok;
            if (++atCount == 3) {
                atCount = 0;
                ++boxes;
            }
        }
        GameRow row;
        row.started = start;
        row.game = game;
        row.level = level;
        row.finished = boxes > 10;
        row.seconds = row.finished ? int(t - start) : -1;
        row.roundsOk = ok;
        row.roundsWrong = wrong;
        AppendHistoryRow(GamesFileName, GamesHeader, FormatGameRow(row));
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
    MakeUpHistory();
    plat::qt::OpenMainWindow(MainWindowDesc(), MainWindowHandlers());
    mainWindow = MainWindowWidget();
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [] { Step(); });
    timer.start(50);
    int code = plat::qt::RunMainLoop();
    plat::qt::CloseMainWindow();
    return code;
}
