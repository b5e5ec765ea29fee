// SPDX-License-Identifier: GPL-3.0-or-later
// The rows of the training history, qp_rounds.csv and qp_games.csv: UTF-8 CSV
// (RFC 4180) with a header line, beside the records file. The program only
// ever appends to them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

constexpr const char* RoundsFileName = "qp_rounds.csv";
constexpr const char* GamesFileName = "qp_games.csv";
constexpr std::string_view RoundsHeader = "ended,game,round,boxes,level,display_ms,shown_ms,"
                                          "covered_by_click,recall_ms,result,wrong_rank,"
                                          "shown_frames,input";
// The headers of rounds files made before input, and before shown_frames:
// such a file keeps its header, and the rows appended to it keep its twelve
// or eleven fields.
constexpr std::string_view RoundsHeaderWithoutInput =
    "ended,game,round,boxes,level,display_ms,shown_ms,covered_by_click,recall_ms,result,"
    "wrong_rank,shown_frames";
constexpr std::string_view RoundsHeaderWithoutFrames =
    "ended,game,round,boxes,level,display_ms,shown_ms,covered_by_click,recall_ms,result,"
    "wrong_rank";
constexpr std::string_view GamesHeader =
    "started,game,level,finished,seconds,rounds_ok,rounds_wrong,rank";
// The largest game number, count or time in milliseconds a row holds; a
// larger one is written as this.
constexpr int MaxHistoryCount = 1000000000;
// A round's shown_ms when the display did not confirm a present it spans;
// written as an empty field.
constexpr int UnknownShownMs = -1;
// A round's shown_frames when the display did not count the frames it spans;
// written as an empty field.
constexpr int UnknownShownFrames = -1;

// One judged round: completed, or ended by a wrong box.
struct RoundRow {
    std::int64_t ended = 0; // POSIX time
    int game = 0;           // 1 for the first game kept in the folder
    int round = 0;          // 1, 2, ... within the game, wrong rounds counted
    int boxes = 0;
    int level = 0;
    int displayMs = 0;
    int shownMs = 0; // present that showed the numbers to the present that covered them,
                     // or UnknownShownMs
    bool coveredByClick = false;
    int recallMs = 0; // cover's present to the round's last judged release
    bool ok = false;
    int wrongRank = 0; // for a wrong round, the number the clicked box hid; else 0
    int shownFrames = UnknownShownFrames; // the screen's frames from that present to
                                          // the cover's, where the display counted them
    int input = 0; // how it was answered: RoundInput bits (game/rounds.h), "mouse",
                   // "keys" or "both"; 0 (empty) in a row from before the field
};

// The forms of a round's row, the newest last.
enum class RoundForm { WithoutFrames, WithoutInput, Current };

// One game, finished or abandoned.
struct GameRow {
    std::int64_t started = 0; // POSIX time of Start
    int game = 0;
    int level = 0;
    bool finished = false;
    int seconds = -1; // the time the hall of fame has for it; -1 when abandoned
    int roundsOk = 0;
    int roundsWrong = 0;
    int rank = 0; // 1 to 10; 0 when it did not place
};

// Local time with its offset, whole seconds: 2026-12-20T09:31:07+09:00.
std::string LocalIsoTime(std::int64_t posixTime);
// The POSIX time of such a text (any offset, or Z); false when it is not one.
bool ParseIsoTime(std::string_view text, std::int64_t& posixTime);

// Splits a CSV line (RFC 4180) into at most `limit` fields, `limit` no more
// than MaxCsvFields, unquoting quoted ones into `scratch`; the number of
// fields, or -1 when the line has more or a broken quote.
constexpr int MaxCsvFields = 16;
int SplitCsvLine(std::string_view line, std::string_view* fields, int limit,
                 std::string (&scratch)[MaxCsvFields]);

// A row as a CSV line, ending in CRLF. Every value is written within what the
// parser takes back: a number past its range as the nearest end of it, a time
// outside the years 0001 to 9998 as the nearest of those. A round's row in an
// older form leaves out input, or input and shown_frames, for a file whose
// header is RoundsHeaderWithoutInput or RoundsHeaderWithoutFrames.
std::string FormatRoundRow(const RoundRow& row, RoundForm form = RoundForm::Current);
std::string FormatGameRow(const GameRow& row);
// A line without its line break; false when it is not a valid row (the
// header is not one). A round's row may be in any of its forms.
bool ParseRoundRow(std::string_view line, RoundRow& row);
bool ParseGameRow(std::string_view line, GameRow& row);
// Whether `line` is the header `header`, or an older form of it that a file
// made before input or shown_frames begins with.
bool IsHeaderOf(std::string_view line, std::string_view header);
