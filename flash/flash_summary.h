// SPDX-License-Identifier: GPL-3.0-or-later
// What 成績 shows of the research task, read fresh from qp_flash.csv: the
// share right at each hold and at each count of the masking task, over all
// trials and over the latest, with 95 % intervals, and the holds the display
// really gave.
#pragma once

#include "flash/flash_settings.h"
#include "platform/api/background.h"

#include <iterator>
#include <vector>

constexpr int RecentTrials = 100;

// The published shares right at FlashHolds' holds, in per cent, read off the
// figure of Inoue & Matsuzawa (2007), so approximate: the chimpanzee Ayumu's
// and the nine university students'.
constexpr double AyumuShares[] = {80, 80, 80};
constexpr double StudentShares[] = {80, 60, 40};

// A share right, with its 95 % Wilson score interval (0..1); no trials, no
// interval: all three are -1.
struct Share {
    int trials = 0;
    int ok = 0;
    double share = -1;
    double low = -1;
    double high = -1;
};
Share ShareOf(int ok, int trials);

struct HoldSummary {
    int holdMs = 0;
    Share all;
    Share recent;           // the last RecentTrials trials at this hold
    int medianShownMs = -1; // of the trials whose shown_ms is known; -1 without
    int fewestShownMs = -1;
    int mostShownMs = -1;
};

struct FlashSummary {
    HoldSummary holds[std::size(FlashHolds)];
    Share maskByNumerals[MaxNumerals - MinNumerals + 1]; // [numerals - MinNumerals]
    long badLines = 0; // lines that are not rows, skipped; a file that cannot
                       // be read counts as one
};

// Reads qp_flash.csv in one pass; waits for the disk, so the game reads it
// in a background job, which gives up between reads once `stop` is set.
FlashSummary ReadFlashSummary(const plat::StopFlag* stop = nullptr);
FlashSummary ReadFlashSummary(const char* path, const plat::StopFlag* stop);
