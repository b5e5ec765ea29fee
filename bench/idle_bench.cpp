// The idle screen's cost per frame: the figures alone, the table alone, and
// the whole frame as the main loop draws it.
#include "app/shell.h"
#include "app/window.h"
#include "idle/hall_of_fame.h"
#include "idle/idle_frame.h"
#include "platform/fake/fake.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace {

void OpenIdleScreen() {
    static bool ready = false;
    if (!ready) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "perunoka-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) && chdir(pattern.c_str()) == 0)
            ready = true;
    }
    fake::Reset();
    ResetShell();
    fake::Start(MainWindowDesc(), MainWindowHandlers());
}

void BM_IdleFigures(benchmark::State& state) {
    OpenIdleScreen();
    for (auto _ : state)
        DrawIdleFrame();
    fake::ClearInvalidations();
}
BENCHMARK(BM_IdleFigures)->Unit(benchmark::kMicrosecond);

void BM_HallOfFame(benchmark::State& state) {
    OpenIdleScreen();
    for (auto _ : state)
        DrawHallOfFame();
}
BENCHMARK(BM_HallOfFame)->Unit(benchmark::kMicrosecond);

// What one TimerTick costs on the idle screen: the frame, the table and the
// invalidation, through the main loop's hook.
void BM_IdleFrameWithTable(benchmark::State& state) {
    OpenIdleScreen();
    for (auto _ : state) {
        framePending = 1;
        OnIdle();
        fake::ClearInvalidations();
    }
}
BENCHMARK(BM_IdleFrameWithTable)->Unit(benchmark::kMicrosecond);

} // namespace
