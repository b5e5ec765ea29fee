// SPDX-License-Identifier: GPL-3.0-or-later
// The application shell's process-wide state: the status bar's height and the
// shell flags. The board's size and the timer ids are game/game_window.h's.
#pragma once

#include "game/game_window.h"

constexpr int StatusBarHeight = 20;

// Shell flags.
extern int idleMode;     // the idle screen is up; 0 while a game runs
extern int framePending; // an idle frame is due
extern int buttonDown;   // the left button went down on the board, no release since
extern int quitting;     // SaveAndQuit has run; nothing may draw any more

// Restores the shell's initial values (tests start every case from them).
void ResetShell();
