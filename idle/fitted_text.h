// SPDX-License-Identifier: GPL-3.0-or-later
// Text that must not run past its room on the idle screen: the table's names
// and the last game's summary.
#pragma once

#include "platform/api/canvas.h"

#include <string>

struct TextFace {
    const char* face;
    int height;
    int weight;
    plat::FontQuality quality;
};

// TextOutWithin: the hall of fame and the summary, with `face` selected at its
// own width. A text wider than `room` is drawn narrowed to fit it, in the
// same face, size and baseline; one that fits is drawn as it is.
void TextOutWithin(int x, int y, const std::string& text, int room, const TextFace& face);
