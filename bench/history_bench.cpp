// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a history of a million rounds for the 成績 window, beside the
// reference of merely reading the same bytes and counting their lines, and
// the resident memory the reading adds.
#include "bench/made_up_history.h"
#include "history/history_rows.h"
#include "history/history_summary.h"
#include "tests/support/resident_memory.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr int Rounds = 1000000;

// The peak resident memory since the last reset, in kilobytes; writing 5 to
// clear_refs starts the peak again from what is resident now.
long PeakKilobytes() {
    std::FILE* status = std::fopen("/proc/self/status", "r");
    char line[256];
    long kb = -1;
    while (status && std::fgets(line, sizeof line, status))
        if (std::sscanf(line, "VmHWM: %ld", &kb) == 1)
            break;
    if (status)
        std::fclose(status);
    return kb;
}

void ResetPeak() {
    if (std::FILE* refs = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", refs);
        std::fclose(refs);
    }
}

// A million rounds of 25,000 games, written once per run in a folder of its own.
const std::string& MillionRounds() {
    static const std::string path = [] {
        char folder[] = "/tmp/perunoka-history-bench-XXXXXX";
        if (!mkdtemp(folder))
            std::abort();
        const std::string file = std::string(folder) + "/" + RoundsFileName;
        std::FILE* out = std::fopen(file.c_str(), "wb");
        WriteMadeUpRounds(out, Rounds, 1797726667);
        std::fclose(out);
        return file;
    }();
    return path;
}

// The reference: the file's bytes read in the same chunks, lines counted.
void BM_ReadBytesOfAMillionRounds(benchmark::State& state) {
    const std::string& path = MillionRounds();
    std::string buffer(1 << 20, '\0');
    for (auto _ : state) {
        const int fd = open(path.c_str(), O_RDONLY);
        long lines = 0;
        ssize_t got;
        while ((got = read(fd, buffer.data(), buffer.size())) > 0)
            lines += std::count(buffer.data(), buffer.data() + got, '\n');
        close(fd);
        benchmark::DoNotOptimize(lines);
    }
}
BENCHMARK(BM_ReadBytesOfAMillionRounds)->Unit(benchmark::kMillisecond);

void BM_ReadHistoryOfAMillionRounds(benchmark::State& state) {
    const std::string& path = MillionRounds();
    long addedKb = 0;
    for (auto _ : state) {
        ResetPeak();
        const long before = ResidentKilobytes();
        const HistorySummary summary = ReadHistory(path.c_str(), "/nonexistent");
        addedKb = std::max(addedKb, PeakKilobytes() - before);
        if (summary.roundLines != Rounds)
            state.SkipWithError("rounds lost in the reading");
        benchmark::DoNotOptimize(summary.counts[0].medianShownMs);
    }
    // The most the reading adds while it runs: a chunk of the file and the
    // shown times kept for the medians.
    state.counters["peak_added_MB"] = double(addedKb) / 1024;
}
BENCHMARK(BM_ReadHistoryOfAMillionRounds)->Unit(benchmark::kMillisecond);

} // namespace
