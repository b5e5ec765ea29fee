// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/history_lines.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr std::size_t Chunk = 64 * 1024;

std::string_view WithoutCr(std::string_view text) {
    if (!text.empty() && text.back() == '\r')
        text.remove_suffix(1);
    return text;
}

} // namespace

int OpenHistoryFile(const char* path, int flags, FileTrouble& trouble) {
    trouble = FileTrouble{};
    // Looked at before the open: opening a FIFO can block, and opening a
    // device can do things of its own.
    struct stat info {};
    if (stat(path, &info) != 0) {
        if (errno != ENOENT || !(flags & O_CREAT)) {
            trouble = {errno == ENOENT ? FileTrouble::Missing : FileTrouble::OpenFailed, errno};
            return -1;
        }
    } else if (!S_ISREG(info.st_mode)) {
        trouble = {S_ISDIR(info.st_mode) ? FileTrouble::Folder : FileTrouble::NotAFile, 0};
        return -1;
    }
    // Non-blocking and checked again, for whatever took the name meanwhile.
    const int fd = open(path, flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
    if (fd < 0) {
        trouble = {errno == EISDIR ? FileTrouble::Folder : FileTrouble::OpenFailed, errno};
        return -1;
    }
    if (fstat(fd, &info) != 0)
        trouble = {FileTrouble::OpenFailed, errno};
    else if (!S_ISREG(info.st_mode))
        trouble = {S_ISDIR(info.st_mode) ? FileTrouble::Folder : FileTrouble::NotAFile, 0};
    if (trouble.kind != FileTrouble::None) {
        close(fd);
        return -1;
    }
    return fd;
}

LinesRead ForEachLineOf(int fd, const plat::StopFlag* stop, long& overlong, FileTrouble& trouble,
                        const std::function<void(std::string_view)>& line, LastLine last) {
    trouble = FileTrouble{};
    std::vector<char> buffer(Chunk);
    std::string partial;   // the line begun in an earlier read, never over the limit
    bool skipping = false; // inside a line already counted as too long
    off_t pos = 0;
    while (true) {
        if (stop && stop->load(std::memory_order_relaxed))
            return LinesRead::Stopped;
        // A hole reads as zeros, which end no line: a line being skipped goes
        // on to the next data, so that a sparse file is not read byte by byte.
        if (skipping) {
            const off_t data = lseek(fd, pos, SEEK_DATA);
            if (data < 0 && errno == ENXIO)
                break;
            if (data > pos)
                pos = data;
        }
        const ssize_t got = pread(fd, buffer.data(), buffer.size(), pos);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            trouble = {FileTrouble::ReadFailed, errno};
        if (got <= 0)
            break;
        pos += got;
        const char* p = buffer.data();
        const char* const end = p + got;
        while (p < end) {
            const auto* newline = static_cast<const char*>(std::memchr(p, '\n', end - p));
            const char* const lineEnd = newline ? newline : end;
            const std::size_t length = std::size_t(lineEnd - p);
            if (skipping) {
                skipping = newline == nullptr;
            } else if (partial.size() + length > MaxLineBytes) {
                ++overlong;
                partial.clear();
                skipping = newline == nullptr;
            } else if (!newline) {
                partial.append(p, length);
            } else if (partial.empty()) {
                line(WithoutCr(std::string_view(p, length)));
            } else {
                partial.append(p, length);
                line(WithoutCr(partial));
                partial.clear();
            }
            p = newline ? newline + 1 : end;
        }
    }
    // A line that ends in its CR lacks only the LF: it is whole.
    if (!partial.empty() && (last == LastLine::Given || partial.back() == '\r'))
        line(WithoutCr(partial));
    else if (!partial.empty())
        ++overlong;
    return LinesRead::Read;
}

LinesRead ForEachLine(const char* path, const plat::StopFlag* stop, long& overlong,
                      FileTrouble& trouble, const std::function<void(std::string_view)>& line,
                      LastLine last) {
    const int fd = OpenHistoryFile(path, O_RDONLY, trouble);
    if (fd < 0)
        return trouble.kind == FileTrouble::Missing ? LinesRead::Missing : LinesRead::Unusable;
    const LinesRead read = ForEachLineOf(fd, stop, overlong, trouble, line, last);
    close(fd);
    return read;
}

LinesRead ForEachLine(const char* path, const plat::StopFlag* stop, long& overlong,
                      const std::function<void(std::string_view)>& line, LastLine last) {
    FileTrouble trouble;
    return ForEachLine(path, stop, overlong, trouble, line, last);
}
