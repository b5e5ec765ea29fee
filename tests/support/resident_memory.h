// SPDX-License-Identifier: GPL-3.0-or-later
// The process's resident memory, as the kernel counts it.
#pragma once

#include <cstdlib>
#include <fstream>
#include <string>

// Kilobytes, from /proc/self/status (whatever the page size); -1 when unknown.
inline long ResidentKilobytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atol(line.c_str() + 6);
    }
    return -1;
}
