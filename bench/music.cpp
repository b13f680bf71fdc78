// Module music: the cost of one second of rendered output, as a fraction of
// a second (counter realtime_fraction). Ours plays through the music library
// in device-sized cycles, rendering in row-sized slices and checking rows
// between them; the peer is libopenmpt's own interleaved float renderer on
// the same module with the render settings the library gives a module
// (linear interpolation, volume ramping, endless repeat), so the ratio is the
// library's overhead. Before the clock, the first 200 cycles of both are
// checked to be the same samples.

#include "audio/bass/BassLibrary.h"
#include "bench/main/PeerCheck.h"
#include "tools/modules/ModuleWriter.h"

#include <benchmark/benchmark.h>
#include <libopenmpt/libopenmpt.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

constexpr uint32_t kCycleFrames = 512;
constexpr int kRate = 44100;
// Float rounding only, in millionths of full scale: the library renders in
// row slices of 256 frames, the peer in whole cycles of 512.
constexpr long kModuleBound = 2;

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

// The library playing the module, with a row sync as the game sets one.
struct LibraryPlayer {
    explicit LibraryPlayer(const std::vector<uint8_t>& bytes) {
        library.Init(0, kRate, 0, nullptr);
        library.Start();
        const Gliv::Bass::Handle music =
            library.MusicLoad(bytes.data(), bytes.size(), Gliv::Bass::kMusicLoop | Gliv::Bass::kMusicRamp);
        library.ChannelSetSync(music, Gliv::Bass::kSyncMusicPosition, ~0ull,
                               [](Gliv::Bass::Handle, Gliv::Bass::Handle, uint32_t position, void* user) {
                                   *static_cast<uint32_t*>(user) = position;
                               },
                               &lastRow);
        library.ChannelPlay(music, true);
    }
    void Render(float* out) { library.Render(out, kCycleFrames); }

    Gliv::Bass::BassLibrary library;
    uint32_t lastRow = 0;
};

// libopenmpt alone, set as the library sets a looping module with ramping.
struct PeerPlayer {
    explicit PeerPlayer(const std::vector<uint8_t>& bytes)
        : module(openmpt_module_create_from_memory2(bytes.data(), bytes.size(), openmpt_log_func_silent, nullptr,
                                                    openmpt_error_func_ignore, nullptr, nullptr, nullptr, nullptr)) {
        openmpt_module_set_render_param(module, OPENMPT_MODULE_RENDER_INTERPOLATIONFILTER_LENGTH, 2);
        openmpt_module_set_render_param(module, OPENMPT_MODULE_RENDER_VOLUMERAMPING_STRENGTH, -1);
        openmpt_module_set_repeat_count(module, -1);
    }
    ~PeerPlayer() { openmpt_module_destroy(module); }
    PeerPlayer(const PeerPlayer&) = delete;
    PeerPlayer& operator=(const PeerPlayer&) = delete;
    void Render(float* out) { openmpt_module_read_interleaved_float_stereo(module, kRate, kCycleFrames, out); }

    openmpt_module* module;
};

// The largest difference of a sample over the first 200 cycles of both, in
// millionths of full scale.
long LargestSampleDifference(const std::vector<uint8_t>& bytes) {
    LibraryPlayer ours(bytes);
    PeerPlayer theirs(bytes);
    std::vector<float> a(2 * kCycleFrames);
    std::vector<float> b(2 * kCycleFrames);
    double largest = 0.0;
    for (int cycle = 0; cycle < 200; ++cycle) {
        ours.Render(a.data());
        theirs.Render(b.data());
        for (size_t i = 0; i < a.size(); ++i)
            largest = std::max(largest, static_cast<double>(std::fabs(a[i] - b[i])));
    }
    return std::lround(largest * 1e6);
}

void BM_ModuleThroughLibrary(benchmark::State& state) {
    const std::vector<uint8_t> bytes = BuildModule();
    Gliv::Bench::RequireWithin(state, "module samples", LargestSampleDifference(bytes), kModuleBound);
    LibraryPlayer player(bytes);
    std::vector<float> out(2 * kCycleFrames);
    for (auto _ : state) {
        player.Render(out.data());
        benchmark::DoNotOptimize(out.data());
    }
    benchmark::DoNotOptimize(player.lastRow);
    SetRealtimeCounter(state);
}
BENCHMARK(BM_ModuleThroughLibrary);

void BM_ModulePeerOpenmpt(benchmark::State& state) {
    const std::vector<uint8_t> bytes = BuildModule();
    Gliv::Bench::RequireWithin(state, "module samples", LargestSampleDifference(bytes), kModuleBound);
    PeerPlayer player(bytes);
    std::vector<float> out(2 * kCycleFrames);
    for (auto _ : state) {
        player.Render(out.data());
        benchmark::DoNotOptimize(out.data());
    }
    SetRealtimeCounter(state);
}
BENCHMARK(BM_ModulePeerOpenmpt);

} // namespace
