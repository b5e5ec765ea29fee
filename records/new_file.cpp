// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/new_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

constexpr const char* NewFileMark = ".saving-";
constexpr const char* BesideMark = ".conflict-";
constexpr int MaxLinkHops = 40;
// A new file is locked a moment after it is made; one this old that nobody
// holds was left by a save that died.
constexpr time_t LeftoverAgeSeconds = 60 * 60;

bool OutOfRoom(int error) {
    return error == ENOSPC || error == EDQUOT;
}

// A new file `prefix`XXXXXX, locked, with `look` and `content` on the disk.
// Its descriptor, or -1 with `error` set (and no file left).
int MakeFilled(std::string& name, const FileBytes& content, const FileLook& look, int& error) {
    const int fd = mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return -1;
    }
    error = 0;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0 || fchown(fd, look.owner, look.group) != 0 ||
        fchmod(fd, look.mode) != 0)
        error = errno;
    if (error == 0)
        error = WriteWhole(fd, content.data(), content.size());
    if (error == 0 && fsync(fd) != 0)
        error = errno;
    if (error != 0) {
        unlink(name.c_str());
        close(fd);
        return -1;
    }
    return fd;
}

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameIn(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool IsLeftoverName(const std::string& entry, const std::string& base) {
    const std::string prefix = base + NewFileMark;
    if (entry.size() != prefix.size() + 6 || entry.compare(0, prefix.size(), prefix) != 0)
        return false;
    for (std::size_t i = prefix.size(); i < entry.size(); ++i) {
        const char c = entry[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    }
    return true;
}

// Replaces `path` by `temp` when `path` is still the file `replaced`. Where
// the file system can swap two names, the swap is checked after it and
// undone when another file had taken the name meanwhile; elsewhere a plain
// rename follows the check made just before it.
// `tempGone` tells that nothing is left at `temp`; `error` is the errno of a
// failure.
NewFile GiveName(const std::string& temp, const std::string& path, const struct stat& replaced,
                 bool& tempGone, int& error) {
    tempGone = false;
    error = 0;
    struct stat now {};
    if (stat(path.c_str(), &now) != 0 || !SameFile(now, replaced))
        return NewFile::NotThere;
    if (renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, path.c_str(), RENAME_EXCHANGE) == 0) {
        struct stat swapped {};
        if (stat(temp.c_str(), &swapped) == 0 && SameFile(swapped, replaced))
            return NewFile::Done; // the old file is now at `temp`, to be removed
        renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, path.c_str(), RENAME_EXCHANGE);
        return NewFile::NotThere;
    }
    error = errno;
    if (error != EINVAL && error != ENOSYS)
        return NewFile::Failed;
    tempGone = rename(temp.c_str(), path.c_str()) == 0;
    error = tempGone ? 0 : errno;
    return tempGone ? NewFile::Done : NewFile::Failed;
}

} // namespace

int SyncFolderOf(const std::string& path) {
    const int fd = open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    const int error = fsync(fd) == 0 ? 0 : errno;
    close(fd);
    return error;
}

NewFile WriteNewFile(const std::string& path, const FileBytes& content, const FileLook& look,
                     Naming naming, const struct stat* replaced, int* errorOut) {
    std::string temp = path + NewFileMark + "XXXXXX";
    int unused = 0;
    int& error = errorOut ? *errorOut : unused;
    const int fd = MakeFilled(temp, content, look, error);
    if (fd < 0)
        return OutOfRoom(error) || error == EACCES || error == EROFS || error == EPERM
                   ? NewFile::NoRoom
                   : NewFile::Failed;
    NewFile result = NewFile::Failed;
    bool tempGone = false;
    if (naming == Naming::Replace && replaced) {
        result = GiveName(temp, path, *replaced, tempGone, error);
    } else if (naming == Naming::CreateOnly) {
        // Linked, not renamed: a file that took the name first is kept.
        const bool linked = link(temp.c_str(), path.c_str()) == 0;
        error = linked || errno == EEXIST ? 0 : errno;
        result = linked ? NewFile::Done : error == 0 ? NewFile::Exists : NewFile::Failed;
    } else {
        error = EINVAL;
    }
    // What is left at the temporary name: the new file not taken, the old
    // one swapped out, or the second name of the linked new file.
    if (!tempGone)
        unlink(temp.c_str());
    close(fd);
    // The new name is on the disk only once the folder is.
    if (result == NewFile::Done)
        error = SyncFolderOf(path);
    return result;
}

std::string WriteFileBeside(const std::string& path, const FileBytes& content, const FileLook& look,
                            int* errorOut) {
    std::string name = path + BesideMark + "XXXXXX";
    int unused = 0;
    const int fd = MakeFilled(name, content, look, errorOut ? *errorOut : unused);
    if (fd < 0)
        return std::string();
    close(fd);
    const int synced = SyncFolderOf(path);
    if (errorOut)
        *errorOut = synced;
    return name;
}

void RemoveLeftoverNewFiles(const std::string& path, int held) {
    const std::string base = NameIn(path);
    DIR* folder = opendir(FolderOf(path).c_str());
    if (!folder)
        return;
    const int at = dirfd(folder);
    struct stat file {};
    const bool fileThere = stat(path.c_str(), &file) == 0;
    struct stat heldInfo {};
    const bool holding = held >= 0 && fstat(held, &heldInfo) == 0;
    const time_t now = time(nullptr);
    while (const dirent* entry = readdir(folder)) {
        const std::string name = entry->d_name;
        if (!IsLeftoverName(name, base))
            continue;
        const int fd = openat(at, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat open {
        }, named{};
        bool ours = fstat(fd, &open) == 0 && S_ISREG(open.st_mode) && open.st_uid == geteuid();
        if (ours && fileThere && SameFile(open, file)) {
            // A second name of the file itself, left by a kill between the
            // link that named a new file and the unlink of its first name:
            // only the extra name goes. Its lock is the file's, which is
            // held here or by nobody.
            ours = (holding && SameFile(open, heldInfo)) || flock(fd, LOCK_EX | LOCK_NB) == 0;
        } else {
            // A new file of its own: one name, old enough that it cannot be
            // one just made and not yet locked, and not locked now.
            ours = ours && open.st_nlink == 1 && now - open.st_mtime >= LeftoverAgeSeconds &&
                   flock(fd, LOCK_EX | LOCK_NB) == 0;
        }
        if (ours && fstatat(at, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            SameFile(open, named))
            unlinkat(at, name.c_str(), 0);
        close(fd);
    }
    closedir(folder);
}

std::string FollowLinks(const std::string& name) {
    std::string path = name;
    for (int hop = 0; hop < MaxLinkHops; ++hop) {
        struct stat info {};
        if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return path;
        std::string target(std::size_t(info.st_size > 0 ? info.st_size : 255) + 1, '\0');
        const ssize_t n = readlink(path.c_str(), target.data(), target.size());
        if (n < 0 || std::size_t(n) >= target.size())
            return path; // changed under us; the open will say what it is
        target.resize(std::size_t(n));
        const std::size_t slash = path.rfind('/');
        path = target[0] == '/' || slash == std::string::npos ? target
                                                              : path.substr(0, slash + 1) + target;
    }
    return path; // a loop of links: opening it fails
}

std::string AbsolutePath(const std::string& path) {
    char* resolved = realpath(path.c_str(), nullptr);
    if (!resolved)
        return path;
    std::string absolute = resolved;
    std::free(resolved);
    return absolute;
}

std::string AbsolutePathOf(const std::string& path) {
    std::string absolute = AbsolutePath(path);
    if (!absolute.empty() && absolute[0] == '/')
        return absolute;
    const std::string folder = AbsolutePath(FolderOf(path));
    if (folder.empty() || folder[0] != '/')
        return path;
    std::string joined = folder;
    if (joined.back() != '/')
        joined += '/';
    return joined + NameIn(path);
}

std::string PlaceOfOpenFile(int fd) {
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    std::string place(4096, '\0');
    for (;;) {
        const ssize_t n = readlink(link.c_str(), place.data(), place.size());
        if (n < 0)
            return std::string();
        if (std::size_t(n) < place.size()) {
            place.resize(std::size_t(n));
            return place;
        }
        place.resize(place.size() * 2);
    }
}

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

int WriteWhole(int fd, const void* data, std::size_t size) {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = write(fd, bytes + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n < 0 ? errno : EIO;
        done += std::size_t(n);
    }
    return 0;
}
