// SPDX-License-Identifier: GPL-3.0-or-later
// What the research task's dialog chose, kept between runs in a small file
// of the task's own, qp_flash.ini beside the history (never in qp_data.dat):
// UTF-8 "key=value" lines; a key it does not know or a value out of range is
// passed over, and its default stands.
#pragma once

#include "flash/flash_rows.h"

#include <string>
#include <string_view>

constexpr const char* FlashSettingsFileName = "qp_flash.ini";

// The holds of the limited-hold task, as published, and the mixed choice.
constexpr int FlashHolds[] = {650, 430, 210};
enum class HoldChoice { Hold650, Hold430, Hold210, Mixed };

constexpr int DefaultTrials = 30;
constexpr int MaxTrials = 500;

struct FlashSettings {
    FlashTask task = FlashTask::Hold;
    HoldChoice hold = HoldChoice::Mixed;
    int maskNumerals = MinNumerals; // the masking task's numerals, 5 to 9
    int trials = DefaultTrials;     // in a block, 1 to MaxTrials
    // Each trial waits for a touch on the start mark, rather than coming
    // after the fixed pause.
    bool startMark = true;
};

extern FlashSettings flashSettings;

std::string FormatFlashSettings(const FlashSettings& settings);
// Applies one line of the file to `settings`.
void ReadFlashSettingsLine(std::string_view line, FlashSettings& settings);

// LoadFlashSettings: window creation; the file is read in the background and
// its settings come in from the event loop, unless the dialog has set new
// ones first.
void LoadFlashSettings();
// SaveFlashSettings: the dialog's OK; written in the background, as a new
// file given the name, and only where the name is free or a regular file.
void SaveFlashSettings();

void ResetFlashSettings();
