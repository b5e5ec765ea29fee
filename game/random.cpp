// SPDX-License-Identifier: GPL-3.0-or-later
// A 32-bit linear congruential generator; its output is bits 16..30 of the seed.
#include "game/random.h"

RandomStream gameRandom;

void SeedRandom(RandomStream& stream, std::int32_t s) {
    stream.seed = std::uint32_t(s);
}

int NextRandom(RandomStream& stream) {
    stream.seed = stream.seed * 214013u + 2531011u;
    return int((stream.seed >> 16) & 0x7FFF);
}

void SeedRandom(std::int32_t s) {
    SeedRandom(gameRandom, s);
}

int NextRandom() {
    return NextRandom(gameRandom);
}
