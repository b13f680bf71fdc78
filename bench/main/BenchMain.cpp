// The entry point of every benchmark program. Many start the game's
// application, which writes settings, a player list and font caches when it
// goes: a run gets folders of its own, as a test run does, so a benchmark
// never touches the settings or saves of the person running it.

#include "ScratchHome.h"

#include <benchmark/benchmark.h>

int main(int argc, char** argv)
{
    Gliv::Testing::ScratchHome home;
    if (!home.IsValid())
        return 1;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
