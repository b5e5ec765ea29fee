// SPDX-License-Identifier: GPL-3.0-or-later
#include "flash/flash_settings.h"

#include "history/settings_file.h"

#include <iterator>

// Keeps the dialog's choices in memory and carries them to and from "key=value" lines. Loading
// hands the line reader to the shared settings code, which applies lines to flashSettings; saving
// formats the whole struct at once. The names written are the ones the reader accepts, so the two
// must change together.
FlashSettings flashSettings;

namespace {

SettingsFile file{FlashSettingsFileName};

// Indexed by HoldChoice, so the order must follow that enum: "mixed" is 3, HoldChoice::Mixed.
constexpr const char* HoldNames[] = {"650", "430", "210", "mixed"};

} // namespace

std::string FormatFlashSettings(const FlashSettings& settings) {
    std::string text = "task=";
    text += settings.task == FlashTask::Hold ? "hold" : "mask";
    text += "\r\nhold=";
    // The hold and the numeral count are both written whichever task is chosen, so the other
    // task's choice is kept too.
    text += HoldNames[int(settings.hold)];
    text += "\r\nnumerals=" + std::to_string(settings.maskNumerals);
    text += "\r\ntrials=" + std::to_string(settings.trials);
    text += settings.startMark ? "\r\nstart=mark\r\n" : "\r\nstart=pause\r\n";
    return text;
}

void ReadFlashSettingsLine(std::string_view line, FlashSettings& settings) {
    std::string_view key, value;
    if (!SplitSetting(line, key, value))
        return;
    int number = 0;
    if (key == "task" && (value == "hold" || value == "mask")) {
        settings.task = value == "hold" ? FlashTask::Hold : FlashTask::Mask;
    } else if (key == "hold") {
        // A name that matches none leaves the hold as it was.
        for (int h = 0; h < int(std::size(HoldNames)); ++h)
            if (value == HoldNames[h])
                settings.hold = HoldChoice(h);
    } else if (key == "numerals" && SettingNumber(value, number, MinNumerals, MaxNumerals)) {
        settings.maskNumerals = number;
    } else if (key == "start" && (value == "mark" || value == "pause")) {
        settings.startMark = value == "mark";
    } else if (key == "trials" && SettingNumber(value, number, 1, MaxTrials)) {
        settings.trials = number;
    }
}

void LoadFlashSettings() {
    LoadSettings(file, flashSettings, ReadFlashSettingsLine);
}

void SaveFlashSettings() {
    SaveSettings(file, FormatFlashSettings(flashSettings));
}

void ResetFlashSettings() {
    flashSettings = FlashSettings{};
    file.chosenSinceStart = false;
}
