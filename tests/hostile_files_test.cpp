// SPDX-License-Identifier: GPL-3.0-or-later
// Whatever stands where the game keeps its files: a FIFO, a device, a huge
// sparse file, a line with no end, a folder. Each is put in the place of each
// of its six files, and a whole run goes through every moment that touches
// them (start, 開始, a round's end, 最初から, 成績, a block of the research
// task with its dialog and its trial's end, オプション's OK, exit). Each run
// must end promptly, without memory piling up, with the game playing on and
// the records saved wherever they can be.
#include "app/options_file.h"
#include "app/shell.h"
#include "app/window.h"
#include "flash/flash_block.h"
#include "flash/flash_rows.h"
#include "flash/flash_settings.h"
#include "game/board.h"
#include "game/rounds.h"
#include "history/history_rows.h"
#include "platform/api/dialog.h"
#include "platform/fake/fake.h"
#include "records/records_block.h"
#include "records/settings.h"
#include "resources/dialogs.h"
#include "resources/menu.h"
#include "tests/support/resident_memory.h"
#include "tests/support/watchdog.h"
#include "tests/support/world.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <fstream>
#include <string>

namespace {

enum class Hostile {
    Fifo,
    DevZero,
    DevUrandom,
    DevFull,
    Sparse2GiB,
    Sparse100GiB,
    LongLine,
    Folder
};

const char* NameOf(Hostile kind) {
    switch (kind) {
    case Hostile::Fifo:
        return "Fifo";
    case Hostile::DevZero:
        return "DevZero";
    case Hostile::DevUrandom:
        return "DevUrandom";
    case Hostile::DevFull:
        return "DevFull";
    case Hostile::Sparse2GiB:
        return "Sparse2GiB";
    case Hostile::Sparse100GiB:
        return "Sparse100GiB";
    case Hostile::LongLine:
        return "LongLine";
    case Hostile::Folder:
        return "Folder";
    }
    return "?";
}

constexpr off_t GiB = off_t(1) << 30;
constexpr std::size_t LongLineBytes = 100 * 1000 * 1000;

off_t SparseSize(Hostile kind) {
    return kind == Hostile::Sparse2GiB ? 2 * GiB : 100 * GiB;
}

bool IsRegular(Hostile kind) {
    return kind == Hostile::Sparse2GiB || kind == Hostile::Sparse100GiB ||
           kind == Hostile::LongLine;
}

void Put(Hostile kind, const char* name) {
    switch (kind) {
    case Hostile::Fifo:
        ASSERT_EQ(mkfifo(name, 0644), 0);
        break;
    case Hostile::DevZero:
        ASSERT_EQ(symlink("/dev/zero", name), 0);
        break;
    case Hostile::DevUrandom:
        ASSERT_EQ(symlink("/dev/urandom", name), 0);
        break;
    case Hostile::DevFull:
        ASSERT_EQ(symlink("/dev/full", name), 0);
        break;
    case Hostile::Sparse2GiB:
    case Hostile::Sparse100GiB: {
        const int fd = open(name, O_CREAT | O_WRONLY, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(ftruncate(fd, SparseSize(kind)), 0);
        close(fd);
        break;
    }
    case Hostile::LongLine: {
        std::ofstream out(name, std::ios::binary);
        const std::string block(1 << 20, 'x');
        for (std::size_t written = 0; written < LongLineBytes; written += block.size())
            out << block;
        break;
    }
    case Hostile::Folder:
        ASSERT_EQ(mkdir(name, 0755), 0);
        break;
    }
}

struct Case {
    Hostile kind;
    const char* place;
};

std::string CaseName(const testing::TestParamInfo<Case>& info) {
    std::string place = info.param.place;
    for (char& c : place) {
        if (c == '.' || c == '_')
            c = 'X';
    }
    return std::string(NameOf(info.param.kind)) + "_in_" + place;
}

class HostileFile : public InTempDir, public testing::WithParamInterface<Case> {};

TEST_P(HostileFile, TheRunEndsPromptlyAndKeepsWhatItCan) {
    const Case& c = GetParam();
    Put(c.kind, c.place);
    const bool recordsPlace = std::string(c.place) == "qp_data.dat";
    const bool historyPlace =
        std::string(c.place) == RoundsFileName || std::string(c.place) == GamesFileName;
    struct stat before {};
    ASSERT_EQ(lstat(c.place, &before), 0);
    const long memoryBefore = ResidentKilobytes();
    Watchdog watchdog(std::string(NameOf(c.kind)) + " as " + c.place, RunBoundSeconds);

    // Start, 開始, one round to its end, 最初から, 成績, exit.
    fake::Start(MainWindowDesc(), MainWindowHandlers());
    ASSERT_FALSE(fake::QuitPosted());
    fake::Command(CmdStart);
    PlayRoundCorrectly();
    EXPECT_EQ(gameState, GameState::Pause) << "the game goes on";
    EXPECT_EQ(successCount, 1);
    fake::Command(CmdFromStart);
    fake::RunIdle();
    // What cannot be kept is told: the records at the start, the history
    // back on the idle screen.
    const bool unkept = (recordsPlace || historyPlace) && !IsRegular(c.kind);
    ASSERT_EQ(fake::MessagesShown().size(), unkept ? 1u : 0u);
    if (unkept) {
        EXPECT_NE(fake::MessagesShown()[0].find(recordsPlace ? std::string("保存されません")
                                                             : dir + "/" + c.place),
                  std::string::npos)
            << fake::MessagesShown()[0];
    }
    fake::Command(CmdHistory);
    ASSERT_EQ(fake::ChartsWindowsShown().size(), 1u) << "成績 is filled in";
    const plat::ChartsWindow& shown = fake::ChartsWindowsShown()[0];
    if (historyPlace && IsRegular(c.kind)) {
        EXPECT_EQ(shown.figures.back().label, "読めなかった行") << "what cannot be read is counted";
    } else if (historyPlace) {
        ASSERT_EQ(shown.notes.size(), 2u) << "what cannot be read or written is named";
        EXPECT_NE(shown.notes[0].find(dir + "/" + c.place + " を読めません"), std::string::npos)
            << shown.notes[0];
        EXPECT_NE(shown.notes[1].find(dir + "/" + c.place + " に今回の記録を書き込めませんでした"),
                  std::string::npos)
            << shown.notes[1];
    }
    // A block of the research task, of one trial: its settings saved, its
    // row written.
    fake::OnNextDialog([] {
        fake::PressDialogButton(IdFlashHold650);
        plat::SetDlgItemText(IdFlashTrials, "1");
        fake::PressDialogButton(IdFlashStartMark); // off: the trial at once
        fake::PressDialogButton(plat::IdOk);
    });
    fake::Command(CmdFlash);
    ASSERT_TRUE(FlashBlockRunning());
    fake::AdvanceMs(650);
    for (int i = 0; i < board.boxCount; ++i)
        fake::Click(BoxCentreX(i), BoxCentreY(i));
    fake::AdvanceMs(1000);
    EXPECT_FALSE(FlashBlockRunning()) << "the block went on to its end";
    // オプション's OK, which writes the idle screen's figure.
    fake::OnNextDialog([] {
        fake::PressDialogButton(IdFigureCat);
        fake::PressDialogButton(plat::IdOk);
    });
    fake::Command(CmdOptions);
    EXPECT_EQ(idleFigure, IdleFigure::Cat);
    for (int frame = 0; frame < 3; ++frame) {
        fake::RunIdle();
        fake::AdvanceMs(50);
    }
    currentLevel = LevelHard;
    fake::Command(CmdExit);
    EXPECT_TRUE(fake::QuitPosted());

    EXPECT_LT(ResidentKilobytes() - memoryBefore, 64 * 1024) << "kB more after the run";
    struct stat after {};
    ASSERT_EQ(lstat(c.place, &after), 0);
    EXPECT_EQ(after.st_mode & S_IFMT, before.st_mode & S_IFMT) << "the thing itself stays";
    if (!recordsPlace) {
        std::ifstream saved("qp_data.dat", std::ios::binary);
        std::string block((std::istreambuf_iterator<char>(saved)), {});
        ASSERT_EQ(block.size(), std::size_t(BlockBytes)) << "the records are saved";
        EXPECT_EQ(block[236], char(LevelHard));
        return;
    }
    if (!IsRegular(c.kind))
        return; // ignored, as a file that cannot be opened is
    // A long file is written in place: its length and its holes stay.
    EXPECT_EQ(after.st_size, before.st_size);
    EXPECT_LE(after.st_blocks, before.st_blocks + 64) << "no hole was filled";
    char level = 0;
    const int fd = open(c.place, O_RDONLY);
    ASSERT_EQ(pread(fd, &level, 1, 236), 1);
    close(fd);
    EXPECT_EQ(level, char(LevelHard));
}

std::vector<Case> AllCases() {
    std::vector<Case> cases;
    for (Hostile kind :
         {Hostile::Fifo, Hostile::DevZero, Hostile::DevUrandom, Hostile::DevFull,
          Hostile::Sparse2GiB, Hostile::Sparse100GiB, Hostile::LongLine, Hostile::Folder})
        for (const char* place : {RoundsFileName, GamesFileName, "qp_data.dat", FlashFileName,
                                  FlashSettingsFileName, OptionsFileName})
            cases.push_back({kind, place});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryKindInEveryPlace, HostileFile, testing::ValuesIn(AllCases()),
                         CaseName);

// What stands beside a file the game saves as a new file given its name, at
// a name like the one of a save's new file. A start removes what a killed
// save of its own left there, and nothing else.
enum class Beside {
    Left,            // a day-old new file of ours with one name
    SecondName,      // a second name of the file itself (killed between link and unlink)
    Young,           // made a moment ago: perhaps a save not yet locked
    Locked,          // a save under way in another process holds it
    OtherUser,       // another user's
    LinkedElsewhere, // a second name of another file of the player's
    SymbolicLink,    // a link to a file of the player's
    Folder,          // a folder of the player's
    NameTooLong,     // seven letters after the mark, not six
    OtherMark,       // a backup of the player's
};

struct LeftoverCase {
    const char* label;
    const char* file; // qp_data.dat or qp_flash.ini
    const char* name;
    Beside kind;
    bool removed;
};

constexpr time_t DayAgo = 24 * 60 * 60;

void Age(const char* name, time_t seconds) {
    const timespec times[2] = {{time(nullptr) - seconds, 0}, {time(nullptr) - seconds, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, name, times, AT_SYMLINK_NOFOLLOW), 0) << name;
}

void WriteText(const char* name, const std::string& text) {
    std::ofstream(name, std::ios::binary) << text;
}

class HostileLeftover : public InTempDir, public testing::WithParamInterface<LeftoverCase> {};

TEST_P(HostileLeftover, OnlyWhatAKilledSaveLeftIsRemoved) {
    const LeftoverCase& c = GetParam();
    const std::string records(BlockBytes, '\x01');
    WriteText("qp_data.dat", records);
    WriteText(FlashSettingsFileName, "task=hold\r\n");
    WriteText("players.txt", "mine");
    int lock = -1;
    switch (c.kind) {
    case Beside::Left:
    case Beside::NameTooLong:
    case Beside::OtherMark:
    case Beside::OtherUser:
    case Beside::Locked:
    case Beside::Young:
        WriteText(c.name, "left");
        break;
    case Beside::SecondName:
        ASSERT_EQ(link(c.file, c.name), 0);
        break;
    case Beside::LinkedElsewhere:
        ASSERT_EQ(link("players.txt", c.name), 0);
        break;
    case Beside::SymbolicLink:
        ASSERT_EQ(symlink("players.txt", c.name), 0);
        break;
    case Beside::Folder:
        ASSERT_EQ(mkdir(c.name, 0755), 0);
        break;
    }
    if (c.kind != Beside::Young)
        Age(c.name, DayAgo);
    if (c.kind == Beside::OtherUser) {
        ASSERT_EQ(lchown(c.name, geteuid() + 1, getegid()), 0) << "the tests run as root";
    }
    if (c.kind == Beside::Locked) {
        lock = open(c.name, O_RDONLY);
        ASSERT_EQ(flock(lock, LOCK_EX), 0);
    }

    fake::Start(MainWindowDesc(), MainWindowHandlers());
    fake::RunBackgroundJobs();
    struct stat there {};
    EXPECT_EQ(lstat(c.name, &there) != 0, c.removed) << c.name;
    // Whatever went, the file itself and the player's stay whole.
    std::ifstream mine("players.txt");
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(mine)), {}), "mine");
    currentLevel = LevelHard;
    fake::Command(CmdExit);
    fake::RunBackgroundJobs();
    struct stat saved {};
    ASSERT_EQ(stat("qp_data.dat", &saved), 0);
    // One name again, so the save went to a new file rather than in place.
    EXPECT_EQ(saved.st_nlink, 1u);
    std::ifstream block("qp_data.dat", std::ios::binary);
    const std::string now((std::istreambuf_iterator<char>(block)), {});
    ASSERT_EQ(now.size(), std::size_t(BlockBytes));
    EXPECT_EQ(now[236], char(LevelHard));
    if (lock >= 0)
        close(lock);
}

const LeftoverCase LeftoverCases[] = {
    {"DayOldRecords", "qp_data.dat", "qp_data.dat.saving-Ab12Cd", Beside::Left, true},
    {"DayOldFlash", "qp_flash.ini", "qp_flash.ini.saving-Ab12Cd", Beside::Left, true},
    {"SecondNameOfRecords", "qp_data.dat", "qp_data.dat.saving-Xy34Zw", Beside::SecondName, true},
    {"SecondNameOfFlash", "qp_flash.ini", "qp_flash.ini.saving-Xy34Zw", Beside::SecondName, true},
    {"YoungRecords", "qp_data.dat", "qp_data.dat.saving-Ab12Cd", Beside::Young, false},
    {"LockedRecords", "qp_data.dat", "qp_data.dat.saving-Ab12Cd", Beside::Locked, false},
    {"LockedFlash", "qp_flash.ini", "qp_flash.ini.saving-Ab12Cd", Beside::Locked, false},
    {"OtherUsersRecords", "qp_data.dat", "qp_data.dat.saving-Ab12Cd", Beside::OtherUser, false},
    {"LinkedElsewhere", "qp_data.dat", "qp_data.dat.saving-Ab12Cd", Beside::LinkedElsewhere, false},
    {"SymbolicLink", "qp_flash.ini", "qp_flash.ini.saving-Ab12Cd", Beside::SymbolicLink, false},
    {"Folder", "qp_data.dat", "qp_data.dat.saving-Ab12Cd", Beside::Folder, false},
    {"NameTooLong", "qp_data.dat", "qp_data.dat.saving-toolong", Beside::NameTooLong, false},
    {"Backup", "qp_data.dat", "qp_data.dat.backup", Beside::OtherMark, false},
};

INSTANTIATE_TEST_SUITE_P(BesideTheFiles, HostileLeftover, testing::ValuesIn(LeftoverCases),
                         [](const testing::TestParamInfo<LeftoverCase>& info) {
                             return std::string(info.param.label);
                         });

} // namespace
