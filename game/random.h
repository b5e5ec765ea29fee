// SPDX-License-Identifier: GPL-3.0-or-later
// The random generators: a 32-bit linear congruential generator, one stream
// for the game's layouts and, beside it, any other that must not disturb it.
#pragma once

#include <cstdint>

struct RandomStream {
    std::uint32_t seed = 1;
};

// The game's own stream, the only source of randomness in a game.
extern RandomStream gameRandom;

// SeedRandom: once, at window creation, with the calendar time.
void SeedRandom(std::int32_t seed);
// NextRandom: one step of the game's stream, 0..32767.
int NextRandom();

// The same on a stream of its own.
void SeedRandom(RandomStream& stream, std::int32_t seed);
int NextRandom(RandomStream& stream);
