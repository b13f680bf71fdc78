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

#include <benchmark/benchmark.h>
#if GLIV_HAVE_SAMPLERATE
#include <samplerate.h>
#endif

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

void BM_VarispeedStereo(benchmark::State& state) {
    Tone tone;
    Gliv::AudioHost::Varispeed varispeed(Gliv::AudioHost::MakeMixerFormat(kOutputRate));
    varispeed.SetInputCallback(&Tone::Render, &tone);
    varispeed.SetPlaybackRate(static_cast<float>(kRatio));
    std::vector<float> left(kCycleFrames);
    std::vector<float> right(kCycleFrames);
    Gliv::AudioHost::SampleBufferList buffers = {
        {1, static_cast<uint32_t>(kCycleFrames * sizeof(float)), left.data()},
        {1, static_cast<uint32_t>(kCycleFrames * sizeof(float)), right.data()}};
    for (auto _ : state) {
        uint32_t flags = 0;
        varispeed.Render(&flags, kCycleFrames, &buffers);
        benchmark::DoNotOptimize(left.data());
    }
    state.SetItemsProcessed(state.iterations() * kCycleFrames);
}
BENCHMARK(BM_VarispeedStereo);

#if GLIV_HAVE_SAMPLERATE
void BM_LibsamplerateLinearStereo(benchmark::State& state) {
    Tone tone;
    int error = 0;
    SRC_STATE* converter = src_new(SRC_LINEAR, 2, &error);
    std::vector<float> out(2 * kCycleFrames);
    size_t position = 0;
    for (auto _ : state) {
        SRC_DATA data{};
        data.data_in = tone.mInterleaved.data() + 2 * position;
        data.input_frames = static_cast<long>(Tone::kFrames - position);
        data.data_out = out.data();
        data.output_frames = kCycleFrames;
        data.src_ratio = 1.0 / kRatio;
        src_process(converter, &data);
        position += static_cast<size_t>(data.input_frames_used);
        if (position > Tone::kFrames / 2)
            position = 0;
        benchmark::DoNotOptimize(out.data());
    }
    src_delete(converter);
    state.SetItemsProcessed(state.iterations() * kCycleFrames);
}
BENCHMARK(BM_LibsamplerateLinearStereo);
#endif

} // namespace
