// SPDX-License-Identifier: GPL-3.0-or-later
// Opening and reading the history files whatever stands at their names: a
// FIFO or a device is never opened, a read never waits on one, and a file of
// any size is read in one pass with a small, fixed amount of memory.
#pragma once

#include "platform/api/background.h"

#include <functional>
#include <string_view>

// No row comes near it; a longer line is damage, skipped without being kept.
constexpr std::size_t MaxLineBytes = 4096;

// What kept a history file from being read to its end, or a row from being
// written to it. `error` is the system's errno where it gave one.
struct FileTrouble {
    enum Kind {
        None,        // read to its end
        Missing,     // nothing at its name
        Folder,      // a folder at its name
        NotAFile,    // a FIFO, a device or a socket at its name
        OpenFailed,  // the system would not open it (no permission, ...)
        ReadFailed,  // a read failed part way; the lines before it were given
        WriteFailed, // a write or its fsync failed (a full disk); nothing was truncated
    };
    Kind kind = None;
    int error = 0;
};

// Opens `path` with `flags` (O_RDONLY, or O_RDWR | O_APPEND | O_CREAT) only
// when it is a regular file, or with O_CREAT is missing and made one. -1 when
// it cannot be used; `trouble` then says why.
int OpenHistoryFile(const char* path, int flags, FileTrouble& trouble);

enum class LinesRead { Missing, Unusable, Read, Stopped };

// What becomes of a last line without its line break: a file written whole
// gives it; a file of rows, appended one at a time, skips it (counted in
// `overlong`), since it is a row that a crash cut short and may parse as a
// row with the wrong numbers, unless it ends in its CR and lacks only the LF.
enum class LastLine { Given, Skipped };

// Calls `line` for each line of the file, in order, without its LF or CR LF;
// the last line without a line break as `last` says. A line over MaxLineBytes
// is not given but counted in `overlong`. Stops early, between reads, once
// `stop` (when given) is set. `trouble` says what kept the file from being
// read to its end: Unusable when it could not be opened, Read after a read
// that failed.
LinesRead ForEachLine(const char* path, const plat::StopFlag* stop, long& overlong,
                      FileTrouble& trouble, const std::function<void(std::string_view)>& line,
                      LastLine last = LastLine::Given);
// The same, where the reason is not wanted.
LinesRead ForEachLine(const char* path, const plat::StopFlag* stop, long& overlong,
                      const std::function<void(std::string_view)>& line,
                      LastLine last = LastLine::Given);
// The same over a file already open, from its start.
LinesRead ForEachLineOf(int fd, const plat::StopFlag* stop, long& overlong, FileTrouble& trouble,
                        const std::function<void(std::string_view)>& line,
                        LastLine last = LastLine::Given);
