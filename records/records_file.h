// SPDX-License-Identifier: GPL-3.0-or-later
// The records file "qp_data.dat" in the working directory: read once at start,
// written once at exit.
#pragma once

#include <string>

// LoadRecords: window creation; the block and settings from the file, or a new
// file with the defaults.
void LoadRecords();
// SaveRecords: SaveAndQuit; the settings into the trailer, the block to the file.
void SaveRecords();

// From LoadRecords to SaveRecords: this copy holds the file (its lock), and
// the results of the run will be kept.
bool HoldingRecordsFile();
// After LoadRecords: another copy of the game has the file (its lock), so
// this one would play on a table nobody keeps.
bool RecordsHeldByAnotherCopy();
// Whether process `pid` holds that file's lock, as the copy that does would.
bool RecordsHeldBy(long pid);
// Where that file is, when it is not in the working directory (the name is
// a link into another folder): the copy that holds it may run there, or in
// any folder linked to it. "" when it is here, or nobody else holds it.
std::string HeldRecordsFileElsewhere();

void ResetRecordsFile();
