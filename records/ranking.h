// SPDX-License-Identifier: GPL-3.0-or-later
// Placing a finished game's time into the hall of fame.
#pragma once

#include <string>

extern int lastTime; // seconds of the last game finished in this run, -1 before
extern int newRank;  // the row that game took, -1 when it did not place

// The name a new row carries until its player's name is entered, and the name
// of an entry the player declined to name.
extern const char* const UnnamedMark;

// InsertRecord: FinishGame, with the game's whole seconds. A new row is marked
// with UnnamedMark at once.
void InsertRecord(int t);
// NameNewRow: the name entry; puts the cp932 name in the row the last game
// took, over the bytes the displaced entry left there.
void NameNewRow(const std::string& cp932);

void ResetRanking();
