// The output unit on an SDL audio device: SDL's audio thread is the render
// thread, and pausing the device is how the unit stops.

#include "audio/host/OutputUnit.h"

#include <SDL.h>

namespace Gliv::AudioHost {

namespace {

constexpr int kDeviceFrames = 512;

class SdlOutputUnit final : public OutputUnit {
public:
    SdlOutputUnit() : OutputUnit(kDefaultSampleRate) {}

    ~SdlOutputUnit() override {
        if (mDevice != 0)
            SDL_CloseAudioDevice(mDevice);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    // SDL converts to whatever the device plays, so the unit always sees
    // stereo float at its own rate.
    bool Open() {
        SDL_AudioSpec wanted{};
        wanted.freq = static_cast<int>(GetSampleRate());
        wanted.format = AUDIO_F32SYS;
        wanted.channels = 2;
        wanted.samples = kDeviceFrames;
        wanted.callback = &SdlOutputUnit::Callback;
        wanted.userdata = this;
        SDL_AudioSpec obtained{};
        mDevice = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
        return mDevice != 0;
    }

    void Start() override {
        SDL_PauseAudioDevice(mDevice, 0);
        mRunning.store(true, std::memory_order_release);
    }

    // Pausing waits for a callback in progress, and none follows.
    void Stop() override {
        SDL_PauseAudioDevice(mDevice, 1);
        mRunning.store(false, std::memory_order_release);
    }

    // SDL goes on calling back after the device is lost, so the unit counts
    // as running until it is stopped.
    bool IsRunning() const override { return mRunning.load(std::memory_order_acquire); }

private:
    static void Callback(void* ref, Uint8* stream, int length) {
        auto* unit = static_cast<SdlOutputUnit*>(ref);
        unit->RenderCycles(reinterpret_cast<float*>(stream),
                           static_cast<uint32_t>(length) / static_cast<uint32_t>(2 * sizeof(float)));
    }

    SDL_AudioDeviceID mDevice = 0;
    std::atomic<bool> mRunning{false};
};

} // namespace

std::unique_ptr<OutputUnit> OutputUnit::OpenDefault() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return nullptr;
    auto unit = std::make_unique<SdlOutputUnit>();
    if (!unit->Open())
        return nullptr;
    return unit;
}

} // namespace Gliv::AudioHost
