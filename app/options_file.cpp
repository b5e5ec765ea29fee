// SPDX-License-Identifier: GPL-3.0-or-later
// qp_options.ini: the figure, the focus keys and the pointer, read at start
// and written at the options dialog's OK.
#include "app/options_file.h"

#include "app/shell.h"
#include "history/settings_file.h"
#include "platform/api/main_window.h"
#include "platform/api/text.h"

namespace {

// Keeps three options in a small text file, one key=value line apiece. The name tables serve both
// directions, so FormatOptions writes the same words that ReadOptionsLine accepts. Loading goes
// through `readOptions`, and TakeReadOptions then copies the result into the options in use;
// saving formats those directly.
SettingsFile file{OptionsFileName};
// Kept apart from the options in use, which change only in TakeReadOptions.
FileOptions readOptions; // the file's options as the background read gives them

template <typename Value> struct Named {
    Value value;
    const char* name;
};

constexpr Named<IdleFigure> FigureNames[] = {
    {IdleFigure::Manji, "manji"},
    {IdleFigure::Cat, "cat"},
    {IdleFigure::None, "none"},
};
constexpr Named<KeyScheme> KeyNames[] = {
    {KeyScheme::Arrows, "arrows"},
    {KeyScheme::Wasd, "wasd"},
    {KeyScheme::Hjkl, "hjkl"},
};
constexpr Named<PointerLook> PointerNames[] = {
    {PointerLook::Paw, "paw"},
    {PointerLook::System, "system"},
};

// Gives a line such as "figure=cat" with a CR LF ending. A value missing from its table writes
// nothing, so a new enum value needs a name there.
template <typename Value, std::size_t N>
void AppendLine(std::string& out, const char* key, const Named<Value> (&names)[N], Value value) {
    for (const auto& named : names)
        if (named.value == value)
            out.append(key).append("=").append(named.name).append("\r\n");
}

// Text that matches no name exactly, "Cat" for instance, leaves `value` as it was, which is how
// the default stands.
template <typename Value, std::size_t N>
void ReadValue(std::string_view text, const Named<Value> (&names)[N], Value& value) {
    for (const auto& named : names)
        if (text == named.name)
            value = named.value;
}

void TakeReadOptions() {
    idleFigure = readOptions.figure;
    keyScheme = readOptions.keys;
    pointerLook = readOptions.pointer;
    // The look may have changed, so the pointer is set again, with the paw still down if the
    // button is held.
    ShowPointer(buttonDown);
}

} // namespace

std::string FormatOptions(const FileOptions& options) {
    std::string out;
    AppendLine(out, "figure", FigureNames, options.figure);
    AppendLine(out, "keys", KeyNames, options.keys);
    AppendLine(out, "pointer", PointerNames, options.pointer);
    return out;
}

// Later lines win: a key given twice ends with its last known value.
void ReadOptionsLine(std::string_view line, FileOptions& options) {
    std::string_view key, value;
    if (!SplitSetting(line, key, value))
        return;
    if (key == "figure")
        ReadValue(value, FigureNames, options.figure);
    else if (key == "keys")
        ReadValue(value, KeyNames, options.keys);
    else if (key == "pointer")
        ReadValue(value, PointerNames, options.pointer);
}

void LoadOptionsFile() {
    // Must come before the next line, which takes the figure as the default for a file without a
    // usable figure line.
    idleFigure = plat::SpeaksJapanese() ? IdleFigure::Manji : IdleFigure::Cat;
    readOptions = {idleFigure, keyScheme, pointerLook};
    LoadSettings(file, readOptions, ReadOptionsLine, TakeReadOptions);
}

void SaveOptionsFile() {
    SaveSettings(file, FormatOptions({idleFigure, keyScheme, pointerLook}));
    // Shows the newly chosen pointer at once, without waiting for a button event.
    ShowPointer(false);
}

void ShowPointer(bool buttonHeld) {
    plat::SetCursor(pointerLook == PointerLook::System ? plat::CursorId::System
                    : buttonHeld                       ? plat::CursorId::PawDown
                                                       : plat::CursorId::PawUp);
}

// Clears the load state alone; the options in use keep their values.
void ResetOptionsFile() {
    file.chosenSinceStart = false;
    readOptions = FileOptions{};
}
