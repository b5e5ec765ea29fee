// SPDX-License-Identifier: GPL-3.0-or-later
// A file or a folder that nobody may write while this lives, root included.
// Root's writes ignore the mode bits, so as root it is a bind mount of itself,
// made read-only; otherwise the write bits come off it and, for a folder, off
// what it holds. Open paths into it only once it is made: a folder that is the
// working folder already stays the writable one underneath.
#pragma once

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

class ReadOnlyPlace {
  public:
    explicit ReadOnlyPlace(std::string path) : path_(std::move(path)) {
        if (geteuid() == 0) {
            mounted_ = mount(path_.c_str(), path_.c_str(), nullptr, MS_BIND, nullptr) == 0;
            made_ = mounted_ && mount(nullptr, path_.c_str(), nullptr,
                                      MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
            return;
        }
        std::vector<std::string> paths{path_};
        std::error_code ignored;
        if (std::filesystem::is_directory(path_, ignored))
            for (const auto& entry : std::filesystem::directory_iterator(path_, ignored))
                paths.push_back(entry.path().string());
        made_ = true;
        // The folder last, so that its entries can still be reached.
        for (auto p = paths.rbegin(); p != paths.rend(); ++p) {
            struct stat info {};
            if (lstat(p->c_str(), &info) != 0 || S_ISLNK(info.st_mode))
                continue;
            modes_.push_back({*p, info.st_mode & 07777});
            made_ = made_ && chmod(p->c_str(), info.st_mode & 07555) == 0;
        }
    }
    ~ReadOnlyPlace() {
        if (mounted_)
            umount2(path_.c_str(), MNT_DETACH);
        for (auto m = modes_.rbegin(); m != modes_.rend(); ++m)
            chmod(m->first.c_str(), m->second);
    }
    ReadOnlyPlace(const ReadOnlyPlace&) = delete;
    ReadOnlyPlace& operator=(const ReadOnlyPlace&) = delete;

    bool Made() const { return made_; }
    // What an open for writing meets there.
    static int WriteError() { return geteuid() == 0 ? EROFS : EACCES; }

  private:
    std::string path_;
    bool mounted_ = false;
    bool made_ = false;
    std::vector<std::pair<std::string, mode_t>> modes_;
};
