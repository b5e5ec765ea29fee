// SPDX-License-Identifier: GPL-3.0-or-later
// A file written whole as a new file beside the old one and then given its
// name, so that a full disk, a kill or a power cut leaves the old file or the
// new one, never a mixture; and the paths and names that go with it.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <vector>

using FileBytes = std::vector<std::uint8_t>;

// What a new file must have of the one it stands in for.
struct FileLook {
    mode_t mode;
    uid_t owner;
    gid_t group;
};

enum class NewFile {
    Done,
    Exists,   // CreateOnly: a file of that name was there first, and is left alone
    NotThere, // Replace: the name no longer leads to the file to be replaced
    NoRoom,   // no new file could be made or filled there (no space, no quota, no write)
    Failed,   // anything else; nothing at the name was changed
};

enum class Naming {
    CreateOnly, // the name must be free
    Replace,    // the name must still lead to the file `replaced`
};

// Writes `content` to a new file in `path`'s folder with `look`, and gives
// it `path`'s name as `naming` says. While it is being written it holds a
// lock, by which RemoveLeftoverNewFiles tells it from one a kill left behind.
// `error`, when given, gets the system's errno of a failure (0 for Exists
// and NotThere; for Done, that of the folder's sync, which makes the new
// name durable, or 0).
NewFile WriteNewFile(const std::string& path, const FileBytes& content, const FileLook& look,
                     Naming naming, const struct stat* replaced = nullptr, int* error = nullptr);

// A new file of its own beside `path`, named after it, never replacing
// anything: `path`.conflict-XXXXXX. Its path, or "" when none could be made,
// with the system's errno in `error` when given (for a file made, that of
// the folder's sync, or 0).
std::string WriteFileBeside(const std::string& path, const FileBytes& content, const FileLook& look,
                            int* error = nullptr);

// Removes the new files of WriteNewFile's that a killed process left beside
// `path`: `path`.saving-XXXXXX (six letters or digits), a regular file of
// this user's, reached without a link, and either a second name of the file
// at `path` (whose lock `held`, when given, holds) or a file of its own with
// one name, an hour old at least and locked by nobody. A save under way
// holds its new file's lock, so it is never one being written; a file of the
// player's that only looks alike keeps another name, owner, link or a
// second name elsewhere.
void RemoveLeftoverNewFiles(const std::string& path, int held = -1);

// Where `name` leads: its symbolic links followed, each relative to the
// folder of the link, even when the last one leads nowhere yet.
std::string FollowLinks(const std::string& name);
// `path` with every link and dot resolved, when it exists; else `path`.
std::string AbsolutePath(const std::string& path);
// `path` from the root: resolved where it exists, else its folder resolved
// and its name put after it; `path` itself when neither can be.
std::string AbsolutePathOf(const std::string& path);
// Where the open file `fd` is now, as the kernel names it.
std::string PlaceOfOpenFile(int fd);

bool SameFile(const struct stat& a, const struct stat& b);

// Puts the folder of `path` on the disk, with the names made, renamed and
// removed in it: 0, or the errno of the failure.
int SyncFolderOf(const std::string& path);

// Writes all `size` bytes at the file's offset (its end, under O_APPEND),
// going on where the disk took only part: 0, or the errno of the write that
// failed.
int WriteWhole(int fd, const void* data, std::size_t size);
