// The output unit on an SDL audio device: SDL's audio thread is the render
// thread. SDL keeps that thread waking once a buffer (86 times a second)
// even while its device is paused, so the device plays on from the first
// Start and the thread sleeps in the callback whenever nothing is left to
// mix; the device's buffer has drained by then, so the next sound starts no
// later than it would have.

#include "audio/host/OutputUnit.h"

#include <SDL.h>

#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace Gliv::AudioHost {

namespace {

constexpr int kDeviceFrames = 512;

// The sound libraries under SDL write lines of their own about a missing
// device to the error stream; the game says in its own words, once, that it
// plays without sound. Only the opening thread is meant to write meanwhile.
class QuietErrorStream {
public:
    QuietErrorStream() : mSaved(dup(STDERR_FILENO)) {
        const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (mSaved >= 0 && null >= 0)
            dup2(null, STDERR_FILENO);
        if (null >= 0)
            close(null);
    }
    ~QuietErrorStream() {
        if (mSaved < 0)
            return;
        dup2(mSaved, STDERR_FILENO);
        close(mSaved);
    }
    QuietErrorStream(const QuietErrorStream&) = delete;
    QuietErrorStream& operator=(const QuietErrorStream&) = delete;

private:
    int mSaved;
};

class SdlOutputUnit final : public OutputUnit {
public:
    SdlOutputUnit() : OutputUnit(kDefaultSampleRate) {}

    ~SdlOutputUnit() override {
        CloseDevice();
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
        // PipeWire calls back on its own thread, which must not sleep.
        const char* driver = SDL_GetCurrentAudioDriver();
        mMayBlock = driver == nullptr || std::strcmp(driver, "pipewire") != 0;
        return mDevice != 0;
    }

    // SDL holds the device's lock through a callback, one that sleeps too:
    // the device is unpaused once, before any callback can sleep.
    void Start() override {
        StartDevice();
        if (!mUnpaused) {
            SDL_PauseAudioDevice(mDevice, 0);
            mUnpaused = true;
        }
        mRunning.store(true, std::memory_order_release);
    }

    // A callback in progress ends first, and none renders after.
    void Stop() override {
        StopDevice();
        mRunning.store(false, std::memory_order_release);
    }

    // SDL goes on calling back after the device is lost, so the unit counts
    // as running until it is stopped.
    bool IsRunning() const override { return mRunning.load(std::memory_order_acquire); }

private:
    static void Callback(void* ref, Uint8* stream, int length) {
        auto* unit = static_cast<SdlOutputUnit*>(ref);
        unit->RenderForDevice(reinterpret_cast<float*>(stream),
                              static_cast<uint32_t>(length) / static_cast<uint32_t>(2 * sizeof(float)), unit->mMayBlock);
    }

    SDL_AudioDeviceID mDevice = 0;
    bool mMayBlock = true;
    bool mUnpaused = false;
    std::atomic<bool> mRunning{false};
};

} // namespace

std::unique_ptr<OutputUnit> OutputUnit::OpenDefault() {
    QuietErrorStream quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return nullptr;
    auto unit = std::make_unique<SdlOutputUnit>();
    if (!unit->Open())
        return nullptr;
    return unit;
}

} // namespace Gliv::AudioHost
