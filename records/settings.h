// SPDX-License-Identifier: GPL-3.0-or-later
// The two settings: the difficulty and the success beep. Changed only by the
// options dialog; loaded from and saved to the records file's trailer.
#pragma once

using Level = int; // 1 easy, 2 normal, 3 hard

constexpr Level LevelEasy = 1;
constexpr Level LevelNormal = 2;
constexpr Level LevelHard = 3;

extern Level currentLevel; // initially normal
extern int soundOn;        // 0 or 1, initially 0

// A level read from outside (the records file) that is not 1..3 counts as normal.
Level SanitizeLevel(Level level);

void ResetSettings();
