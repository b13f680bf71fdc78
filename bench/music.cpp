// Module music: the cost of one second of rendered output, as a fraction of
// a second (counter realtime_fraction). Ours plays through the music library
// in device-sized cycles, rendering in row-sized slices and checking rows
// between them; the peer is libopenmpt's own interleaved float renderer on
// the same module, so the ratio is the library's overhead.

#include "audio/bass/BassLibrary.h"
#include "tools/modules/ModuleWriter.h"

#include <benchmark/benchmark.h>
#include <libopenmpt/libopenmpt.h>

#include <cstdint>
#include <vector>

namespace {

constexpr uint32_t kCycleFrames = 512;
constexpr int kRate = 44100;

// Eight channels, sixteen orders of busy 64-row patterns.
std::vector<uint8_t> BuildModule() {
    Gliv::ModuleWriter writer(8);
    for (int c = 0; c < 8; ++c)
        writer.AddSample("wave", Gliv::MakeSquareCycle(24 + 4 * c), 48, 0, 24 + 4 * c);
    for (int p = 0; p < 4; ++p) {
        const int pattern = writer.AddPattern();
        for (int row = 0; row < Gliv::ModuleWriter::kRows; ++row)
            for (int c = 0; c < 8; ++c)
                if ((row + c) % (2 + c % 3) == 0)
                    writer.SetCell(pattern, row, c, {(row * 7 + c * 5 + p * 3) % 36, c + 1, 0, 0});
    }
    for (int order = 0; order < 16; ++order)
        writer.AddOrder(order % 4);
    return writer.Build();
}

void SetRealtimeCounter(benchmark::State& state) {
    state.counters["realtime_fraction"] = benchmark::Counter(
        static_cast<double>(kCycleFrames) / kRate,
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_ModuleThroughLibrary(benchmark::State& state) {
    const std::vector<uint8_t> bytes = BuildModule();
    Gliv::Bass::BassLibrary library;
    library.Init(0, kRate, 0, nullptr);
    library.Start();
    const Gliv::Bass::Handle music =
        library.MusicLoad(bytes.data(), bytes.size(), Gliv::Bass::kMusicLoop | Gliv::Bass::kMusicRamp);
    uint32_t lastRow = 0;
    library.ChannelSetSync(music, Gliv::Bass::kSyncMusicPosition, ~0ull,
                           [](Gliv::Bass::Handle, Gliv::Bass::Handle, uint32_t position, void* user) {
                               *static_cast<uint32_t*>(user) = position;
                           },
                           &lastRow);
    library.ChannelPlay(music, true);
    std::vector<float> out(2 * kCycleFrames);
    for (auto _ : state) {
        library.Render(out.data(), kCycleFrames);
        benchmark::DoNotOptimize(out.data());
    }
    benchmark::DoNotOptimize(lastRow);
    SetRealtimeCounter(state);
}
BENCHMARK(BM_ModuleThroughLibrary);

void BM_ModulePeerOpenmpt(benchmark::State& state) {
    const std::vector<uint8_t> bytes = BuildModule();
    openmpt_module* module = openmpt_module_create_from_memory2(bytes.data(), bytes.size(), openmpt_log_func_silent,
                                                                nullptr, openmpt_error_func_ignore, nullptr, nullptr,
                                                                nullptr, nullptr);
    openmpt_module_set_repeat_count(module, -1);
    std::vector<float> out(2 * kCycleFrames);
    for (auto _ : state) {
        openmpt_module_read_interleaved_float_stereo(module, kRate, kCycleFrames, out.data());
        benchmark::DoNotOptimize(out.data());
    }
    SetRealtimeCounter(state);
    openmpt_module_destroy(module);
}
BENCHMARK(BM_ModulePeerOpenmpt);

} // namespace
