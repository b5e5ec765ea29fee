// SPDX-License-Identifier: GPL-3.0-or-later
// The program's window as a Wayland client (tests/wayland/frames.sh runs it
// under weston's headless backend): the frames that show and cover the
// numbers get the compositor's presentation feedback, every one of them,
// none discarded, its times brought to the monotonic clock. The headless
// output ends its frames on a timer and reports no flags: the plumbing is
// tested here, not the precision.
#include "app/game_flow.h"
#include "app/shell.h"
#include "app/window.h"
#include "game/rounds.h"
#include "platform/api/main_window.h"
#include "platform/qt/qt_app.h"
#include "platform/qt/qt_backend.h"
#include "records/settings.h"
#include "tests/window/window_support.h"

#include <QApplication>
#include <QEventLoop>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <ctime>

namespace {

std::int64_t MonotonicUs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return std::int64_t(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

} // namespace

class WaylandFramesTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        QVERIFY(EnterEmptyFolder("perunoka-wayland-frames"));
        plat::qt::OpenMainWindow(MainWindowDesc(), MainWindowHandlers());
        QVERIFY(QTest::qWaitForWindowExposed(MainWindowWidget()));
        QTest::qWait(200);
    }

    // Three showing phases: each frame's feedback comes, with a time on the
    // monotonic clock; the phase lasts its display time, give or take the
    // compositor's repaints; nothing is discarded.
    void everyPhaseHasItsFeedback() {
        plat::qt::BoardWidget* board = plat::qt::Window()->Board();
        QCOMPARE(QByteArray(board->FrameSource()), QByteArray("presentation-feedback"));
        int asked = 0, presented = 0, discarded = 0;
        std::uint32_t flags = 0;
        QVERIFY(board->FeedbackCounts(asked, presented, discarded, flags));
        const int askedBefore = asked, presentedBefore = presented;
        bool estimated = false;
        for (int level : {3, 2, 1}) {
            currentLevel = level;
            EnterGame();
            const plat::ShownFrame numbers = plat::LastShownFrame();
            const std::int64_t now = MonotonicUs();
            QVERIFY(RunLoopUntil([] { return gameState == GameState::Masked; }));
            const plat::ShownFrame cover = plat::LastShownFrame();
            ReturnToIdle();
            QVERIFY(numbers.counted);
            QVERIFY(cover.counted);
            estimated = cover.estimated;
            QVERIFY2(numbers.microseconds <= now && numbers.microseconds > now - 1000000,
                     qPrintable(
                         QString("shown at %1 us, now %2 us").arg(numbers.microseconds).arg(now)));
            const double period = board->FramePeriodUs(false);
            const double shownUs = double(cover.microseconds - numbers.microseconds);
            qInfo("display time %d ms: shown for %.3f ms, refresh %.3f ms, frames %llu", displayMs,
                  shownUs / 1000, period / 1000,
                  static_cast<unsigned long long>(cover.frame - numbers.frame));
            // Times on one clock: no shorter than the display time less a
            // frame, nor longer by more than a wait's bound. How close it
            // comes is the compositor's: the headless one ends its frames on
            // a timer of its own.
            QVERIFY(period > 0);
            QVERIFY2(shownUs >= displayMs * 1000.0 - period &&
                         shownUs <= displayMs * 1000.0 + 250000,
                     qPrintable(QString("shown for %1 us of %2 ms").arg(shownUs).arg(displayMs)));
        }
        QVERIFY(board->FeedbackCounts(asked, presented, discarded, flags));
        qInfo("feedback: %d asked, %d presented, %d discarded, flags %u of the last", asked,
              presented, discarded, flags);
        QCOMPARE(asked - askedBefore, 6);
        QCOMPARE(presented - presentedBefore, 6);
        QCOMPARE(discarded, 0);
        // Weston's headless output vouches for neither vsync nor its clock:
        // its times are estimates, and no count of frames goes to the history.
        const bool sure = (flags & 3) == 3;
        QCOMPARE(estimated, !sure);
    }

    void cleanupTestCase() { plat::qt::CloseMainWindow(); }
};

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    WaylandFramesTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "frames_test.moc"
