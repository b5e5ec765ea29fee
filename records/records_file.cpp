// SPDX-License-Identifier: GPL-3.0-or-later
// The file is opened at start and kept open, holding an advisory lock, until the
// save at exit: a second copy of the game started meanwhile finds it locked,
// plays with the defaults and leaves the file alone. A file that cannot be
// opened for reading and writing, or is not a regular file, is ignored the same
// way. Only the first 240 bytes are ever read or replaced; a longer file keeps
// the rest.
//
// The save writes a new file beside the old one and renames it over it, so that
// a full disk, a killed process or a power cut leaves either the old file or
// the new one, never a mixture. The file keeps its identity: a symbolic link
// stays a link, and the new file goes beside the link's target, with the
// target's owner and mode. A file with more than one name (hard links), or one
// whose owner a new file could not be given, is written in place instead.
#include "records/records_file.h"

#include "records/records_block.h"
#include "records/settings.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr const char* RecordsFileName = "qp_data.dat";

int heldFile = -1;            // open from LoadRecords to SaveRecords; -1 when ignored
bool lockedElsewhere = false; // another copy of the game holds the file

bool WriteAllAt(int fd, const std::uint8_t* data, std::size_t size, off_t offset) {
    std::size_t done = 0;
    while (done < size) {
        ssize_t n = pwrite(fd, data + done, size - done, offset + off_t(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += std::size_t(n);
    }
    return true;
}

std::size_t ReadAt(int fd, std::uint8_t* out, std::size_t size, off_t offset) {
    std::size_t done = 0;
    while (done < size) {
        ssize_t n = pread(fd, out + done, size - done, offset + off_t(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += std::size_t(n);
    }
    return done;
}

enum class Published { Done, Exists, NoRoomForNewFile, Failed };

// What a new file must have of the one it stands in for.
struct FileLook {
    mode_t mode;
    uid_t owner;
    gid_t group;
};

// Writes `content` to a new file in `path`'s folder and gives it `path`'s name.
// With `replace` an existing file is replaced; without, an existing one wins
// and is left as it is. A new file that cannot be given the look counts as no
// room for one.
Published PublishFile(const std::string& path, const std::vector<std::uint8_t>& content,
                      const FileLook& look, bool replace) {
    std::string temp = path + ".XXXXXX";
    int fd = mkstemp(temp.data());
    if (fd < 0)
        return Published::NoRoomForNewFile;
    if (fchown(fd, look.owner, look.group) != 0 || fchmod(fd, look.mode) != 0) {
        close(fd);
        unlink(temp.c_str());
        return Published::NoRoomForNewFile;
    }
    bool ok = WriteAllAt(fd, content.data(), content.size(), 0) && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    Published result = Published::Failed;
    if (ok && replace && rename(temp.c_str(), path.c_str()) == 0)
        return Published::Done;
    if (ok && !replace)
        result = link(temp.c_str(), path.c_str()) == 0 ? Published::Done
                 : errno == EEXIST                     ? Published::Exists
                                                       : Published::Failed;
    unlink(temp.c_str());
    return result;
}

// The records file's own path: where a symbolic link leads, else its name.
std::string RealPath() {
    char* resolved = realpath(RecordsFileName, nullptr);
    if (!resolved)
        return RecordsFileName;
    std::string path = resolved;
    std::free(resolved);
    return path;
}

// Opens the file for reading and writing, making it with the defaults when it
// is missing; tells whether this call made it. -1 when it cannot be used.
int OpenRecordsFile(bool& created) {
    created = false;
    int fd = open(RecordsFileName, O_RDWR | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) {
        BlockBytesArray defaults = EncodeBlock(records);
        Published made = PublishFile(RecordsFileName, {defaults.begin(), defaults.end()},
                                     {0644, geteuid(), getegid()}, false);
        if (made != Published::Done && made != Published::Exists)
            return -1;
        created = made == Published::Done;
        fd = open(RecordsFileName, O_RDWR | O_CLOEXEC);
    }
    if (fd < 0)
        return -1;
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || flock(fd, LOCK_EX | LOCK_NB) != 0) {
        lockedElsewhere = S_ISREG(info.st_mode) && errno == EWOULDBLOCK;
        close(fd);
        created = false;
        return -1;
    }
    return fd;
}

// The new file: the block, then whatever the old one held after it, renamed
// over the old one. False when no new file could be made there.
bool SaveByRename(const BlockBytesArray& block, const struct stat& info) {
    std::vector<std::uint8_t> content(block.begin(), block.end());
    if (info.st_size > off_t(BlockBytes)) {
        content.resize(std::size_t(info.st_size));
        std::size_t tail = content.size() - BlockBytes;
        content.resize(BlockBytes +
                       ReadAt(heldFile, content.data() + BlockBytes, tail, off_t(BlockBytes)));
    }
    const FileLook look{mode_t(info.st_mode & 07777), info.st_uid, info.st_gid};
    return PublishFile(RealPath(), content, look, true) != Published::NoRoomForNewFile;
}

} // namespace

void LoadRecords() {
    bool created = false;
    heldFile = OpenRecordsFile(created);
    if (heldFile < 0 || created)
        return;
    // A shorter file replaces only as many bytes as it holds.
    BlockBytesArray bytes = EncodeBlock(records);
    ReadAt(heldFile, bytes.data(), bytes.size(), 0);
    records = DecodeBlock(bytes);
    soundOn = records.trailer.sound != 0 ? 1 : 0;
    currentLevel = SanitizeLevel(records.trailer.level);
}

void SaveRecords() {
    if (heldFile < 0)
        return;
    records.trailer.sound = soundOn;
    records.trailer.level = currentLevel;
    BlockBytesArray block = EncodeBlock(records);

    struct stat info {};
    if (fstat(heldFile, &info) != 0 || info.st_nlink > 1 || !SaveByRename(block, info)) {
        // In place, still under the lock: the other names see the new block.
        if (WriteAllAt(heldFile, block.data(), block.size(), 0))
            fsync(heldFile);
    }
    // The lock goes with the old file, once the new one is in place.
    close(heldFile);
    heldFile = -1;
}

bool RecordsHeldByAnotherCopy() {
    return lockedElsewhere;
}

void ResetRecordsFile() {
    if (heldFile >= 0)
        close(heldFile);
    heldFile = -1;
    lockedElsewhere = false;
}
