// The sound-effect output path: 32 looping voices whose pitch changes every
// render cycle, mixed through converters, rate stages and the mixer. The
// counter realtime_fraction is the processor time one second of output costs,
// in seconds. No peer does this whole job; the rate stage alone is compared
// with libsamplerate's linear converter at the same ratio, where it is
// installed.

#include "audio/CoreAudioSoundManager.h"
#include "audio/SoundInstance.h"
#include "audio/host/AudioTypes.h"
#include "audio/host/OutputUnit.h"
#include "audio/host/Varispeed.h"
#include "bench/main/PeerCheck.h"

#include <benchmark/benchmark.h>
#if GLIV_HAVE_SAMPLERATE
#include <samplerate.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr uint32_t kCycleFrames = 512;
constexpr double kOutputRate = 44100.0;
constexpr double kRatio = 1.37;
// In millionths of full scale: ours keeps its rate as a float (1.37 is
// 1.3699999 there) and interpolates in float, libsamplerate steps by the
// double reciprocal of its ratio and interpolates in double, so over 40
// cycles the two positions drift apart by about a ten-thousandth of a frame.
constexpr long kRateStageBound = 5;

// One second of a stereo 16-bit tone at 22050 Hz, so every voice also
// converts its rate on the way in.
std::string WriteToneFile(const std::string& folder) {
    const uint32_t rate = 22050;
    std::vector<uint8_t> bytes;
    auto tag = [&](const char* text) { bytes.insert(bytes.end(), text, text + 4); };
    auto little = [&](uint32_t value, int size) {
        for (int i = 0; i < size; ++i)
            bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
    };
    tag("RIFF");
    little(36 + rate * 4, 4);
    tag("WAVE");
    tag("fmt ");
    little(16, 4);
    little(1, 2);
    little(2, 2);
    little(rate, 4);
    little(rate * 4, 4);
    little(4, 2);
    little(16, 2);
    tag("data");
    little(rate * 4, 4);
    for (uint32_t i = 0; i < rate; ++i) {
        const auto sample = static_cast<int16_t>(8000.0 * std::sin(2.0 * M_PI * 441.0 * i / rate));
        little(static_cast<uint16_t>(sample), 2);
        little(static_cast<uint16_t>(-sample), 2);
    }
    const std::string name = folder + "/tone";
    FILE* file = std::fopen((name + ".wav").c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    return name;
}

void BM_Mix32VoicesWithPitchChanges(benchmark::State& state) {
    char folder[] = "/tmp/gliv-bench-mixer-XXXXXX";
    if (!mkdtemp(folder)) {
        state.SkipWithError("no scratch folder");
        return;
    }
    const std::string name = WriteToneFile(folder);
    Gliv::AudioHost::PullOutputUnit* output = nullptr;
    {
        Gliv::CoreAudioSoundManager manager([&] {
            auto unit = std::make_unique<Gliv::AudioHost::PullOutputUnit>(kOutputRate);
            output = unit.get();
            return unit;
        });
        manager.EnableOutput(true);
        if (!manager.LoadSound(1, name)) {
            state.SkipWithError("tone did not load");
            return;
        }
        std::vector<Gliv::SoundInstance*> voices;
        for (int i = 0; i < Gliv::CoreAudioSoundManager::kChannelCount; ++i) {
            Gliv::SoundInstance* voice = manager.GetSoundInstance(1);
            voice->SetVolume(0.03);
            voice->AdjustPitch(i % 25 - 12);
            voice->Play(true, false);
            voices.push_back(voice);
        }
        std::vector<float> out(2 * kCycleFrames);
        output->Render(out.data(), kCycleFrames);
        int step = 0;
        for (auto _ : state) {
            for (size_t i = 0; i < voices.size(); ++i)
                voices[i]->AdjustPitch(static_cast<double>((static_cast<int>(i) + step) % 25 - 12) * 0.5);
            output->Render(out.data(), kCycleFrames);
            benchmark::DoNotOptimize(out.data());
            ++step;
        }
        state.counters["realtime_fraction"] = benchmark::Counter(
            kCycleFrames / kOutputRate, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
        state.SetItemsProcessed(state.iterations() * kCycleFrames);
        for (Gliv::SoundInstance* voice : voices)
            voice->Release();
    }
    std::remove((name + ".wav").c_str());
    rmdir(folder);
}
BENCHMARK(BM_Mix32VoicesWithPitchChanges);

// A stereo tone, long enough that any rate reads it without running out.
struct Tone {
    static constexpr size_t kFrames = 1 << 16;
    std::vector<float> mInterleaved;
    std::vector<float> mLeft;
    std::vector<float> mRight;
    size_t mPosition = 0;

    Tone() {
        for (size_t i = 0; i < kFrames; ++i) {
            const auto value = static_cast<float>(0.5 * std::sin(2.0 * M_PI * 441.0 * i / kOutputRate));
            mLeft.push_back(value);
            mRight.push_back(-value);
            mInterleaved.push_back(value);
            mInterleaved.push_back(-value);
        }
    }

    static int Render(void* ref, uint32_t*, uint32_t, uint32_t frames, Gliv::AudioHost::SampleBufferList* buffers) {
        auto* tone = static_cast<Tone*>(ref);
        auto* left = static_cast<float*>((*buffers)[0].mData);
        auto* right = static_cast<float*>((*buffers)[1].mData);
        for (uint32_t i = 0; i < frames; ++i) {
            left[i] = tone->mLeft[tone->mPosition];
            right[i] = tone->mRight[tone->mPosition];
            tone->mPosition = (tone->mPosition + 1) % kFrames;
        }
        return 0;
    }
};

// The rate stage pulling the tone through its input callback, one cycle of
// planar output at a time.
class VarispeedPlayer {
public:
    VarispeedPlayer() : mVarispeed(Gliv::AudioHost::MakeMixerFormat(kOutputRate)) {
        mVarispeed.SetInputCallback(&Tone::Render, &mTone);
        mVarispeed.SetPlaybackRate(static_cast<float>(kRatio));
    }
    void Render() {
        uint32_t flags = 0;
        mVarispeed.Render(&flags, kCycleFrames, &mBuffers);
    }

    std::vector<float> mLeft = std::vector<float>(kCycleFrames);
    std::vector<float> mRight = std::vector<float>(kCycleFrames);

private:
    Tone mTone;
    Gliv::AudioHost::Varispeed mVarispeed;
    Gliv::AudioHost::SampleBufferList mBuffers = {
        {1, static_cast<uint32_t>(kCycleFrames * sizeof(float)), mLeft.data()},
        {1, static_cast<uint32_t>(kCycleFrames * sizeof(float)), mRight.data()}};
};

#if GLIV_HAVE_SAMPLERATE
// libsamplerate's linear converter over the same tone, interleaved, its
// input handed over whole (it takes what it needs) and moved on by what it
// used. It holds one frame back (its first output is the frame before its
// input, taken as the first frame), so it starts one frame into the tone: its
// outputs after the first then sample the tone where ours do.
class LibsampleratePlayer {
public:
    LibsampleratePlayer() {
        int error = 0;
        mConverter = src_new(SRC_LINEAR, 2, &error);
    }
    ~LibsampleratePlayer() { src_delete(mConverter); }
    LibsampleratePlayer(const LibsampleratePlayer&) = delete;
    LibsampleratePlayer& operator=(const LibsampleratePlayer&) = delete;
    void Render() {
        SRC_DATA data{};
        data.data_in = mTone.mInterleaved.data() + 2 * mPosition;
        data.input_frames = static_cast<long>(Tone::kFrames - mPosition);
        data.data_out = mOut.data();
        data.output_frames = kCycleFrames;
        data.src_ratio = 1.0 / kRatio;
        src_process(mConverter, &data);
        mPosition += static_cast<size_t>(data.input_frames_used);
        if (mPosition > Tone::kFrames / 2)
            mPosition = 0;
    }

    std::vector<float> mOut = std::vector<float>(2 * kCycleFrames);

private:
    Tone mTone;
    SRC_STATE* mConverter = nullptr;
    size_t mPosition = 1;
};

// The largest difference of a sample over the first 40 cycles of both (before
// either wraps round its tone), leaving out the peer's held first frame, in
// millionths of full scale.
long LargestRateStageDifference() {
    VarispeedPlayer ours;
    LibsampleratePlayer theirs;
    double largest = 0.0;
    for (int cycle = 0; cycle < 40; ++cycle) {
        ours.Render();
        theirs.Render();
        for (uint32_t i = cycle == 0 ? 1 : 0; i < kCycleFrames; ++i) {
            largest = std::max(largest, static_cast<double>(std::fabs(ours.mLeft[i] - theirs.mOut[2 * i])));
            largest = std::max(largest, static_cast<double>(std::fabs(ours.mRight[i] - theirs.mOut[2 * i + 1])));
        }
    }
    return std::lround(largest * 1e6);
}
#endif

void BM_VarispeedStereo(benchmark::State& state) {
#if GLIV_HAVE_SAMPLERATE
    Gliv::Bench::RequireWithin(state, "rate stage samples", LargestRateStageDifference(), kRateStageBound);
#endif
    VarispeedPlayer player;
    for (auto _ : state) {
        player.Render();
        benchmark::DoNotOptimize(player.mLeft.data());
    }
    state.SetItemsProcessed(state.iterations() * kCycleFrames);
}
BENCHMARK(BM_VarispeedStereo);

#if GLIV_HAVE_SAMPLERATE
void BM_LibsamplerateLinearStereo(benchmark::State& state) {
    Gliv::Bench::RequireWithin(state, "rate stage samples", LargestRateStageDifference(), kRateStageBound);
    LibsampleratePlayer player;
    for (auto _ : state) {
        player.Render();
        benchmark::DoNotOptimize(player.mOut.data());
    }
    state.SetItemsProcessed(state.iterations() * kCycleFrames);
}
BENCHMARK(BM_LibsamplerateLinearStereo);
#endif

} // namespace
