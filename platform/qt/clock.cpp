// SPDX-License-Identifier: GPL-3.0-or-later
// The tick count from the monotonic clock, and the calendar time.
#include "platform/api/clock.h"

#include <ctime>

namespace plat {

std::uint32_t TickCount() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    auto ms = std::uint64_t(now.tv_sec) * 1000u + std::uint64_t(now.tv_nsec) / 1000000u;
    return std::uint32_t(ms);
}

std::int64_t PosixTime() {
    return std::int64_t(std::time(nullptr));
}

} // namespace plat
