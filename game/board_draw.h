// SPDX-License-Identifier: GPL-3.0-or-later
// Everything drawn on the board during a game: the box looks, the numbers, the
// ring of a completed round, the cross on a wrong box, and the white board.
#pragma once

#include "platform/api/canvas.h"

// The drawing objects that live as long as the window: made by the creation
// handler, in this order, and deleted by SaveAndQuit.
extern plat::Font numberFont; // "Century Gothic", cell height 78, the heaviest weight
extern plat::Pen thinPen;     // 1 pixel, red
extern plat::Pen thickPen;    // 30 pixels, red
extern plat::Brush redBrush;
void CreateDrawingObjects();
void DeleteDrawingObjects();

enum class BoxLook : int { Covered = 0, Lifted = 1, Blank = 2 };

void DrawBox(int i, BoxLook look);
// DrawNumber: i + 1, centred in box i.
void DrawNumber(int i);
// DrawNumeral: any numeral, drawn as the game draws its numbers.
void DrawNumeral(int i, int numeral);
void DrawCircleMark();
void DrawCrossMark(int i);
void ClearCanvas();
// UpdateLift: lifts the covered box under the pointer and drops the one it left.
// Called only while the boxes are covered.
void UpdateLift(int mx, int my);
