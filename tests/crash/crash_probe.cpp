// SPDX-License-Identifier: GPL-3.0-or-later
// The records and history code of the game in a process of its own, run in
// the working directory under strace by crash_states.py:
//   load    the records as LoadRecords reads them, in hex
//   save    LoadRecords, one row's time changed, SaveRecords; the bytes it
//           meant to save and how the save went
//   append  one row appended to the rounds file
//   rows    the rounds file as the game reads it: its rows, the lines it
//           skips, the last game
// The work of `save` and `append` lies between two accesses of the names
// "<crash-probe>" and "</crash-probe>", so that the trace tells its system
// calls from those of the start.
#include "history/history_file.h"
#include "history/history_lines.h"
#include "history/history_rows.h"
#include "history/history_summary.h"
#include "records/records_block.h"
#include "records/records_file.h"
#include "records/settings.h"

#include <unistd.h>

#include <cstdio>
#include <string>
#include <string_view>

namespace {

std::string Hex(const BlockBytesArray& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (const std::uint8_t b : bytes) {
        text += digits[b >> 4];
        text += digits[b & 15];
    }
    return text;
}

// Straight to the descriptor, so that nothing of it waits in a buffer for a
// kill to lose.
void Say(const std::string& text) {
    std::string line = text;
    line.push_back('\n');
    if (write(STDOUT_FILENO, line.data(), line.size()) < 0)
        std::perror("crash_probe");
}

void Begin() {
    access("<crash-probe>", F_OK);
}

void End() {
    access("</crash-probe>", F_OK);
}

const char* KindName(RecordsSave::Kind kind) {
    switch (kind) {
    case RecordsSave::AtItsPlace:
        return "at-its-place";
    case RecordsSave::Moved:
        return "moved";
    case RecordsSave::Beside:
        return "beside";
    case RecordsSave::Lost:
        return "lost";
    case RecordsSave::NotKept:
        return "not-kept";
    }
    return "?";
}

int Save() {
    LoadRecords();
    records.rows[0].time += 1;
    Say(Hex(RecordsBytesNow()).insert(0, "new "));
    Begin();
    const RecordsSave save = SaveRecords();
    End();
    Say(std::string("kind ").append(KindName(save.kind)).append(" ").append(save.place));
    return 0;
}

int Append() {
    RoundRow row;
    row.ended = 1700000000;
    row.game = LastGameInRounds(RoundsFileName) + 1;
    row.round = 1;
    row.boxes = 1;
    row.level = 2;
    row.displayMs = 1000;
    row.shownMs = 1000;
    row.recallMs = 500;
    row.ok = true;
    row.shownFrames = 60;
    Begin();
    const bool kept = AppendHistoryRow(RoundsFileName, RoundsHeader, FormatRoundRow(row));
    End();
    Say(std::string("kept ")
            .append(kept ? "1" : "0")
            .append(" game ")
            .append(std::to_string(row.game)));
    return 0;
}

// As the game reads the file: the rows its summary counts, the lines it
// skips, and the last game it numbers on from.
int Rows() {
    const HistorySummary summary = ReadHistory(RoundsFileName, GamesFileName);
    Say(std::string("rows ")
            .append(std::to_string(summary.roundLines))
            .append(" skipped ")
            .append(std::to_string(summary.badRoundLines))
            .append(" last ")
            .append(std::to_string(LastGameInRounds(RoundsFileName))));
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const std::string what = argc > 1 ? argv[1] : "";
    if (what == "load") {
        LoadRecords();
        Say(Hex(EncodeBlock(records)));
        return 0;
    }
    if (what == "save")
        return Save();
    if (what == "append")
        return Append();
    if (what == "rows")
        return Rows();
    std::fprintf(stderr, "usage: crash_probe load|save|append|rows\n");
    return 2;
}
