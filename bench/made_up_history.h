// SPDX-License-Identifier: GPL-3.0-or-later
// A long made-up history for the benchmarks: rounds of every count and
// outcome, 40 to a game, as a player's file would hold them.
#pragma once

#include <cstdint>
#include <cstdio>

// Writes the rounds file's header and `rounds` rows to `out`, the first
// ended three seconds after `startedAt` (seconds since the epoch), each
// next one three seconds later.
void WriteMadeUpRounds(std::FILE* out, int rounds, std::int64_t startedAt);
