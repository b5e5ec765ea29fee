// SPDX-License-Identifier: GPL-3.0-or-later
// The background jobs' thread: started with the first job, then kept. Its
// queue is never destroyed, so that a job still stuck in the disk at exit (a
// hung network mount) touches nothing that static destructors took away.
#include "platform/api/background.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>

namespace {

struct Queue {
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::function<void()>> jobs;
    std::uint64_t given = 0; // jobs queued so far
    std::uint64_t done = 0;  // jobs run so far
};

void Work(Queue& queue) {
    std::unique_lock lock(queue.mutex);
    while (true) {
        queue.changed.wait(lock, [&] { return !queue.jobs.empty(); });
        std::function<void()> job = std::move(queue.jobs.front());
        queue.jobs.pop_front();
        lock.unlock();
        job();
        job = nullptr; // what it held goes before it counts as done
        lock.lock();
        queue.done += 1;
        queue.changed.notify_all();
    }
}

Queue& TheQueue() {
    static Queue* queue = [] {
        auto* made = new Queue;
        std::thread(Work, std::ref(*made)).detach();
        return made;
    }();
    return *queue;
}

} // namespace

namespace plat {

void RunInBackground(std::function<void()> job) {
    Queue& queue = TheQueue();
    std::lock_guard lock(queue.mutex);
    queue.jobs.push_back(std::move(job));
    queue.given += 1;
    queue.changed.notify_all();
}

void RunInBackground(std::function<void()> job, std::function<void()> then) {
    RunInBackground([job = std::move(job), then = std::move(then)] {
        job();
        if (auto* application = QCoreApplication::instance())
            QMetaObject::invokeMethod(application, then, Qt::QueuedConnection);
    });
}

bool FinishBackgroundJobs(int ms) {
    Queue& queue = TheQueue();
    std::unique_lock lock(queue.mutex);
    const std::uint64_t target = queue.given;
    return queue.changed.wait_for(lock, std::chrono::milliseconds(ms),
                                  [&] { return queue.done >= target; });
}

} // namespace plat
