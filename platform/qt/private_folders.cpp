// SPDX-License-Identifier: GPL-3.0-or-later
// The folders of the hand-over's sockets. A socket in a folder that only this
// user may enter cannot be bound by anyone else (root aside), so no other
// user can listen first under a copy's name; the abstract namespace, open to
// every user, could not promise that. The runtime folder is made for this;
// where there is none, or it is not the user's alone, a folder of the user's
// in the temporary folder stands in, and where another user made that name
// first (to take it), a folder with a name of its own beside it, which a
// start finds by its owner.
#include "platform/qt/private_folders.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace plat::qt {

namespace {

constexpr std::size_t SocketPathMax = sizeof(sockaddr_un{}.sun_path) - 1;
constexpr std::size_t NameMax = 33; // two 64-bit numbers in hex and a dash
constexpr const char* RuntimeSubfolder = "/perunoka";
// Bounds on a temporary folder that another user filled with names.
constexpr int EntriesRead = 65536;
constexpr std::size_t StandInsLooked = 16;

std::string UserId() {
    return std::to_string(geteuid());
}

bool OwnedAndClosed(const struct stat& info) {
    return S_ISDIR(info.st_mode) && info.st_uid == geteuid() && (info.st_mode & 077) == 0;
}

// This user's alone: owned by it, closed to everyone else, and no link.
bool OnlyMine(const std::string& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0 && OwnedAndClosed(info);
}

bool Fits(const std::string& folder) {
    return folder.size() + 1 + NameMax <= SocketPathMax;
}

// The runtime folders that are the user's alone, each with our subfolder:
// $XDG_RUNTIME_DIR, and the usual place, where a start whose environment
// lacks the variable finds a copy started from the desktop.
std::vector<std::string> RuntimeFolders() {
    std::vector<std::string> bases;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && runtime[0] == '/')
        bases.emplace_back(runtime);
    const std::string usual = "/run/user/" + UserId();
    if (bases.empty() || bases.front() != usual)
        bases.push_back(usual);
    std::vector<std::string> folders;
    for (const std::string& base : bases) {
        struct stat info {};
        if (stat(base.c_str(), &info) == 0 && OwnedAndClosed(info))
            folders.push_back(base + RuntimeSubfolder);
    }
    return folders;
}

std::string TempBase() {
    const char* temp = std::getenv("TMPDIR");
    std::string base = temp && temp[0] == '/' ? temp : "/tmp";
    while (base.size() > 1 && base.back() == '/')
        base.pop_back();
    return base;
}

// Where others may write, only the sticky bit keeps them from renaming this
// user's folder away and putting one of their own in its place.
bool TempBaseSafe(const std::string& base) {
    struct stat info {};
    return stat(base.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
           ((info.st_mode & (S_IWGRP | S_IWOTH)) == 0 || (info.st_mode & S_ISVTX) != 0);
}

std::string TempFolder(const std::string& base) {
    return base + "/perunoka-" + UserId();
}

// The folders of this user's that stand in for TempFolder where another user
// took its name: "perunoka-UID-*", this user's alone, in name order.
std::vector<std::string> StandIns(const std::string& base) {
    std::vector<std::string> found;
    DIR* dir = opendir(base.c_str());
    if (!dir)
        return found;
    const std::string prefix = "perunoka-" + UserId() + "-";
    int read = 0;
    while (const dirent* entry = readdir(dir)) {
        if (++read > EntriesRead)
            break;
        const std::string name = entry->d_name;
        if (name.compare(0, prefix.size(), prefix) == 0 && OnlyMine(base + "/" + name))
            found.push_back(base + "/" + name);
    }
    closedir(dir);
    std::sort(found.begin(), found.end());
    if (found.size() > StandInsLooked)
        found.resize(StandInsLooked);
    return found;
}

} // namespace

std::string FolderSocketName() {
    struct stat folder {};
    if (stat(".", &folder) != 0)
        return std::string();
    char name[NameMax + 1];
    std::snprintf(name, sizeof name, "%llx-%llx", static_cast<unsigned long long>(folder.st_dev),
                  static_cast<unsigned long long>(folder.st_ino));
    return name;
}

std::vector<std::string> SocketFolders() {
    std::vector<std::string> folders;
    for (const std::string& folder : RuntimeFolders()) {
        if (OnlyMine(folder))
            folders.push_back(folder);
    }
    const std::string base = TempBase();
    if (TempBaseSafe(base)) {
        if (OnlyMine(TempFolder(base)))
            folders.push_back(TempFolder(base));
        else
            for (const std::string& standIn : StandIns(base))
                folders.push_back(standIn);
    }
    std::erase_if(folders, [](const std::string& folder) { return !Fits(folder); });
    return folders;
}

std::string OwnSocketFolder() {
    for (const std::string& folder : RuntimeFolders()) {
        mkdir(folder.c_str(), 0700);
        if (OnlyMine(folder) && Fits(folder))
            return folder;
    }
    const std::string base = TempBase();
    if (!TempBaseSafe(base))
        return std::string();
    const std::string mine = TempFolder(base);
    mkdir(mine.c_str(), 0700);
    if (OnlyMine(mine))
        return Fits(mine) ? mine : std::string();
    const std::vector<std::string> standIns = StandIns(base);
    if (!standIns.empty())
        return Fits(standIns.front()) ? standIns.front() : std::string();
    std::string made = mine + "-XXXXXX";
    if (mkdtemp(made.data()) && OnlyMine(made) && Fits(made))
        return made;
    return std::string();
}

} // namespace plat::qt
