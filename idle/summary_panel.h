// SPDX-License-Identifier: GPL-3.0-or-later
// How the last game went, on the idle screen: a white panel between the
// table's headers and its first row, redrawn with every frame.
#pragma once

#include "idle/fitted_text.h"
#include "platform/api/canvas.h"

#include <string>
#include <vector>

// Where the panel stands: clear of the headers above it and of row 1 below.
constexpr plat::Rect SummaryPanelRect{26, 41, 634, 74};
// Its text, and how wide a line of it may be before it is narrowed to fit.
constexpr TextFace SummaryPanelFont{"ＭＳ Ｐゴシック", 15, 400, plat::FontQuality::Default};
constexpr int SummaryTextRoom = SummaryPanelRect.right - SummaryPanelRect.left - 8;

// DrawSummaryPanel: after every idle frame, in the same idle hook, with the
// summary's lines (at most two); nothing is drawn for none. Like the table it
// invalidates nothing of its own.
void DrawSummaryPanel(const std::vector<std::string>& lines);
