// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench/made_up_history.h"

#include "history/history_rows.h"

#include <string>

// Derives each row's fields from its index by plain arithmetic, without randomness, so equal
// arguments give equal field values on every run.
void WriteMadeUpRounds(std::FILE* out, int rounds, std::int64_t startedAt) {
    std::fprintf(out, "%s\r\n", std::string(RoundsHeader).c_str());
    RoundRow row;
    row.ended = startedAt;
    row.level = 2;
    for (int i = 0; i < rounds; ++i) {
        row.game = 1 + i / 40;
        row.round = 1 + i % 40;
        // Four rounds at each count: i = 39 gives 1 + 39 / 4 = 10, and i = 40 starts again at 1.
        row.boxes = 1 + (i % 40) / 4;
        row.displayMs = 600 * row.boxes;
        row.coveredByClick = i % 7 == 0;
        row.shownMs = row.coveredByClick ? row.displayMs / 2 : row.displayMs + i % 3;
        row.recallMs = 300 * row.boxes + i % 500;
        row.ok = i % 9 != 0;
        // A failed round's rank stays within 1 to row.boxes: i = 18 has 5 boxes and gets 1 + 18 %
        // 5 = 4.
        row.wrongRank = row.ok ? 0 : 1 + i % row.boxes;
        row.ended += 3;
        const std::string line = FormatRoundRow(row);
        std::fwrite(line.data(), 1, line.size(), out);
    }
}
