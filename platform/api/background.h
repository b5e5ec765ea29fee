// SPDX-License-Identifier: GPL-3.0-or-later
// Work that may wait for the disk, kept off the thread that draws. Jobs run
// one after another, in the order they were given, on a thread of their own;
// they must not touch the game's state, only what they were given.
#pragma once

#include <atomic>
#include <functional>

namespace plat {

// Turns true when whoever waits for a job's result has given up on it; a long
// job looks at it between steps and returns early.
using StopFlag = std::atomic<bool>;

// Queues `job` behind every job given before it.
void RunInBackground(std::function<void()> job);
// The same, and once `job` has run, `then` runs on the thread that draws,
// from the event loop, where it may touch the game's state.
void RunInBackground(std::function<void()> job, std::function<void()> then);
// Waits at most `ms` for every job given so far to have run; false when some
// had not. Those are left to run or not: the program goes on without them.
bool FinishBackgroundJobs(int ms);

} // namespace plat
