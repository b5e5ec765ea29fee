// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/history_file.h"

#include "history/history_lines.h"
#include "history/history_rows.h"
#include "records/new_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>

namespace {

// A row is well under a hundred bytes: the file's last 64 KiB hold hundreds.
constexpr off_t TailBytes = 64 * 1024;
constexpr const char* CutLineEnd = "#cut\r\n";

std::size_t ReadAt(int fd, char* out, std::size_t size, off_t offset) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = pread(fd, out + done, size - done, offset + off_t(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += std::size_t(n);
    }
    return done;
}

// The game of the last row in the file's tail that parses, 0 when none does;
// `whole` tells whether the tail was the whole file.
template <typename Row, typename Parse>
int LastGameInTail(int fd, off_t size, Parse parse, bool& whole) {
    const off_t from = std::max<off_t>(size - TailBytes, 0);
    std::string tail(std::size_t(size - from), '\0');
    tail.resize(ReadAt(fd, tail.data(), tail.size(), from));
    whole = from == 0;
    // A last line without its line break is a row a crash cut short, unless
    // only its LF is missing.
    std::size_t end = tail.size();
    if (end > 0 && tail[end - 1] != '\n' && tail[end - 1] != '\r') {
        const std::size_t lastBreak = tail.rfind('\n');
        end = lastBreak == std::string::npos ? 0 : lastBreak;
    }
    while (end > 0) {
        std::size_t start = tail.rfind('\n', end - 1);
        start = start == std::string::npos ? 0 : start + 1;
        // The first line of a partial tail may be cut: it is not trusted.
        if (start == 0 && !whole)
            break;
        std::string_view line(tail.data() + start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        Row row;
        if (parse(line, row))
            return row.game;
        end = start > 0 ? start - 1 : 0;
    }
    return 0;
}

// Rows are appended in game order, so the last one that parses has the
// highest game. It is nearly always in the tail; when damage fills the tail,
// the whole file is read, once, in one pass.
template <typename Row, typename Parse> int LastGame(const char* path, Parse parse) {
    FileTrouble trouble;
    const int fd = OpenHistoryFile(path, O_RDONLY, trouble);
    if (fd < 0)
        return 0;
    struct stat info {};
    int game = 0;
    bool whole = true;
    if (fstat(fd, &info) == 0)
        game = LastGameInTail<Row>(fd, info.st_size, parse, whole);
    if (game == 0 && !whole) {
        long overlong = 0;
        ForEachLineOf(
            fd, nullptr, overlong, trouble,
            [&](std::string_view line) {
                Row row;
                if (parse(line, row))
                    game = std::max(game, row.game);
            },
            LastLine::Skipped);
    }
    close(fd);
    return game;
}

// Whether the file begins with the line `header`.
bool BeginsWith(int fd, std::string_view header) {
    std::string first(header.size() + 2, '\0');
    first.resize(std::size_t(std::max<ssize_t>(pread(fd, first.data(), first.size(), 0), 0)));
    return first.size() > header.size() && first.compare(0, header.size(), header) == 0 &&
           (first[header.size()] == '\n' ||
            (first[header.size()] == '\r' && first.size() == header.size() + 2 &&
             first[header.size() + 1] == '\n'));
}

bool Append(const char* path, std::string_view header, std::string_view row,
            std::initializer_list<OlderRowForm> older, FileTrouble* troubleOut) {
    FileTrouble unused;
    FileTrouble& trouble = troubleOut ? *troubleOut : unused;
    const int fd = OpenHistoryFile(path, O_RDWR | O_APPEND | O_CREAT, trouble);
    if (fd < 0)
        return false;
    struct stat info {};
    bool kept = false;
    if (fstat(fd, &info) != 0) {
        trouble = {FileTrouble::OpenFailed, errno};
    } else {
        std::string text;
        if (info.st_size == 0) {
            text.append(header).append("\r\n");
        } else {
            // A last line cut short by a crash is ended first, with a mark
            // that no row holds, so that it stays the line skipped that it
            // was when read, rather than a row with numbers cut short. One
            // cut between its CR and its LF is whole and only lacks the LF.
            char last = '\n';
            if (pread(fd, &last, 1, info.st_size - 1) == 1 && last != '\n')
                text.append(last == '\r' ? "\n" : CutLineEnd);
        }
        std::string_view chosen = row;
        for (const OlderRowForm& form : older)
            if (info.st_size > 0 && BeginsWith(fd, form.header))
                chosen = form.row;
        text.append(chosen);
        // One write, but where the disk took only part of the row: the
        // rest then either goes in or says why not.
        int error = WriteWhole(fd, text.data(), text.size());
        if (error == 0 && fsync(fd) != 0)
            error = errno;
        kept = error == 0;
        // A file made now has its name on the disk only once its folder is.
        // The row is in the file either way, so a sync that fails is not
        // told as a row lost.
        if (kept && info.st_size == 0)
            SyncFolderOf(path);
        if (!kept)
            trouble = {FileTrouble::WriteFailed, error};
    }
    close(fd);
    return kept;
}

} // namespace

bool AppendHistoryRow(const char* path, std::string_view header, std::string_view row,
                      FileTrouble* trouble) {
    return Append(path, header, row, {}, trouble);
}

bool AppendHistoryRow(const char* path, std::string_view header, std::string_view row,
                      std::initializer_list<OlderRowForm> older, FileTrouble* trouble) {
    return Append(path, header, row, older, trouble);
}

int LastGameInRounds(const char* path) {
    return LastGame<RoundRow>(path, ParseRoundRow);
}

int LastGameInGames(const char* path) {
    return LastGame<GameRow>(path, ParseGameRow);
}

int NextGameNumber() {
    const int last = std::max(LastGameInRounds(RoundsFileName), LastGameInGames(GamesFileName));
    // A number the rows can hold: past the largest, the last one is used again.
    return std::min(last, MaxHistoryCount - 1) + 1;
}
