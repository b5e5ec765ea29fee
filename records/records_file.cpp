// SPDX-License-Identifier: GPL-3.0-or-later
// The file is opened at start and kept open, holding an advisory lock, until the
// save at exit: a second copy of the game started meanwhile finds it locked and
// leaves the file alone. A file the system will not let this run write (no
// permission, a read-only mount) is read for its table and settings and then
// let go, never written; one that cannot be opened at all, is not a regular
// file or cannot be made is not read either. UnkeptRecords says which, so that
// the player hears it before playing. Only the first 240 bytes are ever read
// or replaced; a longer file keeps the rest.
//
// The save goes to the file that was locked, and only to it. Where that file
// still has its name, a new file is written beside it and given the name, so
// that a full disk, a kill or a power cut leaves either the old file or the
// new one, never a mixture; a symbolic link stays a link, and the new file
// takes the old one's owner and mode. A file with more than one name (hard
// links), one longer than the block (whose tail is not copied), and one for
// which no new file can be made or named (no room, a name or path too long)
// are written in place instead, and a write in place that fails puts back
// what it changed; an fsync that fails is never tried again on that file. A file that another
// program moved while the game ran is written where it now is; one removed is made again at its
// name, unless another file took the name, which is never written. Where the file cannot take the
// save, a file of its own beside it keeps the results; where even that cannot be made, the results
// are lost, and stderr lists them. stderr says whatever did not go where the name leads.
#include "records/records_file.h"

#include "platform/api/text.h"
#include "records/lock_holder.h"
#include "records/new_file.h"
#include "records/records_block.h"
#include "records/settings.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* RecordsFileName = "qp_data.dat";
// Each try lost a race with another copy's save; more would be a fight.
constexpr int OpenTries = 8;

int heldFile = -1;            // open from LoadRecords to SaveRecords; -1 when not kept
std::string heldPath;         // where the held file was when it was locked
bool lockedElsewhere = false; // another copy of the game holds the file
std::string lockedPlace;      // where the file another copy holds is
RecordsTrouble unkept;        // why this run's records will not be kept
struct stat lockedFile {};    // and which file it is

// 0, or the errno of the write that failed; `done` counts the bytes written.
int WriteAllAt(int fd, const std::uint8_t* data, std::size_t size, off_t offset,
               std::size_t& done) {
    done = 0;
    while (done < size) {
        const ssize_t n = pwrite(fd, data + done, size - done, offset + off_t(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n < 0 ? errno : EIO;
        done += std::size_t(n);
    }
    return 0;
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

// Opens `path` with `flags` (O_RDWR or O_RDONLY) when it is a regular file,
// without ever opening a FIFO or a device. -1 when it cannot be, with the
// errno in `error`: ENOENT when it is missing, EISDIR for a folder, 0 for
// anything else that is not a regular file.
int OpenRegular(const std::string& path, int flags, int& error) {
    struct stat info {};
    if (stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
        error = S_ISDIR(info.st_mode) ? EISDIR : 0;
        return -1;
    }
    const int fd = open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    error = fd < 0 ? errno : 0;
    if (fd >= 0 && (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))) {
        close(fd);
        error = S_ISDIR(info.st_mode) ? EISDIR : 0;
        return -1;
    }
    return fd;
}

// The open failed for writing only: the file may still be read.
bool OnlyWritingRefused(int error) {
    return error == EACCES || error == EROFS || error == EPERM || error == ETXTBSY;
}

bool NameLeadsTo(const char* name, int fd) {
    struct stat named {
    }, open{};
    return stat(name, &named) == 0 && fstat(fd, &open) == 0 && SameFile(named, open);
}

// One try at opening and locking the file, making it with the defaults when
// it is missing (a dangling link gets the file it names), or opening it for
// reading alone when it cannot be written (`writable` false). -1 when it
// cannot be used, with `unkept` saying why unless another copy holds it;
// `retry` when the name moved on to another file before the lock was in, so
// that the lock is on a file nobody reads any more.
int TryOpenRecordsFile(bool& created, bool& writable, bool& retry) {
    created = retry = false;
    writable = true;
    unkept = RecordsTrouble{};
    const std::string path = FollowLinks(RecordsFileName);
    int error = 0;
    int fd = OpenRegular(path, O_RDWR, error);
    if (fd < 0 && error == ENOENT) {
        BlockBytesArray defaults = EncodeBlock(records);
        const NewFile made =
            WriteNewFile(path, {defaults.begin(), defaults.end()}, {0644, geteuid(), getegid()},
                         Naming::CreateOnly, nullptr, &error);
        if (made != NewFile::Done && made != NewFile::Exists) {
            unkept = {RecordsTrouble::NotMade, error, AbsolutePathOf(path)};
            return -1;
        }
        created = made == NewFile::Done;
        fd = OpenRegular(path, O_RDWR, error);
    }
    const int writeError = error;
    if (fd < 0 && OnlyWritingRefused(error)) {
        fd = OpenRegular(path, O_RDONLY, error);
        writable = false;
    }
    if (fd < 0) {
        unkept = {RecordsTrouble::Unopened, error, AbsolutePathOf(path)};
        return -1;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int lockError = errno;
        lockedElsewhere = lockError == EWOULDBLOCK && fstat(fd, &lockedFile) == 0;
        if (lockedElsewhere)
            lockedPlace = AbsolutePath(path);
        else
            unkept = {RecordsTrouble::Unopened, lockError, AbsolutePathOf(path)};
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
    if (!writable)
        unkept = {RecordsTrouble::ReadOnly, writeError, heldPath};
    return fd;
}

int OpenRecordsFile(bool& created, bool& writable) {
    for (int i = 0; i < OpenTries; ++i) {
        bool retry = false;
        const int fd = TryOpenRecordsFile(created, writable, retry);
        if (!retry)
            return fd;
    }
    created = false;
    unkept = {RecordsTrouble::Unopened, EAGAIN, AbsolutePathOf(FollowLinks(RecordsFileName))};
    return -1;
}

FileLook LookOf(const struct stat& info) {
    return {mode_t(info.st_mode & 07777), info.st_uid, info.st_gid};
}

// Puts `old`'s first `had` bytes back where a failed write changed them, and
// takes away what it added past them.
bool PutBack(const BlockBytesArray& old, std::size_t had, std::size_t written) {
    std::size_t done = 0;
    return WriteAllAt(heldFile, old.data(), std::min(had, written), 0, done) == 0 &&
           (written <= had || ftruncate(heldFile, off_t(had)) == 0) && fsync(heldFile) == 0;
}

// Writes the block over the held file's first bytes and on to the disk: 0,
// or the errno of the failure. A failed write leaves the file's bytes as
// they were, so that the old table is not torn by half of the new one. A
// failed fsync is not tried again: the kernel may have dropped the pages it
// could not write and report the next fsync as done, so what the file holds
// on the disk is unknown, and the results go to a new file instead.
int WriteInPlace(const BlockBytesArray& block) {
    BlockBytesArray old{};
    const std::size_t had = ReadAt(heldFile, old.data(), old.size(), 0);
    std::size_t written = 0;
    const int error = WriteAllAt(heldFile, block.data(), block.size(), 0, written);
    if (error != 0) {
        PutBack(old, had, written);
        return error;
    }
    return fsync(heldFile) == 0 ? 0 : errno;
}

const char* LevelWord(int level) {
    return level == LevelEasy ? "easy" : level == LevelHard ? "hard" : "normal";
}

// What a save that went nowhere lost: the table and the settings as they
// stood, for the player to copy by hand.
void SayWhatWasLost() {
    for (int r = 0; r < TableRows; ++r) {
        const ScoreRecord& row = records.rows[r];
        std::fprintf(stderr, "perunoka:   %2d. %5d s  %s  (%s)\n", r + 1, int(row.time),
                     plat::Cp932ToUtf8(NameText(row.name)).c_str(), LevelWord(row.level));
    }
    std::fprintf(stderr, "perunoka:   sound %s, level %s\n", soundOn ? "on" : "off",
                 LevelWord(currentLevel));
}

// The file could not take the save (`error`): a file of its own beside it
// keeps the results, or nothing does.
void KeepBeside(const FileBytes& bytes, const FileLook& look, int error, RecordsSave& save) {
    save.error = error;
    const std::string beside = WriteFileBeside(heldPath, bytes, look, &save.besideError);
    if (!beside.empty()) {
        save.kind = RecordsSave::Beside;
        save.place = AbsolutePath(beside);
        std::fprintf(stderr,
                     "perunoka: the records could not be saved to %s (%s); they were saved to "
                     "%s instead\n",
                     heldPath.c_str(), std::strerror(error), save.place.c_str());
        return;
    }
    save.kind = RecordsSave::Lost;
    std::fprintf(stderr,
                 "perunoka: the records could not be saved to %s (%s), nor to a file beside it "
                 "(%s); this run's hall of fame and settings are lost:\n",
                 heldPath.c_str(), std::strerror(error), std::strerror(save.besideError));
    SayWhatWasLost();
}

// Saved in a file the name no longer leads to.
void SavedWhereTheNameDoesNotLead(const std::string& place, RecordsSave& save) {
    save.kind = RecordsSave::Moved;
    save.place = place;
    std::fprintf(stderr,
                 "perunoka: %s no longer leads to the records file this game opened; "
                 "the records were saved to %s\n",
                 RecordsFileName, place.c_str());
}

// The new file has the name, but the folder that holds the name could not
// be put on the disk (`error`): a power cut may yet bring back the old one.
void SayIfNotDurable(int error) {
    if (error != 0)
        std::fprintf(stderr,
                     "perunoka: the records were saved to %s, but its folder could not be "
                     "synced (%s): a power cut now may bring back the records as they were\n",
                     heldPath.c_str(), std::strerror(error));
}

// The held file is no longer at heldPath: another program moved it, removed
// it, or put another file in its place. That other file is never written.
void SaveAway(const BlockBytesArray& block, const struct stat& held, RecordsSave& save) {
    const FileBytes bytes(block.begin(), block.end());
    int error = 0;
    if (held.st_nlink > 0) {
        error = WriteInPlace(block);
        if (error == 0)
            SavedWhereTheNameDoesNotLead(PlaceOfOpenFile(heldFile), save);
        else
            KeepBeside(bytes, LookOf(held), error, save);
        return;
    }
    // Gone: a free name gets the file again, as a first run makes it; a name
    // another file took keeps that file.
    switch (WriteNewFile(heldPath, bytes, LookOf(held), Naming::CreateOnly, nullptr, &error)) {
    case NewFile::Done:
        SayIfNotDurable(error);
        return;
    case NewFile::Exists:
        KeepBeside(bytes, LookOf(held), EEXIST, save);
        return;
    default:
        KeepBeside(bytes, LookOf(held), error, save);
        return;
    }
}

// Why nothing was written, for stderr.
void SayNotSaved() {
    const char* what = unkept.kind == RecordsTrouble::ReadOnly  ? "cannot be written"
                       : unkept.kind == RecordsTrouble::NotMade ? "could not be created"
                                                                : "cannot be opened";
    std::fprintf(stderr, "perunoka: nothing was saved: %s %s (%s)\n", unkept.path.c_str(), what,
                 unkept.error != 0 ? std::strerror(unkept.error) : "not a regular file");
}

} // namespace

void LoadRecords() {
    // A start that found the file held tries again while it waits for the
    // copy that holds it.
    lockedElsewhere = false;
    bool created = false, writable = true;
    heldFile = OpenRecordsFile(created, writable);
    if (heldFile < 0)
        return;
    // Under the lock, no save of another copy is under way beside it.
    if (writable)
        RemoveLeftoverNewFiles(heldPath, heldFile);
    if (!created) {
        // A shorter file replaces only as many bytes as it holds.
        BlockBytesArray bytes = EncodeBlock(records);
        ReadAt(heldFile, bytes.data(), bytes.size(), 0);
        records = DecodeBlock(bytes);
        soundOn = records.trailer.sound != 0 ? 1 : 0;
        currentLevel = SanitizeLevel(records.trailer.level);
    }
    // Never written, so not held either: a copy that may write it (another
    // user's) is not kept out by this one.
    if (!writable) {
        close(heldFile);
        heldFile = -1;
    }
}

RecordsSave SaveRecords() {
    records.trailer.sound = soundOn;
    records.trailer.level = currentLevel;
    return SaveRecordsBytes(EncodeBlock(records));
}

BlockBytesArray RecordsBytesNow() {
    RecordsBlock block = records;
    block.trailer.sound = soundOn;
    block.trailer.level = currentLevel;
    return EncodeBlock(block);
}

RecordsSave SaveRecordsBytes(const BlockBytesArray& block) {
    RecordsSave save;
    if (heldFile < 0) {
        save.kind = RecordsSave::NotKept;
        save.file = unkept.path;
        save.error = unkept.error;
        if (unkept.kind != RecordsTrouble::None)
            SayNotSaved();
        return save;
    }
    save.file = heldPath;
    struct stat held {
    }, named{};
    const bool known = fstat(heldFile, &held) == 0;
    const FileLook look = known ? LookOf(held) : FileLook{0644, geteuid(), getegid()};
    int error = 0; // why the file itself could not take the save
    if (!known) {
        error = WriteInPlace(block);
    } else if (stat(heldPath.c_str(), &named) != 0 || !SameFile(named, held)) {
        SaveAway(block, held, save);
    } else if (held.st_nlink > 1 || held.st_size > off_t(BlockBytes)) {
        // In place, still under the lock: the other names, or the tail, stay.
        error = WriteInPlace(block);
    } else {
        int newError = 0;
        switch (WriteNewFile(heldPath, {block.begin(), block.end()}, look, Naming::Replace, &held,
                             &newError)) {
        case NewFile::Done:
            SayIfNotDurable(newError);
            break;
        case NewFile::NotThere:
            SaveAway(block, held, save);
            break;
        default:
            // No new file could be made or named: the file itself, open and
            // locked, takes the save.
            error = WriteInPlace(block);
            if (error == 0)
                std::fprintf(stderr,
                             "perunoka: no new file could be made beside %s (%s); the records "
                             "were written into it in place\n",
                             heldPath.c_str(), std::strerror(newError));
            break;
        }
    }
    if (error != 0)
        KeepBeside({block.begin(), block.end()}, look, error, save);
    // A link re-pointed meanwhile: the save stayed with the file opened.
    struct stat now {
    }, saved{};
    if (save.kind == RecordsSave::AtItsPlace && stat(heldPath.c_str(), &saved) == 0 &&
        (stat(RecordsFileName, &now) != 0 || !SameFile(now, saved)))
        SavedWhereTheNameDoesNotLead(heldPath, save);
    // The lock goes with the old file, once the new one is in place.
    close(heldFile);
    heldFile = -1;
    return save;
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

const RecordsTrouble& UnkeptRecords() {
    return unkept;
}

void ResetRecordsFile() {
    if (heldFile >= 0)
        close(heldFile);
    heldFile = -1;
    heldPath.clear();
    lockedElsewhere = false;
    lockedPlace.clear();
    unkept = RecordsTrouble{};
    lockedFile = {};
}
