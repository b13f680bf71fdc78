// StrFormat against the C library's snprintf into a std::string and against
// libfmt's format, on short formats of the kind the game builds every frame.
// Each format is a case of three ways to write the same text from a call's
// count n; before the clock, the three texts of the first calls are checked
// to be the same.

#include "bench/main/PeerCheck.h"
#include "foundation/StrFormat.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <cstdio>
#include <string>

using namespace Gliv;

namespace {

template <class... Args>
std::string SnprintfToString(const char* format, Args... args)
{
    char buffer[161];
    const int length = std::snprintf(buffer, sizeof buffer, format, args...);
    return std::string(buffer, length < 0 ? 0 : (length > 160 ? 160 : length));
}

struct Int {
    static std::string Ours(int n) { return StrFormat("LEVEL %d", n); }
    static std::string Snprintf(int n) { return SnprintfToString("LEVEL %d", n); }
    static std::string Fmt(int n) { return fmt::format("LEVEL {}", n); }
};

struct Path {
    static std::string Ours(int n) { return StrFormat("images\\%d\\%s_%d_.png", 1200, "gems", n); }
    static std::string Snprintf(int n) { return SnprintfToString("images\\%d\\%s_%d_.png", 1200, "gems", n); }
    static std::string Fmt(int n) { return fmt::format("images\\{}\\{}_{}_.png", 1200, "gems", n); }
};

// n is the seconds played.
struct Clock {
    static std::string Ours(int n) { return StrFormat("%02d:%02d", n / 60 % 60, n % 60); }
    static std::string Snprintf(int n) { return SnprintfToString("%02d:%02d", n / 60 % 60, n % 60); }
    static std::string Fmt(int n) { return fmt::format("{:02}:{:02}", n / 60 % 60, n % 60); }
};

// n quarters: a position moving by a quarter a frame.
struct Float {
    static double Value(int n) { return n * 0.25; }
    static std::string Ours(int n) { return StrFormat("x=%.2f y=%.1f", Value(n), Value(n) * 2); }
    static std::string Snprintf(int n) { return SnprintfToString("x=%.2f y=%.1f", Value(n), Value(n) * 2); }
    static std::string Fmt(int n) { return fmt::format("x={:.2f} y={:.1f}", Value(n), Value(n) * 2); }
};

struct Message {
    static std::string Ours(int n)
    {
        return StrFormat("%s(%d) : syntax error(%d) : %s", "config.cfg", n, 12, "unexpected token");
    }
    static std::string Snprintf(int n)
    {
        return SnprintfToString("%s(%d) : syntax error(%d) : %s", "config.cfg", n, 12, "unexpected token");
    }
    static std::string Fmt(int n)
    {
        return fmt::format("{}({}) : syntax error({}) : {}", "config.cfg", n, 12, "unexpected token");
    }
};

// The calls among the first 100,000 whose three texts are not all the same.
template <class Case>
long DifferentTexts()
{
    long different = 0;
    for (int n = 1; n <= 100000; ++n) {
        const std::string ours = Case::Ours(n);
        different += ours != Case::Snprintf(n) || ours != Case::Fmt(n);
    }
    return different;
}

template <class Case, std::string (*Format)(int)>
void Measure(benchmark::State& state)
{
    // Google Benchmark calls a benchmark several times a run: check once.
    static const long different = DifferentTexts<Case>();
    Bench::RequireWithin(state, "formatted texts", different, 0);
    int n = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(Format(++n));
}

} // namespace

// The three sides of a case side by side.
#define GLIV_STRFORMAT_CASE(name)                                                                                     \
    BENCHMARK(Measure<name, name::Ours>)->Name("BM_StrFormat_" #name);                                                \
    BENCHMARK(Measure<name, name::Snprintf>)->Name("BM_Snprintf_" #name);                                             \
    BENCHMARK(Measure<name, name::Fmt>)->Name("BM_Fmt_" #name)

GLIV_STRFORMAT_CASE(Int);
GLIV_STRFORMAT_CASE(Path);
GLIV_STRFORMAT_CASE(Clock);
GLIV_STRFORMAT_CASE(Float);
GLIV_STRFORMAT_CASE(Message);
