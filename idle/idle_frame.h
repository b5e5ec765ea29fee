// The idle animation: six outline figures, each carrying seventeen small spinning
// copies, turning on a breathing circle around the middle of the board.
#pragma once

#include "platform/canvas.h"

extern int spinAngle;      // A: the large figures' turn
extern int orbitAngle;     // B: the circle's turn
extern int smallSpinAngle; // C: the small figures' turn
extern int orbitRadius;    // D
extern bool shrinking;

// Where the figure set at orbit angle b stands on the current radius.
plat::Point FigureSetCentre(int b);

// DrawIdleFrame: one frame, from the main loop while the idle screen is up.
void DrawIdleFrame();

void ResetIdleAnimation();
