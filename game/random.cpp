// SPDX-License-Identifier: GPL-3.0-or-later
// A 32-bit linear congruential generator; its output is bits 16..30 of the seed.
#include "game/random.h"

namespace {
std::uint32_t seed = 1;
}

void SeedRandom(std::int32_t s) {
    seed = std::uint32_t(s);
}

int NextRandom() {
    seed = seed * 214013u + 2531011u;
    return int((seed >> 16) & 0x7FFF);
}
