// SPDX-License-Identifier: GPL-3.0-or-later
// A small file of settings beside the history files (qp_flash.ini,
// qp_options.ini): UTF-8 "key=value" lines, read and written in background
// jobs, so that a disk that does not answer never holds up the board. What
// stands at the name in place of a file (a FIFO, a device, a folder) is never
// opened nor written over.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

// Splits "key=value" at its first '='; false for a line without one.
bool SplitSetting(std::string_view line, std::string_view& key, std::string_view& value);
// A whole decimal number from `low` to `high`, and nothing else.
bool SettingNumber(std::string_view text, int& value, int low, int high);

// Reads `name` in the background, handing each of its lines to `line` there
// (it must touch only what it was given); then `then` runs on the thread that
// draws. A missing or unusable file gives no lines.
void LoadSettingsFile(const char* name, std::function<void(std::string_view)> line,
                      std::function<void()> then);
// Writes `text` to `name` in the background, as a new file given the name,
// through a link to where it leads, and only where the name is free or a
// regular file.
void SaveSettingsFile(const char* name, std::string text);

// A settings file of the program's, and whether its settings were chosen
// since the start: a read that comes in after a choice must not undo it.
struct SettingsFile {
    const char* name;
    bool chosenSinceStart = false;
};

// Reads `file` in the background into a copy of `settings` as they stand
// (their defaults, at start), line by line through `readLine`; the copy
// becomes `settings` from the event loop, unless they were chosen meanwhile.
// `taken`, when given, runs once they have become `settings`.
template <typename Settings>
void LoadSettings(SettingsFile& file, Settings& settings,
                  void (*readLine)(std::string_view, Settings&), void (*taken)() = nullptr) {
    auto read = std::make_shared<Settings>(settings);
    LoadSettingsFile(
        file.name, [read, readLine](std::string_view line) { readLine(line, *read); },
        [read, &file, &settings, taken] {
            if (file.chosenSinceStart)
                return;
            settings = *read;
            if (taken)
                taken();
        });
}
// The settings were chosen: `text`, their lines, is written to `file`.
void SaveSettings(SettingsFile& file, std::string text);
