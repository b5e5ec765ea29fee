// SPDX-License-Identifier: GPL-3.0-or-later
// Distributions of measured times, printed the same way by every harness.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <vector>

// Reduces a set of measured times to a few figures and prints them, or counts them into equal
// bins; the functions share no state, and units are the caller's.
struct Summary {
    std::size_t n = 0;
    double mean = 0, min = 0, p50 = 0, p90 = 0, p99 = 0, max = 0;
};

inline Summary Summarise(std::vector<double> values) {
    Summary s;
    // An empty set yields all zeros with n=0; front(), back() and size() - 1 below need at least
    // one value.
    if (values.empty())
        return s;
    std::sort(values.begin(), values.end());
    double sum = 0;
    for (double v : values)
        sum += v;
    // Nearest rank in the sorted copy, without interpolation: for ten values p90 takes index
    // int(8.6) = 8, the ninth smallest.
    auto at = [&](double q) { return values[std::size_t(q * double(values.size() - 1) + 0.5)]; };
    s.n = values.size();
    s.mean = sum / double(values.size());
    s.min = values.front();
    s.p50 = at(0.5);
    s.p90 = at(0.9);
    s.p99 = at(0.99);
    s.max = values.back();
    return s;
}

inline void Report(const char* what, const Summary& s) {
    std::printf("%s: n=%zu mean=%.3f min=%.3f p50=%.3f p90=%.3f p99=%.3f max=%.3f\n", what, s.n,
                s.mean, s.min, s.p50, s.p90, s.p99, s.max);
}

inline void Histogram(const std::vector<double>& values, double from, double step, int bins) {
    std::vector<int> counts(std::size_t(bins) + 2, 0);
    for (double v : values) {
        // Values under `from` are tested first because int() truncates towards zero and would put
        // those just below it in the first bin. With from -1 and step 0.5, 0.2 gives 1 + int(2.4)
        // = 3, printed as +0.0..+0.5.
        int b = v < from ? 0 : std::min(bins + 1, 1 + int((v - from) / step));
        ++counts[std::size_t(b)];
    }
    std::printf("  below %+.1f: %d\n", from, counts[0]);
    for (int b = 0; b < bins; ++b)
        std::printf("  %+.1f..%+.1f: %d\n", from + b * step, from + (b + 1) * step,
                    counts[std::size_t(b) + 1]);
    std::printf("  %+.1f and above: %d\n", from + bins * step, counts[std::size_t(bins) + 1]);
}
