// SPDX-License-Identifier: GPL-3.0-or-later
// Plays one game in the real window and saves what the player sees at each
// step: the idle screen, the numbers, the covered boxes, the ring, the cross,
// the two dialogs, the table with the game's wide name, and the 成績 window
// over six weeks of made-up training and over two years of it (30,000 games).
// Run it with QT_SCALE_FACTOR=2 for the 200 % pictures, and with LANGUAGE=en
// for the English ones.
//   perunoka_tour OUTPUT_DIR SUFFIX
#include "app/shell.h"
#include "app/window.h"
#include "game/board.h"
#include "game/rounds.h"
#include "history/history_file.h"
#include "history/history_rows.h"
#include "platform/api/main_window.h"
#include "platform/qt/qt_app.h"
#include "platform/qt/qt_backend.h"
#include "records/ranking.h"
#include "resources/menu.h"
#include "tests/window/window_support.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <string>
#include <unistd.h>

namespace {

QString outDir;
QString suffix;
QMainWindow* mainWindow = nullptr;
bool ringSaved = false, crossSaved = false, coveredSaved = false, showingSaved = false;
bool optionsSaved = false, nameSaved = false, historySaved = false, longHistorySaved = false;
QString work, longWork; // the folders of the short history and the long one
int idleFrames = 0;

void Save(QWidget* widget, const char* name) {
    widget->grab().save(QDir(outDir).filePath(QString("%1%2.png").arg(name, suffix)));
}

QWidget* Board() {
    return BoardWidget();
}

// By command, so that the tour runs in either language.
QAction* Item(int command) {
    return plat::qt::Window()->MenuAction(command);
}

void ClickBox(int k) {
    QTest::mouseClick(Board(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(board.x[k] + 45, board.y[k] + 35));
}

void Step() {
    if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
        if (dialog->objectName() == QLatin1String("chartsWindow")) {
            // The charts animate nothing, but lay themselves out once shown.
            if (!historySaved) {
                historySaved = true;
                QTimer::singleShot(500, [dialog] {
                    Save(dialog, "history");
                    dialog->reject();
                    // 成績 again, over the long history in a folder of its own.
                    QTimer::singleShot(0, [] {
                        if (chdir(longWork.toLocal8Bit().constData()) == 0)
                            Item(CmdHistory)->trigger();
                    });
                });
            } else if (!longHistorySaved && dialog->findChild<QLabel*>("figure0") &&
                       dialog->findChild<QLabel*>("figure0")->text() == "30000") {
                longHistorySaved = true;
                QTimer::singleShot(500, [dialog] {
                    Save(dialog, "history-long");
                    dialog->reject();
                    if (chdir(work.toLocal8Bit().constData()) != 0)
                        std::perror("chdir");
                    plat::PostQuit(0);
                });
            }
            return;
        }
        if (auto* edit = dialog->findChild<QLineEdit*>("control430")) {
            // As wide a name as the field takes, which the table narrows to
            // keep it clear of the time, and a letter more, which the field
            // refuses with its note.
            QTest::keyClicks(edit, "WWWWWWWWWWWW");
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
                QTimer::singleShot(0, [] { Item(CmdOptions)->trigger(); });
            }
        } else if (lastTime == -1 && idleMode) {
            Item(CmdStart)->trigger();
        } else if (nameSaved && idleMode && ++idleFrames == 60) {
            Save(mainWindow, "hall-of-fame");
            QTimer::singleShot(0, [] { Item(CmdHistory)->trigger(); });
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

// Two years of a keen player: 30,000 games, some forty a day, that get
// faster with practice, with slow ones now and then; 30 rounds each. Written
// straight to the files, as an fsync a row would take long.
void MakeUpLongHistory() {
    unsigned seed = 54321;
    auto random = [&seed](int n) {
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 16) % unsigned(n));
    };
    std::FILE* rounds = std::fopen(RoundsFileName, "wb");
    std::FILE* games = std::fopen(GamesFileName, "wb");
    std::fprintf(rounds, "%s\r\n", std::string(RoundsHeader).c_str());
    std::fprintf(games, "%s\r\n", std::string(GamesHeader).c_str());
    const std::int64_t first = 1734220800; // 2024-12-15T00:00:00Z
    constexpr int Games = 30000, Days = 730;
    for (int game = 1; game <= Games; ++game) {
        const int day = (game - 1) * Days / Games;
        const std::int64_t start =
            first + std::int64_t(day) * 86400 + 10 * 3600 + random(11 * 3600);
        const int level = 1 + random(10) / 4; // easy and normal more often than hard
        // From about 620 seconds to about 240 over the two years.
        const int practised = 620 - 380 * day / Days;
        const int seconds = practised + (level - 2) * 40 + random(120) - 60 +
                            (random(25) == 0 ? 150 + random(200) : 0);
        std::int64_t t = start;
        for (int round = 1; round <= 30; ++round) {
            RoundRow row;
            row.game = game;
            row.round = round;
            row.boxes = 1 + (round - 1) / 3;
            row.level = level;
            row.displayMs = DisplayMs(row.boxes, level);
            row.coveredByClick = random(3) == 0;
            row.shownMs = row.coveredByClick ? row.displayMs * (40 + random(50)) / 100
                                             : row.displayMs + random(3);
            row.recallMs = 350 * row.boxes + random(500);
            row.ok = random(100) >= row.boxes * 3;
            row.wrongRank = row.ok ? 0 : 1 + random(row.boxes);
            t += seconds / 30;
            row.ended = t;
            const std::string line = FormatRoundRow(row);
            std::fwrite(line.data(), 1, line.size(), rounds);
        }
        GameRow row;
        row.started = start;
        row.game = game;
        row.level = level;
        row.finished = true;
        row.seconds = seconds;
        row.roundsOk = 30;
        const std::string line = FormatGameRow(row);
        std::fwrite(line.data(), 1, line.size(), games);
    }
    std::fclose(rounds);
    std::fclose(games);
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
    work = QDir::temp().filePath("perunoka-tour" + suffix);
    longWork = work + "-long";
    for (const QString& folder : {work, longWork}) {
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
    }
    if (chdir(longWork.toLocal8Bit().constData()) != 0)
        return 1;
    MakeUpLongHistory();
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
