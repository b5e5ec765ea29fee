// SPDX-License-Identifier: GPL-3.0-or-later
// One radio button per task the block can run, all in one group; whether
// each trial waits for the start mark; and the number of trials, in a box
// that holds no number out of range.
#include "flash/flash_dialog.h"

#include "flash/flash_settings.h"
#include "platform/api/dialog.h"
#include "resources/dialogs.h"

#include <algorithm>
#include <charconv>
#include <string>

namespace {

int ChoiceOf(const FlashSettings& settings) {
    if (settings.task == FlashTask::Mask)
        return IdFlashMask5 + settings.maskNumerals - MinNumerals;
    return IdFlashHold650 + int(settings.hold);
}

void TakeChoice(FlashSettings& settings) {
    for (int id = IdFlashHold650; id <= IdFlashHoldMixed; ++id) {
        if (plat::IsDlgButtonChecked(id)) {
            settings.task = FlashTask::Hold;
            settings.hold = HoldChoice(id - IdFlashHold650);
        }
    }
    for (int n = MinNumerals; n <= MaxNumerals; ++n) {
        if (plat::IsDlgButtonChecked(IdFlashMask5 + n - MinNumerals)) {
            settings.task = FlashTask::Mask;
            settings.maskNumerals = n;
        }
    }
    settings.startMark = plat::IsDlgButtonChecked(IdFlashStartMark);
    // The box holds a number in range; the clamp only keeps the settings so
    // should a platform give back something else.
    const std::string shown = plat::GetDlgItemText(IdFlashTrials);
    int trials = settings.trials;
    std::from_chars(shown.data(), shown.data() + shown.size(), trials);
    settings.trials = std::clamp(trials, 1, MaxTrials);
}

void OnFlashInit() {
    plat::SetDlgItemRange(IdFlashTrials, 1, MaxTrials);
    plat::SetDlgItemText(IdFlashTrials, std::to_string(flashSettings.trials));
    plat::CheckDlgButton(ChoiceOf(flashSettings), true);
    plat::CheckDlgButton(IdFlashStartMark, flashSettings.startMark);
}

void OnFlashCommand(int id) {
    if (id == plat::IdOk) {
        // The choice goes into flashSettings first, because SaveFlashSettings is handed nothing.
        TakeChoice(flashSettings);
        SaveFlashSettings();
        plat::EndDialog(plat::IdOk);
    } else if (id == plat::IdCancel) {
        plat::EndDialog(plat::IdCancel);
    }
}

// Does nothing; it fills the OnScroll entry of the handlers.
void OnFlashScroll() {}

} // namespace

bool FlashDialog() {
    static const plat::DialogHandlers handlers{
        .OnInit = OnFlashInit, .OnCommand = OnFlashCommand, .OnScroll = OnFlashScroll};
    return plat::DialogBox(FlashDialogTemplate, handlers) == plat::IdOk;
}
