// SPDX-License-Identifier: GPL-3.0-or-later
// The stop signal's watchdog (see api/stop_save.h). Qt writes to the display
// and waits for some of its replies without a bound, on the thread that
// draws; a server that stopped reading can hold that thread for good, and
// with it the save a stop signal asks for. The watchdog waits on a thread of
// its own for the signal, gives the event loop a second to begin the save,
// and otherwise writes the bytes the thread that draws took last and ends
// the program. One lock decides who saves, so that the save happens once and
// never by two writers at once. The watchdog's state is made once and never
// destroyed: the watchdog may still be waiting while the program ends.
#include "platform/api/stop_save.h"

#include "platform/api/background.h"
#include "platform/qt/qt_backend.h"

#include <QCoreApplication>
#include <QObject>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace plat::qt {

namespace {

using Clock = std::chrono::steady_clock;

// How long the event loop has to begin the save after a stop signal.
constexpr auto SaveBeginWait = std::chrono::seconds(1);
// How long the rows given to the background thread have, before the
// watchdog's own save.
constexpr int BackgroundJobsWaitMs = 400;
// How long the program has to end by itself once it has saved: tearing the
// windows down talks to the display too.
constexpr auto EndAfterSaveWait = std::chrono::seconds(1);

enum class Save { NotBegun, ByEventLoop, Done, ByWatchdog };

struct Watch {
    std::mutex mutex;
    std::condition_variable changed;
    Save save = Save::NotBegun;
    StopSave hooks{};
    SaveBytes bytes; // as taken last, on the thread that draws
    bool taken = false;
};

Watch& TheWatch() {
    static Watch* watch = new Watch;
    return *watch;
}

// The signal handler writes a byte to [1]; the watchdog reads [0].
int wakeUp[2] = {-1, -1};

[[noreturn]] void EndProgram(int code) {
    std::_Exit(code);
}

void RunWatchdog() {
    char byte;
    ssize_t n;
    while ((n = read(wakeUp[0], &byte, 1)) < 0 && errno == EINTR) {
    }
    if (n != 1)
        return;
    const Clock::time_point signalled = Clock::now();
    Watch& watch = TheWatch();
    std::unique_lock lock(watch.mutex);
    watch.changed.wait_until(lock, signalled + SaveBeginWait,
                             [&] { return watch.save != Save::NotBegun; });
    if (watch.save == Save::NotBegun) {
        watch.save = Save::ByWatchdog;
        const bool taken = watch.taken && watch.hooks.write;
        const SaveBytes bytes = watch.bytes;
        lock.unlock();
        // The history rows under way first, as the save at exit has them,
        // rather than cut off in the middle of a line.
        FinishBackgroundJobs(BackgroundJobsWaitMs);
        EndProgram(taken ? watch.hooks.write(bytes) : 0);
    }
    // A save begun by the event loop is waited for, however long the disk takes.
    watch.changed.wait(lock, [&] { return watch.save == Save::Done; });
    lock.unlock();
    std::this_thread::sleep_for(EndAfterSaveWait);
    EndProgram(0);
}

// Takes the bytes before every event the thread that draws handles.
class TakeBeforeEvents : public QObject {
  protected:
    bool eventFilter(QObject*, QEvent*) override {
        TakeSaveBytes();
        return false;
    }
};

} // namespace

void StartStopWatchdog() {
    if (wakeUp[0] >= 0)
        return;
    if (pipe2(wakeUp, O_CLOEXEC) != 0)
        return;
    fcntl(wakeUp[1], F_SETFL, O_NONBLOCK);
    TheWatch();
    std::thread(RunWatchdog).detach();
}

void WakeStopWatchdog() {
    if (wakeUp[1] < 0)
        return;
    char byte = 1;
    ssize_t ignored = write(wakeUp[1], &byte, 1);
    (void)ignored;
}

void TakeSaveBytes() {
    Watch& watch = TheWatch();
    if (!watch.hooks.take)
        return;
    SaveBytes now = watch.hooks.take();
    std::lock_guard lock(watch.mutex);
    if (watch.save != Save::NotBegun)
        return;
    watch.bytes = std::move(now);
    watch.taken = true;
}

} // namespace plat::qt

namespace plat {

void KeepSaveForStop(const StopSave& save) {
    qt::Watch& watch = qt::TheWatch();
    {
        std::lock_guard lock(watch.mutex);
        watch.hooks = save;
    }
    qt::TakeSaveBytes();
    static qt::TakeBeforeEvents* filter = nullptr;
    if (!filter && QCoreApplication::instance()) {
        filter = new qt::TakeBeforeEvents;
        filter->setParent(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(filter);
    }
}

void SaveOnce(void (*save)()) {
    qt::Watch& watch = qt::TheWatch();
    std::unique_lock lock(watch.mutex);
    if (watch.save == qt::Save::ByWatchdog) {
        // The watchdog ends the program once its save is written.
        watch.changed.wait(lock, [] { return false; });
    }
    if (watch.save != qt::Save::NotBegun)
        return;
    watch.save = qt::Save::ByEventLoop;
    watch.changed.notify_all();
    lock.unlock();
    save();
    lock.lock();
    watch.save = qt::Save::Done;
    watch.changed.notify_all();
}

} // namespace plat
