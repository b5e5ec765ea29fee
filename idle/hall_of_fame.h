// SPDX-License-Identifier: GPL-3.0-or-later
// The hall-of-fame table written over the idle animation.
#pragma once

#include <string>

// LevelName: "easy", "normal", "hard"; an unknown stored level shows as its number.
std::string LevelName(int level);
// DrawHallOfFame: after every idle frame, in the same idle hook; draws on the
// Canvas and invalidates nothing, relying on the frame's held invalidation.
void DrawHallOfFame();
