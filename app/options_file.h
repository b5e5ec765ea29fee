// SPDX-License-Identifier: GPL-3.0-or-later
// The options that the records file does not hold, kept between runs in a
// small file of their own, qp_options.ini beside the history (never in
// qp_data.dat): the idle screen's figure ("figure=manji", "figure=cat" or
// "figure=none"), the keys that move the board's focus ("keys=arrows",
// "keys=wasd" or "keys=hjkl") and the pointer ("pointer=paw" or
// "pointer=system"). A line it does not know is passed over, and the default
// stands: 卍 in Japanese and the cat in every other language, the arrow
// keys, the paw.
#pragma once

#include "records/settings.h"

#include <string>
#include <string_view>

constexpr const char* OptionsFileName = "qp_options.ini";

struct FileOptions {
    IdleFigure figure = IdleFigure::Manji;
    KeyScheme keys = KeyScheme::Arrows;
    PointerLook pointer = PointerLook::Paw;
};

std::string FormatOptions(const FileOptions& options);
// Applies one line of the file to `options`.
void ReadOptionsLine(std::string_view line, FileOptions& options);
// LoadOptionsFile: window creation. The figure for the player's language at
// once; the file is read in the background and its options come in from the
// event loop, unless the options dialog has chosen them first.
void LoadOptionsFile();
// SaveOptionsFile: the options dialog's OK; written in the background.
void SaveOptionsFile();
// The pointer as pointerLook has it, the paw up or down as the button is.
void ShowPointer(bool buttonHeld);
void ResetOptionsFile();
