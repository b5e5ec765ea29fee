// SPDX-License-Identifier: GPL-3.0-or-later
// Ends the test program when a scope outlives its bound: a run that hangs
// (on a FIFO, in an endless loop) fails with its name instead of stalling the
// whole suite until ctest's own timeout.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

// Generous for a loaded machine and a sanitizer build, where the first font
// lookup alone takes a second of a short run; a hang is for ever.
constexpr int RunBoundSeconds = 5;

class Watchdog {
  public:
    Watchdog(std::string what, int seconds)
        : what_(std::move(what)), thread_([this, seconds] { Watch(seconds); }) {}
    ~Watchdog() {
        {
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        ended_.notify_all();
        thread_.join();
    }

  private:
    void Watch(int seconds) {
        std::unique_lock lock(mutex_);
        if (!ended_.wait_for(lock, std::chrono::seconds(seconds), [this] { return done_; })) {
            std::fprintf(stderr, "FAIL: %s did not end within %d s\n", what_.c_str(), seconds);
            std::abort();
        }
    }

    std::string what_;
    std::mutex mutex_;
    std::condition_variable ended_;
    bool done_ = false;
    std::thread thread_;
};
