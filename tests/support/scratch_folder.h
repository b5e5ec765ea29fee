// SPDX-License-Identifier: GPL-3.0-or-later
// A new empty folder under the system's temporary folder, made the working
// folder, so that the records file a run makes lands there.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

// The folder's path, or "" when it could not be made or entered.
inline std::string EnterScratchFolder(const char* name) {
    std::string pattern = (std::filesystem::temp_directory_path() / name).string() + "-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr || chdir(pattern.c_str()) != 0)
        return std::string();
    return pattern;
}
