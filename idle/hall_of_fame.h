// SPDX-License-Identifier: GPL-3.0-or-later
// The hall-of-fame table written over the idle animation.
#pragma once

#include <string>

// LevelName: "easy", "normal", "hard"; an unknown stored level shows as its number.
std::string LevelName(int level);
// DrawHallOfFame: after every idle frame; draws on the Canvas, invalidates nothing.
void DrawHallOfFame();
