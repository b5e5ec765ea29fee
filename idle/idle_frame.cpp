// SPDX-License-Identifier: GPL-3.0-or-later
// Idle frames. The Canvas is not cleared between frames: each one strokes the
// previous frame's figures in white and then the new ones in black. The outline
// rotated by an angle is the same for all six sets, so each pass rotates it
// once and hands all 108 chains to the Canvas in one call. The figure drawn is
// the one the options chose; the white pass strokes the one the board shows,
// so that a change of figure leaves nothing of the old one.
#include "idle/idle_frame.h"

#include "idle/figures.h"

int spinAngle = 0;
int orbitAngle = 355;
int smallSpinAngle = 0;
int orbitRadius = 206;
bool shrinking = true;

namespace {

constexpr int Sets = 6;
constexpr int ChainsPerSet = 1 + DotCount;
constexpr int Chains = Sets * ChainsPerSet;

// The figure the last frame drew, which the next one erases; none before
// the first, and while the choice is none.
const FigureShape* onBoard = nullptr;

// Scratch storage for one pass: every chain of the six sets, end to end.
plat::Point chainPoints[Chains * OutlinePoints];
int chainCounts[Chains];

// One pass of six sets of `shape` at angles (a, b + 60 k + bShift, c) on radius D.
void DrawFigureSets(const FigureShape& shape, int a, int bShift, int c) {
    plat::Point large[OutlinePoints];
    plat::Point small[OutlinePoints];
    plat::Point dots[DotCount];
    RotatePoints(large, shape.outline, OutlinePoints, a);
    RotatePoints(small, shape.outline, OutlinePoints, c);
    ScalePoints(small, small, OutlinePoints, -6);
    RotatePoints(dots, shape.dots, DotCount, a);

    plat::Point* out = chainPoints;
    for (int k = 0; k < Sets; ++k) {
        plat::Point centre = FigureSetCentre(orbitAngle + 60 * k + bShift);
        TranslatePoints(out, large, OutlinePoints, centre.x, centre.y);
        out += OutlinePoints;
        for (int d = 0; d < DotCount; ++d) {
            TranslatePoints(out, small, OutlinePoints, centre.x + dots[d].x, centre.y + dots[d].y);
            out += OutlinePoints;
        }
    }
    for (int i = 0; i < Chains; ++i)
        chainCounts[i] = OutlinePoints;
    plat::PolyPolyline(chainPoints, chainCounts, Chains);
}

void AdvanceRadius() {
    if (shrinking) {
        orbitRadius -= 1;
        if (orbitRadius == 0)
            shrinking = false;
    } else {
        orbitRadius += 1;
        if (orbitRadius == 300)
            shrinking = true;
    }
}

void AdvanceAngles() {
    spinAngle = spinAngle == 358 ? 0 : spinAngle + 2;
    orbitAngle = orbitAngle == 0 ? 355 : orbitAngle - 5;
    smallSpinAngle = smallSpinAngle == 355 ? 0 : smallSpinAngle + 5;
}

} // namespace

plat::Point FigureSetCentre(int b) {
    plat::Point orbit{0, orbitRadius};
    RotatePoints(&orbit, &orbit, 1, b);
    return plat::Point{orbit.x + 320, orbit.y + 240};
}

void DrawIdleFrame() {
    // Erase the previous frame: its figure, its angles, and the radius it was
    // drawn at.
    const FigureShape* erased = onBoard;
    if (erased) {
        plat::SelectObject(plat::GetStockObject(plat::StockPen::White));
        DrawFigureSets(*erased, spinAngle - 2, 5, smallSpinAngle - 5);
    }
    // No figure: the board stands still, and the animation goes on from here
    // once there is one again.
    onBoard = ShapeOf(idleFigure);
    if (onBoard) {
        AdvanceRadius();
        plat::SelectObject(plat::GetStockObject(plat::StockPen::Black));
        DrawFigureSets(*onBoard, spinAngle, 0, smallSpinAngle);
        AdvanceAngles();
    }
    // With or without a figure: the table, drawn over the frame, reaches the
    // screen by this invalidation.
    plat::InvalidateWindow();
}

void ResetIdleAnimation() {
    spinAngle = 0;
    orbitAngle = 355;
    smallSpinAngle = 0;
    orbitRadius = 206;
    shrinking = true;
    onBoard = nullptr;
}
