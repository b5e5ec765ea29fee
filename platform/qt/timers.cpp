// SPDX-License-Identifier: GPL-3.0-or-later
// Timers by the game's ids, each a timerfd of the monotonic clock watched by
// the event loop: the kernel wakes the loop within a fraction of a millisecond
// of the due time and never before it, and the display time is what the
// player is measured by. A timer repeats until it is stopped, and expiries
// that pile up while the loop is busy arrive as one.
#include "platform/api/timers.h"
#include "platform/qt/qt_backend.h"

#include <QSocketNotifier>

#include <map>
#include <memory>
#include <sys/timerfd.h>
#include <unistd.h>

namespace plat::qt {

namespace {

struct GameTimer {
    int fd = -1;
    std::unique_ptr<QSocketNotifier> notifier;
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
    if (Handlers().OnTimer)
        Handlers().OnTimer(id);
    // What the handler drew goes to the screen now, not at the loop's next turn.
    if (Window())
        Window()->Board()->Flush();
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
    qt::Arm(timer.fd, std::max(periodMs, 1));
}

void ShowBoardNow() {
    if (qt::Window()) {
        qt::Window()->Board()->Flush();
        qt::Window()->Board()->WaitUntilShown();
    }
}

void KillTimer(int id) {
    auto found = qt::Timers().find(id);
    if (found == qt::Timers().end() || found->second.fd < 0)
        return;
    qt::Arm(found->second.fd, 0);
    qt::Drain(found->second.fd);
}

} // namespace plat
