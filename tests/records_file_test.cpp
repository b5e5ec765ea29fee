// SPDX-License-Identifier: GPL-3.0-or-later
// The records file when other programs move things under it: replaced by a
// rename while the game runs, swapped between the open and the lock, a link
// re-pointed, a link that leads nowhere yet, a save killed half way, a full
// disk. The save goes to the file that was locked and harms no other.
#include "game/game_window.h"
#include "game/rounds.h"
#include "history/history_rows.h"
#include "platform/fake/fake.h"
#include "records/records_block.h"
#include "records/settings.h"
#include "resources/menu.h"
#include "tests/support/records_files.h"
#include "tests/support/world.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>

namespace {

// Each runs once, just before the next call of its kind the program makes.
std::function<void()> beforeNextLock;
std::function<void()> beforeNextFsync;
// The next fsync fails with this errno, as a disk that lost the write does.
int failNextFsync = 0;

void RunOnce(std::function<void()>& hook) {
    if (hook) {
        std::function<void()> once = std::move(hook);
        hook = nullptr;
        once();
    }
}

} // namespace

// The program's own calls come here first, so that a test can act in the
// moment between a file's open and its lock, or while a file is written.
extern "C" int flock(int fd, int operation) noexcept {
    static auto* real = reinterpret_cast<int (*)(int, int)>(dlsym(RTLD_NEXT, "flock"));
    RunOnce(beforeNextLock);
    return real(fd, operation);
}

extern "C" int fsync(int fd) {
    static auto* real = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "fsync"));
    RunOnce(beforeNextFsync);
    if (const int error = std::exchange(failNextFsync, 0)) {
        errno = error;
        return -1;
    }
    return real(fd);
}

namespace {

namespace fs = std::filesystem;

class RecordsUnderfoot : public InTempDir {
  protected:
    void TearDown() override {
        beforeNextLock = nullptr;
        beforeNextFsync = nullptr;
        failNextFsync = 0;
        InTempDir::TearDown();
    }
};

Bytes DefaultsWithLevel(int level) {
    Bytes file = FromHex(DefaultFileHex);
    file[236] = static_cast<unsigned char>(level);
    return file;
}

// Another program's file, put in the name's place by a rename, as sync tools
// and a second copy's save do.
void RenameOver(const char* name, const Bytes& content) {
    WriteFile("incoming.tmp", content);
    ASSERT_EQ(rename("incoming.tmp", name), 0);
}

std::vector<std::string> FilesStartingWith(const std::string& prefix) {
    std::vector<std::string> found;
    for (const fs::directory_entry& entry : fs::directory_iterator("."))
        if (entry.path().filename().string().rfind(prefix, 0) == 0)
            found.push_back(entry.path().filename().string());
    return found;
}

// The name was given another file while the game ran. That file is left as
// it came; the results go to a file of their own beside it.
TEST_F(RecordsUnderfoot, AFileRenamedOverTheNameIsNeverWritten) {
    WriteFile("qp_data.dat", FromHex(DefaultFileHex));
    StartProgram();
    const Bytes theirs = DefaultsWithLevel(LevelEasy);
    RenameOver("qp_data.dat", theirs);
    currentLevel = LevelHard;
    const std::string said = ExitAndReadStderr();
    EXPECT_EQ(ReadFile("qp_data.dat"), theirs);
    const std::vector<std::string> beside = FilesStartingWith("qp_data.dat.conflict-");
    ASSERT_EQ(beside.size(), 1u);
    EXPECT_EQ(ReadFile(beside[0].c_str()), DefaultsWithLevel(LevelHard));
    EXPECT_NE(said.find(beside[0]), std::string::npos) << said;
    ASSERT_EQ(fake::MessagesShown().size(), 1u);
    EXPECT_NE(fake::MessagesShown()[0].find(fs::canonical(beside[0]).string()), std::string::npos)
        << fake::MessagesShown()[0];
    EXPECT_EQ(fake::QuitCode(), 0);
}

// Between the open and the lock, the copy that held the file ended and
// renamed its save over the name: the game reads and saves that new file,
// not the one it first opened.
TEST_F(RecordsUnderfoot, ASaveRenamedOverTheNameBeforeTheLockIsTheFileUsed) {
    WriteFile("qp_data.dat", FromHex(DefaultFileHex));
    beforeNextLock = [] { RenameOver("qp_data.dat", DefaultsWithLevel(LevelHard)); };
    StartProgram();
    EXPECT_EQ(currentLevel, LevelHard) << "read from the file now at the name";
    soundOn = 1;
    fake::Command(CmdExit);
    const Bytes saved = ReadFile("qp_data.dat");
    ASSERT_EQ(saved.size(), 240u);
    EXPECT_EQ(saved[220], 1);
    EXPECT_EQ(saved[236], LevelHard);
    EXPECT_TRUE(FilesStartingWith("qp_data.dat.").empty());
}

// The link was pointed at another file during the run. The save stays with
// the file opened at start; the other file is not touched.
TEST_F(RecordsUnderfoot, ALinkRepointedDuringTheRunLeavesItsNewTargetAlone) {
    WriteFile("mine.dat", FromHex(DefaultFileHex));
    const Bytes unrelated(580, 0x5A);
    WriteFile("unrelated.bin", unrelated);
    fs::create_symlink("mine.dat", "qp_data.dat");
    StartProgram();
    fs::remove("qp_data.dat");
    fs::create_symlink("unrelated.bin", "qp_data.dat");
    currentLevel = LevelEasy;
    const std::string said = ExitAndReadStderr();
    EXPECT_EQ(ReadFile("unrelated.bin"), unrelated);
    EXPECT_EQ(ReadFile("mine.dat"), DefaultsWithLevel(LevelEasy));
    EXPECT_NE(said.find("mine.dat"), std::string::npos) << said;
    ASSERT_EQ(fake::MessagesShown().size(), 1u);
    EXPECT_NE(fake::MessagesShown()[0].find(fs::canonical("mine.dat").string()), std::string::npos)
        << fake::MessagesShown()[0];
}

// A link to a file that does not exist yet gets it, as a missing file would.
TEST_F(RecordsUnderfoot, ADanglingLinkGetsTheFileItNames) {
    fs::create_directory("kept");
    fs::create_symlink("kept/records.bin", "qp_data.dat");
    StartProgram();
    EXPECT_EQ(ReadFile("kept/records.bin"), FromHex(DefaultFileHex));
    currentLevel = LevelHard;
    fake::Command(CmdExit);
    EXPECT_TRUE(fs::is_symlink("qp_data.dat"));
    EXPECT_EQ(ReadFile("kept/records.bin"), DefaultsWithLevel(LevelHard));
}

// The save's own new file holds its lock while it is written, so a start at
// that moment leaves it alone.
TEST_F(RecordsUnderfoot, ASaveUnderWayHoldsItsNewFileLocked) {
    WriteFile("qp_data.dat", FromHex(DefaultFileHex));
    StartProgram();
    int newFiles = 0, lockedWhileWritten = 0;
    beforeNextFsync = [&] {
        for (const std::string& name : FilesStartingWith("qp_data.dat.saving-")) {
            ++newFiles;
            const int fd = open(name.c_str(), O_RDONLY);
            lockedWhileWritten += fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) != 0;
            close(fd);
        }
    };
    fake::Command(CmdExit);
    EXPECT_EQ(newFiles, 1);
    EXPECT_EQ(lockedWhileWritten, 1);
    EXPECT_TRUE(FilesStartingWith("qp_data.dat.").empty());
}

// The file takes the block but the disk loses it (its fsync fails): the file
// is not written or synced again, as a second fsync may pass over what the
// first lost; a file of its own beside it keeps the results, and the player
// is told where, of which file and why, in either language.
TEST_F(RecordsUnderfoot, AFileThatCannotTakeTheSaveGetsAFileBesideIt) {
    const struct {
        const char* language;
        const char* said;
    } languages[] = {{"ja", "記録は代わりに次のファイルに保存しました"},
                     {"en", "They were saved to this file instead"}};
    for (const auto& language : languages) {
        SCOPED_TRACE(language.language);
        InLanguage speaking(language.language);
        ASSERT_TRUE(speaking.Ok());
        for (const std::string& name : FilesStartingWith("qp_data.dat"))
            fs::remove(name);
        fs::remove("backup.dat");
        WriteFile("qp_data.dat", FromHex(DefaultFileHex));
        // A second name: the save goes in place.
        fs::create_hard_link("qp_data.dat", "backup.dat");
        StartProgram();
        currentLevel = LevelHard;
        failNextFsync = EIO;
        const std::string said = ExitAndReadStderr();
        EXPECT_EQ(ReadFile("qp_data.dat"), DefaultsWithLevel(LevelHard)) << "written once";
        const std::vector<std::string> beside = FilesStartingWith("qp_data.dat.conflict-");
        ASSERT_EQ(beside.size(), 1u);
        EXPECT_EQ(ReadFile(beside[0].c_str()), DefaultsWithLevel(LevelHard));
        const std::string file = fs::canonical("qp_data.dat").string();
        const std::string place = fs::canonical(beside[0]).string();
        ASSERT_EQ(fake::MessagesShown().size(), 1u);
        const std::string& told = fake::MessagesShown()[0];
        EXPECT_NE(told.find(file), std::string::npos) << told;
        EXPECT_NE(told.find(place), std::string::npos) << told;
        EXPECT_NE(told.find(std::strerror(EIO)), std::string::npos) << told;
        EXPECT_NE(told.find(language.said), std::string::npos) << told;
        EXPECT_NE(said.find("could not be saved to " + file), std::string::npos) << said;
        EXPECT_NE(said.find(place), std::string::npos) << said;
        EXPECT_EQ(fake::QuitCode(), 0) << "the records are kept";
    }
}

// A file far longer than the block, mostly holes: written in place, so its
// tail is neither read into memory nor filled in.
TEST_F(RecordsUnderfoot, AHugeSparseFileKeepsItsLengthAndItsHoles) {
    WriteFile("qp_data.dat", FromHex(DefaultFileHex));
    constexpr off_t Huge = off_t(100) << 30;
    ASSERT_EQ(truncate("qp_data.dat", Huge), 0);
    StartProgram();
    currentLevel = LevelEasy;
    fake::Command(CmdExit);
    struct stat info {};
    ASSERT_EQ(stat("qp_data.dat", &info), 0);
    EXPECT_EQ(info.st_size, Huge);
    EXPECT_LT(info.st_blocks, 64);
    Bytes head(240);
    const int fd = open("qp_data.dat", O_RDONLY);
    ASSERT_EQ(pread(fd, head.data(), head.size(), 0), 240);
    close(fd);
    EXPECT_EQ(head, DefaultsWithLevel(LevelEasy));
}

// A small file system at `folder`, with the records file and then filled to
// its last byte: a full disk.
class FullDisk {
  public:
    explicit FullDisk(const char* folder) : folder_(folder) {
        fs::create_directory(folder_);
        mounted_ = mount("tmpfs", folder, "tmpfs", 0, "size=64k") == 0;
        if (!mounted_)
            return;
        WriteFile((folder_ + "/qp_data.dat").c_str(), FromHex(DefaultFileHex));
        std::ofstream filler(folder_ + "/filler", std::ios::binary);
        const std::string chunk(4096, 'f');
        while (filler.write(chunk.data(), std::streamsize(chunk.size())) && filler.flush()) {
        }
    }
    ~FullDisk() {
        if (mounted_)
            umount2(folder_.c_str(), MNT_DETACH);
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;
    bool Mounted() const { return mounted_; }

  private:
    std::string folder_;
    bool mounted_ = false;
};

// A disk with no room for a new file still has room for the 240 bytes the
// file already holds: the save goes in place rather than being lost.
TEST_F(RecordsUnderfoot, AFullDiskTakesTheSaveInPlace) {
    if (geteuid() != 0)
        GTEST_SKIP() << "mounting a small file system for a full disk needs root";
    FullDisk full("small");
    ASSERT_TRUE(full.Mounted()) << std::strerror(errno);
    ASSERT_EQ(chdir("small"), 0);
    StartProgram();
    currentLevel = LevelHard;
    soundOn = 1;
    const std::string said = ExitAndReadStderr();
    const Bytes saved = ReadFile("qp_data.dat");
    ASSERT_EQ(chdir(".."), 0);
    Bytes expected = DefaultsWithLevel(LevelHard);
    expected[220] = 1;
    EXPECT_EQ(saved, expected);
    EXPECT_TRUE(fake::MessagesShown().empty()) << "the records are where they belong";
    EXPECT_NE(said.find("written into it in place"), std::string::npos) << said;
    EXPECT_EQ(fake::QuitCode(), 0);
}

// Two rounds and 最初から, with what the game showed and armed, and the
// state and timers after each step.
std::vector<std::string> PlayTwoRoundsAndAbandon() {
    std::vector<std::string> steps;
    const auto note = [&steps] {
        for (const std::string& step : fake::ShownAndArmed())
            steps.push_back(step);
        steps.push_back("state " + std::to_string(int(gameState)) + ", phase " +
                        std::to_string(fake::TimerPeriod(TimerPhase)) + ", tick " +
                        std::to_string(fake::Tick()));
        // Nothing of the disk is told while the game runs.
        fake::RunIdle();
        steps.push_back(std::to_string(fake::MessagesShown().size()) + " messages");
    };
    fake::Command(CmdStart);
    note();
    for (int r = 0; r < 2; ++r) {
        PlayRoundCorrectly();
        note();
        EndPause();
        note();
    }
    fake::Command(CmdFromStart);
    return steps;
}

bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The disk fills during a game: its rows are lost, and the game goes on step
// for step as on a disk with room. The player hears it once, on the idle
// screen, in either language; 成績 names the files and why; the records
// still go into their own file.
TEST_F(RecordsUnderfoot, ADiskThatFillsDuringAGameIsToldOnceOnTheIdleScreen) {
    if (geteuid() != 0)
        GTEST_SKIP() << "mounting a small file system for a full disk needs root";
    WriteFile("qp_data.dat", FromHex(DefaultFileHex));
    StartProgram();
    const std::vector<std::string> withRoom = PlayTwoRoundsAndAbandon();
    fake::RunIdle();
    ASSERT_TRUE(fake::MessagesShown().empty());
    const struct {
        const char* language;
        const char* told;
        const char* note;
    } languages[] = {{"ja", "成績の記録を書き込めません", "に今回の記録を書き込めませんでした"},
                     {"en", "The training history cannot be written", "could not be written to"}};
    for (const auto& language : languages) {
        SCOPED_TRACE(language.language);
        InLanguage speaking(language.language);
        ASSERT_TRUE(speaking.Ok());
        const std::string folder = std::string("small-") + language.language;
        FullDisk full(folder.c_str());
        ASSERT_TRUE(full.Mounted()) << std::strerror(errno);
        ASSERT_EQ(chdir(folder.c_str()), 0);
        const std::string here = fs::current_path().string();
        StartProgram();
        testing::internal::CaptureStderr();
        EXPECT_EQ(PlayTwoRoundsAndAbandon(), withRoom);
        fake::RunIdle();
        ASSERT_EQ(fake::MessagesShown().size(), 1u) << "told on the idle screen";
        const std::string& told = fake::MessagesShown()[0];
        EXPECT_TRUE(Has(told, language.told)) << told;
        const std::string reason = std::strerror(ENOSPC);
        for (const char* name : {RoundsFileName, GamesFileName})
            EXPECT_TRUE(
                Has(told, here + "/" + name + (language.language[0] == 'e' ? " (" : "（") + reason))
                << told;
        // Once a run, not once a row.
        fake::Command(CmdStart);
        PlayRoundCorrectly();
        fake::Command(CmdFromStart);
        fake::RunIdle();
        EXPECT_EQ(fake::MessagesShown().size(), 1u);

        fake::Command(CmdHistory);
        ASSERT_EQ(fake::ChartsWindowsShown().size(), 1u);
        int notes = 0;
        for (const std::string& note : fake::ChartsWindowsShown()[0].notes)
            notes += Has(note, language.note) && Has(note, reason);
        EXPECT_EQ(notes, 2);

        currentLevel = LevelHard;
        fake::Command(CmdExit);
        const std::string said = testing::internal::GetCapturedStderr();
        for (const char* name : {RoundsFileName, GamesFileName}) {
            const std::string line = here + "/" + name + " cannot be written";
            EXPECT_EQ(said.find(line), said.rfind(line)) << said;
            EXPECT_TRUE(Has(said, line)) << said;
        }
        EXPECT_EQ(ReadFile("qp_data.dat"), DefaultsWithLevel(LevelHard));
        ASSERT_EQ(chdir(".."), 0);
    }
}

} // namespace
