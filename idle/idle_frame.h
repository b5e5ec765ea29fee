// SPDX-License-Identifier: GPL-3.0-or-later
// The idle animation: six outline figures, each carrying seventeen small spinning
// copies, turning on a breathing circle around the middle of the board.
#pragma once

#include "platform/api/canvas.h"

// The animation's state, in degrees and pixels; it is never reset, so the
// animation goes on where it stopped. The letters are the ones the frame's
// steps are written in: a figure set is drawn at (A, B + 60 k, C) on radius D.
extern int spinAngle;      // A: the large figures' own turn, +2 a frame
extern int orbitAngle;     // B: where the circle of sets has turned to, -5 a frame
extern int smallSpinAngle; // C: the small figures' own turn, +5 a frame
extern int orbitRadius;    // D: the circle's radius, breathing between 0 and 300
extern bool shrinking;     // D is on its way down

// Where the figure set at orbit angle b stands on the current radius.
plat::Point FigureSetCentre(int b);

// DrawIdleFrame: one frame, from the main loop while the idle screen is up,
// of the figure `idleFigure` names. With none, it erases what the frame
// before drew and leaves the board and the animation as they stand; either
// way it invalidates the whole window.
void DrawIdleFrame();

void ResetIdleAnimation();
