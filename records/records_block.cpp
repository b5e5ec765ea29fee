// SPDX-License-Identifier: GPL-3.0-or-later
// The block's defaults and its byte layout, read and written field by field.
#include "records/records_block.h"

#include "platform/api/text.h"

#include <algorithm>

// Builds the default block and converts a block to and from its 240-byte file image. LoadRecords
// encodes the current block, lays the file's bytes over that image and decodes the result, while
// SaveRecords encodes the block with the live settings put into its trailer. The global is filled
// before main runs, and the constexpr tables it draws on are ready by then although they stand
// below it.
RecordsBlock records = DefaultRecords();

namespace {

struct DefaultRow {
    int time;
    const char* name;
    int level;
};

// Times ascend over the first ten rows, as InsertRecord needs: it climbs from row 9 and stops at
// the first row not beaten. The spare row's 0 is never compared. The padded names are 11 bytes
// each, the most a field takes.
constexpr DefaultRow DefaultRows[TableRows + 1] = {
    {297, "Rav Uvi    ", 3}, {339, "Tong Tong  ", 3}, {399, "Ai         ", 3},
    {423, "Pochi      ", 1}, {471, "Jones      ", 1}, {514, "Tama       ", 2},
    {654, "Xing Xing  ", 3}, {794, "Tong Tong  ", 3}, {816, "Rovor      ", 2},
    {959, "Tiger      ", 1}, {0, "-----------", 3},
};

// The note means "don't look"; it is stored as cp932 like the names.
constexpr const char* TrailerNote = "見てはだめ ";

// Shifting an unsigned copy keeps negative values well defined; 297 (0x129) is stored as 29 01 00
// 00.
void PutInt(BlockBytesArray& bytes, int offset, std::int32_t value) {
    auto u = std::uint32_t(value);
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = std::uint8_t(u >> (8 * i));
}

std::int32_t GetInt(const BlockBytesArray& bytes, int offset) {
    std::uint32_t u = 0;
    for (int i = 0; i < 4; ++i)
        u |= std::uint32_t(bytes[offset + i]) << (8 * i);
    return std::int32_t(u);
}

// All 12 bytes go out, even those after the 0 byte, so a name read and saved again is unchanged.
void PutName(BlockBytesArray& bytes, int offset, const NameField& name) {
    std::copy(name.begin(), name.end(), bytes.begin() + offset);
}

NameField GetName(const BlockBytesArray& bytes, int offset) {
    NameField name;
    std::copy(bytes.begin() + offset, bytes.begin() + offset + NameBytes, name.begin());
    return name;
}

// Where each field lies in the file: a record is (time, name, level), the
// trailer (sound, note, level), all integers four bytes wide.
constexpr int TimeOffset = 0;
constexpr int NameOffset = 4;
constexpr int LevelOffset = 16;
constexpr int TrailerOffset = RecordBytes * (TableRows + 1);
static_assert(NameOffset == TimeOffset + 4 && LevelOffset == NameOffset + NameBytes);
static_assert(RecordBytes == LevelOffset + 4, "a record is 20 bytes");
static_assert(TrailerOffset == 220, "the sound setting follows the spare row at byte 220");
static_assert(BlockBytes == TrailerOffset + RecordBytes, "the trailer is shaped as a record");
static_assert(std::tuple_size_v<BlockBytesArray> == 240);

} // namespace

RecordsBlock DefaultRecords() {
    RecordsBlock block;
    for (int r = 0; r <= SpareRow; ++r) {
        block.rows[r].time = DefaultRows[r].time;
        SetNameText(block.rows[r].name, DefaultRows[r].name);
        block.rows[r].level = DefaultRows[r].level;
    }
    block.trailer.sound = 0;
    std::string note;
    // Converted before the cut to 11 bytes: the note is 16 bytes in UTF-8 but exactly 11 in cp932.
    plat::Utf8ToCp932(TrailerNote, note);
    SetNameText(block.trailer.note, note);
    block.trailer.level = 2;
    return block;
}

BlockBytesArray EncodeBlock(const RecordsBlock& block) {
    BlockBytesArray bytes{};
    for (int r = 0; r <= SpareRow; ++r) {
        int offset = r * RecordBytes;
        PutInt(bytes, offset + TimeOffset, block.rows[r].time);
        PutName(bytes, offset + NameOffset, block.rows[r].name);
        PutInt(bytes, offset + LevelOffset, block.rows[r].level);
    }
    PutInt(bytes, TrailerOffset + TimeOffset, block.trailer.sound);
    PutName(bytes, TrailerOffset + NameOffset, block.trailer.note);
    PutInt(bytes, TrailerOffset + LevelOffset, block.trailer.level);
    return bytes;
}

// Values are taken as they come; LoadRecords normalises the trailer's sound and level afterwards.
RecordsBlock DecodeBlock(const BlockBytesArray& bytes) {
    RecordsBlock block;
    for (int r = 0; r <= SpareRow; ++r) {
        int offset = r * RecordBytes;
        block.rows[r].time = GetInt(bytes, offset + TimeOffset);
        block.rows[r].name = GetName(bytes, offset + NameOffset);
        block.rows[r].level = GetInt(bytes, offset + LevelOffset);
    }
    block.trailer.sound = GetInt(bytes, TrailerOffset + TimeOffset);
    block.trailer.note = GetName(bytes, TrailerOffset + NameOffset);
    block.trailer.level = GetInt(bytes, TrailerOffset + LevelOffset);
    return block;
}

std::string NameText(const NameField& field) {
    auto end = std::find(field.begin(), field.end(), '\0');
    return std::string(field.begin(), end);
}

void SetNameText(NameField& field, const std::string& text) {
    // At most 11, so the 0 byte lands on index 11 at the latest; a 12-byte text from an
    // unterminated field loses its last byte.
    std::size_t n = std::min<std::size_t>(text.size(), MaxNameBytes);
    std::copy(text.begin(), text.begin() + n, field.begin());
    field[n] = '\0';
}

void ResetRecordsBlock() {
    records = DefaultRecords();
}
