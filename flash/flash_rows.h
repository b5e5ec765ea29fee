// SPDX-License-Identifier: GPL-3.0-or-later
// The rows of the research task's results, qp_flash.csv: UTF-8 CSV (RFC 4180)
// with CR LF line ends and a header line, beside the history files, only
// ever appended to, one row per trial.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

constexpr const char* FlashFileName = "qp_flash.csv";
constexpr std::string_view FlashHeader = "ended,block,trial,task,numerals,hold_ms,shown_ms,"
                                         "shown_frames,first_ms,recall_ms,result,wrong_rank";

enum class FlashTask { Hold, Mask };

// The most numerals a trial shows, and the fewest.
constexpr int MinNumerals = 5;
constexpr int MaxNumerals = 9;

struct FlashRow {
    std::int64_t ended = 0; // POSIX time
    int block = 0;          // 1 for the first block kept in the folder
    int trial = 0;          // 1, 2, ... within the block
    FlashTask task = FlashTask::Hold;
    std::vector<int> numerals; // ascending, each 1..9
    int holdMs = -1;           // the nominal hold; -1 for the masking task
    int shownMs = -1;          // the numerals' present to the cover's; -1 unknown
    int shownFrames = -1;      // the same in display frames; -1 unknown
    int firstMs = -1;          // the cover to the first release after it; -1 none
    int recallMs = -1;         // the cover to the trial's last judged release; -1 when
                               // nothing was covered (a wrong first touch in masking)
    bool ok = false;
    int wrongRank = 0; // for a wrong trial, the place (1-based) of the numeral
                       // whose square was touched out of turn; else 0
};

// A row as a CSV line, ending in CR LF; every value within what the parser
// takes back.
std::string FormatFlashRow(const FlashRow& row);
// A line without its line break; false when it is not a valid row.
bool ParseFlashRow(std::string_view line, FlashRow& row);
