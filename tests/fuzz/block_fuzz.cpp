// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes at all as the records block, in memory: read over the defaults as
// a short file would be, drawn as the table, a finished game placed in it, and
// written back. Nothing may crash or read past a buffer; the block must come
// back byte for byte from what was read, and the placing must keep its rules.
// Without files or a window it runs tens of thousands of inputs a second; the
// file-level target (records_fuzz.cpp) goes through the whole program.
#include "game/board_draw.h"
#include "idle/hall_of_fame.h"
#include "platform/api/canvas.h"
#include "platform/fake/fake.h"
#include "records/ranking.h"
#include "records/records_block.h"
#include "records/settings.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/support/reset_world.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

void Check(bool holds) {
    if (!holds)
        std::abort();
}

void InitOnce() {
    static bool ready = [] {
        InitFakeBackEnd("block_fuzz");
        ResetWorld();
        plat::CreateCanvas(639, 479);
        return true;
    }();
    (void)ready;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    InitOnce();
    static const BlockBytesArray defaults = EncodeBlock(DefaultRecords());
    BlockBytesArray bytes = defaults;
    std::memcpy(bytes.data(), data, std::min(size, bytes.size()));
    records = DecodeBlock(bytes);
    Check(EncodeBlock(records) == bytes);
    currentLevel = SanitizeLevel(records.trailer.level);
    ResetRanking();
    DrawHallOfFame();

    // A finished game's time, from the bytes past the block or the first one.
    const int t = size > bytes.size() ? int(data[bytes.size()]) * 5 : size > 0 ? data[0] : 0;
    const RecordsBlock before = records;
    InsertRecord(t);
    Check(lastTime == t && newRank >= -1 && newRank < TableRows);
    if (newRank == -1) {
        Check(EncodeBlock(records) == EncodeBlock(before));
    } else {
        Check(records.rows[newRank].time == t && records.rows[newRank].level == currentLevel);
        Check(NameText(records.rows[newRank].name) == UnnamedMark);
        // Every row from the new one down moved one row lower, the last into
        // the spare row: its name as text and a 0 byte over the lower row's
        // field, whose bytes after them stay.
        for (int r = newRank; r < TableRows; ++r) {
            NameField moved = before.rows[r + 1].name;
            SetNameText(moved, NameText(before.rows[r].name));
            Check(records.rows[r + 1].time == before.rows[r].time &&
                  records.rows[r + 1].name == moved &&
                  records.rows[r + 1].level == before.rows[r].level);
        }
        NameNewRow(
            std::string(reinterpret_cast<const char*>(data), std::min<std::size_t>(size, 5)));
    }
    const BlockBytesArray saved = EncodeBlock(records);
    Check(EncodeBlock(DecodeBlock(saved)) == saved);
    return 0;
}
