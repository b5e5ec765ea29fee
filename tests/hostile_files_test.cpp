// SPDX-License-Identifier: GPL-3.0-or-later
// Whatever stands where the game keeps its files: a FIFO, a device, a huge
// sparse file, a line with no end, a folder. Each is put in the place of each
// of its five files, and a whole run goes through every moment that touches
// them (start, 開始, a round's end, 最初から, 成績, a block of the research
// task with its dialog and its trial's end, exit). Each run must end
// promptly, without memory piling up, with the game playing on and the
// records saved wherever they can be.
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
#include <sys/stat.h>
#include <unistd.h>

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
        for (const char* place :
             {RoundsFileName, GamesFileName, "qp_data.dat", FlashFileName, FlashSettingsFileName})
            cases.push_back({kind, place});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryKindInEveryPlace, HostileFile, testing::ValuesIn(AllCases()),
                         CaseName);

} // namespace
