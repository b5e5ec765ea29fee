// SPDX-License-Identifier: GPL-3.0-or-later
// The records file and the ranking: the 240-byte layout byte for byte, files
// that are short, long or locked, the settings across a restart, and where a
// finished time lands in the table.
#include "app/shell.h"
#include "app/window.h"
#include "game/rounds.h"
#include "platform/api/canvas.h"
#include "platform/api/text.h"
#include "platform/fake/fake.h"
#include "records/ranking.h"
#include "records/records_block.h"
#include "records/records_file.h"
#include "records/settings.h"
#include "resources/menu.h"
#include "tests/support/records_files.h"
#include "tests/support/world.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

using RecordsFileTest = InTempDir;

TEST_F(RecordsFileTest, FirstRunWritesExactlyTheDefaultBlock) {
    StartProgram();
    EXPECT_EQ(ReadFile("qp_data.dat"), FromHex(DefaultFileHex));
    EXPECT_EQ(soundOn, 0);
    EXPECT_EQ(currentLevel, LevelNormal);
    fake::Command(CmdExit);
    EXPECT_EQ(ReadFile("qp_data.dat"), FromHex(DefaultFileHex));
}

TEST_F(RecordsFileTest, SettingsSurviveARestart) {
    StartProgram();
    currentLevel = LevelHard;
    soundOn = 1;
    fake::Command(CmdExit);
    StartProgram();
    EXPECT_EQ(currentLevel, LevelHard);
    EXPECT_EQ(soundOn, 1);
    EXPECT_EQ(fake::StatusText(3), "難易度 : 難しい");
}

TEST_F(RecordsFileTest, ShortFileReplacesOnlyTheBytesItHolds) {
    Bytes file = FromHex(DefaultFileHex);
    file.resize(100);
    file[0] = 0x05; // row 0 now 5 seconds
    file[1] = 0x00;
    WriteFile("qp_data.dat", file);
    StartProgram();
    EXPECT_EQ(records.rows[0].time, 5);
    EXPECT_EQ(records.rows[5].time, 514);
    EXPECT_EQ(records.rows[10].level, 3);
    EXPECT_EQ(currentLevel, LevelNormal);
    fake::Command(CmdExit);
    Bytes saved = ReadFile("qp_data.dat");
    ASSERT_EQ(saved.size(), 240u);
    EXPECT_EQ(saved[0], 0x05);
}

TEST_F(RecordsFileTest, LongFileKeepsItsTailAndIsNeverShortened) {
    Bytes file = FromHex(DefaultFileHex);
    for (int i = 0; i < 60; ++i)
        file.push_back(static_cast<unsigned char>(0xA0 + i));
    WriteFile("qp_data.dat", file);
    StartProgram();
    currentLevel = LevelEasy;
    fake::Command(CmdExit);
    Bytes saved = ReadFile("qp_data.dat");
    ASSERT_EQ(saved.size(), 300u);
    EXPECT_TRUE(std::equal(saved.begin() + 240, saved.end(), file.begin() + 240));
    EXPECT_EQ(saved[236], 1);
}

TEST_F(RecordsFileTest, StoredValuesOutsideTheirRangeAreReadSafely) {
    Bytes file = FromHex(DefaultFileHex);
    file[220] = 7;    // sound: anything but 0 is on
    file[236] = 0x2A; // level 42
    file[19] = 0x09;  // row 0's level 9
    for (int i = 4; i < 16; ++i)
        file[i] = 'A'; // row 0's name without its 0 byte
    WriteFile("qp_data.dat", file);
    StartProgram();
    EXPECT_EQ(soundOn, 1);
    EXPECT_EQ(currentLevel, LevelNormal);
    EXPECT_EQ(fake::StatusText(3), "難易度 : 普通");
    EXPECT_EQ(NameText(records.rows[0].name), std::string(12, 'A'));
    fake::RunIdle(); // the table draws the odd row without reading past it
    fake::Command(CmdStart);
    EXPECT_EQ(displayMs, 600);
}

// Another copy holds the file and did not answer this start: the player is
// told, and this copy leaves at once without touching the file, rather than
// play on a table that would not be kept.
TEST_F(RecordsFileTest, FileLockedByAnotherCopyIsLeftAloneAndThePlayerTold) {
    Bytes file = FromHex(DefaultFileHex);
    file[236] = 3;
    WriteFile("qp_data.dat", file);
    int other = open("qp_data.dat", O_RDWR);
    ASSERT_GE(other, 0);
    ASSERT_EQ(flock(other, LOCK_EX), 0);
    StartProgram();
    ASSERT_EQ(fake::MessagesShown().size(), 1u);
    EXPECT_NE(fake::MessagesShown()[0].find("すでに動いています"), std::string::npos);
    EXPECT_TRUE(fake::QuitPosted());
    EXPECT_EQ(fake::QuitCode(), 1);
    EXPECT_EQ(fake::TimerPeriod(TimerTick), 0) << "no game set up";
    fake::CloseWindow();
    EXPECT_EQ(ReadFile("qp_data.dat"), file);
    close(other);
}

// The name is a link into another folder, whose copy holds the file: the
// message names the file where it is, since "this folder" would be wrong.
// This folder reached by another path is still this one.
TEST_F(RecordsFileTest, AFileHeldInAnotherFolderIsNamedInTheMessage) {
    std::filesystem::create_directory("elsewhere");
    std::filesystem::create_directory_symlink(std::filesystem::current_path(), "alias");
    const struct {
        const char* file; // where the held file is
        const char* link; // what qp_data.dat leads to
        bool elsewhere;
    } cases[] = {
        {"elsewhere/qp_data.dat", "elsewhere/qp_data.dat", true},
        {"held.dat", "alias/held.dat", false},
    };
    for (const auto& c : cases) {
        WriteFile(c.file, FromHex(DefaultFileHex));
        std::filesystem::remove("qp_data.dat");
        ASSERT_EQ(symlink(c.link, "qp_data.dat"), 0);
        const int other = open(c.file, O_RDWR);
        ASSERT_GE(other, 0);
        ASSERT_EQ(flock(other, LOCK_EX), 0);
        StartProgram();
        ASSERT_EQ(fake::MessagesShown().size(), 1u) << c.link;
        const std::string& message = fake::MessagesShown()[0];
        const std::string named = "記録ファイル " + std::filesystem::canonical(c.file).string() +
                                  " は、ほかのフォルダーで動いているペルノカが使っています。";
        EXPECT_EQ(message.find(named) == 0, c.elsewhere) << message;
        EXPECT_EQ(message.find("このフォルダーでは") == 0, !c.elsewhere) << message;
        fake::CloseWindow();
        close(other);
        EXPECT_EQ(ReadFile(c.file), FromHex(DefaultFileHex));
    }
}

// While it says so, the copy answers no later start (it never held the
// records), and the window closed under the message (a stop signal does
// that) shuts nothing down: there is nothing to save.
TEST_F(RecordsFileTest, CopyThatFoundTheFileLockedIsClosedWithoutASave) {
    WriteFile("qp_data.dat", FromHex(DefaultFileHex));
    int other = open("qp_data.dat", O_RDWR);
    ASSERT_GE(other, 0);
    ASSERT_EQ(flock(other, LOCK_EX), 0);
    ResetWorld();
    int answeringUnderTheMessage = -1;
    fake::OnNextMessage([&answeringUnderTheMessage] {
        answeringUnderTheMessage = fake::AnsweringLaterStarts();
        fake::CloseWindow();
    });
    fake::Start(MainWindowDesc(), MainWindowHandlers());
    EXPECT_EQ(answeringUnderTheMessage, 0);
    EXPECT_EQ(fake::StoppedAnswering(), 0) << "SaveAndQuit ran under the message";
    EXPECT_TRUE(plat::CanvasExists()) << "SaveAndQuit ran under the message";
    EXPECT_EQ(fake::QuitCode(), 1);
    EXPECT_EQ(ReadFile("qp_data.dat"), FromHex(DefaultFileHex));
    close(other);
}

// Files may grow no larger than `bytes` while it lives: a disk that is full.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        previous_ = signal(SIGXFSZ, SIG_IGN);
        rlimit limit{bytes, saved_.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        signal(SIGXFSZ, previous_);
    }

  private:
    rlimit saved_{};
    void (*previous_)(int) = nullptr;
};

int FilesInFolder() {
    return int(std::distance(std::filesystem::directory_iterator("."),
                             std::filesystem::directory_iterator()));
}

// The file cannot be made: the player plays on the defaults, told that
// nothing will be kept.
TEST_F(RecordsFileTest, FullDiskAtTheFirstRunLeavesNoFileAndNoHalfFile) {
    {
        FileSizeLimit full(100);
        StartProgram();
    }
    EXPECT_EQ(FilesInFolder(), 0);
    EXPECT_EQ(records.rows[0].time, 297);
    ASSERT_EQ(fake::MessagesShown().size(), 1u);
    EXPECT_NE(fake::MessagesShown()[0].find("を作れません（" + std::string(std::strerror(EFBIG))),
              std::string::npos)
        << fake::MessagesShown()[0];
    fake::Command(CmdExit);
    EXPECT_EQ(FilesInFolder(), 0) << "nothing written at exit either";
}

// No new file, no room for the block in place (the write stops part way),
// no file beside it: the file keeps its old bytes, not half of the new
// ones, and the player hears that the records are lost.
TEST_F(RecordsFileTest, FullDiskAtExitLeavesTheOldFileWhole) {
    WriteFile("qp_data.dat", FromHex(DefaultFileHex));
    StartProgram();
    currentLevel = LevelHard;
    InsertRecord(12);
    {
        FileSizeLimit full(100);
        fake::Command(CmdExit);
    }
    EXPECT_EQ(ReadFile("qp_data.dat"), FromHex(DefaultFileHex));
    EXPECT_EQ(FilesInFolder(), 1);
    EXPECT_EQ(fake::QuitCode(), 2);
    ASSERT_EQ(fake::MessagesShown().size(), 1u);
    EXPECT_NE(fake::MessagesShown()[0].find("失われました"), std::string::npos);
    EXPECT_NE(fake::MessagesShown()[0].find(std::strerror(EFBIG)), std::string::npos);
}

TEST_F(RecordsFileTest, SaveKeepsTheFilesPermissions) {
    WriteFile("qp_data.dat", FromHex(DefaultFileHex));
    std::filesystem::permissions("qp_data.dat", std::filesystem::perms(0600));
    StartProgram();
    fake::Command(CmdExit);
    EXPECT_EQ(std::filesystem::status("qp_data.dat").permissions(), std::filesystem::perms(0600));
}

// A records file kept elsewhere and linked in (dotfile managers, synced
// folders) stays linked, and what it points to gets the new block.
TEST_F(RecordsFileTest, SaveThroughASymbolicLinkUpdatesItsTarget) {
    std::filesystem::create_directory("synced");
    WriteFile("synced/records.bin", FromHex(DefaultFileHex));
    std::filesystem::permissions("synced/records.bin", std::filesystem::perms(0640));
    std::filesystem::create_symlink("synced/records.bin", "qp_data.dat");
    StartProgram();
    currentLevel = LevelHard;
    fake::Command(CmdExit);
    EXPECT_TRUE(std::filesystem::is_symlink("qp_data.dat"));
    const Bytes saved = ReadFile("synced/records.bin");
    ASSERT_EQ(saved.size(), 240u);
    EXPECT_EQ(saved[236], LevelHard);
    EXPECT_EQ(std::filesystem::status("synced/records.bin").permissions(),
              std::filesystem::perms(0640));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("synced"),
                            std::filesystem::directory_iterator()),
              1)
        << "no file left beside the target";
}

// A file with a second name is written in place, so that both names keep
// showing the same file.
TEST_F(RecordsFileTest, SaveKeepsAHardLinkedFileOneFile) {
    WriteFile("qp_data.dat", FromHex(DefaultFileHex));
    std::filesystem::create_hard_link("qp_data.dat", "backup.dat");
    StartProgram();
    currentLevel = LevelEasy;
    fake::Command(CmdExit);
    EXPECT_EQ(std::filesystem::hard_link_count("qp_data.dat"), 2u);
    EXPECT_TRUE(std::filesystem::equivalent("qp_data.dat", "backup.dat"));
    EXPECT_EQ(ReadFile("backup.dat")[236], LevelEasy);
}

// The new file that replaces the old one gets its owner as well as its mode.
TEST_F(RecordsFileTest, SaveKeepsTheFilesOwner) {
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can give a file to another user";
    WriteFile("qp_data.dat", FromHex(DefaultFileHex));
    ASSERT_EQ(chown("qp_data.dat", 1234, 2345), 0);
    StartProgram();
    currentLevel = LevelHard;
    fake::Command(CmdExit);
    struct stat info {};
    ASSERT_EQ(stat("qp_data.dat", &info), 0);
    EXPECT_EQ(info.st_uid, 1234u);
    EXPECT_EQ(info.st_gid, 2345u);
    EXPECT_EQ(ReadFile("qp_data.dat")[236], LevelHard);
}

TEST_F(RecordsFileTest, ClosingBeforeTheNameEntryLeavesTheUnnamedMark) {
    StartProgram();
    fake::Command(CmdStart);
    while (gameState != GameState::Finished) {
        PlayRoundCorrectly();
        if (gameState == GameState::Pause)
            EndPause();
    }
    fake::CloseWindow();
    Bytes saved = ReadFile("qp_data.dat");
    EXPECT_EQ(std::string(saved.begin() + 4, saved.begin() + 10), std::string("?????\0", 6));
    EXPECT_EQ(std::string(saved.begin() + 24, saved.begin() + 31), "Rav Uvi");
}

struct RankCase {
    int time;
    Level level;
    int rank;
};

void PrintTo(const RankCase& c, std::ostream* os) {
    *os << c.time << " s at level " << int(c.level);
}

class InsertRecordTest : public testing::TestWithParam<RankCase> {
  protected:
    void SetUp() override {
        ResetRecordsBlock();
        ResetRanking();
        ResetSettings();
    }
};

TEST_P(InsertRecordTest, PlacesByTimeThenByLevel) {
    const RankCase& c = GetParam();
    currentLevel = c.level;
    RecordsBlock before = records;
    InsertRecord(c.time);
    EXPECT_EQ(lastTime, c.time);
    ASSERT_EQ(newRank, c.rank);
    if (c.rank == -1) {
        EXPECT_EQ(EncodeBlock(records), EncodeBlock(before));
        return;
    }
    EXPECT_EQ(records.rows[c.rank].time, c.time);
    EXPECT_EQ(records.rows[c.rank].level, c.level);
    EXPECT_EQ(NameText(records.rows[c.rank].name), "?????");
    for (int r = 0; r < c.rank; ++r)
        EXPECT_EQ(EncodeBlock(records)[r * 20], EncodeBlock(before)[r * 20]);
    for (int r = c.rank; r < TableRows; ++r) {
        EXPECT_EQ(records.rows[r + 1].time, before.rows[r].time);
        EXPECT_EQ(records.rows[r + 1].name, before.rows[r].name);
    }
    EXPECT_EQ(NameText(records.rows[SpareRow].name), "Tiger      ") << "pushed out of row 9";
}

INSTANTIATE_TEST_SUITE_P(
    DefaultTable, InsertRecordTest,
    testing::Values(RankCase{297, 3, 1}, // equal time and level: the old entry stays first
                    RankCase{297, 2, 1}, // row 0 is hard, so a normal game stays below it
                    RankCase{296, 1, 0}, RankCase{0, 2, 0},
                    RankCase{400, 3, 3},  // beats Pochi's 423
                    RankCase{959, 2, 9},  // equal to row 9's time at a harder level
                    RankCase{959, 1, -1}, // equal time and level: does not place
                    RankCase{960, 3, -1}));

// Names move down as text and its 0 byte; the rest of the lower field keeps
// its own bytes. Every name here is short and followed by leftovers, row r's
// of the byte 61 + r: a game at row 0 must leave exactly these 240 bytes.
TEST(InsertRecord, CopiesNamesDownAsTextAndLeavesTheRestOfTheFieldAlone) {
    ResetRecordsBlock();
    ResetRanking();
    ResetSettings();
    const char* const texts[] = {"Q", "Qy", "Qyz"};
    for (int r = 0; r <= SpareRow; ++r) {
        records.rows[r].time = 100 + r;
        records.rows[r].level = 1;
        records.rows[r].name.fill(char(0x61 + r));
        SetNameText(records.rows[r].name, texts[r % 3]);
    }
    currentLevel = LevelHard;
    InsertRecord(50);
    ASSERT_EQ(newRank, 0);
    // time, name (12 bytes), level: row 0 the new game under the unnamed
    // mark, each row below the name of the one above it.
    const char* const expected[] = {
        "32000000"
        "3f3f3f3f3f00616161616161"
        "03000000",
        "64000000"
        "510000626262626262626262"
        "01000000",
        "65000000"
        "517900006363636363636363"
        "01000000",
        "66000000"
        "51797a006464646464646464"
        "01000000",
        "67000000"
        "510000656565656565656565"
        "01000000",
        "68000000"
        "517900006666666666666666"
        "01000000",
        "69000000"
        "51797a006767676767676767"
        "01000000",
        "6a000000"
        "510000686868686868686868"
        "01000000",
        "6b000000"
        "517900006969696969696969"
        "01000000",
        "6c000000"
        "51797a006a6a6a6a6a6a6a6a"
        "01000000",
        "6d000000"
        "5100006b6b6b6b6b6b6b6b6b"
        "01000000",
    };
    std::string hex;
    for (const char* row : expected)
        hex += row;
    hex += "00000000"
           "8ca982c482cd82be82df2000"
           "03000000"; // the trailer, level now hard
    records.trailer.level = currentLevel;
    const BlockBytesArray bytes = EncodeBlock(records);
    EXPECT_EQ(Bytes(bytes.begin(), bytes.end()), FromHex(hex));
}

TEST(Cp932, NamesRoundTripAndWhatCannotBeEncodedIsRefused) {
    std::string bytes;
    ASSERT_TRUE(plat::Utf8ToCp932("みん min", bytes));
    EXPECT_EQ(bytes.size(), 8u);
    EXPECT_EQ(plat::Cp932ToUtf8(bytes), "みん min");
    EXPECT_EQ(plat::Cp932Length("①～"), 4) << "the code page's own characters";
    EXPECT_EQ(plat::Cp932Length("한"), -1);
    EXPECT_EQ(plat::Cp932Length("😀"), -1);
}

} // namespace
