// SPDX-License-Identifier: GPL-3.0-or-later
// One radio button per task the block can run, all in one group, and the
// number of trials, typed; a number out of range leaves the last one.
#include "flash/flash_dialog.h"

#include "flash/flash_settings.h"
#include "platform/api/dialog.h"
#include "resources/dialogs.h"

#include <charconv>
#include <string>

namespace {

// The dialog fills its controls from flashSettings when it opens and writes them back on OK alone,
// so Cancel leaves both the settings and their file as they were. A setting and its radio button
// are turned into each other by an offset from the first id of their run, so the ids must stay
// consecutive and in the order of the settings' values.
constexpr int TrialsDigits = 3;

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
    const std::string typed = plat::GetDlgItemText(IdFlashTrials);
    int trials = 0;
    // The number must take up the whole text: "12a" stops at the a and is refused, and an empty
    // field is an error, so settings.trials keeps its value.
    const auto [end, error] = std::from_chars(typed.data(), typed.data() + typed.size(), trials);
    if (error == std::errc() && end == typed.data() + typed.size() && trials >= 1 &&
        trials <= MaxTrials)
        settings.trials = trials;
}

void OnFlashInit() {
    plat::LimitDlgItemText(IdFlashTrials, TrialsDigits);
    plat::SetDlgItemText(IdFlashTrials, std::to_string(flashSettings.trials));
    plat::CheckDlgButton(ChoiceOf(flashSettings), true);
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
