// The records file "qp_data.dat" in the working directory: read once at start,
// written once at exit.
#pragma once

// LoadRecords: window creation; the block and settings from the file, or a new
// file with the defaults.
void LoadRecords();
// SaveRecords: SaveAndQuit; the settings into the trailer, the block to the file.
void SaveRecords();

void ResetRecordsFile();
