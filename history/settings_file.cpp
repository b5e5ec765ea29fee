// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/settings_file.h"

#include "history/history_lines.h"
#include "platform/api/background.h"
#include "records/new_file.h"

#include <unistd.h>

#include <charconv>

// Both views point into `line`, so they last no longer than its text. "a=b=c" gives key "a" and
// value "b=c"; without a '=' neither output is touched.
bool SplitSetting(std::string_view line, std::string_view& key, std::string_view& value) {
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos)
        return false;
    key = line.substr(0, equals);
    value = line.substr(equals + 1);
    return true;
}

bool SettingNumber(std::string_view text, int& value, int low, int high) {
    // from_chars takes no leading space or '+', and stops at the first character that is no digit,
    // so "12x" fails the test on `end`. It has stored 12 by then, and a number out of range is
    // stored too: use `value` only after true.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && error == std::errc() && end == text.data() + text.size() &&
           value >= low && value <= high;
}

void LoadSettingsFile(const char* name, std::function<void(std::string_view)> line,
                      std::function<void()> then) {
    // The job keeps the pointer `name`, not a copy of its text, so the text must outlive the job.
    plat::RunInBackground(
        [name, line = std::move(line)] {
            // What a save killed at its rename left beside the file.
            RemoveLeftoverNewFiles(FollowLinks(name));
            long overlong = 0;
            ForEachLine(name, nullptr, overlong, line);
        },
        std::move(then));
}

void SaveSettingsFile(const char* name, std::string text) {
    plat::RunInBackground([name, text = std::move(text)] {
        // Through a link to where it leads; never over a FIFO, a device or
        // a folder that stands at the name.
        const std::string path = FollowLinks(name);
        struct stat info {};
        const bool exists = stat(path.c_str(), &info) == 0;
        if (exists && !S_ISREG(info.st_mode))
            return;
        const FileBytes bytes(text.begin(), text.end());
        // The mask drops the file type from st_mode and keeps the permission bits.
        const FileLook look = exists
                                  ? FileLook{mode_t(info.st_mode & 07777), info.st_uid, info.st_gid}
                                  : FileLook{0644, geteuid(), getegid()};
        WriteNewFile(path, bytes, look, exists ? Naming::Replace : Naming::CreateOnly,
                     exists ? &info : nullptr);
    });
}

void SaveSettings(SettingsFile& file, std::string text) {
    // Set before the write is queued, and whether or not it succeeds.
    file.chosenSinceStart = true;
    SaveSettingsFile(file.name, std::move(text));
}
