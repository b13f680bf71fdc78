#pragma once

// The end of the sound-effect output path: takes the mixer's stereo output,
// applies the master volume, and runs the post-render hook after every render
// cycle. OpenDefault plays through the host's audio device; PullOutputUnit has
// no device, and its owner renders.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace Gliv::AudioHost {

class StereoMixer;

// Music is added to every output after the effects' master volume, so the
// music player shares the device without answering to the effects' volume.
class IMusicSource {
public:
    // Adds frames frames of interleaved stereo float at sampleRate into out.
    // Runs on the render thread.
    virtual void MixMusic(float* out, uint32_t frames, double sampleRate) = 0;
    // Whether MixMusic would add anything now. A source that starts to
    // calls OutputUnit::NotifyWork after.
    virtual bool IsMixing() = 0;

protected:
    ~IMusicSource() = default;
};

class OutputUnit {
public:
    using PostRenderHook = void (*)(void* ref);

    static constexpr double kDefaultSampleRate = 44100.0;

    // The host's default audio device, stopped; null when none can be opened.
    static std::unique_ptr<OutputUnit> OpenDefault();

    explicit OutputUnit(double sampleRate);
    virtual ~OutputUnit();
    OutputUnit(const OutputUnit&) = delete;
    OutputUnit& operator=(const OutputUnit&) = delete;

    double GetSampleRate() const;
    // The input and the hook are set while the unit is stopped.
    void SetInput(StereoMixer* mixer);
    void SetPostRenderHook(PostRenderHook hook, void* ref);
    // Linear, clamped to 0..1; 1 after construction.
    void SetVolume(float volume);
    float GetVolume() const;

    // Once RemoveMusicSource returns, no output calls the source again.
    static void AddMusicSource(IMusicSource* source);
    static void RemoveMusicSource(IMusicSource* source);
    // Something may be audible that was not: a device's render thread that
    // found nothing to mix and sleeps renders again.
    static void NotifyWork();

    virtual void Start() = 0;
    // Once Stop returns no render cycle runs until the next Start.
    virtual void Stop() = 0;
    virtual bool IsRunning() const = 0;

protected:
    // Renders frames frames of interleaved stereo float into out, as render
    // cycles of at most kMaxFramesPerSlice frames, each followed by the hook.
    void RenderCycles(float* out, uint32_t frames);

    // For a device's own render thread, each time it wants frames: silence
    // while the device is stopped, else the render cycles. When the last
    // call left nothing to mix (no fed bus, no music playing) and no work
    // has been announced since, it sleeps first, until NotifyWork, Stop or
    // CloseDevice; with mayBlock false it renders the silence instead.
    void RenderForDevice(float* out, uint32_t frames, bool mayBlock);
    // Under the device's render thread: renders follow StartDevice, and no
    // render cycle runs once StopDevice returns; CloseDevice lets a sleeping
    // thread go for good before the device is closed.
    void StartDevice();
    void StopDevice();
    void CloseDevice();

private:
    bool HasWork();

    std::mutex mCycleMutex;
    // Under the work signal's lock.
    std::atomic<bool> mDeviceRunning{false};
    bool mDeviceClosing = false;
    // The render thread's own.
    bool mIdle = false;
    uint64_t mIdleGeneration = 0;

    double mSampleRate;
    StereoMixer* mMixer = nullptr;
    PostRenderHook mHook = nullptr;
    void* mHookRef = nullptr;
    std::atomic<float> mVolume{1.0f};
    std::vector<float> mLeft;
    std::vector<float> mRight;
};

// An output without a device: render cycles run only inside Render.
class PullOutputUnit final : public OutputUnit {
public:
    explicit PullOutputUnit(double sampleRate = kDefaultSampleRate);

    void Start() override;
    void Stop() override;
    bool IsRunning() const override;

    // Renders frames frames of interleaved stereo float into out; silence
    // while the unit is stopped.
    void Render(float* out, uint32_t frames);

private:
    mutable std::mutex mMutex;
    bool mRunning = false;
};

} // namespace Gliv::AudioHost
