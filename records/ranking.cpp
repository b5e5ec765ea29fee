// SPDX-License-Identifier: GPL-3.0-or-later
// The time moves up row by row while it beats the row above it; at equal time a
// harder game goes ahead. What falls out of row 9 lands in the spare row.
#include "records/ranking.h"

#include "records/records_block.h"
#include "records/settings.h"

#include <string>

int lastTime = -1;
int newRank = -1;

const char* const UnnamedMark = "?????";

namespace {
// The name field of the new row as the entry it displaced left it, kept while
// the mark stands in for the name.
NameField displacedName = {};
} // namespace

void InsertRecord(int t) {
    lastTime = t;
    newRank = -1;
    for (int r = TableRows - 1; r >= 0; --r) {
        ScoreRecord& row = records.rows[r];
        bool above = t < row.time || (t == row.time && currentLevel > row.level);
        if (!above)
            break;
        // The name goes down as text and its 0 byte; what follows in the
        // lower field is left as it was.
        ScoreRecord& below = records.rows[r + 1];
        below.time = row.time;
        SetNameText(below.name, NameText(row.name));
        below.level = row.level;
        row.time = t;
        row.level = currentLevel;
        newRank = r;
    }
    // The new row is marked at once, so that a name entry that never happens
    // (the game abandoned or closed before the dialog) does not leave it under
    // the name of the entry it pushed down.
    if (newRank != -1) {
        displacedName = records.rows[newRank].name;
        SetNameText(records.rows[newRank].name, UnnamedMark);
    }
}

void NameNewRow(const std::string& cp932) {
    if (newRank < 0 || newRank >= TableRows)
        return;
    // Only the name and its 0 byte are written; the bytes after them are the
    // displaced entry's, as if the mark had never been there.
    NameField& field = records.rows[newRank].name;
    field = displacedName;
    SetNameText(field, cp932);
}

void ResetRanking() {
    lastTime = -1;
    newRank = -1;
    displacedName = {};
}
