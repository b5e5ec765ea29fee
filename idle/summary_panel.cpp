// SPDX-License-Identifier: GPL-3.0-or-later
// The figures turn under the panel as under the table; small text over their
// strokes would be hard to read, so the panel is filled white first and the
// figures pass behind it. Its text is black, the contrast the board's white
// gives best, and soft-edged: the fill beneath it is new in every frame, so
// nothing darkens with the passes.
#include "idle/summary_panel.h"

namespace {

constexpr const TextFace& PanelFont = SummaryPanelFont;
constexpr int TextLeft = SummaryPanelRect.left + 4;
constexpr int FirstLineY = SummaryPanelRect.top + 1, LineStep = 16;
constexpr std::size_t MaxLines = 2;

} // namespace

void DrawSummaryPanel(const std::vector<std::string>& lines) {
    if (lines.empty())
        return;
    plat::FillRect(SummaryPanelRect, plat::GetStockObject(plat::StockBrush::White));
    plat::Font font =
        plat::CreateFont(PanelFont.face, PanelFont.height, PanelFont.weight, PanelFont.quality);
    plat::Font previousFont = plat::SelectObject(font);
    plat::Colour previousColour = plat::SetTextColor(plat::RGB(0, 0, 0));
    for (std::size_t i = 0; i < lines.size() && i < MaxLines; ++i)
        TextOutWithin(TextLeft, FirstLineY + LineStep * int(i), lines[i], SummaryTextRoom,
                      PanelFont);
    plat::SetTextColor(previousColour);
    plat::SelectObject(previousFont);
    plat::DeleteObject(font);
}
