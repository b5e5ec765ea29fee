// SPDX-License-Identifier: GPL-3.0-or-later
#include "flash/flash_rows.h"

#include "history/history_rows.h"

#include <algorithm>
#include <charconv>

namespace {

// Turns one trial's row into a CSV line and back, with the writer and parser kept to the same
// limits. The writer holds numbers within range and leaves a field empty where there is no value.
// The parser checks all twelve fields, including which may be empty for the row's task and result,
// and hands over a row only when the whole line holds.
constexpr int FlashFields = 12;
constexpr int MaxCount = MaxHistoryCount;

void Append(std::string& out, int value) {
    // Sixteen characters hold any 32-bit int with its sign (at most 11), so the conversion cannot
    // run out of room.
    char digits[16];
    const auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);
    (void)error;
    out.append(digits, end);
}

// A value, or nothing for an unknown one (negative).
void AppendKnown(std::string& out, int value) {
    if (value >= 0)
        Append(out, std::min(value, MaxCount));
}

// The end check refuses trailing characters, so "12x" fails although 12 was read. A number out of
// range has already been stored in `value` when this returns false.
bool Number(std::string_view text, int& value, int low, int high) {
    if (text.empty())
        return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && value >= low &&
           value <= high;
}

// An empty field is an unknown value, -1.
bool Known(std::string_view text, int& value) {
    if (text.empty()) {
        value = -1;
        return true;
    }
    return Number(text, value, 0, MaxCount);
}

// "1 3 4 7 9": distinct numerals from 1 to 9, ascending, one blank apart.
bool Numerals(std::string_view text, std::vector<int>& numerals) {
    numerals.clear();
    // Digits stand at even places and blanks at odd ones, hence the step of 2.
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const char c = text[i];
        if (c < '1' || c > '9' || (i + 1 < text.size() && text[i + 1] != ' '))
            return false;
        // Refusing an equal numeral as well as a smaller one keeps out duplicates: "1 3 3" fails
        // at the second 3.
        if (!numerals.empty() && c - '0' <= numerals.back())
            return false;
        numerals.push_back(c - '0');
    }
    // The loop accepts a blank after the last digit, as in "1 3 4 7 9 ", so it is refused here.
    return !text.empty() && text.back() != ' ' && int(numerals.size()) >= MinNumerals &&
           int(numerals.size()) <= MaxNumerals;
}

} // namespace

std::string FormatFlashRow(const FlashRow& row) {
    std::string out = LocalIsoTime(row.ended);
    out += ',';
    Append(out, std::clamp(row.block, 1, MaxCount));
    out += ',';
    Append(out, std::clamp(row.trial, 1, MaxCount));
    out += row.task == FlashTask::Hold ? ",hold," : ",mask,";
    for (std::size_t i = 0; i < row.numerals.size(); ++i) {
        if (i > 0)
            out += ' ';
        Append(out, row.numerals[i]);
    }
    out += ',';
    // The masking task leaves this field empty, and the parser insists on that.
    if (row.task == FlashTask::Hold)
        Append(out, std::clamp(row.holdMs, 0, MaxCount));
    for (int value : {row.shownMs, row.shownFrames, row.firstMs, row.recallMs}) {
        // The comma goes out even for an unknown value, so later fields keep their places.
        out += ',';
        AppendKnown(out, value);
    }
    out += row.ok ? ",ok," : ",wrong,";
    if (!row.ok)
        Append(out, std::clamp(row.wrongRank, 1, int(row.numerals.size())));
    out += "\r\n";
    return out;
}

bool ParseFlashRow(std::string_view line, FlashRow& row) {
    std::string_view f[MaxCsvFields];
    std::string scratch[MaxCsvFields];
    if (SplitCsvLine(line, f, FlashFields, scratch) != FlashFields)
        return false;
    // Filled in apart from `row`, so a refused line leaves the caller's row untouched; fields left
    // empty keep their defaults, such as holdMs -1 for masking.
    FlashRow r;
    if (!ParseIsoTime(f[0], r.ended) || !Number(f[1], r.block, 1, MaxCount) ||
        !Number(f[2], r.trial, 1, MaxCount) || !Numerals(f[4], r.numerals))
        return false;
    if (f[3] == "hold") {
        r.task = FlashTask::Hold;
        if (!Number(f[5], r.holdMs, 0, MaxCount))
            return false;
    } else if (f[3] == "mask") {
        r.task = FlashTask::Mask;
        if (!f[5].empty())
            return false;
    } else {
        return false;
    }
    if (!Known(f[6], r.shownMs) || !Known(f[7], r.shownFrames) || !Known(f[8], r.firstMs) ||
        !Known(f[9], r.recallMs))
        return false;
    if (f[10] == "ok") {
        r.ok = true;
        if (!f[11].empty())
            return false;
    } else if (f[10] == "wrong") {
        if (!Number(f[11], r.wrongRank, 1, int(r.numerals.size())))
            return false;
    } else {
        return false;
    }
    row = r;
    return true;
}
