// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/history_file.h"

#include "history/history_rows.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace {

// The file's last `size` bytes at most.
std::string Tail(int fd, off_t fileSize, off_t size) {
    const off_t from = fileSize > size ? fileSize - size : 0;
    std::string text(std::size_t(fileSize - from), '\0');
    const ssize_t got = pread(fd, text.data(), text.size(), from);
    text.resize(got > 0 ? std::size_t(got) : 0);
    return text;
}

// Looks back from the end for the last row that parses; rows are appended
// in game order, so its game is the highest.
template <typename Row, typename Parse> int LastGame(const char* path, Parse parse) {
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    struct stat info {};
    int game = 0;
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        // A row is well under a kilobyte; a tail of 64 KiB holds hundreds.
        for (off_t span = 64 * 1024;; span *= 16) {
            const std::string tail = Tail(fd, info.st_size, span);
            std::size_t end = tail.size();
            // The first line of a partial tail may be cut; it is not trusted.
            const bool whole = off_t(tail.size()) >= info.st_size;
            while (end > 0 && game == 0) {
                std::size_t start = tail.rfind('\n', end - 1);
                start = start == std::string::npos ? 0 : start + 1;
                if (start == 0 && !whole)
                    break;
                std::string_view line(tail.data() + start, end - start);
                if (!line.empty() && line.back() == '\r')
                    line.remove_suffix(1);
                Row row;
                if (parse(line, row))
                    game = row.game;
                end = start > 0 ? start - 1 : 0;
            }
            if (game != 0 || whole)
                break;
        }
    }
    close(fd);
    return game;
}

} // namespace

bool AppendHistoryRow(const char* path, std::string_view header, std::string_view row) {
    const int fd = open(path, O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    struct stat info {};
    std::string text;
    bool kept = false;
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        if (info.st_size == 0) {
            text.append(header).append("\r\n");
        } else {
            char last = '\n';
            if (pread(fd, &last, 1, info.st_size - 1) == 1 && last != '\n')
                text.append("\r\n");
        }
        text.append(row);
        kept = write(fd, text.data(), text.size()) == ssize_t(text.size()) && fsync(fd) == 0;
    }
    close(fd);
    return kept;
}

int LastGameInRounds(const char* path) {
    return LastGame<RoundRow>(path, ParseRoundRow);
}

int LastGameInGames(const char* path) {
    return LastGame<GameRow>(path, ParseGameRow);
}
