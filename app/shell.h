// The application shell's process-wide state: the board's size, the timer ids,
// the drawing objects that live as long as the window, and the shell flags.
#pragma once

#include "platform/canvas.h"

constexpr int BoardWidth = 639;
constexpr int BoardHeight = 479;
constexpr int StatusBarHeight = 20;

enum : int { TimerTick = 200, TimerPhase = 201, TimerCountdown = 202 };

// Drawing objects, made by the creation handler and deleted by SaveAndQuit.
extern plat::Font numberFont;
extern plat::Pen thinPen;
extern plat::Pen thickPen;
extern plat::Brush redBrush;

// Shell flags.
extern int idleMode;     // the idle screen is up; 0 while a game runs
extern int framePending; // an idle frame is due
extern int buttonDown;   // the left button went down on the board, no release since
extern int quitting;     // SaveAndQuit has run; nothing may draw any more

// Restores the shell's initial values (tests start every case from them).
void ResetShell();
