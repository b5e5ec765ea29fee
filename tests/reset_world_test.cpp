// SPDX-License-Identifier: GPL-3.0-or-later
// ResetWorld must bring every module with state back to its start. Two runs
// of the same game, one after the other with a reset between them, must
// give the same Canvas, the same files and the same observations of the
// platform; a module the reset forgets carries something over and they part.
#include "app/window.h"
#include "game/board.h"
#include "game/game_window.h"
#include "game/rounds.h"
#include "history/training_log.h"
#include "platform/api/canvas.h"
#include "platform/fake/fake.h"
#include "records/ranking.h"
#include "records/settings.h"
#include "resources/menu.h"
#include "tests/support/reset_world.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/world.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string FileText(const char* name) {
    std::ifstream in(name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// What a player and the platform can see, in one line.
std::string Look(const char* step) {
    std::ostringstream out;
    std::uint64_t hash = 1469598103934665603ull;
    if (plat::CanvasExists()) {
        for (int y = 0; y < 479; ++y)
            for (int x = 0; x < 639; ++x)
                hash = (hash ^ plat::CanvasPixel(x, y)) * 1099511628211ull;
    }
    out << step << " canvas " << hash << " state " << int(gameState) << " boxes " << board.boxCount
        << " shown " << displayMs << ' ' << RoundShownMs() << " counts " << successCount << ' '
        << levelUps << " started " << gameStartTick << " settings " << currentLevel << ' '
        << soundOn << " placed " << lastTime << ' ' << newRank;
    for (int i = 0; i < board.boxCount && i < MaxBoxes; ++i)
        out << ' ' << board.x[i] << ',' << board.y[i];
    for (int pane = 0; pane < 4; ++pane)
        out << " | " << fake::StatusText(pane);
    for (int id : {CmdStart, CmdFromStart, CmdOptions, CmdHistory})
        out << ' ' << fake::MenuEnabled(id);
    for (int id : {TimerTick, TimerPhase, TimerCountdown})
        out << " t" << fake::TimerPeriod(id);
    out << " beeps " << fake::BeepCount() << " cursor " << int(fake::Cursor()) << " dialogs "
        << fake::DialogsShown() << " invalidated " << fake::Invalidations().size() << " shown "
        << fake::Shown().size() << " quit " << fake::QuitPosted();
    return out.str();
}

// One run from a fresh world: idle frames, a game with a wrong box and a
// name in the hall of fame, the idle screen again, 成績, then exit.
std::vector<std::string> PlayTheSameRun() {
    std::vector<std::string> seen;
    ResetWorld();
    fake::SetPosixTime(1797726667);
    fake::Start(MainWindowDesc(), MainWindowHandlers());
    for (int frame = 0; frame < 3; ++frame) {
        fake::RunIdle();
        fake::AdvanceMs(50);
    }
    seen.push_back(Look("idle"));
    // Hard, with the beep.
    fake::OnNextDialog([] {
        fake::MoveSlider(2);
        fake::PressDialogButton(421);
        fake::PressDialogButton(1);
    });
    fake::Command(CmdOptions);
    seen.push_back(Look("options"));
    fake::Command(CmdStart);
    seen.push_back(Look("start"));
    int round = 0;
    while (gameState != GameState::Finished) {
        fake::AdvanceMs(100 + round); // each round shown for a time of its own
        if (round == 4) {
            fake::Click(0, 0);
            fake::Click(BoxCentreX(1), BoxCentreY(1)); // the second box first
        } else {
            PlayRoundCorrectly();
        }
        seen.push_back(Look(("round " + std::to_string(++round)).c_str()));
        if (gameState == GameState::Pause)
            EndPause();
    }
    fake::OnNextDialog([] {
        fake::TypeText(430, "same");
        fake::PressDialogButton(1);
    });
    EndPause();
    seen.push_back(Look("named"));
    fake::AdvanceMs(50);
    fake::RunIdle();
    seen.push_back(Look("idle again"));
    fake::Command(CmdHistory);
    seen.push_back(Look("history") + " " + fake::ChartsWindowsShown().at(0).figures.at(0).value);
    fake::Command(CmdExit);
    seen.push_back(Look("exit"));
    for (const char* file : {"qp_data.dat", "qp_rounds.csv", "qp_games.csv"})
        seen.push_back(std::string(file) + ": " + FileText(file));
    return seen;
}

class ResetWorldTest : public InTempDir {};

TEST_F(ResetWorldTest, TheSameRunTwiceGivesTheSameEverything) {
    const std::vector<std::string> first = PlayTheSameRun();
    ASSERT_EQ(chdir(".."), 0);
    const std::string second = EnterScratchFolder("perunoka-again");
    ASSERT_FALSE(second.empty());
    const std::vector<std::string> again = PlayTheSameRun();
    std::error_code ignored;
    std::filesystem::remove_all(second, ignored);
    ASSERT_EQ(first.size(), again.size());
    for (std::size_t i = 0; i < first.size(); ++i)
        EXPECT_EQ(first[i], again[i]);
}

} // namespace
