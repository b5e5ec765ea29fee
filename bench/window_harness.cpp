// Measurements in the real window, for a display (Xvfb will do) or Qt's
// offscreen platform. Each mode prints its figures and a distribution:
//   window_harness display [phases]   showing phases, numbers shown to numbers covered
//   window_harness release [clicks]   release on a covered box to the end of its repaint
//   window_harness startup [runs]     process start to the first idle frame painted
//   window_harness memory             resident memory after a whole game
// The harness plays the game itself; to keep runs short it ends pauses early
// and chooses the box count and level of each round.
#include "app/shell.h"
#include "app/window.h"
#include "game/board.h"
#include "game/rounds.h"
#include "platform/qt/qt_app.h"
#include "platform/timers.h"
#include "records/ranking.h"
#include "records/settings.h"
#include "tests/support/scratch_folder.h"

#include <QApplication>
#include <QEventLoop>
#include <QImage>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <chrono>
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
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

QWidget* Board() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* main = qobject_cast<QMainWindow*>(w))
            return main->findChild<QWidget*>("board");
    return nullptr;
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

void Report(const char* what, std::vector<double> values) {
    if (values.empty())
        return;
    std::sort(values.begin(), values.end());
    double sum = 0;
    for (double v : values)
        sum += v;
    auto at = [&](double q) { return values[std::size_t(q * double(values.size() - 1))]; };
    std::printf("%s: n=%zu mean=%.3f min=%.3f p50=%.3f p90=%.3f p99=%.3f max=%.3f\n", what,
                values.size(), sum / double(values.size()), values.front(), at(0.5), at(0.9),
                at(0.99), values.back());
}

void Histogram(const std::vector<double>& values, double from, double step, int bins) {
    std::vector<int> counts(std::size_t(bins) + 2, 0);
    for (double v : values) {
        int b = v < from ? 0 : std::min(bins + 1, 1 + int((v - from) / step));
        ++counts[std::size_t(b)];
    }
    std::printf("  below %+.1f: %d\n", from, counts[0]);
    for (int b = 0; b < bins; ++b)
        std::printf("  %+.1f..%+.1f: %d\n", from + b * step, from + (b + 1) * step,
                    counts[std::size_t(b) + 1]);
    std::printf("  %+.1f and above: %d\n", from + bins * step, counts[std::size_t(bins) + 1]);
}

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

int DisplayTiming(int phases) {
    OpenWindow();
    PaintWatch watch;
    Board()->installEventFilter(&watch);
    std::mt19937 random(42);
    // Counts and levels whose display times lie between 400 and 1800 ms.
    const int choices[][2] = {{1, 3}, {1, 2}, {2, 3}, {1, 1}, {2, 2}, {3, 3}, {3, 2}};
    std::vector<double> errors;
    Clock::time_point shown{};
    bool showPainted = false;
    watch.onPainted = [&](Clock::time_point t) {
        if (gameState == Showing && !showPainted) {
            shown = t;
            showPainted = true;
        } else if (gameState == Masked && showPainted) {
            errors.push_back(Ms(t - shown) - displayMs);
            showPainted = false;
            // Open the boxes, then begin the next round a little later.
            QTimer::singleShot(30, [&] {
                for (int k = 0; k < board.boxCount; ++k)
                    Click(board.x[k] + 45, board.y[k] + 35);
                if (int(errors.size()) >= phases) {
                    plat::PostQuit(0);
                    return;
                }
                const auto& c = choices[random() % std::size(choices)];
                QTimer::singleShot(50, [c] { NextRound(c[0], c[1]); });
            });
        }
    };
    QTimer::singleShot(300, [] {
        StartGame();
        plat::KillTimer(TimerPhase);
        NextRound(1, 3);
    });
    plat::qt::RunMainLoop();
    Report("display time error, ms (measured - displayMs)", errors);
    Histogram(errors, -1.0, 0.5, 10);
    std::printf("early: %d of %zu\n",
                int(std::count_if(errors.begin(), errors.end(), [](double e) { return e < 0; })),
                errors.size());
    return 0;
}

int ReleaseLatency(int clicks) {
    OpenWindow();
    PaintWatch watch;
    Board()->installEventFilter(&watch);
    std::vector<double> latencies;
    Clock::time_point released{};
    bool waiting = false;
    watch.onPainted = [&](Clock::time_point t) {
        if (waiting) {
            latencies.push_back(Ms(t - released));
            waiting = false;
        }
    };
    QTimer player;
    QObject::connect(&player, &QTimer::timeout, [&] {
        if (int(latencies.size()) >= clicks) {
            plat::PostQuit(0);
            return;
        }
        if (gameState == Showing) {
            Click(1, 1);
        } else if ((gameState == Masked || gameState == Answering) &&
                   board.nextExpected < board.boxCount - 1) {
            int k = board.nextExpected;
            QPoint p(board.x[k] + 45, board.y[k] + 35);
            QTest::mousePress(Board(), Qt::LeftButton, Qt::NoModifier, p);
            released = Clock::now();
            waiting = true;
            QTest::mouseRelease(Board(), Qt::LeftButton, Qt::NoModifier, p);
        } else if (gameState == Masked || gameState == Answering) {
            NextRound(10, 2); // ten boxes again, before the last is opened
        }
    });
    QTimer::singleShot(300, [&] {
        StartGame();
        NextRound(10, 2);
        player.start(5);
    });
    plat::qt::RunMainLoop();
    Report("release to repainted box, ms", latencies);
    Histogram(latencies, 0.0, 0.25, 12);
    return 0;
}

// In the child: the first paint of the board after an idle frame was drawn.
int StartupChild() {
    EnterHarnessFolder();
    plat::qt::OpenMainWindow(MainWindowDesc(), MainWindowHandlers());
    PaintWatch watch;
    Board()->installEventFilter(&watch);
    watch.onPainted = [](Clock::time_point t) {
        if (framePending == 0) {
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
    Report("process start to first idle frame painted, ms", times);
    return 0;
}

long ResidentKilobytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atol(line.c_str() + 6);
    return -1;
}

int Memory() {
    OpenWindow();
    long idle = 0;
    QTimer player;
    QObject::connect(&player, &QTimer::timeout, [&] {
        if (gameState == Showing) {
            Click(1, 1);
        } else if (gameState == Masked || gameState == Answering) {
            int k = board.nextExpected;
            Click(board.x[k] + 45, board.y[k] + 35);
        } else if (gameState == Pause) {
            plat::KillTimer(TimerPhase);
            OnPhaseTimer();
        } else if (gameState == Idle && idleMode && lastTime != -1) {
            plat::PostQuit(0);
        }
    });
    QTimer::singleShot(1000, [&] {
        idle = ResidentKilobytes();
        StartGame();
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
        code = DisplayTiming(count > 0 ? count : 200);
    else if (std::strcmp(mode, "release") == 0)
        code = ReleaseLatency(count > 0 ? count : 500);
    else if (std::strcmp(mode, "memory") == 0)
        code = Memory();
    else
        std::fprintf(stderr, "usage: window_harness display|release|startup|memory [count]\n");
    plat::qt::CloseMainWindow();
    return code;
}
