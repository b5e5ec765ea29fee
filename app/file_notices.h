// SPDX-License-Identifier: GPL-3.0-or-later
// What the player is told of the files the game cannot keep: the records file
// at start and after the save at exit, and the history files a row of this
// run could not be written to.
#pragma once

#include "history/training_log.h"
#include "records/records_file.h"

#include <string>
#include <vector>

// The system's words for `error`; for 0, that the thing at the name is not a
// regular file.
std::string FileReason(int error);
// The same for a history file's trouble.
std::string FileReason(const FileTrouble& trouble);
// OnCreate, before the first game: that this run's records will not be
// kept, why, and which file.
std::string UnkeptRecordsNotice(const RecordsTrouble& trouble);
// SaveAndQuit: where the records went when not where the name leads, or
// what was lost and why; "" when there is nothing to tell.
std::string RecordsSaveNotice(const RecordsSave& save);
// OnIdle: that rows of this run are missing from these history files, and why.
std::string UnwrittenHistoryNotice(const std::vector<UnwrittenFile>& files);
