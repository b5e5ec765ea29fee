// SPDX-License-Identifier: GPL-3.0-or-later
// Time as the game sees it: a wrapping millisecond tick and the calendar time.
#pragma once

#include <cstdint>

namespace plat {

// Milliseconds from a monotonic clock, wrapping at 2^32.
std::uint32_t TickCount();
// Whole seconds since the POSIX epoch: the layout generator's seed, and the
// times the training history keeps.
std::int64_t PosixTime();

} // namespace plat
