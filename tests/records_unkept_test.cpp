// SPDX-License-Identifier: GPL-3.0-or-later
// Records that cannot be kept are told, in the language the game speaks: a
// file or a folder nobody may write, something else than a file at the name,
// a folder removed during the run. A save for which no new file can be made
// or named goes into the file itself. Nothing is written where it cannot be.
#include "game/game_window.h"
#include "game/rounds.h"
#include "platform/fake/fake.h"
#include "records/ranking.h"
#include "records/records_block.h"
#include "records/settings.h"
#include "resources/menu.h"
#include "tests/support/read_only.h"
#include "tests/support/records_files.h"
#include "tests/support/world.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// What each language says of a run whose records will not be kept, and of
// records that are lost.
struct Language {
    const char* name;
    const char* notKept;
    const char* lost;
};
constexpr Language Languages[] = {
    {"ja", "保存されません", "今回の殿堂入りの表と設定は失われました"},
    {"en", "will not be kept", "This run's hall of fame and settings are lost"},
};

bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

std::set<std::string> Entries(const std::string& folder) {
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// A records file that differs from the defaults everywhere the game reads it.
Bytes PlayersOwnFile() {
    Bytes file = FromHex(DefaultFileHex);
    file[0] = 5; // row 0 now 5 seconds
    file[1] = 0;
    file[220] = 1;         // sound on
    file[236] = LevelHard; // level
    return file;
}

using RecordsUnkept = InTempDir;

// The table and settings of a file that can only be read are shown; of one
// that cannot be opened or made, the defaults. Either way the player hears
// before the first game which file, why and that the run is not kept, and
// the save at exit writes nothing.
TEST_F(RecordsUnkept, APlaceThatCannotBeWrittenIsToldAndNeverWritten) {
    const struct {
        const char* what;
        bool file;             // a records file of the player's is there
        const char* readOnly;  // "", "." for the folder, or the file
        const char* otherwise; // "folder", "device": what stands at the name instead
        const char* ja;
        const char* en;
        bool read; // its table and settings are shown
    } cases[] = {
        {"a read-only file", true, "qp_data.dat", "", "に書き込めません", "cannot be written",
         true},
        {"a read-only folder with the file", true, ".", "", "に書き込めません", "cannot be written",
         true},
        {"a read-only folder without it", false, ".", "", "を作れません", "cannot be created",
         false},
        {"a folder at the name", false, "", "folder", "を開けません", "cannot be opened", false},
        {"a device at the name", false, "", "device", "を開けません", "cannot be opened", false},
    };
    int run = 0;
    for (const auto& c : cases) {
        for (const Language& language : Languages) {
            SCOPED_TRACE(std::string(c.what) + " in " + language.name);
            InLanguage speaking(language.name);
            ASSERT_TRUE(speaking.Ok());
            const std::string folder = dir + "/run-" + std::to_string(++run);
            ASSERT_TRUE(fs::create_directory(folder));
            ASSERT_EQ(chdir(folder.c_str()), 0);
            if (c.file)
                WriteFile("qp_data.dat", PlayersOwnFile());
            std::string named = fs::canonical(folder).string() + "/qp_data.dat";
            std::string reason = std::strerror(ReadOnlyPlace::WriteError());
            if (std::string(c.otherwise) == "folder") {
                ASSERT_TRUE(fs::create_directory("qp_data.dat"));
                reason = std::strerror(EISDIR);
            } else if (std::string(c.otherwise) == "device") {
                fs::create_symlink("/dev/zero", "qp_data.dat");
                named = "/dev/zero";
                reason = std::string(language.name) == "en" ? "not a regular file"
                                                            : "普通のファイルではありません";
            }
            std::unique_ptr<ReadOnlyPlace> readOnly;
            if (*c.readOnly) {
                readOnly = std::make_unique<ReadOnlyPlace>(folder + "/" + c.readOnly);
                ASSERT_TRUE(readOnly->Made());
            }
            // Into the folder again, which may now be the read-only mount.
            ASSERT_EQ(chdir(folder.c_str()), 0);
            const std::set<std::string> before = Entries(folder);

            StartProgram();
            ASSERT_FALSE(fake::QuitPosted());
            EXPECT_GT(fake::TimerPeriod(TimerTick), 0) << "the idle screen runs";
            ASSERT_EQ(fake::MessagesShown().size(), 1u);
            const std::string& told = fake::MessagesShown()[0];
            EXPECT_TRUE(Has(told, named)) << told;
            EXPECT_TRUE(Has(told, reason)) << told;
            EXPECT_TRUE(Has(told, std::string(language.name) == "en" ? c.en : c.ja)) << told;
            EXPECT_TRUE(Has(told, language.notKept)) << told;
            EXPECT_EQ(records.rows[0].time, c.read ? 5 : 297);
            EXPECT_EQ(soundOn, c.read ? 1 : 0);
            EXPECT_EQ(currentLevel, c.read ? LevelHard : LevelNormal);

            currentLevel = LevelEasy;
            InsertRecord(3);
            const std::string said = ExitAndReadStderr();
            EXPECT_EQ(fake::QuitCode(), 0);
            EXPECT_EQ(fake::MessagesShown().size(), 1u) << "told once, at the start";
            EXPECT_TRUE(Has(said, "nothing was saved: " + named)) << said;
            EXPECT_EQ(Entries(folder), before);
            if (c.file) {
                EXPECT_EQ(ReadFile("qp_data.dat"), PlayersOwnFile());
            }
            ASSERT_EQ(chdir(dir.c_str()), 0);
        }
    }
}

// Goes down into new folders until the working folder's path is `length`
// characters long; leaves them, emptied, when it goes.
class DeepFolder {
  public:
    explicit DeepFolder(std::size_t length) {
        std::size_t now = fs::current_path().string().size();
        while (now < length) {
            const std::size_t left = length - now - 1; // after the slash
            std::size_t n = std::min<std::size_t>(left, 200);
            if (left > n && left - n == 1)
                --n; // a last step of a slash alone cannot be made
            const std::string name(n, 'd');
            if (mkdir(name.c_str(), 0755) != 0 || chdir(name.c_str()) != 0)
                return;
            names_.push_back(name);
            now += 1 + n;
        }
    }
    ~DeepFolder() {
        for (auto name = names_.rbegin(); name != names_.rend(); ++name) {
            for (const fs::directory_entry& entry : fs::directory_iterator("."))
                unlink(entry.path().c_str());
            if (chdir("..") != 0 || rmdir(name->c_str()) != 0)
                return;
        }
    }

  private:
    std::vector<std::string> names_;
};

// A working folder whose path leaves no room for the new file's longer name,
// and a link to a file whose name has none: the save goes into the file
// itself, and stderr says why.
TEST_F(RecordsUnkept, ASaveForWhichNoNewFileCanBeNamedGoesInPlace) {
    const struct {
        std::size_t folderLength; // 0: the test's own folder
        std::size_t nameLength;   // of the file qp_data.dat links to; 0: no link
    } cases[] = {{4070, 0}, {4083, 0}, {0, 242}, {0, 255}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.folderLength) + " " + std::to_string(c.nameLength));
        ASSERT_EQ(chdir(dir.c_str()), 0);
        DeepFolder deep(c.folderLength);
        char* path = getcwd(nullptr, 0);
        ASSERT_NE(path, nullptr);
        const std::size_t length = std::strlen(path);
        std::free(path);
        ASSERT_TRUE(c.folderLength == 0 || length == c.folderLength) << length;
        const std::string target = c.nameLength ? std::string(c.nameLength, 'n') : "qp_data.dat";
        WriteFile(target.c_str(), FromHex(DefaultFileHex));
        if (c.nameLength) {
            ASSERT_EQ(symlink(target.c_str(), "qp_data.dat"), 0);
        }
        const std::set<std::string> before = Entries(".");
        StartProgram();
        currentLevel = LevelHard;
        soundOn = 1;
        const std::string said = ExitAndReadStderr();
        Bytes expected = FromHex(DefaultFileHex);
        expected[220] = 1;
        expected[236] = LevelHard;
        EXPECT_EQ(ReadFile(target.c_str()), expected);
        EXPECT_TRUE(Has(said, "written into it in place")) << said;
        EXPECT_TRUE(Has(said, std::strerror(ENAMETOOLONG))) << said;
        EXPECT_TRUE(fake::MessagesShown().empty()) << "the records are where they belong";
        EXPECT_EQ(fake::QuitCode(), 0);
        EXPECT_EQ(Entries("."), before);
        if (c.nameLength) {
            unlink("qp_data.dat");
            unlink(target.c_str());
        }
    }
}

// The folder went during the run, its file with it: there is nowhere to
// save, and the player is told what was lost and why; stderr lists the
// table, and the exit code says it.
TEST_F(RecordsUnkept, AFolderRemovedDuringTheRunLosesTheSaveAndSaysSo) {
    int run = 0;
    for (const Language& language : Languages) {
        SCOPED_TRACE(language.name);
        InLanguage speaking(language.name);
        ASSERT_TRUE(speaking.Ok());
        const std::string folder = fs::canonical(dir).string() + "/run-" + std::to_string(++run);
        ASSERT_TRUE(fs::create_directory(folder));
        ASSERT_EQ(chdir(folder.c_str()), 0);
        StartProgram();
        EXPECT_TRUE(fake::MessagesShown().empty());
        currentLevel = LevelHard;
        InsertRecord(12);
        ASSERT_EQ(unlink("qp_data.dat"), 0);
        ASSERT_EQ(rmdir(folder.c_str()), 0);
        const std::string said = ExitAndReadStderr();
        EXPECT_EQ(fake::QuitCode(), 2);
        ASSERT_EQ(fake::MessagesShown().size(), 1u);
        const std::string& told = fake::MessagesShown()[0];
        EXPECT_TRUE(Has(told, folder + "/qp_data.dat")) << told;
        EXPECT_TRUE(Has(told, std::strerror(ENOENT))) << told;
        EXPECT_TRUE(Has(told, language.lost)) << told;
        EXPECT_TRUE(Has(said, "could not be saved to " + folder + "/qp_data.dat")) << said;
        EXPECT_TRUE(Has(said, "   1.    12 s  ?????  (hard)")) << said;
        EXPECT_TRUE(Has(said, "   2.   297 s  Rav Uvi      (hard)")) << said;
        EXPECT_TRUE(Has(said, "sound off, level hard")) << said;
        ASSERT_EQ(chdir(dir.c_str()), 0);
    }
}

} // namespace
