// SPDX-License-Identifier: GPL-3.0-or-later
// The settings: the difficulty and the success beep, loaded from and saved
// to the records file's trailer, and the idle screen's figure, kept in a
// file of its own beside the history. Changed only by the options dialog.
#pragma once

using Level = int; // 1 easy, 2 normal, 3 hard

constexpr Level LevelEasy = 1;
constexpr Level LevelNormal = 2;
constexpr Level LevelHard = 3;

extern Level currentLevel; // initially normal
extern int soundOn;        // 0 or 1, initially 0

// What the idle screen shows under the table: 卍, the program's own figure,
// a Buddhist temple's sign in Japan; a cat, drawn the same way, for players
// who would read 卍 as a hate symbol; or nothing, a still white board.
enum class IdleFigure { Manji, Cat, None };

extern IdleFigure idleFigure; // 卍 until the start chooses by the language

// The keys that move the board's focus: the arrow keys, or W A S D, or
// H J K L, for a hand that stays on the letters. Tab and Shift+Tab, Enter and
// Space do the same in each.
enum class KeyScheme { Arrows, Wasd, Hjkl };
extern KeyScheme keyScheme; // the arrow keys until chosen

// The pointer over the board: the paw, or the desktop's own pointer, whose
// size and contrast the desktop's settings may have chosen for the player.
enum class PointerLook { Paw, System };
extern PointerLook pointerLook; // the paw until chosen

// A level read from outside (the records file) that is not 1..3 counts as normal.
Level SanitizeLevel(Level level);

void ResetSettings();
