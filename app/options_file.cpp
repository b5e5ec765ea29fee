// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/options_file.h"

#include "history/settings_file.h"
#include "platform/api/text.h"

namespace {

SettingsFile file{OptionsFileName};

constexpr struct {
    IdleFigure figure;
    const char* name;
} FigureNames[] = {
    {IdleFigure::Manji, "manji"},
    {IdleFigure::Cat, "cat"},
    {IdleFigure::None, "none"},
};

} // namespace

std::string FormatOptions(IdleFigure figure) {
    for (const auto& named : FigureNames)
        if (named.figure == figure)
            return std::string("figure=") + named.name + "\r\n";
    return std::string();
}

void ReadOptionsLine(std::string_view line, IdleFigure& figure) {
    std::string_view key, value;
    if (!SplitSetting(line, key, value) || key != "figure")
        return;
    for (const auto& named : FigureNames)
        if (value == named.name)
            figure = named.figure;
}

void LoadOptionsFile() {
    idleFigure = plat::SpeaksJapanese() ? IdleFigure::Manji : IdleFigure::Cat;
    LoadSettings(file, idleFigure, ReadOptionsLine);
}

void SaveOptionsFile() {
    SaveSettings(file, FormatOptions(idleFigure));
}

void ResetOptionsFile() {
    file.chosenSinceStart = false;
}
