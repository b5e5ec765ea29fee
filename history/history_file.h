// SPDX-License-Identifier: GPL-3.0-or-later
// Appending to the history files, and the last game number they hold. These
// wait for the disk: the game calls them only from background jobs.
#pragma once

#include "history/history_lines.h"

#include <initializer_list>
#include <string_view>

// Appends one row with a single write, then fsync. A missing file is created
// with its header; a last line cut short (by a kill) is ended first, so the
// row starts a line of its own. False when the row could not be kept (a
// read-only file, a full disk, something else than a regular file at that
// name), with `trouble`, when given, saying why; the file is never truncated
// or rewritten.
bool AppendHistoryRow(const char* path, std::string_view header, std::string_view row,
                      FileTrouble* trouble = nullptr);
// The same for a file that may hold an older form of its rows: one whose
// first line is an older form's header gets that form's row instead, so that
// every row of a file has the fields its header names.
struct OlderRowForm {
    std::string_view header;
    std::string_view row;
};
bool AppendHistoryRow(const char* path, std::string_view header, std::string_view row,
                      std::initializer_list<OlderRowForm> older, FileTrouble* trouble = nullptr);

// The game number of the last row in the file that parses, 0 when there is
// none or no file.
int LastGameInRounds(const char* path);
int LastGameInGames(const char* path);
// One past the highest game number the folder's two files hold.
int NextGameNumber();
