// SPDX-License-Identifier: GPL-3.0-or-later
// The idle screen's cost per frame: the figures alone, the table alone, and
// the whole frame as the main loop draws it; for 卍 and the cat side by side
// in one run, whose frames draw as many points and chains, and for no figure.
#include "app/shell.h"
#include "app/window.h"
#include "bench/support.h"
#include "idle/hall_of_fame.h"
#include "idle/idle_frame.h"
#include "platform/fake/fake.h"
#include "records/records_block.h"
#include "records/settings.h"

#include <benchmark/benchmark.h>

namespace {

void BM_IdleFigures(benchmark::State& state, IdleFigure figure) {
    OpenGameInTempDir();
    idleFigure = figure;
    for (auto _ : state)
        DrawIdleFrame();
    fake::ClearInvalidations();
}
BENCHMARK_CAPTURE(BM_IdleFigures, manji, IdleFigure::Manji)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_IdleFigures, cat, IdleFigure::Cat)->Unit(benchmark::kMicrosecond);

void BM_HallOfFame(benchmark::State& state) {
    OpenGameInTempDir();
    for (auto _ : state)
        DrawHallOfFame();
}
BENCHMARK(BM_HallOfFame)->Unit(benchmark::kMicrosecond);

// The table when every name is too wide for its column and is drawn narrowed.
void BM_HallOfFameWideNames(benchmark::State& state) {
    OpenGameInTempDir();
    for (ScoreRecord& row : records.rows)
        SetNameText(row.name, "mmmmmmmmmmm");
    for (auto _ : state)
        DrawHallOfFame();
}
BENCHMARK(BM_HallOfFameWideNames)->Unit(benchmark::kMicrosecond);

// What one TimerTick costs on the idle screen: the frame, the table and the
// invalidation, through the main loop's hook.
void BM_IdleFrameWithTable(benchmark::State& state, IdleFigure figure) {
    OpenGameInTempDir();
    idleFigure = figure;
    for (auto _ : state) {
        framePending = true;
        OnIdle();
        fake::ClearInvalidations();
    }
}
BENCHMARK_CAPTURE(BM_IdleFrameWithTable, manji, IdleFigure::Manji)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_IdleFrameWithTable, cat, IdleFigure::Cat)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_IdleFrameWithTable, none, IdleFigure::None)->Unit(benchmark::kMicrosecond);

} // namespace
