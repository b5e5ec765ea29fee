// SPDX-License-Identifier: GPL-3.0-or-later
// The options dialog's behaviour. The slider is not in the template; it is made
// at every opening, 1 at its top beside "易しい".
#include "records/options_dialog.h"

#include "platform/api/dialog.h"
#include "records/settings.h"
#include "resources/dialogs.h"

int pendingLevel = LevelNormal;

namespace {

void (*levelChanged)() = nullptr;

void OnOptionsInit() {
    plat::CreateSlider(30, 31, 32, 90, LevelEasy, LevelHard, currentLevel);
    // Each level's name level with its tick, wherever the platform puts it.
    plat::AlignDlgItemWithSliderStep(IdEasyText, LevelEasy);
    plat::AlignDlgItemWithSliderStep(IdNormalText, LevelNormal);
    plat::AlignDlgItemWithSliderStep(IdHardText, LevelHard);
    pendingLevel = currentLevel;
    plat::CheckDlgButton(soundOn != 0 ? IdSoundOn : IdSoundOff, true);
}

void OnOptionsCommand(int id) {
    switch (id) {
    case plat::IdOk:
        currentLevel = pendingLevel;
        if (levelChanged)
            levelChanged();
        soundOn = plat::IsDlgButtonChecked(IdSoundOn) ? 1 : 0;
        plat::EndDialog(plat::IdOk);
        break;
    case plat::IdCancel:
        plat::EndDialog(plat::IdCancel);
        break;
    default:
        pendingLevel = plat::SliderPosition();
        break;
    }
}

void OnOptionsScroll() {
    pendingLevel = plat::SliderPosition();
}

} // namespace

void OptionsDialog(void (*onLevelChanged)()) {
    levelChanged = onLevelChanged;
    static const plat::DialogHandlers handlers{
        .OnInit = OnOptionsInit, .OnCommand = OnOptionsCommand, .OnScroll = OnOptionsScroll};
    plat::DialogBox(OptionsDialogTemplate, handlers);
}
