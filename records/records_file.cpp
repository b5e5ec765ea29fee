// SPDX-License-Identifier: GPL-3.0-or-later
// The file is opened at start and kept open, holding an advisory lock, until the
// save at exit: a second copy of the game started meanwhile finds it locked,
// plays with the defaults and leaves the file alone. A file that cannot be
// opened for reading and writing, or is not a regular file, is ignored the same
// way. Only the first 240 bytes are ever read or replaced; a longer file keeps
// the rest.
//
// The save goes to the file that was locked, and only to it. Where that file
// still has its name, a new file is written beside it and given the name, so
// that a full disk, a kill or a power cut leaves either the old file or the
// new one, never a mixture; a symbolic link stays a link, and the new file
// takes the old one's owner and mode. A file with more than one name (hard
// links), one longer than the block (whose tail is not copied), and one
// whose folder has no room for a new file are written in place instead. A
// file that another program moved while the game ran is written where it now
// is; one removed is made again at its name, unless another file took the
// name, which is never written: a file of its own beside it then keeps the
// results. stderr says where they went when that is not where the name leads.
#include "records/records_file.h"

#include "records/lock_holder.h"
#include "records/new_file.h"
#include "records/records_block.h"
#include "records/settings.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* RecordsFileName = "qp_data.dat";
// Each try lost a race with another copy's save; more would be a fight.
constexpr int OpenTries = 8;

int heldFile = -1;            // open from LoadRecords to SaveRecords; -1 when ignored
std::string heldPath;         // where the held file was when it was locked
bool lockedElsewhere = false; // another copy of the game holds the file
std::string lockedPlace;      // where the file another copy holds is
struct stat lockedFile {};    // and which file it is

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

// Opens `path` for reading and writing when it is a regular file, without
// ever opening a FIFO or a device. -1 with errno ENOENT when it is missing.
int OpenRegular(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
        errno = EINVAL;
        return -1;
    }
    const int fd = open(path.c_str(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd >= 0 && (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))) {
        close(fd);
        errno = EINVAL;
        return -1;
    }
    return fd;
}

bool NameLeadsTo(const char* name, int fd) {
    struct stat named {
    }, open{};
    return stat(name, &named) == 0 && fstat(fd, &open) == 0 && SameFile(named, open);
}

// One try at opening and locking the file, making it with the defaults when
// it is missing (a dangling link gets the file it names). -1 when it cannot
// be used; `retry` when the name moved on to another file before the lock
// was in, so that the lock is on a file nobody reads any more.
int TryOpenRecordsFile(bool& created, bool& retry) {
    created = retry = false;
    const std::string path = FollowLinks(RecordsFileName);
    int fd = OpenRegular(path);
    if (fd < 0 && errno == ENOENT) {
        BlockBytesArray defaults = EncodeBlock(records);
        const NewFile made = WriteNewFile(path, {defaults.begin(), defaults.end()},
                                          {0644, geteuid(), getegid()}, Naming::CreateOnly);
        if (made != NewFile::Done && made != NewFile::Exists)
            return -1;
        created = made == NewFile::Done;
        fd = OpenRegular(path);
    }
    if (fd < 0)
        return -1;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        lockedElsewhere = errno == EWOULDBLOCK && fstat(fd, &lockedFile) == 0;
        if (lockedElsewhere)
            lockedPlace = AbsolutePath(path);
        close(fd);
        return -1;
    }
    // Another copy may have renamed its save over the name between the open
    // and the lock.
    if (!NameLeadsTo(RecordsFileName, fd)) {
        close(fd);
        retry = true;
        return -1;
    }
    heldPath = AbsolutePath(path);
    return fd;
}

int OpenRecordsFile(bool& created) {
    for (int i = 0; i < OpenTries; ++i) {
        bool retry = false;
        const int fd = TryOpenRecordsFile(created, retry);
        if (!retry)
            return fd;
    }
    created = false;
    return -1;
}

FileLook LookOf(const struct stat& info) {
    return {mode_t(info.st_mode & 07777), info.st_uid, info.st_gid};
}

bool WriteInPlace(const BlockBytesArray& block) {
    return WriteAllAt(heldFile, block.data(), block.size(), 0) && fsync(heldFile) == 0;
}

// Where the save went, when that is not where the name leads.
void SayWhereSaved(const std::string& place) {
    std::fprintf(stderr,
                 "perunoka: %s no longer leads to the records file this game opened; "
                 "the records were saved to %s\n",
                 RecordsFileName, place.c_str());
}

// The held file is no longer at heldPath: another program moved it, removed
// it, or put another file in its place. That other file is never written.
// Returns whether the save went elsewhere than heldPath.
bool SaveAway(const BlockBytesArray& block, const struct stat& held) {
    if (held.st_nlink > 0) {
        if (WriteInPlace(block))
            SayWhereSaved(PlaceOfOpenFile(heldFile));
        return true;
    }
    // Gone: a free name gets the file again, as a first run makes it.
    const FileBytes bytes(block.begin(), block.end());
    if (WriteNewFile(heldPath, bytes, LookOf(held), Naming::CreateOnly) == NewFile::Done)
        return false;
    const std::string beside = WriteFileBeside(heldPath, bytes, LookOf(held));
    if (!beside.empty())
        SayWhereSaved(AbsolutePath(beside));
    return true;
}

} // namespace

void LoadRecords() {
    // A start that found the file held tries again while it waits for the
    // copy that holds it.
    lockedElsewhere = false;
    bool created = false;
    heldFile = OpenRecordsFile(created);
    if (heldFile < 0)
        return;
    // Under the lock, no save of another copy is under way beside it.
    RemoveLeftoverNewFiles(heldPath);
    if (created)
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
    const BlockBytesArray block = EncodeBlock(records);

    struct stat held {
    }, named{};
    bool atItsPlace = true; // saved at heldPath
    if (fstat(heldFile, &held) != 0) {
        WriteInPlace(block);
    } else if (stat(heldPath.c_str(), &named) != 0 || !SameFile(named, held)) {
        atItsPlace = !SaveAway(block, held);
    } else if (held.st_nlink > 1 || held.st_size > off_t(BlockBytes)) {
        // In place, still under the lock: the other names, or the tail, stay.
        WriteInPlace(block);
    } else {
        switch (WriteNewFile(heldPath, {block.begin(), block.end()}, LookOf(held), Naming::Replace,
                             &held)) {
        case NewFile::NoRoom:
            WriteInPlace(block);
            break;
        case NewFile::NotThere:
            atItsPlace = !SaveAway(block, held);
            break;
        default:
            break;
        }
    }
    // A link re-pointed meanwhile: the save stayed with the file opened.
    struct stat now {
    }, saved{};
    if (atItsPlace && stat(heldPath.c_str(), &saved) == 0 &&
        (stat(RecordsFileName, &now) != 0 || !SameFile(now, saved)))
        SayWhereSaved(heldPath);
    // The lock goes with the old file, once the new one is in place.
    close(heldFile);
    heldFile = -1;
}

bool HoldingRecordsFile() {
    return heldFile >= 0;
}

bool RecordsHeldByAnotherCopy() {
    return lockedElsewhere;
}

bool RecordsHeldBy(long pid) {
    return lockedElsewhere && ProcessHoldsLock(pid, lockedFile);
}

std::string HeldRecordsFileElsewhere() {
    if (!lockedElsewhere)
        return std::string();
    const std::size_t slash = lockedPlace.rfind('/');
    const std::string folder = slash == std::string::npos ? "."
                               : slash == 0               ? "/"
                                                          : lockedPlace.substr(0, slash);
    struct stat here {
    }, there{};
    if (stat(".", &here) == 0 && stat(folder.c_str(), &there) == 0 && SameFile(here, there))
        return std::string();
    return lockedPlace;
}

void ResetRecordsFile() {
    if (heldFile >= 0)
        close(heldFile);
    heldFile = -1;
    heldPath.clear();
    lockedElsewhere = false;
    lockedPlace.clear();
    lockedFile = {};
}
