// SPDX-License-Identifier: GPL-3.0-or-later
// The records file "qp_data.dat" in the working directory: read once at start,
// written once at exit.
#pragma once

#include "records/records_block.h"

#include <string>

// LoadRecords: window creation; the block and settings from the file, or a new
// file with the defaults.
void LoadRecords();
// SaveRecords: SaveAndQuit; the settings into the trailer, the block to the file.
void SaveRecords();
// RecordsBytesNow: the bytes SaveRecords would write now, settings and all;
// the block itself is left as it is.
BlockBytesArray RecordsBytesNow();
// SaveRecordsBytes: writes bytes taken before to the file, as SaveRecords
// does; for the stop signal's watchdog, on a thread of its own, in its place.
void SaveRecordsBytes(const BlockBytesArray& block);

// After LoadRecords: another copy of the game has the file (its lock), so
// this one would play on a table nobody keeps.
bool RecordsHeldByAnotherCopy();
// Where that file is, when it is not in the working directory (the name is
// a link into another folder): the copy that holds it may run there, or in
// any folder linked to it. "" when it is here, or nobody else holds it.
std::string HeldRecordsFileElsewhere();

void ResetRecordsFile();
