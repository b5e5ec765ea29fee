// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/history_rows.h"

#include "game/board.h"
#include "records/records_block.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <ctime>

namespace {

// The field count alone tells a row's form: ParseRoundRow takes 11, 12 or 13 fields. Each newer
// form only adds at the end, so f[0] to f[10] mean the same in all three; a field put in the
// middle would shift the indexes for older files.
constexpr int RoundFieldsWithoutFrames = 11;
constexpr int RoundFieldsWithoutInput = 12;
constexpr int RoundFields = 13;

// FormatRoundRow goes from bits to name and ParseRoundRow back again. No entry has 0, which lets
// the parser take an input still at 0 as a name it did not find.
constexpr struct {
    int bits;
    std::string_view name;
} InputNames[] = {{1, "mouse"}, {2, "keys"}, {3, "both"}};
constexpr int GameFields = 8;

// The whole text must be the number: "12x" stops from_chars early and fails the end check, and a
// value too big for int comes back as an error. A number out of range is refused only after it was
// stored in `value`, so callers parse into a local row.
bool Number(std::string_view text, int& value, int low, int high) {
    if (text.empty())
        return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && value >= low &&
           value <= high;
}

// An empty field, or a number in range.
bool OptionalNumber(std::string_view text, int& value, int low, int high, int empty) {
    // `empty` is not checked against the range, so it can be a mark outside it, such as -1 where
    // low is 0.
    if (text.empty()) {
        value = empty;
        return true;
    }
    return Number(text, value, low, high);
}

bool Flag(std::string_view text, bool& value) {
    if (text != "0" && text != "1")
        return false;
    value = text == "1";
    return true;
}

void Append(std::string& out, int value) {
    char digits[16];
    // The longest int, with its sign, takes 11 characters, so 16 are enough and the error can be
    // ignored.
    const auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);
    (void)error;
    out.append(digits, end);
}

// Days from 1970-01-01 to a civil date (proleptic Gregorian).
std::int64_t DaysFromCivil(int y, int m, int d) {
    // Years are counted from March, which puts the leap day last; January and February belong to
    // the year before. For 1970-01-01, y is 1969, era 4, yoe 369, doy 306 and doe 135080, and 4 *
    // 146097 + 135080 - 719468 is 0.
    y -= m <= 2;
    // Division truncates toward zero, so a negative y is moved down first: y = -1 gives era -1 and
    // yoe 399, never a negative yoe.
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    // The fraction gives the days before a month counted from March: 0 for March, 155 / 5 = 31 for
    // April, 308 / 5 = 61 for May.
    const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return std::int64_t(era) * 146097 + doe - 719468;
}

bool Digits(std::string_view text, std::size_t at, std::size_t count, int& value) {
    // Checked here so that a caller may ask for digits past the end of a short text and simply get
    // false.
    if (at + count > text.size())
        return false;
    value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

constexpr int MaxCount = MaxHistoryCount;

int Within(int value, int low, int high) {
    return std::clamp(value, low, high);
}

// Four-digit years with a day to spare for any offset.
std::int64_t WritableTime(std::int64_t posixTime) {
    return std::clamp(posixTime, DaysFromCivil(1, 1, 2) * 86400,
                      DaysFromCivil(9998, 12, 30) * 86400);
}

} // namespace

std::string LocalIsoTime(std::int64_t posixTime) {
    posixTime = WritableTime(posixTime);
    const std::time_t t = std::time_t(posixTime);
    std::tm local{};
    localtime_r(&t, &local);
    // The text holds whole minutes of offset. Old local mean times have
    // seconds in theirs: the clock is shown at the offset rounded to the
    // minute, so that the text still names the same instant.
    const long offsetSeconds = local.tm_gmtoff;
    // The 30 takes the sign of the offset because the division truncates toward zero: -1172
    // seconds become -1202 / 60 = -20 minutes, where adding +30 would give -19.
    const int offset = int((offsetSeconds + (offsetSeconds < 0 ? -30 : 30)) / 60);
    // The clock is taken from the instant moved by the rounded offset, not from `local`, so that
    // ParseIsoTime, which subtracts the written offset, arrives at posixTime again.
    const std::time_t shifted = std::time_t(posixTime + std::int64_t(offset) * 60);
    std::tm wall{};
    gmtime_r(&shifted, &wall);
    const int magnitude = offset < 0 ? -offset : offset;
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d%c%02d:%02d",
                  wall.tm_year + 1900, wall.tm_mon + 1, wall.tm_mday, wall.tm_hour, wall.tm_min,
                  wall.tm_sec, offset < 0 ? '-' : '+', magnitude / 60 % 100, magnitude % 60);
    return text;
}

bool ParseIsoTime(std::string_view text, std::int64_t& posixTime) {
    int year, month, day, hour, minute, second;
    // The order matters: the length is tested before text[4] is touched, and that one test covers
    // the fixed positions up to text[19].
    if (!Digits(text, 0, 4, year) || text.size() < 20 || text[4] != '-' ||
        !Digits(text, 5, 2, month) || text[7] != '-' || !Digits(text, 8, 2, day) ||
        text[10] != 'T' || !Digits(text, 11, 2, hour) || text[13] != ':' ||
        !Digits(text, 14, 2, minute) || text[16] != ':' || !Digits(text, 17, 2, second))
        return false;
    // Second 60, a leap second, is taken and counts as the first second of the next minute.
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60)
        return false;
    int offset = 0;
    if (text.size() == 20 && text[19] == 'Z') {
        offset = 0;
    } else {
        int oh, om;
        if (text.size() != 25 || (text[19] != '+' && text[19] != '-') || !Digits(text, 20, 2, oh) ||
            text[22] != ':' || !Digits(text, 23, 2, om) || oh > 23 || om > 59)
            return false;
        offset = (oh * 60 + om) * 60 * (text[19] == '-' ? -1 : 1);
    }
    // An offset east of UTC is positive and is subtracted: 09:31:07+09:00 is 34267 - 32400 = 1867
    // seconds into the UTC day, which is 00:31:07.
    posixTime =
        DaysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second - offset;
    return true;
}

std::string FormatRoundRow(const RoundRow& row, RoundForm form) {
    std::string out = LocalIsoTime(row.ended);
    // Limited before the rest because it is also the upper bound of wrong_rank below; the parser
    // checks that field against the boxes written in the same row.
    const int boxes = Within(row.boxes, 1, MaxBoxes);
    for (int value : {Within(row.game, 1, MaxCount), Within(row.round, 1, MaxCount), boxes,
                      Within(row.level, 1, 3), Within(row.displayMs, 0, MaxCount)}) {
        out += ',';
        Append(out, value);
    }
    out += ',';
    if (row.shownMs >= 0) // else unknown: left empty
        Append(out, Within(row.shownMs, 0, MaxCount));
    for (int value : {int(row.coveredByClick), Within(row.recallMs, 0, MaxCount)}) {
        out += ',';
        Append(out, value);
    }
    // Both texts bring the comma that opens wrong_rank, so an ok row still has that field, empty
    // as ParseRoundRow demands.
    out += row.ok ? ",ok," : ",wrong,";
    if (!row.ok)
        Append(out, Within(row.wrongRank, 1, boxes));
    // The commas go with the form: WithoutFrames ends after 11 fields, WithoutInput after 12,
    // Current after 13. An unknown value still gets its comma, or the row would pass for an older
    // form.
    if (form != RoundForm::WithoutFrames) {
        out += ',';
        if (row.shownFrames >= 0) // else unknown: left empty
            Append(out, Within(row.shownFrames, 0, MaxCount));
    }
    if (form == RoundForm::Current) {
        out += ',';
        // Bits that match no entry, 0 among them, leave the field empty, and it reads back as 0.
        for (const auto& named : InputNames)
            if (named.bits == row.input)
                out += named.name;
    }
    out += "\r\n";
    return out;
}

std::string FormatGameRow(const GameRow& row) {
    std::string out = LocalIsoTime(row.started);
    out += ',';
    Append(out, Within(row.game, 1, MaxCount));
    out += ',';
    Append(out, Within(row.level, 1, 3));
    // A finished game has its time, an abandoned one neither time nor place.
    out += row.finished ? ",1," : ",0,";
    // A negative time of a finished game is written as 0, since ParseGameRow refuses a finished
    // row without seconds.
    if (row.finished)
        Append(out, Within(row.seconds, 0, MaxCount));
    out += ',';
    Append(out, Within(row.roundsOk, 0, MaxCount));
    out += ',';
    Append(out, Within(row.roundsWrong, 0, MaxCount));
    out += ',';
    if (row.finished && row.rank > 0)
        Append(out, Within(row.rank, 1, TableRows));
    out += "\r\n";
    return out;
}

bool ParseRoundRow(std::string_view line, RoundRow& row) {
    std::string_view f[MaxCsvFields];
    // Unquoted fields point into `line`, quoted ones into `scratch`, so both must outlive the use
    // of `f`.
    std::string scratch[MaxCsvFields];
    const int fields = SplitCsvLine(line, f, RoundFields, scratch);
    if (fields != RoundFields && fields != RoundFieldsWithoutInput &&
        fields != RoundFieldsWithoutFrames)
        return false;
    // Filled in here and copied out at the end, so a refused line leaves the caller's `row`
    // untouched.
    RoundRow r;
    // f[11] and f[12] are looked at only when the line had them; without them r keeps its
    // defaults, unknown frames and input 0.
    if (fields >= RoundFieldsWithoutInput &&
        !OptionalNumber(f[11], r.shownFrames, 0, MaxCount, UnknownShownFrames))
        return false;
    if (fields == RoundFields && !f[12].empty()) {
        for (const auto& named : InputNames)
            if (f[12] == named.name)
                r.input = named.bits;
        if (r.input == 0)
            return false;
    }
    if (!ParseIsoTime(f[0], r.ended) || !Number(f[1], r.game, 1, MaxCount) ||
        !Number(f[2], r.round, 1, MaxCount) || !Number(f[3], r.boxes, 1, MaxBoxes) ||
        !Number(f[4], r.level, 1, 3) || !Number(f[5], r.displayMs, 0, MaxCount) ||
        !OptionalNumber(f[6], r.shownMs, 0, MaxCount, UnknownShownMs) ||
        !Flag(f[7], r.coveredByClick) || !Number(f[8], r.recallMs, 0, MaxCount))
        return false;
    if (f[9] == "ok") {
        r.ok = true;
        if (!f[10].empty())
            return false;
    } else if (f[9] == "wrong") {
        // r.boxes was parsed and checked above, so it can serve as the bound here.
        if (!Number(f[10], r.wrongRank, 1, r.boxes))
            return false;
    } else {
        return false;
    }
    row = r;
    return true;
}

bool ParseGameRow(std::string_view line, GameRow& row) {
    std::string_view f[MaxCsvFields];
    std::string scratch[MaxCsvFields];
    if (SplitCsvLine(line, f, GameFields, scratch) != GameFields)
        return false;
    GameRow g;
    if (!ParseIsoTime(f[0], g.started) || !Number(f[1], g.game, 1, MaxCount) ||
        !Number(f[2], g.level, 1, 3) || !Flag(f[3], g.finished) ||
        !OptionalNumber(f[4], g.seconds, 0, MaxCount, -1) ||
        !Number(f[5], g.roundsOk, 0, MaxCount) || !Number(f[6], g.roundsWrong, 0, MaxCount) ||
        !OptionalNumber(f[7], g.rank, 1, TableRows, 0))
        return false;
    // A finished game has its time; an abandoned one has none and no place.
    if (g.finished != (g.seconds >= 0) || (!g.finished && g.rank != 0))
        return false;
    row = g;
    return true;
}

int SplitCsvLine(std::string_view line, std::string_view* fields, int limit,
                 std::string (&scratch)[MaxCsvFields]) {
    int n = 0;
    std::size_t pos = 0;
    while (true) {
        // Tested before a field is begun, so a line with exactly `limit` fields passes and one
        // more gives -1.
        if (n == limit)
            return -1;
        if (pos < line.size() && line[pos] == '"') {
            std::string& text = scratch[n];
            text.clear();
            ++pos;
            while (true) {
                if (pos >= line.size())
                    return -1;
                if (line[pos] == '"') {
                    // A doubled quote inside a quoted field stands for one: "a""b" in quotes is
                    // read as a"b. A single one ends the field.
                    if (pos + 1 < line.size() && line[pos + 1] == '"') {
                        text += '"';
                        pos += 2;
                        continue;
                    }
                    ++pos;
                    break;
                }
                text += line[pos++];
            }
            // The view is taken once the text is complete, since a growing string may move its
            // characters.
            fields[n++] = text;
            if (pos == line.size())
                return n;
            // After a closing quote only a comma or the end of the line may follow.
            if (line[pos] != ',')
                return -1;
            ++pos;
            continue;
        }
        // pos may equal the line's size here, after a trailing comma: "a," gives two fields, the
        // second empty. An empty line gives one empty field.
        const std::size_t comma = line.find(',', pos);
        const std::size_t end = comma == std::string_view::npos ? line.size() : comma;
        fields[n++] = line.substr(pos, end - pos);
        if (comma == std::string_view::npos)
            return n;
        pos = comma + 1;
    }
}

bool IsHeaderOf(std::string_view line, std::string_view header) {
    // Only the rounds header has older forms; any other header must match exactly.
    return line == header || (header == RoundsHeader && (line == RoundsHeaderWithoutInput ||
                                                         line == RoundsHeaderWithoutFrames));
}
