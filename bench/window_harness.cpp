// SPDX-License-Identifier: GPL-3.0-or-later
// Measurements in the real window on an X server (Xvfb will do). Each mode
// prints its figures and a distribution:
//   window_harness display [phases]   showing phases as the screen shows them,
//                                     the number's first pixel to the cover
//   window_harness holds [trials]     the same for the research task's holds of
//                                     650, 430 and 210 ms, mixed
//   window_harness release [clicks]   a release on a covered box to the box open
//                                     on the screen
//   window_harness startup [runs]     process start to the first idle frame painted
//   window_harness memory             resident memory after a whole game
//   window_harness floor [seconds]    a bare window changing one pixel 20 times a
//                                     second through the board's presenter
//   window_harness charts [repaints]  the 成績 window's repaint, resize and close
//                                     over large histories, against the same
//                                     window over none
// The first two watch the screen from another X client (screen_observer) and
// hold the program against a bare xcb client measured the same way in the
// same run, before the program's window opens.
// The harness plays the game itself; to keep runs short it ends pauses early
// and chooses the box count and level of each round.
#include "app/game_flow.h"
#include "app/shell.h"
#include "app/window.h"
#include "bench/made_up_history.h"
#include "bench/stats.h"
#include "flash/flash_block.h"
#include "flash/flash_rows.h"
#include "flash/flash_settings.h"
#include "game/board.h"
#include "game/board_draw.h"
#include "game/random.h"
#include "game/rounds.h"
#include "history/history_file.h"
#include "history/history_rows.h"
#include "history/training_log.h"
#include "platform/api/background.h"
#include "platform/api/timers.h"
#include "platform/qt/presenter.h"
#include "platform/qt/qt_app.h"
#include "platform/qt/qt_backend.h"
#include "records/ranking.h"
#include "records/settings.h"
#include "tests/support/resident_memory.h"
#include "tests/support/scratch_folder.h"
#include "tests/window/window_support.h"

#include <QApplication>
#include <QChartView>
#include <QDialog>
#include <QEventLoop>
#include <QImage>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QProcess>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

QWidget* Board() {
    return BoardWidget();
}

// Calls `onPainted` with the time each board repaint finished.
class PaintWatch : public QObject {
  public:
    std::function<void(Clock::time_point)> onPainted;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint || inside_)
            return false;
        inside_ = true;
        QCoreApplication::sendEvent(watched, event);
        inside_ = false;
        if (onPainted)
            onPainted(Clock::now());
        return true;
    }

  private:
    bool inside_ = false;
};

void EnterHarnessFolder() {
    if (EnterScratchFolder("perunoka-harness").empty())
        std::exit(1);
}

void OpenWindow() {
    EnterHarnessFolder();
    plat::qt::OpenMainWindow(MainWindowDesc(), MainWindowHandlers());
    if (!QTest::qWaitForWindowExposed(Board()->window()))
        std::exit(1);
}

void Click(int x, int y) {
    QTest::mousePress(Board(), Qt::LeftButton, Qt::NoModifier, QPoint(x, y));
    QTest::mouseRelease(Board(), Qt::LeftButton, Qt::NoModifier, QPoint(x, y));
}

// The next round at once, with the given count and level.
void NextRound(int boxes, int level) {
    plat::KillTimer(TimerPhase);
    successCount = 0;
    board.boxCount = boxes;
    currentLevel = level;
    StartRound();
}

// The observer (bench/screen_observer.cpp) in a process of its own, with its
// own connection to the X server: it sees the screen as the player does.
class ObserverProcess {
  public:
    std::function<void(const QByteArray&)> onAnswer;

    ObserverProcess() {
        QObject::connect(&process_, &QProcess::readyReadStandardOutput, [this] {
            while (process_.canReadLine()) {
                const QByteArray line = process_.readLine().trimmed();
                if (onAnswer)
                    onAnswer(line);
            }
        });
        process_.start(SCREEN_OBSERVER, {"watch"});
        if (!process_.waitForStarted())
            std::exit(1);
    }
    ~ObserverProcess() {
        process_.closeWriteChannel();
        process_.waitForFinished();
    }
    // Asks about the part of board box k where the number's top and the
    // cover's square top lie, in screen pixels.
    void Ask(const char* verb, int k) { AskAt(verb, board.x[k], board.y[k]); }
    // The same for a box whose corner on the board is (x, y).
    void AskAt(const char* verb, int x, int y) {
        const QPoint at = Board()->mapToGlobal(QPoint(x + 10, y + 8));
        process_.write(QString("%1 %2 %3 70 32\n").arg(verb).arg(at.x()).arg(at.y()).toUtf8());
    }

  private:
    QProcess process_;
};

// The first value after the answer's verb.
double AnswerValue(const QByteArray& line) {
    return line.split(' ').value(1).toDouble();
}

// How far each of the frames' times (microseconds, with their counts) lies
// from the grid of blanks through the first and the last of them, in ms.
std::vector<double> GridResiduals(const std::vector<std::pair<double, double>>& frames) {
    std::vector<double> residuals;
    if (frames.size() < 2 || frames.back().second == frames.front().second)
        return residuals;
    const double period = (frames.back().first - frames.front().first) /
                          (frames.back().second - frames.front().second);
    for (const auto& [us, count] : frames)
        residuals.push_back((us - frames.front().first - (count - frames.front().second) * period) /
                            1000);
    return residuals;
}

// The bare reference client's figures, measured by the same observer in this
// run, before the program's window opens: the columns of each "value" line.
std::vector<std::vector<double>> ReferenceRows(const char* what, int count) {
    QProcess reference;
    reference.start(SCREEN_OBSERVER, {"reference", what, QString::number(count)});
    reference.waitForFinished(-1);
    std::vector<std::vector<double>> rows;
    for (const QByteArray& line : reference.readAllStandardOutput().split('\n')) {
        if (!line.startsWith("value "))
            continue;
        std::vector<double> row;
        for (const QByteArray& field : line.mid(6).split(' '))
            row.push_back(field.toDouble());
        rows.push_back(row);
    }
    if (reference.exitCode() != 0 || rows.empty()) {
        std::fprintf(stderr, "the reference run failed\n");
        std::exit(1);
    }
    return rows;
}

std::vector<double> Column(const std::vector<std::vector<double>>& rows, std::size_t column) {
    std::vector<double> values;
    for (const std::vector<double>& row : rows)
        if (row.size() > column)
            values.push_back(row[column]);
    return values;
}

std::vector<double> Reference(const char* what, int count) {
    return Column(ReferenceRows(what, count), 0);
}

// How many of `values` lie within `bound` of 0.
int Within(const std::vector<double>& values, double bound) {
    return int(std::count_if(values.begin(), values.end(),
                             [bound](double v) { return std::abs(v) <= bound; }));
}

void Compare(const char* what, const Summary& program, const Summary& reference) {
    std::printf("%s, program - reference: mean %+.3f, min %+.3f, p50 %+.3f, p99 %+.3f, "
                "max %+.3f ms\n",
                what, program.mean - reference.mean, program.min - reference.min,
                program.p50 - reference.p50, program.p99 - reference.p99,
                program.max - reference.max);
}

// Showing phases of one to three boxes, 400 to 1800 ms, timed on the screen
// from the number's first pixel to the cover, against displayMs.
int DisplayTiming(int phases) {
    const std::vector<std::vector<double>> referenceRows = ReferenceRows("display", phases);
    const Summary reference = Summarise(Column(referenceRows, 0));
    OpenWindow();
    ObserverProcess observer;
    plat::qt::BoardWidget* boardWidget = plat::qt::Window()->Board();
    const bool counted = boardWidget->CountsFrames();
    // Where the display counts frames: the phase seen against the frames aimed
    // at, each change seen against the server's time of its frame, the
    // numbers' frames against the grid of blanks, the frames shown and the
    // history's count of them.
    std::vector<double> frameErrors, onsetLags, coverLags;
    std::vector<std::pair<double, double>> grid;
    int missed = 0, historyFramesWrong = 0;
    plat::ShownFrame numbers{};
    std::mt19937 random(42);
    const int choices[][2] = {{1, 3}, {1, 2}, {2, 3}, {1, 1}, {2, 2}, {3, 2}};
    std::vector<double> errors;
    std::vector<double> recorded; // the history's shown_ms against what was seen
    int boxes = 1, level = 3;
    std::function<void()> next = [&] {
        const auto& c = choices[random() % std::size(choices)];
        boxes = c[0];
        level = c[1];
        // The layout to come, so that the observer can watch its first box.
        SeedRandom(std::int32_t(errors.size() + 1));
        board.boxCount = boxes;
        LayoutBoard();
        SeedRandom(std::int32_t(errors.size() + 1));
        ClearCanvas();
        observer.Ask("show", 0);
    };
    observer.onAnswer = [&](const QByteArray& answer) {
        if (answer == "ready") {
            NextRound(boxes, level);
            numbers = plat::LastShownFrame();
        } else if (answer.startsWith("shown ")) {
            errors.push_back(AnswerValue(answer) - displayMs);
            recorded.push_back(RoundShownMs() - AnswerValue(answer));
            const QList<QByteArray> fields = answer.split(' ');
            const plat::ShownFrame cover = plat::LastShownFrame();
            const double period = boardWidget->FramePeriodUs(false);
            if (counted && numbers.counted && cover.counted && fields.size() == 4 && period > 0) {
                const double aimed = std::max(1.0, std::round(displayMs * 1000.0 / period));
                frameErrors.push_back(AnswerValue(answer) - aimed * period / 1000);
                onsetLags.push_back((fields[2].toDouble() - double(numbers.microseconds)) / 1000);
                coverLags.push_back((fields[3].toDouble() - double(cover.microseconds)) / 1000);
                grid.emplace_back(double(numbers.microseconds), double(numbers.frame));
                missed += double(cover.frame - numbers.frame) != aimed;
                historyFramesWrong += RoundShownFrames() != int(cover.frame - numbers.frame);
            }
            if (int(errors.size()) >= phases)
                plat::PostQuit(0);
            else
                QTimer::singleShot(50, next);
        } else {
            std::fprintf(stderr, "observer: %s\n", answer.constData());
            plat::PostQuit(1);
        }
    };
    // The first phase once the period is measured (some 1.5 s of blanks).
    QTimer settle;
    QObject::connect(&settle, &QTimer::timeout, [&] {
        if (counted && !boardWidget->FramePeriodSettled())
            return;
        settle.stop();
        EnterGame();
        next();
    });
    settle.start(50);
    if (plat::qt::RunMainLoop() != 0)
        return 1;
    const Summary program = Summarise(errors);
    Report("reference display time error, ms (seen - nominal)", reference);
    Report("program display time error, ms (seen - displayMs)", program);
    Histogram(errors, -1.0, 0.5, 10);
    Compare("display time error", program, reference);
    Report("history's shown_ms - seen, ms", Summarise(recorded));
    std::printf("phases shorter than the reference's mean by more than 0.5 ms: %d of %zu\n",
                int(std::count_if(errors.begin(), errors.end(),
                                  [&](double e) { return e < reference.mean - 0.5; })),
                errors.size());
    std::printf("frames: %s, period %.3f us\n", boardWidget->FrameSource(),
                boardWidget->FramePeriodUs(false));
    if (frameErrors.empty())
        return 0;
    const std::vector<double> referenceFrames = Column(referenceRows, 3);
    const Summary programFrames = Summarise(frameErrors);
    const Summary referenceFrameSummary = Summarise(referenceFrames);
    Report("reference phase seen - k frames, ms", referenceFrameSummary);
    Report("program phase seen - k frames, ms", programFrames);
    Compare("phase seen - k frames", programFrames, referenceFrameSummary);
    std::printf("within 1.5 ms of k frames: program %d of %zu, reference %d of %zu\n",
                Within(frameErrors, 1.5), frameErrors.size(), Within(referenceFrames, 1.5),
                referenceFrames.size());
    int referenceMissed = 0;
    for (const std::vector<double>& row : referenceRows)
        referenceMissed += row.size() > 2 && row[1] != row[2];
    std::printf("phases not of the k frames aimed at: program %d (missed frames counted %d), "
                "reference %d\n",
                missed, boardWidget->MissedFrames(), referenceMissed);
    std::printf("rows whose shown_frames differ from the frames shown: %d\n", historyFramesWrong);
    Report("reference onset seen - server's time of its frame, ms",
           Summarise(Column(referenceRows, 4)));
    Report("program onset seen - server's time of its frame, ms", Summarise(onsetLags));
    Report("reference cover seen - server's time of its frame, ms",
           Summarise(Column(referenceRows, 5)));
    Report("program cover seen - server's time of its frame, ms", Summarise(coverLags));
    std::vector<std::pair<double, double>> referenceGrid;
    for (const std::vector<double>& row : referenceRows)
        if (row.size() > 7)
            referenceGrid.emplace_back(row[6], row[7]);
    Report("reference numbers' frame - blank grid, ms", Summarise(GridResiduals(referenceGrid)));
    Report("program numbers' frame - blank grid, ms", Summarise(GridResiduals(grid)));
    return 0;
}

// Showing phases from the research task's block, the three holds mixed:
// each trial's numerals timed on the screen from the first box's first pixel
// to its cover, against the whole frames nearest the hold, beside the bare
// client showing the same holds; and the rows' shown_ms and shown_frames
// against what was seen. The block's first trial starts with the block,
// before the observer can watch it, and is not counted.
int HoldTiming(int trials) {
    const std::vector<std::vector<double>> referenceRows = ReferenceRows("holds", trials);
    OpenWindow();
    ObserverProcess observer;
    plat::qt::BoardWidget* boardWidget = plat::qt::Window()->Board();
    std::vector<double> seen; // trial 2 onwards
    const auto answerTrial = [] {
        for (int i = 0; i < board.boxCount; ++i)
            Click(board.x[i] + 45, board.y[i] + 35);
    };
    // In each pause: the board cleared, and the observer told where the next
    // trial's first box will be. After the last trial, the end.
    std::function<void()> next = [&] {
        int x = 0, y = 0;
        if (!NextFlashTrialBox(x, y)) {
            plat::PostQuit(0);
            return;
        }
        ClearCanvas();
        plat::ShowBoardNow();
        observer.AskAt("show", x, y);
    };
    observer.onAnswer = [&](const QByteArray& answer) {
        if (answer == "ready") {
            // The pause ends now: the trial's numerals go out.
            plat::KillTimer(TimerPhase);
            OnFlashPhaseTimer();
        } else if (answer.startsWith("shown ")) {
            seen.push_back(AnswerValue(answer));
            answerTrial();
            QTimer::singleShot(50, next);
        } else {
            std::fprintf(stderr, "observer: %s\n", answer.constData());
            plat::PostQuit(1);
        }
    };
    // The first trial once the period is measured (some 1.5 s of blanks).
    QTimer settle;
    QObject::connect(&settle, &QTimer::timeout, [&] {
        if (boardWidget->CountsFrames() && !boardWidget->FramePeriodSettled())
            return;
        settle.stop();
        flashSettings.task = FlashTask::Hold;
        flashSettings.hold = HoldChoice::Mixed;
        flashSettings.trials = trials + 1;
        flashSettings.startMark = false; // the pause, which the observer ends
        idleMode = false;
        StartFlashBlock(nullptr);
        QTimer::singleShot(800, [&] {
            answerTrial();
            QTimer::singleShot(50, next);
        });
    });
    settle.start(50);
    if (plat::qt::RunMainLoop() != 0)
        return 1;
    AbandonFlashBlock();
    plat::FinishBackgroundJobs(5000);

    // The rows, by trial.
    std::vector<FlashRow> rows(std::size_t(trials) + 2);
    std::ifstream file(FlashFileName);
    for (std::string line; std::getline(file, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        FlashRow row;
        if (ParseFlashRow(line, row) && row.trial >= 0 && row.trial < int(rows.size()))
            rows[std::size_t(row.trial)] = row;
    }
    const double period = boardWidget->FramePeriodUs(false);
    std::printf("frames: %s, period %.3f us\n", boardWidget->FrameSource(), period);
    for (const int hold : {650, 430, 210}) {
        const double aimed = period > 0 ? std::max(1.0, std::round(hold * 1000.0 / period)) : 0;
        const double frameMs = aimed * period / 1000;
        std::vector<double> shown, frameErrors, recorded;
        int framesRight = 0;
        for (std::size_t i = 0; i < seen.size(); ++i) {
            const FlashRow& row = rows[i + 2];
            if (row.holdMs != hold)
                continue;
            shown.push_back(seen[i]);
            frameErrors.push_back(seen[i] - frameMs);
            if (row.shownMs >= 0)
                recorded.push_back(row.shownMs - seen[i]);
            framesRight += row.shownFrames == int(aimed);
        }
        std::vector<double> referenceErrors;
        for (const std::vector<double>& row : referenceRows)
            if (row.size() > 8 && int(row[8]) == hold)
                referenceErrors.push_back(row[3]);
        std::printf("--- hold %d ms: %.0f frames, %.3f ms\n", hold, aimed, frameMs);
        Report("program numerals seen, ms", Summarise(shown));
        const Summary program = Summarise(frameErrors);
        const Summary reference = Summarise(referenceErrors);
        Report("reference phase seen - k frames, ms", reference);
        Report("program phase seen - k frames, ms", program);
        Compare("phase seen - k frames", program, reference);
        std::printf("within 1.5 ms of k frames: program %d of %zu, reference %d of %zu\n",
                    Within(frameErrors, 1.5), frameErrors.size(), Within(referenceErrors, 1.5),
                    referenceErrors.size());
        Report("rows' shown_ms - seen, ms", Summarise(recorded));
        std::printf("rows whose shown_frames are the %.0f frames: %d of %zu\n", aimed, framesRight,
                    shown.size());
    }
    std::printf("missed frames counted: %d\n", boardWidget->MissedFrames());
    return 0;
}

// Releases on covered boxes, clicked by the observer, to the first look at
// the screen that finds the box open.
int ReleaseLatency(int clicks) {
    const Summary reference = Summarise(Reference("release", clicks));
    OpenWindow();
    ObserverProcess observer;
    std::vector<double> latencies;
    auto next = [&] {
        if (board.nextExpected >= board.boxCount - 1 || gameState == GameState::Showing) {
            NextRound(10, 2); // ten boxes again, before the last is opened
            Click(1, 1);      // covered at once
        }
        observer.Ask("click", board.nextExpected);
    };
    observer.onAnswer = [&](const QByteArray& answer) {
        const double opened = AnswerValue(answer);
        if (!answer.startsWith("opened ") || opened < 0) {
            std::fprintf(stderr, "observer: %s\n", answer.constData());
            plat::PostQuit(1);
            return;
        }
        latencies.push_back(opened);
        if (int(latencies.size()) >= clicks)
            plat::PostQuit(0);
        else
            QTimer::singleShot(30, next);
    };
    QTimer::singleShot(300, [&] {
        EnterGame();
        NextRound(10, 2);
        Click(1, 1);
        next();
    });
    if (plat::qt::RunMainLoop() != 0)
        return 1;
    const Summary program = Summarise(latencies);
    Report("reference release to opened box, ms", reference);
    Report("program release to opened box, ms", program);
    Histogram(latencies, 0.0, 0.25, 12);
    Compare("release to opened box", program, reference);
    return 0;
}

// In the child: the first paint of the board after an idle frame was drawn.
int StartupChild() {
    EnterHarnessFolder();
    plat::qt::OpenMainWindow(MainWindowDesc(), MainWindowHandlers());
    PaintWatch watch;
    Board()->installEventFilter(&watch);
    watch.onPainted = [](Clock::time_point t) {
        if (!framePending) {
            auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch());
            std::printf("%lld\n", static_cast<long long>(ns.count()));
            std::fflush(stdout);
            std::_Exit(0);
        }
    };
    return plat::qt::RunMainLoop();
}

int Startup(const char* self, int runs) {
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        int pipeFds[2];
        if (pipe(pipeFds) != 0)
            return 1;
        Clock::time_point start = Clock::now();
        pid_t child = fork();
        if (child == 0) {
            dup2(pipeFds[1], STDOUT_FILENO);
            execl(self, self, "startup-child", static_cast<char*>(nullptr));
            std::_Exit(127);
        }
        close(pipeFds[1]);
        char buffer[64] = {};
        ssize_t n = read(pipeFds[0], buffer, sizeof buffer - 1);
        close(pipeFds[0]);
        waitpid(child, nullptr, 0);
        if (n <= 0)
            continue;
        Clock::time_point painted{std::chrono::nanoseconds(std::atoll(buffer))};
        times.push_back(Ms(painted - start));
    }
    Report("process start to first idle frame painted, ms", Summarise(times));
    return 0;
}

int Memory() {
    OpenWindow();
    long idle = 0;
    QTimer player;
    QObject::connect(&player, &QTimer::timeout, [&] {
        if (gameState == GameState::Showing) {
            Click(1, 1);
        } else if (gameState == GameState::Masked || gameState == GameState::Answering) {
            int k = board.nextExpected;
            Click(board.x[k] + 45, board.y[k] + 35);
        } else if (gameState == GameState::Pause) {
            plat::KillTimer(TimerPhase);
            OnPhaseTimer();
        } else if (gameState == GameState::Idle && idleMode && lastTime != -1) {
            plat::PostQuit(0);
        }
    });
    QTimer::singleShot(1000, [&] {
        idle = ResidentKilobytes();
        EnterGame();
        player.start(10);
    });
    // The name dialog: any answer will do.
    QTimer dialogs;
    QObject::connect(&dialogs, &QTimer::timeout, [] {
        if (QWidget* modal = QApplication::activeModalWidget())
            QTest::keyClick(modal, Qt::Key_Escape);
    });
    dialogs.start(100);
    plat::qt::RunMainLoop();
    QTest::qWait(500);
    std::printf("resident memory: idle %ld kB, after a whole game %ld kB\n", idle,
                ResidentKilobytes());
    return 0;
}

// A bare Qt window that shows one changed pixel twenty times a second through
// the presenter the board would get: what the toolkit and the presenter cost
// before anything is drawn. bench/idle_cpu.sh measures it beside the bare
// xcb client.
int Floor(int seconds) {
    QWidget widget;
    widget.setFixedSize(BoardWidth, BoardHeight);
    widget.show();
    if (!QTest::qWaitForWindowExposed(&widget))
        return 1;
    const std::unique_ptr<plat::qt::Presenter> presenter = plat::qt::ChoosePresenter(widget);
    QImage image(BoardWidth, BoardHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    std::printf("presenter: %s\n", presenter->Name());
    std::fflush(stdout);
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    int ticks = 0;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        image.setPixel(0, 0, ++ticks % 2 ? 0 : 0xFFFFFF);
        if (presenter->PaintsOnScreen())
            presenter->Present(widget, image, QRegion(0, 0, 1, 1));
        else
            widget.repaint(0, 0, 1, 1); // Qt's path paints from the paint event
    });
    tick.start(50);
    QEventLoop loop;
    QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
    loop.exec();
    return 0;
}

// The 成績 window over a history, once per size: what a repaint, a resize
// and the close cost the thread that draws.
struct ChartsFigures {
    std::vector<double> repaintMs, repaintCpuMs, resizeMs, resizeCpuMs;
    double closeMs = 0, closeCpuMs = 0, fillMs = 0;
};

double ProcessCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// A history as the game leaves it: `rounds` rounds of 40 per game, and
// `games` finished games spread over the days before 2026-12-20, `perDay`
// a day, at all three levels.
void WriteHistory(const std::string& folder, int rounds, int games, int perDay) {
    std::FILE* out = std::fopen((folder + "/" + RoundsFileName).c_str(), "wb");
    WriteMadeUpRounds(out, rounds, 1797726667 - std::int64_t(rounds) * 3);
    std::fclose(out);
    out = std::fopen((folder + "/" + GamesFileName).c_str(), "wb");
    std::fprintf(out, "%s\r\n", std::string(GamesHeader).c_str());
    const int days = (games + perDay - 1) / std::max(perDay, 1);
    for (int g = 0; g < games; ++g) {
        GameRow game;
        game.started = 1797726667 - std::int64_t(days - g / perDay) * 86400 + (g % perDay) * 600;
        game.game = g + 1;
        game.level = 1 + g % 3;
        game.finished = true;
        game.seconds = 150 + game.level * 60 + (g * 7919) % 200;
        game.roundsOk = 30;
        const std::string line = FormatGameRow(game);
        std::fwrite(line.data(), 1, line.size(), out);
    }
    std::fclose(out);
}

// Opens 成績 from the menu over the history in the working folder and
// measures it once it is filled in.
ChartsFigures MeasureCharts(int repaints) {
    ChartsFigures figures;
    Clock::time_point opened = Clock::now(), closeStart;
    double closeCpuStart = 0;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->findChild<QChartView*>("timesChart"))
            return;
        poll.stop();
        figures.fillMs = Ms(Clock::now() - opened);
        QWidget* charts = dialog->findChild<QWidget*>("charts");
        QTest::qWait(300); // laid out and shown once
        for (int i = 0; i < repaints; ++i) {
            const double cpu = ProcessCpuMs();
            const Clock::time_point start = Clock::now();
            charts->repaint();
            figures.repaintMs.push_back(Ms(Clock::now() - start));
            figures.repaintCpuMs.push_back(ProcessCpuMs() - cpu);
        }
        const QSize size = dialog->size();
        for (int i = 0; i < repaints; ++i) {
            const QSize to = i % 2 ? size : size - QSize(120, 80);
            const double cpu = ProcessCpuMs();
            const Clock::time_point start = Clock::now();
            dialog->resize(to);
            // The window manager's or the server's answer brings the new size.
            for (int wait = 0; wait < 2000 && dialog->size() != to; ++wait)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            charts->repaint();
            figures.resizeMs.push_back(Ms(Clock::now() - start));
            figures.resizeCpuMs.push_back(ProcessCpuMs() - cpu);
        }
        closeCpuStart = ProcessCpuMs();
        closeStart = Clock::now();
        dialog->reject();
    });
    poll.start(5);
    MenuItem("成績(&R)...")->trigger();
    figures.closeMs = Ms(Clock::now() - closeStart);
    figures.closeCpuMs = ProcessCpuMs() - closeCpuStart;
    return figures;
}

void ReportCharts(const char* what, const ChartsFigures& f, const ChartsFigures* reference) {
    const Summary repaint = Summarise(f.repaintMs), repaintCpu = Summarise(f.repaintCpuMs);
    const Summary resize = Summarise(f.resizeMs), resizeCpu = Summarise(f.resizeCpuMs);
    std::printf("%s: filled in after %.0f ms\n", what, f.fillMs);
    std::printf("  repaint   wall p50 %7.2f p99 %7.2f max %7.2f ms, CPU p50 %7.2f max %7.2f ms\n",
                repaint.p50, repaint.p99, repaint.max, repaintCpu.p50, repaintCpu.max);
    std::printf("  resize    wall p50 %7.2f p99 %7.2f max %7.2f ms, CPU p50 %7.2f max %7.2f ms\n",
                resize.p50, resize.p99, resize.max, resizeCpu.p50, resizeCpu.max);
    std::printf("  close     wall %7.2f ms, CPU %7.2f ms\n", f.closeMs, f.closeCpuMs);
    if (!reference)
        return;
    const Summary refRepaint = Summarise(reference->repaintCpuMs);
    const Summary refResize = Summarise(reference->resizeCpuMs);
    std::printf("  against the empty history (CPU): repaint p50 %+.2f ms (x%.2f), resize p50 "
                "%+.2f ms (x%.2f), close %+.2f ms (x%.2f)\n",
                repaintCpu.p50 - refRepaint.p50, repaintCpu.p50 / refRepaint.p50,
                resizeCpu.p50 - refResize.p50, resizeCpu.p50 / refResize.p50,
                f.closeCpuMs - reference->closeCpuMs, f.closeCpuMs / reference->closeCpuMs);
}

int ChartsTiming(int repaints) {
    OpenWindow();
    const std::string home = std::filesystem::current_path().string();
    struct Case {
        const char* what;
        int rounds, games, perDay;
    } cases[] = {
        {"no history (the reference)", 0, 0, 1},
        {"1,000,000 rounds, 25,000 finished games", 1000000, 25000, 30},
        {"1,000,000 rounds, 300,000 finished games", 1000000, 300000, 100},
    };
    ChartsFigures reference;
    for (const Case& c : cases) {
        const std::string folder = home + "/" + std::to_string(c.games);
        std::filesystem::create_directory(folder);
        if (c.rounds + c.games > 0)
            WriteHistory(folder, c.rounds, c.games, c.perDay);
        if (chdir(folder.c_str()) != 0)
            return 1;
        const ChartsFigures figures = MeasureCharts(repaints);
        if (c.rounds + c.games == 0)
            reference = figures;
        ReportCharts(c.what, figures, c.rounds + c.games == 0 ? nullptr : &reference);
        std::fflush(stdout);
        if (chdir(home.c_str()) != 0)
            return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const char* mode = argc > 1 ? argv[1] : "";
    int count = argc > 2 ? std::atoi(argv[2]) : 0;
    if (std::strcmp(mode, "startup") == 0)
        return Startup(argv[0], count > 0 ? count : 20);
    QApplication app(argc, argv);
    if (std::strcmp(mode, "startup-child") == 0)
        return StartupChild();
    int code = 2;
    if (std::strcmp(mode, "display") == 0)
        code = DisplayTiming(count > 0 ? count : 100);
    else if (std::strcmp(mode, "holds") == 0)
        code = HoldTiming(count > 0 ? count : 120);
    else if (std::strcmp(mode, "release") == 0)
        code = ReleaseLatency(count > 0 ? count : 200);
    else if (std::strcmp(mode, "memory") == 0)
        code = Memory();
    else if (std::strcmp(mode, "floor") == 0)
        code = Floor(count > 0 ? count : 30);
    else if (std::strcmp(mode, "charts") == 0)
        code = ChartsTiming(count > 0 ? count : 20);
    else
        std::fprintf(
            stderr,
            "usage: window_harness display|holds|release|startup|memory|floor|charts [count]\n");
    plat::qt::CloseMainWindow();
    return code;
}
