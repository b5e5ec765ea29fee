// SPDX-License-Identifier: GPL-3.0-or-later
// The records file "qp_data.dat" in the working directory: read once at start,
// written once at exit.
#pragma once

#include "records/records_block.h"

#include <string>

// Why this run's records will not be kept, as LoadRecords found it.
struct RecordsTrouble {
    enum Kind {
        None,     // the file is held, and the save at exit goes to it
        ReadOnly, // read, but the system will not let it be written
        Unopened, // there, but it could not be opened at all, or is not a file
        NotMade,  // missing, and no file could be made at its name
    };
    Kind kind = None;
    int error = 0;    // the system's errno; 0 for something that is not a regular file
    std::string path; // the file, from the root
};

// How the save at exit went.
struct RecordsSave {
    enum Kind {
        AtItsPlace, // in the file the name leads to
        Moved,      // in a file the name no longer leads to: `place`
        Beside,     // the file could not take it (`error`); a file beside it did: `place`
        Lost,       // nowhere: not in the file (`error`), nor beside it (`besideError`)
        NotKept,    // nothing written: the run was not kept from the start (UnkeptRecords)
    };
    Kind kind = AtItsPlace;
    std::string file; // the records file, from the root
    std::string place;
    int error = 0;
    int besideError = 0;
};

// LoadRecords: window creation; the block and settings from the file, or a new
// file with the defaults.
void LoadRecords();
// SaveRecords: SaveAndQuit; the settings into the trailer, the block to the
// file, or wherever it can still be kept. What did not go where the name
// leads is said on stderr too.
RecordsSave SaveRecords();
// RecordsBytesNow: the bytes SaveRecords would write now, settings and all;
// the block itself is left as it is.
BlockBytesArray RecordsBytesNow();
// SaveRecordsBytes: writes bytes taken before as SaveRecords does, and says
// the same on stderr; for the stop signal's watchdog, on a thread of its own,
// in its place.
RecordsSave SaveRecordsBytes(const BlockBytesArray& block);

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
// After LoadRecords: why the save at exit will write nothing; kind None when
// it will, or when another copy holds the file.
const RecordsTrouble& UnkeptRecords();

void ResetRecordsFile();
