// SPDX-License-Identifier: GPL-3.0-or-later
// A process's open files are in /proc/PID/fd, and each one's fdinfo lists
// the locks held through it. flock's locks are seen nowhere else with their
// holder: fcntl's F_GETLK does not see them, and /proc/locks gives only the
// device the filesystem has, which on btrfs, say, is not the one stat gives.
#include "records/lock_holder.h"

#include "records/new_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

// Bounds on a process that has opened a great many files.
constexpr int DescriptorsLooked = 4096;
// The lock lines come right after the first four of an fdinfo.
constexpr std::size_t InfoBytes = 4096;

std::string ReadSmallFile(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::string();
    std::string text(InfoBytes, '\0');
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = read(fd, text.data() + done, text.size() - done);
        if (n <= 0)
            break;
        done += std::size_t(n);
    }
    close(fd);
    text.resize(done);
    return text;
}

// "lock:	1: FLOCK  ADVISORY  WRITE 4242 fe:00:1234 0 EOF"
bool ShowsExclusiveFlock(const std::string& fdinfo) {
    std::istringstream lines(fdinfo);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string tag, number, kind, mode, access;
        if (words >> tag >> number >> kind >> mode >> access && tag == "lock:" && kind == "FLOCK" &&
            access == "WRITE")
            return true;
    }
    return false;
}

} // namespace

bool ProcessHoldsLock(long pid, const struct stat& file) {
    if (pid <= 0)
        return false;
    const std::string process = "/proc/" + std::to_string(pid);
    DIR* descriptors = opendir((process + "/fd").c_str());
    if (!descriptors)
        return false;
    bool holds = false;
    int looked = 0;
    while (const dirent* entry = readdir(descriptors)) {
        if (holds || ++looked > DescriptorsLooked)
            break;
        const std::string fd = entry->d_name;
        if (fd == "." || fd == "..")
            continue;
        // The lock first: the file's own stat is only asked of a locked one.
        struct stat open {};
        holds = ShowsExclusiveFlock(ReadSmallFile(process + "/fdinfo/" + fd)) &&
                stat((process + "/fd/" + fd).c_str(), &open) == 0 && SameFile(open, file);
    }
    closedir(descriptors);
    return holds;
}
