// SPDX-License-Identifier: GPL-3.0-or-later
// The options that the records file does not hold, kept between runs in a
// small file of their own, qp_options.ini beside the history (never in
// qp_data.dat): the idle screen's figure, as "figure=manji", "figure=cat" or
// "figure=none". A line it does not know is passed over, and the default
// stands: 卍 in Japanese, the cat in every other language.
#pragma once

#include "records/settings.h"

#include <string>
#include <string_view>

constexpr const char* OptionsFileName = "qp_options.ini";

std::string FormatOptions(IdleFigure figure);
// Applies one line of the file to `figure`.
void ReadOptionsLine(std::string_view line, IdleFigure& figure);

// LoadOptionsFile: window creation. The figure for the player's language at
// once; the file is read in the background and its figure comes in from the
// event loop, unless the options dialog has chosen one first.
void LoadOptionsFile();
// SaveOptionsFile: the options dialog's OK; written in the background.
void SaveOptionsFile();

void ResetOptionsFile();
