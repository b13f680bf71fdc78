// StrFormat against the C library's snprintf into a std::string and against
// libfmt's format, on short formats of the kind the game builds every frame.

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

void BM_StrFormat_Int(benchmark::State& state)
{
    int level = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(StrFormat("LEVEL %d", ++level));
}

void BM_Snprintf_Int(benchmark::State& state)
{
    int level = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(SnprintfToString("LEVEL %d", ++level));
}

void BM_Fmt_Int(benchmark::State& state)
{
    int level = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(fmt::format("LEVEL {}", ++level));
}

void BM_StrFormat_Path(benchmark::State& state)
{
    int index = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(StrFormat("images\\%d\\%s_%d_.png", 1200, "gems", ++index));
}

void BM_Snprintf_Path(benchmark::State& state)
{
    int index = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(SnprintfToString("images\\%d\\%s_%d_.png", 1200, "gems", ++index));
}

void BM_Fmt_Path(benchmark::State& state)
{
    int index = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(fmt::format("images\\{}\\{}_{}_.png", 1200, "gems", ++index));
}

void BM_StrFormat_Clock(benchmark::State& state)
{
    int seconds = 0;
    for (auto _ : state) {
        ++seconds;
        benchmark::DoNotOptimize(StrFormat("%02d:%02d", seconds / 60 % 60, seconds % 60));
    }
}

void BM_Snprintf_Clock(benchmark::State& state)
{
    int seconds = 0;
    for (auto _ : state) {
        ++seconds;
        benchmark::DoNotOptimize(SnprintfToString("%02d:%02d", seconds / 60 % 60, seconds % 60));
    }
}

void BM_Fmt_Clock(benchmark::State& state)
{
    int seconds = 0;
    for (auto _ : state) {
        ++seconds;
        benchmark::DoNotOptimize(fmt::format("{:02}:{:02}", seconds / 60 % 60, seconds % 60));
    }
}

void BM_StrFormat_Float(benchmark::State& state)
{
    double value = 0.0;
    for (auto _ : state) {
        value += 0.25;
        benchmark::DoNotOptimize(StrFormat("x=%.2f y=%.1f", value, value * 2));
    }
}

void BM_Snprintf_Float(benchmark::State& state)
{
    double value = 0.0;
    for (auto _ : state) {
        value += 0.25;
        benchmark::DoNotOptimize(SnprintfToString("x=%.2f y=%.1f", value, value * 2));
    }
}

void BM_Fmt_Float(benchmark::State& state)
{
    double value = 0.0;
    for (auto _ : state) {
        value += 0.25;
        benchmark::DoNotOptimize(fmt::format("x={:.2f} y={:.1f}", value, value * 2));
    }
}

void BM_StrFormat_Message(benchmark::State& state)
{
    int number = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            StrFormat("%s(%d) : syntax error(%d) : %s", "config.cfg", ++number, 12, "unexpected token"));
}

void BM_Snprintf_Message(benchmark::State& state)
{
    int number = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            SnprintfToString("%s(%d) : syntax error(%d) : %s", "config.cfg", ++number, 12, "unexpected token"));
}

void BM_Fmt_Message(benchmark::State& state)
{
    int number = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            fmt::format("{}({}) : syntax error({}) : {}", "config.cfg", ++number, 12, "unexpected token"));
}

} // namespace

BENCHMARK(BM_StrFormat_Int);
BENCHMARK(BM_Snprintf_Int);
BENCHMARK(BM_Fmt_Int);
BENCHMARK(BM_StrFormat_Path);
BENCHMARK(BM_Snprintf_Path);
BENCHMARK(BM_Fmt_Path);
BENCHMARK(BM_StrFormat_Clock);
BENCHMARK(BM_Snprintf_Clock);
BENCHMARK(BM_Fmt_Clock);
BENCHMARK(BM_StrFormat_Float);
BENCHMARK(BM_Snprintf_Float);
BENCHMARK(BM_Fmt_Float);
BENCHMARK(BM_StrFormat_Message);
BENCHMARK(BM_Snprintf_Message);
BENCHMARK(BM_Fmt_Message);
