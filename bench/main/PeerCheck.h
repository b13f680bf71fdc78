#pragma once

// A comparison with a peer library holds only if both sides made the same
// thing: each pair of benchmarks draws or reads once before the clock and
// checks the two results against the bound its comparison states. A result
// beyond the bound stops the program, so no figure is printed for work that
// was not the same.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace Gliv::Bench {

// The largest difference of any 8-bit channel between two 0xAARRGGBB pixels.
inline int ChannelDifference(std::uint32_t a, std::uint32_t b)
{
    int largest = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
        largest = d < 0 ? (-d > largest ? -d : largest) : (d > largest ? d : largest);
    }
    return largest;
}

// Stops the run when the outputs differ beyond the stated bound, and reports
// the difference found beside the figures otherwise.
inline void RequireWithin(benchmark::State& state, const char* what, long difference, long bound)
{
    if (difference > bound) {
        std::fprintf(stderr, "%s: outputs differ by %ld, beyond the stated bound %ld\n", what, difference, bound);
        std::abort();
    }
    state.counters["diff"] = static_cast<double>(difference);
}

} // namespace Gliv::Bench
