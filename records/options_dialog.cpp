// SPDX-License-Identifier: GPL-3.0-or-later
// The options dialog's behaviour. The slider is not in the template; it is made
// at every opening, 1 at its top beside "易しい". Beside each level stand the
// display times of one box and of ten, from the game's own rule.
#include "records/options_dialog.h"

#include "platform/api/dialog.h"
#include "platform/api/text.h"
#include "records/settings.h"
#include "resources/dialogs.h"

#include <string>

// Shows the current settings in the dialog's controls and copies the player's choices back only
// when OK is pressed. Opening stores the caller's hooks and runs the dialog; the init handler then
// fills the controls, and scrolling and other commands only refresh the pending level. OK writes
// the level and the other settings, calling a hook after each of these two steps, while Cancel
// closes without touching them. The handlers take no context, so they share the hooks and the
// pending level through file-wide variables.
int pendingLevel = LevelNormal;

namespace {

constexpr int MostBoxes = 10;

OptionsHooks hooks{};

// Each table is read both ways, by OnOptionsInit to check the button of the current value and by
// OK to turn the checked button back into a value.
constexpr struct {
    IdleFigure figure;
    int id;
} FigureButtons[] = {
    {IdleFigure::Manji, IdFigureManji},
    {IdleFigure::Cat, IdFigureCat},
    {IdleFigure::None, IdFigureNone},
};
constexpr struct {
    KeyScheme scheme;
    int id;
} KeyButtons[] = {
    {KeyScheme::Arrows, IdKeysArrows},
    {KeyScheme::Wasd, IdKeysWasd},
    {KeyScheme::Hjkl, IdKeysHjkl},
};
constexpr struct {
    PointerLook look;
    int id;
} PointerButtons[] = {
    {PointerLook::Paw, IdPointerPaw},
    {PointerLook::System, IdPointerSystem},
};

// "1.2", "36": a display time in seconds, to the nearest tenth.
std::string SecondsText(int ms) {
    // Adding 50 before the division rounds to the nearest tenth: 1249 ms gives 12, shown as "1.2",
    // and 1250 ms gives 13. A zero tenth is dropped, so 35960 ms gives 360 and reads "36".
    const int tenths = (ms + 50) / 100;
    std::string text = std::to_string(tenths / 10);
    if (tenths % 10 != 0) {
        text += '.';
        text += char('0' + tenths % 10);
    }
    return text;
}

void ShowLevelTimes() {
    if (!hooks.DisplayMs)
        return;
    const std::string pattern = plat::Translate("OptionsDialog", "1 個 %1 秒、10 個 %2 秒");
    for (Level level = LevelEasy; level <= LevelHard; ++level) {
        // The ids of the time texts must be consecutive and in level order.
        const int id = IdEasyTime + level - LevelEasy;
        plat::SetDlgItemText(
            id, plat::Format(pattern, {SecondsText(hooks.DisplayMs(1, level)),
                                       SecondsText(hooks.DisplayMs(MostBoxes, level))}));
        plat::AlignDlgItemWithSliderStep(id, level);
    }
}

void OnOptionsInit() {
    plat::CreateSlider(30, 31, 32, 90, LevelEasy, LevelHard, currentLevel);
    // Each level's name level with its tick, wherever the platform puts it.
    plat::AlignDlgItemWithSliderStep(IdEasyText, LevelEasy);
    plat::AlignDlgItemWithSliderStep(IdNormalText, LevelNormal);
    plat::AlignDlgItemWithSliderStep(IdHardText, LevelHard);
    ShowLevelTimes();
    // Clears a level left over from a cancelled opening, which OK would otherwise commit if the
    // slider was not moved.
    pendingLevel = currentLevel;
    plat::CheckDlgButton(soundOn != 0 ? IdSoundOn : IdSoundOff, true);
    for (const auto& button : FigureButtons)
        plat::CheckDlgButton(button.id, button.figure == idleFigure);
    for (const auto& button : KeyButtons)
        plat::CheckDlgButton(button.id, button.scheme == keyScheme);
    for (const auto& button : PointerButtons)
        plat::CheckDlgButton(button.id, button.look == pointerLook);
}

void OnOptionsCommand(int id) {
    switch (id) {
    case plat::IdOk:
        currentLevel = pendingLevel;
        if (hooks.LevelChanged)
            hooks.LevelChanged();
        soundOn = plat::IsDlgButtonChecked(IdSoundOn) ? 1 : 0;
        // When no button of a group is checked, its setting keeps its old value.
        for (const auto& button : FigureButtons)
            if (plat::IsDlgButtonChecked(button.id))
                idleFigure = button.figure;
        for (const auto& button : KeyButtons)
            if (plat::IsDlgButtonChecked(button.id))
                keyScheme = button.scheme;
        for (const auto& button : PointerButtons)
            if (plat::IsDlgButtonChecked(button.id))
                pointerLook = button.look;
        if (hooks.Chosen)
            hooks.Chosen();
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

void OptionsDialog(const OptionsHooks& optionsHooks) {
    hooks = optionsHooks;
    static const plat::DialogHandlers handlers{
        .OnInit = OnOptionsInit, .OnCommand = OnOptionsCommand, .OnScroll = OnOptionsScroll};
    plat::DialogBox(OptionsDialogTemplate, handlers);
}
