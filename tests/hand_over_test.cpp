// SPDX-License-Identifier: GPL-3.0-or-later
// A start and the records file's lock: the copy that holds the file, and only
// it, answers later starts; a start that finds it held hands over to the
// process that holds it and to no other, plays when the file comes free while
// it waits, and ends with nothing shown when a stop signal comes meanwhile.
// The other copies are processes of their own, so that the kernel tells who
// holds what.
#include "app/shell.h"
#include "platform/fake/fake.h"
#include "records/settings.h"
#include "resources/menu.h"
#include "tests/support/file_holder.h"
#include "tests/support/records_files.h"
#include "tests/support/world.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <unistd.h>

namespace {

using HandOverTest = InTempDir;

bool LockedByAnother(const char* path) {
    const int probe = open(path, O_RDONLY | O_CLOEXEC);
    const bool locked = probe >= 0 && flock(probe, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    if (probe >= 0)
        close(probe);
    return locked;
}

// A copy answers later starts only while it holds the records: from the
// moment the lock is in, and not at all where the file cannot be used, since
// then every start plays a game of its own and keeps nothing.
TEST_F(HandOverTest, OnlyACopyThatHoldsTheRecordsAnswersLaterStarts) {
    const struct {
        const char* name;
        bool file, folder, answers;
    } cases[] = {
        {"first run", false, false, true},
        {"file of an earlier run", true, false, true},
        {"a folder at the file's name", false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all("qp_data.dat");
        if (c.file)
            WriteFile("qp_data.dat", FromHex(DefaultFileHex));
        if (c.folder)
            std::filesystem::create_directory("qp_data.dat");
        ResetWorld();
        int lockedThen = -1;
        fake::OnAnswerLaterStarts([&lockedThen] { lockedThen = LockedByAnother("qp_data.dat"); });
        fake::Start(MainWindowDesc(), MainWindowHandlers());
        EXPECT_EQ(fake::AnsweringLaterStarts(), c.answers);
        EXPECT_EQ(lockedThen, c.answers ? 1 : -1);
        EXPECT_EQ(fake::HandOversTried(), 0);
        EXPECT_FALSE(fake::QuitPosted());
        fake::Command(CmdExit);
        EXPECT_FALSE(fake::AnsweringLaterStarts());
    }
}

// "raised" counts only from the process that holds the records: not from one
// that has the file open without its lock, nor one that holds another
// file's lock, nor this very process. A start that was not handed over tells
// the player, and keeps off the file.
TEST_F(HandOverTest, StartIsHandedOverOnlyToTheProcessThatHoldsTheRecords) {
    WriteFile("qp_data.dat", FromHex(DefaultFileHex));
    WriteFile("other.dat", FromHex(DefaultFileHex));
    FileHolder holder("qp_data.dat", true);
    ASSERT_TRUE(holder.Ready());
    FileHolder opener("qp_data.dat", false);
    ASSERT_TRUE(opener.Ready());
    FileHolder elsewhere("other.dat", true);
    ASSERT_TRUE(elsewhere.Ready());
    const struct {
        const char* name;
        long answeredBy;
        bool handedOver;
    } cases[] = {
        {"the holder", holder.Pid(), true},
        {"a process with the file open", opener.Pid(), false},
        {"a process that holds another file", elsewhere.Pid(), false},
        {"this process", long(getpid()), false},
        {"nobody", 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ResetWorld();
        fake::RunningCopy copy;
        copy.answeredBy = c.answeredBy;
        fake::SetRunningCopy(copy);
        fake::Start(MainWindowDesc(), MainWindowHandlers());
        EXPECT_EQ(fake::HandOversTried(), 1);
        EXPECT_TRUE(fake::QuitPosted());
        EXPECT_EQ(fake::QuitCode(), c.handedOver ? 0 : 1);
        EXPECT_EQ(fake::MessagesShown().size(), c.handedOver ? 0u : 1u);
        EXPECT_FALSE(fake::AnsweringLaterStarts());
        EXPECT_EQ(fake::TimerPeriod(TimerTick), 0) << "no game set up";
        fake::CloseWindow();
        EXPECT_EQ(ReadFile("qp_data.dat"), FromHex(DefaultFileHex));
    }
    const long gone = holder.Pid();
    holder.End();
    ResetWorld();
    fake::RunningCopy copy;
    copy.answeredBy = gone;
    fake::SetRunningCopy(copy);
    fake::Start(MainWindowDesc(), MainWindowHandlers());
    EXPECT_FALSE(fake::QuitPosted()) << "the holder is gone: this start plays";
}

// The copy that held the records let them go while this start waited (it
// was saving as it ended): this start plays on what it saved, and answers.
TEST_F(HandOverTest, RecordsThatComeFreeWhileWaitingAreThisStartsToPlay) {
    Bytes file = FromHex(DefaultFileHex);
    file[236] = 3;
    WriteFile("qp_data.dat", file);
    FileHolder holder("qp_data.dat", true);
    ASSERT_TRUE(holder.Ready());
    ResetWorld();
    int tries = 0;
    fake::RunningCopy copy;
    copy.tries = 5;
    copy.betweenTries = [&] {
        if (++tries == 2)
            holder.End();
    };
    fake::SetRunningCopy(copy);
    fake::Start(MainWindowDesc(), MainWindowHandlers());
    EXPECT_EQ(tries, 2);
    EXPECT_FALSE(fake::QuitPosted());
    EXPECT_TRUE(fake::MessagesShown().empty());
    EXPECT_TRUE(fake::AnsweringLaterStarts());
    EXPECT_EQ(currentLevel, LevelHard);
    EXPECT_EQ(fake::TimerPeriod(TimerTick), 50);
    currentLevel = LevelEasy;
    fake::Command(CmdExit);
    EXPECT_EQ(ReadFile("qp_data.dat")[236], 1) << "this copy's save";
}

// A stop signal while the start waits for an answer ends it with 0 and shows
// nothing: it played nothing and saves nothing.
TEST_F(HandOverTest, StopSignalWhileWaitingEndsTheStartWithNothingShown) {
    WriteFile("qp_data.dat", FromHex(DefaultFileHex));
    FileHolder holder("qp_data.dat", true);
    ASSERT_TRUE(holder.Ready());
    ResetWorld();
    fake::RunningCopy copy;
    copy.stopSignal = true;
    fake::SetRunningCopy(copy);
    fake::Start(MainWindowDesc(), MainWindowHandlers());
    EXPECT_TRUE(fake::QuitPosted());
    EXPECT_EQ(fake::QuitCode(), 0);
    EXPECT_TRUE(fake::MessagesShown().empty());
    fake::CloseWindow();
    EXPECT_EQ(fake::StoppedAnswering(), 0) << "SaveAndQuit ran";
    EXPECT_EQ(ReadFile("qp_data.dat"), FromHex(DefaultFileHex));
}

} // namespace
