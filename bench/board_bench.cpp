// SPDX-License-Identifier: GPL-3.0-or-later
// The board's costs: laying out ten boxes, and drawing a whole round of them.
#include "app/shell.h"
#include "app/window.h"
#include "bench/support.h"
#include "game/board.h"
#include "game/board_draw.h"
#include "game/random.h"
#include "game/rounds.h"
#include "platform/fake/fake.h"
#include "resources/menu.h"

#include <benchmark/benchmark.h>

namespace {

void BM_LayoutBoard10(benchmark::State& state) {
    SeedRandom(12345);
    board.boxCount = 10;
    for (auto _ : state) {
        LayoutBoard();
        benchmark::DoNotOptimize(board.x[9]);
    }
}
BENCHMARK(BM_LayoutBoard10);

// Everything a ten-box round draws: the numbers, the covers, every box opened
// with its number, and the ring.
void BM_DrawTenBoxRound(benchmark::State& state) {
    OpenGameInTempDir();
    board.boxCount = 10;
    SeedRandom(99);
    LayoutBoard();
    for (auto _ : state) {
        ClearCanvas();
        for (int i = 0; i < 10; ++i)
            DrawNumber(i);
        for (int i = 0; i < 10; ++i)
            DrawBox(i, BoxLook::Covered);
        for (int i = 0; i < 10; ++i) {
            DrawBox(i, BoxLook::Blank);
            DrawNumber(i);
        }
        DrawCircleMark();
        fake::ClearInvalidations();
    }
}
BENCHMARK(BM_DrawTenBoxRound)->Unit(benchmark::kMicrosecond);

// A release on a covered box, through the shell's handler, up to the Canvas
// holding the opened box and its number.
void BM_ReleaseOpensBox(benchmark::State& state) {
    OpenGameInTempDir();
    fake::Command(CmdStart);
    for (int i = 0; i < 9 * 3; ++i) {
        fake::Click(0, 0);
        for (int b = 0; b < board.boxCount; ++b)
            fake::Click(board.x[b] + 45, board.y[b] + 35);
        fake::FireTimer(TimerPhase);
    }
    fake::Click(0, 0); // ten covered boxes
    for (auto _ : state) {
        board.nextExpected = 0;
        gameState = GameState::Masked;
        fake::Press(board.x[0] + 45, board.y[0] + 35);
        fake::Release(board.x[0] + 45, board.y[0] + 35);
        state.PauseTiming();
        DrawBox(0, BoxLook::Covered);
        fake::ClearInvalidations();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ReleaseOpensBox)->Unit(benchmark::kMicrosecond);

} // namespace
