// SPDX-License-Identifier: GPL-3.0-or-later
// The application shell's process-wide state: the status bar's height and the
// shell flags. The board's size and the timer ids are game/game_window.h's.
#pragma once

#include "game/game_window.h"

constexpr int StatusBarHeight = 20;

// Shell flags.
extern bool idleMode;     // the idle screen is up; false while a game runs
extern bool framePending; // an idle frame is due
extern bool buttonDown;   // the left button went down on the board, no release since
extern bool quitting;     // SaveAndQuit has run; nothing may draw any more
extern int quitCode;      // the exit code SaveAndQuit chose; -1 before it has saved

// Restores the shell's initial values (tests start every case from them).
void ResetShell();
