// SPDX-License-Identifier: GPL-3.0-or-later
// The game's own random generator, the only source of randomness in a game.
#pragma once

#include <cstdint>

// SeedRandom: once, at window creation, with the calendar time.
void SeedRandom(std::int32_t seed);
// NextRandom: one step of the linear congruential generator, 0..32767.
int NextRandom();
