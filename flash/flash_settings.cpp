// SPDX-License-Identifier: GPL-3.0-or-later
#include "flash/flash_settings.h"

#include "history/history_lines.h"
#include "platform/api/background.h"
#include "records/new_file.h"

#include <unistd.h>

#include <charconv>
#include <iterator>
#include <memory>

FlashSettings flashSettings;

namespace {

// The dialog chose before the file was read: the file's settings come late.
bool chosenSinceStart = false;

constexpr const char* HoldNames[] = {"650", "430", "210", "mixed"};

bool Number(std::string_view text, int& value, int low, int high) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && error == std::errc() && end == text.data() + text.size() &&
           value >= low && value <= high;
}

} // namespace

std::string FormatFlashSettings(const FlashSettings& settings) {
    std::string text = "task=";
    text += settings.task == FlashTask::Hold ? "hold" : "mask";
    text += "\r\nhold=";
    text += HoldNames[int(settings.hold)];
    text += "\r\nnumerals=" + std::to_string(settings.maskNumerals);
    text += "\r\ntrials=" + std::to_string(settings.trials);
    text += settings.startMark ? "\r\nstart=mark\r\n" : "\r\nstart=pause\r\n";
    return text;
}

void ReadFlashSettingsLine(std::string_view line, FlashSettings& settings) {
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos)
        return;
    const std::string_view key = line.substr(0, equals);
    const std::string_view value = line.substr(equals + 1);
    int number = 0;
    if (key == "task" && (value == "hold" || value == "mask")) {
        settings.task = value == "hold" ? FlashTask::Hold : FlashTask::Mask;
    } else if (key == "hold") {
        for (int h = 0; h < int(std::size(HoldNames)); ++h)
            if (value == HoldNames[h])
                settings.hold = HoldChoice(h);
    } else if (key == "numerals" && Number(value, number, MinNumerals, MaxNumerals)) {
        settings.maskNumerals = number;
    } else if (key == "start" && (value == "mark" || value == "pause")) {
        settings.startMark = value == "mark";
    } else if (key == "trials" && Number(value, number, 1, MaxTrials)) {
        settings.trials = number;
    }
}

void LoadFlashSettings() {
    auto read = std::make_shared<FlashSettings>();
    plat::RunInBackground(
        [read] {
            long overlong = 0;
            ForEachLine(FlashSettingsFileName, nullptr, overlong,
                        [&](std::string_view line) { ReadFlashSettingsLine(line, *read); });
        },
        [read] {
            if (!chosenSinceStart)
                flashSettings = *read;
        });
}

void SaveFlashSettings() {
    chosenSinceStart = true;
    const std::string text = FormatFlashSettings(flashSettings);
    plat::RunInBackground([text] {
        // Through a link to where it leads; never over a FIFO, a device or
        // a folder that stands at the name.
        const std::string path = FollowLinks(FlashSettingsFileName);
        struct stat info {};
        const bool exists = stat(path.c_str(), &info) == 0;
        if (exists && !S_ISREG(info.st_mode))
            return;
        const FileBytes bytes(text.begin(), text.end());
        const FileLook look = exists
                                  ? FileLook{mode_t(info.st_mode & 07777), info.st_uid, info.st_gid}
                                  : FileLook{0644, geteuid(), getegid()};
        WriteNewFile(path, bytes, look, exists ? Naming::Replace : Naming::CreateOnly,
                     exists ? &info : nullptr);
    });
}

void ResetFlashSettings() {
    flashSettings = FlashSettings{};
    chosenSinceStart = false;
}
