// SPDX-License-Identifier: GPL-3.0-or-later
// The benchmarks run on the test back end: the same Canvas, a manual clock.
#include "platform/fake/fake.h"

#include <benchmark/benchmark.h>

int main(int argc, char** argv) {
    fake::Init(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
