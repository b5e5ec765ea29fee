// SPDX-License-Identifier: GPL-3.0-or-later
// Timers by the game's ids, each a timerfd of the monotonic clock watched by
// the event loop: the kernel wakes the loop within a fraction of a millisecond
// of the due time and never before it, and the display time is what the
// player is measured by. A timer repeats until it is stopped, and expiries
// that pile up while the loop is busy arrive as one.
#include "platform/api/timers.h"
#include "platform/qt/qt_backend.h"

#include <QSocketNotifier>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <sys/timerfd.h>
#include <unistd.h>

namespace plat::qt {

namespace {

struct GameTimer {
    int fd = -1;
    std::unique_ptr<QSocketNotifier> notifier;
    // A frame timer (SetFrameTimer): the frame its handler's drawing is
    // shown at, and the frames from one expiry to the next.
    bool onFrames = false;
    std::uint64_t aim = 0;
    std::uint64_t frames = 0;
};

// Made once and never destroyed: the notifiers must not outlive the
// application object, and a static map would destroy them after it, at exit.
std::map<int, GameTimer>& Timers() {
    static auto* timers = new std::map<int, GameTimer>;
    return *timers;
}

// Reads and forgets expiries; true when there were any.
bool Drain(int fd) {
    std::uint64_t expiries = 0;
    return read(fd, &expiries, sizeof expiries) == ssize_t(sizeof expiries) && expiries > 0;
}

void Expired(int id) {
    auto found = Timers().find(id);
    if (found == Timers().end() || !Drain(found->second.fd) || QuitPosted())
        return;
    GameTimer& timer = found->second;
    BoardWidget* board = Window() ? Window()->Board() : nullptr;
    // What a frame timer's handler draws is shown at the frame that ends its time.
    if (timer.onFrames && board) {
        board->AimNextPresentAt(timer.aim);
        timer.aim += timer.frames;
    }
    if (Handlers().OnTimer)
        Handlers().OnTimer(id);
    // What the handler drew goes to the screen now, not at the loop's next turn.
    if (board = Window() ? Window()->Board() : nullptr; board) {
        board->Flush();
        board->AimNextPresentAt(0);
    }
}

// A timer that ran on frames stops doing so; the present that follows (the
// drawing that ends its time) is the last one at a blank.
void LeaveFrames(GameTimer& timer) {
    if (!timer.onFrames)
        return;
    timer.onFrames = false;
    if (Window())
        Window()->Board()->EndFrameTimingAfterNextPresent();
}

GameTimer& TimerFor(int id) {
    GameTimer& timer = Timers()[id];
    if (timer.fd < 0) {
        timer.fd = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
        if (timer.fd >= 0) {
            timer.notifier = std::make_unique<QSocketNotifier>(timer.fd, QSocketNotifier::Read);
            QObject::connect(timer.notifier.get(), &QSocketNotifier::activated,
                             timer.notifier.get(), [id] { Expired(id); });
        }
    }
    return timer;
}

void Arm(int fd, int periodMs) {
    itimerspec timing{};
    timing.it_interval.tv_sec = periodMs / 1000;
    timing.it_interval.tv_nsec = long(periodMs % 1000) * 1000000L;
    timing.it_value = timing.it_interval;
    timerfd_settime(fd, 0, &timing, nullptr);
}

timespec Timespec(std::int64_t ns) {
    return {time_t(ns / 1000000000), long(ns % 1000000000)};
}

// First at `firstUs` on the monotonic clock, then every `periodUs`.
void ArmAt(int fd, double firstUs, double periodUs) {
    itimerspec timing{};
    timing.it_value = Timespec(std::max<std::int64_t>(std::int64_t(firstUs * 1000), 1));
    timing.it_interval = Timespec(std::max<std::int64_t>(std::int64_t(periodUs * 1000), 1));
    timerfd_settime(fd, TFD_TIMER_ABSTIME, &timing, nullptr);
}

// How long before the blank that is to show a frame timer's drawing its
// handler runs: nine tenths of a frame where the present is aimed at the
// frame, a tenth after the blank before. The handler's drawing and its
// present take well under a millisecond; what the lead must cover is a loop
// busy with something else (the countdown's repaint, a late scheduler) and
// the server's own reckoning: Xvfb counts a frame from half a period before
// its blank, so a present aimed at a frame that comes in its last half is
// shown a frame late. A real server needs only that it come before the
// blank. On Wayland, where a commit cannot be aimed at a frame, half a frame
// before the blank: the compositor shows it at its next repaint. Either way
// the game's steps stay within a frame of what the screen shows.
double FrameLeadUs(double periodUs, double share) {
    return periodUs * share;
}

} // namespace

} // namespace plat::qt

namespace plat {

void SetTimer(int id, int periodMs) {
    // A time starts when the player can see what it times: drawing still on
    // its way to the screen goes there, and the timer is armed once the
    // display server has put it on the screen, so that the numbers are shown
    // for the whole display time, never less.
    ShowBoardNow();
    qt::GameTimer& timer = qt::TimerFor(id);
    if (timer.fd < 0)
        return;
    qt::Drain(timer.fd); // a restarted timer forgets an expiry not yet delivered
    qt::LeaveFrames(timer);
    qt::Arm(timer.fd, std::max(periodMs, 1));
}

void SetFrameTimer(int id, int periodMs) {
    qt::BoardWidget* board = qt::Window() ? qt::Window()->Board() : nullptr;
    if (!board || !board->CountsFrames()) {
        SetTimer(id, periodMs);
        return;
    }
    // The board goes out at the next blank, and the time counts from there.
    board->TimeFrames();
    const std::uint64_t shownBefore = board->PresentsShown();
    ShowBoardNow();
    qt::GameTimer& timer = qt::TimerFor(id);
    if (timer.fd < 0)
        return;
    qt::Drain(timer.fd);
    timer.onFrames = false;
    const ShownFrame shown = board->LastShownFrame();
    const double period =
        shown.counted && board->PresentsShown() != shownBefore ? board->FramePeriodUs(true) : 0;
    if (period <= 0) {
        // No frame to count from (nothing new was shown, the server did not
        // answer, its period is not known): a time like SetTimer's.
        board->EndFrameTiming();
        qt::Arm(timer.fd, std::max(periodMs, 1));
        return;
    }
    const double frames = std::max(1.0, std::round(periodMs * 1000.0 / period));
    timer.onFrames = true;
    timer.frames = std::uint64_t(frames);
    timer.aim = shown.frame + timer.frames;
    qt::ArmAt(timer.fd,
              double(shown.microseconds) + frames * period -
                  qt::FrameLeadUs(period, board->FrameLeadShare()),
              frames * period);
}

void ShowBoardNow() {
    if (qt::Window()) {
        qt::Window()->Board()->Flush();
        qt::Window()->Board()->WaitUntilShown();
    }
}

void ShowBoardAtFrame() {
    qt::BoardWidget* board = qt::Window() ? qt::Window()->Board() : nullptr;
    // Under a frame timer its presents are on the grid already, aimed.
    if (!board || !board->CountsFrames() || board->TimingFrames()) {
        ShowBoardNow();
        return;
    }
    board->TimeFrames();
    board->EndFrameTimingAfterNextPresent();
    ShowBoardNow();
    // Nothing new to show: the presents that follow are not held for a blank.
    board->EndFrameTiming();
}

void KillTimer(int id) {
    auto found = qt::Timers().find(id);
    if (found == qt::Timers().end() || found->second.fd < 0)
        return;
    qt::Arm(found->second.fd, 0);
    qt::Drain(found->second.fd);
    qt::LeaveFrames(found->second);
}

} // namespace plat
