// SPDX-License-Identifier: GPL-3.0-or-later
// The RecordsBlock: the hall of fame's ten rows, a spare row and the settings
// trailer, held in memory and kept byte for byte in the 240-byte records file.
#pragma once

#include <array>
#include <cstdint>
#include <string>

constexpr int TableRows = 10;
constexpr int SpareRow = 10;
constexpr int NameBytes = 12; // at most 11 bytes of cp932 text, then a 0 byte
constexpr int MaxNameBytes = NameBytes - 1;
constexpr int RecordBytes = 20;
constexpr int BlockBytes = 240;

using NameField = std::array<char, NameBytes>;

struct ScoreRecord {
    std::int32_t time = 0; // whole seconds
    NameField name = {};   // cp932 bytes; what follows the 0 byte means nothing
    std::int32_t level = 0;
};

struct SettingsTrailer {
    std::int32_t sound = 0;
    NameField note = {}; // carried from the file read to the file written
    std::int32_t level = 0;
};

struct RecordsBlock {
    ScoreRecord rows[TableRows + 1];
    SettingsTrailer trailer;
};

using BlockBytesArray = std::array<std::uint8_t, BlockBytes>;

extern RecordsBlock records;

RecordsBlock DefaultRecords();
// The block as the file holds it: little-endian signed 32-bit integers.
BlockBytesArray EncodeBlock(const RecordsBlock& block);
RecordsBlock DecodeBlock(const BlockBytesArray& bytes);

// The text of a name field up to its 0 byte, or all 12 bytes when it has none.
std::string NameText(const NameField& field);
// Writes the text and a 0 byte; the bytes after it keep what they held.
void SetNameText(NameField& field, const std::string& text);

void ResetRecordsBlock();
