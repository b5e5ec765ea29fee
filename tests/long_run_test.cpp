// SPDX-License-Identifier: GPL-3.0-or-later
// Two thousand games with a careless player on the fake clock: wrong boxes,
// empty board, re-clicks and slow hands. The rules must hold throughout and
// nothing may pile up in memory. The sanitizer build plays five hundred.
#include "app/shell.h"
#include "game/board.h"
#include "game/rounds.h"
#include "platform/fake/fake.h"
#include "records/ranking.h"
#include "records/records_block.h"
#include "resources/menu.h"
#include "tests/support/resident_memory.h"
#include "tests/support/world.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>

namespace {

// tests/CMakeLists.txt sets PERUNOKA_SOAK_GAMES for the sanitizer build,
// where a game costs ten times as much: five hundred games still take every
// count of boxes through every kind of careless click over a thousand times,
// which is what the sanitizers watch. The Release build plays all two
// thousand and watches the resident memory as well.
#ifndef PERUNOKA_SOAK_GAMES
#define PERUNOKA_SOAK_GAMES 2000
#endif
constexpr int Games = PERUNOKA_SOAK_GAMES;

bool LayoutKeepsTheRule() {
    for (int i = 0; i < board.boxCount; ++i) {
        if (board.x[i] < 3 || board.x[i] > 550 || board.y[i] < 3 || board.y[i] > 410)
            return false;
        for (int j = 0; j < i; ++j)
            if (!BoxesApart(board.x[i], board.y[i], board.x[j], board.y[j]))
                return false;
    }
    return true;
}

bool TableIsInOrder() {
    for (int r = 1; r < TableRows; ++r)
        if (records.rows[r].time < records.rows[r - 1].time)
            return false;
    return true;
}

using LongRunTest = GameWindow;

TEST_F(LongRunTest, TwoThousandCarelessGamesKeepEveryRule) {
    plat::DeleteCanvas(); // the rules, not the pixels: drawing becomes a no-op
    std::mt19937 random(20261220);
    auto chance = [&](int percent) { return int(random() % 100) < percent; };
    long residentAfterWarmUp = 0;
    int wrongBoxes = 0;

    for (int game = 0; game < Games; ++game) {
        fake::Command(CmdStart);
        int roundsShown = 0;
        while (!idleMode) {
            ASSERT_GE(board.boxCount, 1);
            ASSERT_LE(board.boxCount, gameState == GameState::Finished ? 11 : 10);
            switch (gameState) {
            case GameState::Showing:
                ++roundsShown;
                ASSERT_TRUE(LayoutKeepsTheRule()) << "game " << game;
                if (chance(50))
                    fake::Click(int(random() % 639), int(random() % 479));
                else
                    fake::AdvanceMs(displayMs);
                break;
            case GameState::Masked:
            case GameState::Answering: {
                fake::AdvanceMs(20 + int(random() % 300));
                int k = board.nextExpected;
                if (chance(3) && board.boxCount > 1) {
                    int other = int(random() % board.boxCount);
                    wrongBoxes += other > k;
                    fake::Click(board.x[other] + 45, board.y[other] + 35);
                } else if (chance(3)) {
                    fake::Click(int(random() % 639), int(random() % 479));
                } else {
                    fake::Click(board.x[k] + 1 + int(random() % 89),
                                board.y[k] + 1 + int(random() % 69));
                }
                break;
            }
            case GameState::Pause:
            case GameState::Finished:
                fake::AdvanceMs(1500);
                break;
            case GameState::Idle:
                FAIL() << "idle during a game";
            }
        }
        ASSERT_GE(roundsShown, 30);
        ASSERT_TRUE(TableIsInOrder()) << "game " << game;
        ASSERT_EQ(EncodeBlock(DecodeBlock(EncodeBlock(records))), EncodeBlock(records));
        fake::ClearInvalidations();
        if (game == 100)
            residentAfterWarmUp = ResidentKilobytes();
    }
    EXPECT_GT(wrongBoxes, Games / 2) << "the player really was careless";
#ifndef __SANITIZE_ADDRESS__ // the sanitizer holds freed memory back on purpose
    EXPECT_LT(ResidentKilobytes() - residentAfterWarmUp, 1024) << "kilobytes gained";
#else
    (void)residentAfterWarmUp;
#endif
}

} // namespace
