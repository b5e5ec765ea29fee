// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/shown_time.h"

#include "history/history_rows.h"

// Snapshots the latest present; two such snapshots are later subtracted to give milliseconds or
// screen frames, or an unknown marker if either was unconfirmed.
PresentSeen LastPresentSeen() {
    return {plat::LastPresentTick(), plat::LastPresentConfirmed(), plat::LastShownFrame()};
}

int ShownMsBetween(const PresentSeen& shown, const PresentSeen& cover) {
    if (!shown.confirmed || !cover.confirmed)
        return UnknownShownMs;
    // Adding 500 rounds the division: 16667 microseconds become 17167 / 1000 = 17.
    if (shown.frame.counted && cover.frame.counted)
        return int((cover.frame.microseconds - shown.frame.microseconds + 500) / 1000);
    // Unsigned subtraction stays right if the tick count wraps in between.
    return int(std::uint32_t(cover.tick - shown.tick));
}

int ShownFramesBetween(const PresentSeen& shown, const PresentSeen& cover) {
    const bool counted = shown.confirmed && cover.confirmed && shown.frame.counted &&
                         cover.frame.counted && !shown.frame.estimated && !cover.frame.estimated;
    return counted ? int(cover.frame.frame - shown.frame.frame) : UnknownShownFrames;
}
