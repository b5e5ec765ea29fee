// SPDX-License-Identifier: GPL-3.0-or-later
// The Canvas as the window shows it, for the Qt back end's paint handler and
// its presenters.
#pragma once

class QImage;

namespace plat {
// Its QImage at device resolution; null while there is no Canvas.
const QImage* CanvasImage();
// For a Canvas in memory the display reads (backend::CanvasMemory): the
// display has been given it and may be reading it now, so the next write
// waits for backend::WaitUntilCanvasRead().
void CanvasBeingRead();
// The Canvas moves, pixels and all, to memory of its own: the memory the
// display read it from is about to go. Called once the display has finished
// reading it.
void MoveCanvasToOwnMemory();
} // namespace plat
