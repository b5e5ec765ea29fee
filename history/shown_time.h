// SPDX-License-Identifier: GPL-3.0-or-later
// How long the screen showed something, from what the display told of the
// present that showed it and the one that covered it: a game's numbers, or
// the research task's numerals.
#pragma once

#include "platform/api/main_window.h"

#include <cstdint>

struct PresentSeen {
    std::uint32_t tick = 0;   // LastPresentTick
    bool confirmed = true;    // a time the display did not confirm is unknown
    plat::ShownFrame frame{}; // where the display counted frames
};

// The board's last present, as the display told of it.
PresentSeen LastPresentSeen();

// The time between the two: between the two frames' times, to the nearest
// millisecond, where the display gave them, else between the two ticks;
// UnknownShownMs when either present was not confirmed.
int ShownMsBetween(const PresentSeen& shown, const PresentSeen& cover);
// The screen's frames between them, counted only where the display's count
// is of the screen's own blanks: a compositor's frame times (Xwayland) give
// the time, as an estimate, but no count. UnknownShownFrames elsewhere.
int ShownFramesBetween(const PresentSeen& shown, const PresentSeen& cover);
