// SPDX-License-Identifier: GPL-3.0-or-later
// The Canvas as the window shows it: its QImage at device resolution, for the
// Qt back end's paint handler. Null while there is no Canvas.
#pragma once

class QImage;

namespace plat {
const QImage* CanvasImage();
}
