// SPDX-License-Identifier: GPL-3.0-or-later
// The table: headers, the ten rows with the last placed one highlighted and
// marked, and an extra line, marked too, for a last game that did not place.
// Drawn transparently over whatever the animation left, with a font made and
// deleted in each call.
//
// It invalidates nothing of its own: it reaches the screen because the idle
// frame, drawn just before it in the same idle hook, invalidated the whole
// board, and the platform holds that invalidation until the hook returns
// (plat::InvalidateRect), so the table's pixels go out with the frame's.
// Drawn anywhere else, it would need an invalidation.
#include "idle/hall_of_fame.h"

#include "idle/fitted_text.h"
#include "platform/api/canvas.h"
#include "platform/api/text.h"
#include "records/ranking.h"
#include "records/records_block.h"
#include "records/settings.h"

namespace {

constexpr int RankX = 30, NameX = 150, TimeX = 360, LevelX = 530;
constexpr int HeaderY = 5, FirstRowY = 75, RowStep = 35, ExtraLineY = 440;
constexpr plat::Colour HighlightColour = plat::RGB(10, 10, 155);
constexpr plat::Colour ExtraLineColour = plat::RGB(75, 20, 20);
constexpr TextFace TableFont{"Century Gothic", 35, 1000, plat::FontQuality::NonAntialiased};
// The names' column ends this far before the times, and a name is no wider.
constexpr int NameGap = 12;
constexpr int NameRoom = TimeX - NameGap - NameX;

// A name wider than its column is drawn narrowed to fit it, so that no name
// runs into its time: the widest the name field takes ("mmmmmmmmmⅧ") is a
// third too wide. The names that fit, nearly all of them, are drawn as they
// always were.
void DrawName(int y, const std::string& name) {
    TextOutWithin(NameX, y, name, NameRoom, TableFont);
}

// The player's row is told by a mark as well as by its colour, for players
// who cannot tell the colours apart: a triangle pointing at it, in the
// margin left of the ranks, level with the row's figures.
constexpr int MarkLeft = 8, MarkRight = 22, MarkTop = 10, MarkBottom = 26;

void DrawRowMark(int y, plat::Colour colour) {
    const plat::Point triangle[] = {{MarkLeft, y + MarkTop},
                                    {MarkRight, y + (MarkTop + MarkBottom) / 2},
                                    {MarkLeft, y + MarkBottom}};
    plat::Pen pen = plat::CreatePen(1, colour);
    plat::Brush brush = plat::CreateSolidBrush(colour);
    plat::Pen previousPen = plat::SelectObject(pen);
    plat::Brush previousBrush = plat::SelectObject(brush);
    plat::Polygon(triangle, 3);
    plat::SelectObject(previousPen);
    plat::SelectObject(previousBrush);
    plat::DeleteObject(pen);
    plat::DeleteObject(brush);
}

void DrawRow(int r) {
    const ScoreRecord& row = records.rows[r];
    int y = FirstRowY + RowStep * r;
    plat::TextOut(RankX, y, std::to_string(r + 1));
    DrawName(y, plat::Cp932ToUtf8(NameText(row.name)));
    plat::TextOut(TimeX, y, std::to_string(row.time));
    plat::TextOut(LevelX, y, LevelName(row.level));
}

} // namespace

std::string LevelName(int level) {
    switch (level) {
    case LevelEasy:
        return "easy";
    case LevelNormal:
        return "normal";
    case LevelHard:
        return "hard";
    default:
        return std::to_string(level);
    }
}

void DrawHallOfFame() {
    // Hard edges: the table is written over itself twenty times a second, and
    // soft ones would darken with every pass.
    plat::Font tableFont =
        plat::CreateFont(TableFont.face, TableFont.height, TableFont.weight, TableFont.quality);
    plat::Font previousFont = plat::SelectObject(tableFont);

    plat::TextOut(RankX, HeaderY, "no.");
    plat::TextOut(NameX, HeaderY, "name");
    plat::TextOut(TimeX, HeaderY, "time");
    plat::TextOut(LevelX, HeaderY, "level");

    for (int r = 0; r < TableRows; ++r) {
        if (r == newRank) {
            plat::Colour previous = plat::SetTextColor(HighlightColour);
            DrawRow(r);
            DrawRowMark(FirstRowY + RowStep * r, HighlightColour);
            plat::SetTextColor(previous);
        } else {
            DrawRow(r);
        }
    }

    if (lastTime != -1 && newRank == -1) {
        plat::Colour previous = plat::SetTextColor(ExtraLineColour);
        plat::TextOut(TimeX, ExtraLineY, std::to_string(lastTime));
        DrawName(ExtraLineY, plat::Translate("HallOfFame", "You"));
        plat::TextOut(LevelX, ExtraLineY, LevelName(currentLevel));
        DrawRowMark(ExtraLineY, ExtraLineColour);
        plat::SetTextColor(previous);
    }

    plat::SelectObject(previousFont);
    plat::DeleteObject(tableFont);
}
