/*
 * Renders the final stereo output: the mixer's sound scaled by the unit's volume, plus the
 * registered music sources, limited to -1 to 1. A device's thread comes in through
 * RenderForDevice, which can sleep while there is nothing to mix, whereas the pull unit renders
 * when its owner asks. Both share the same slice loop, each under its own mutex. The list of music
 * sources and the signal that wakes sleeping threads belong to the whole process, so one
 * notification reaches each waiting unit.
 */
#include "audio/host/OutputUnit.h"

#include "audio/host/AudioTypes.h"
#include "audio/host/StereoMixer.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>

namespace Gliv::AudioHost {

namespace {

struct MusicSources {
    std::mutex mMutex;
    std::vector<IMusicSource*> mList;
};

// Never destroyed: the device's thread may still mix while the process runs
// its exit handlers.
MusicSources& GetMusicSources() {
    static MusicSources* const sources = new MusicSources;
    return *sources;
}

// The list stays locked while the sources are asked, here and when mixing, so a source must not
// add or remove sources from inside these calls: the mutex is not recursive.
bool AnyMusicMixing() {
    MusicSources& sources = GetMusicSources();
    std::lock_guard<std::mutex> hold(sources.mMutex);
    for (IMusicSource* source : sources.mList)
        if (source->IsMixing())
            return true;
    return false;
}

// Wakes the devices' render threads sleeping with nothing to mix; never
// destroyed, as the music sources.
struct WorkSignal {
    std::mutex mMutex;
    std::condition_variable mChanged;
    // Counts announcements. Each unit compares it with the value it last saw, so one unit waking
    // does not use up the signal for another, as clearing a shared flag would.
    uint64_t mGeneration = 0;
};

WorkSignal& GetWorkSignal() {
    static WorkSignal* const signal = new WorkSignal;
    return *signal;
}

void MixMusicSources(float* out, uint32_t frames, double sampleRate) {
    MusicSources& sources = GetMusicSources();
    std::lock_guard<std::mutex> hold(sources.mMutex);
    for (IMusicSource* source : sources.mList)
        source->MixMusic(out, frames, sampleRate);
}

} // namespace

void OutputUnit::AddMusicSource(IMusicSource* source) {
    MusicSources& sources = GetMusicSources();
    std::lock_guard<std::mutex> hold(sources.mMutex);
    // A source listed twice would be mixed twice. Adding one does not wake a sleeping device;
    // NotifyWork does.
    if (source && std::find(sources.mList.begin(), sources.mList.end(), source) == sources.mList.end())
        sources.mList.push_back(source);
}

// Waits for a mix in progress, since mixing holds the same mutex; once this returns, the source is
// no longer called and may be destroyed.
void OutputUnit::RemoveMusicSource(IMusicSource* source) {
    MusicSources& sources = GetMusicSources();
    std::lock_guard<std::mutex> hold(sources.mMutex);
    std::erase(sources.mList, source);
}

void OutputUnit::NotifyWork() {
    WorkSignal& signal = GetWorkSignal();
    {
        std::lock_guard<std::mutex> hold(signal.mMutex);
        // Changed under the mutex, so the step cannot fall between a waiter's test of its
        // condition and its going to sleep, where the wake would be lost.
        ++signal.mGeneration;
    }
    signal.mChanged.notify_all();
}

OutputUnit::OutputUnit(double sampleRate)
    : mSampleRate(sampleRate), mLeft(kMaxFramesPerSlice), mRight(kMaxFramesPerSlice) {}

OutputUnit::~OutputUnit() = default;

double OutputUnit::GetSampleRate() const {
    return mSampleRate;
}

void OutputUnit::SetInput(StereoMixer* mixer) {
    mMixer = mixer;
}

void OutputUnit::SetPostRenderHook(PostRenderHook hook, void* ref) {
    mHook = hook;
    mHookRef = ref;
}

void OutputUnit::SetVolume(float volume) {
    // NaN is caught first because clamp would let it through, and it would then spoil each sample
    // it scales.
    mVolume.store(std::isnan(volume) ? 1.0f : std::clamp(volume, 0.0f, 1.0f), std::memory_order_relaxed);
}

float OutputUnit::GetVolume() const {
    return mVolume.load(std::memory_order_relaxed);
}

// The caller holds the unit's lock, since the left and right buffers are reused by each slice. A
// request for 2500 frames runs as slices of 1024, 1024 and 452.
void OutputUnit::RenderCycles(float* out, uint32_t frames) {
    while (frames > 0) {
        const uint32_t slice = std::min(frames, kMaxFramesPerSlice);
        if (mMixer)
            mMixer->Render(slice, mLeft.data(), mRight.data());
        else {
            std::fill_n(mLeft.begin(), slice, 0.0f);
            std::fill_n(mRight.begin(), slice, 0.0f);
        }
        // Read once a slice, so a change of volume takes effect at a slice boundary.
        const float volume = mVolume.load(std::memory_order_relaxed);
        for (uint32_t i = 0; i < slice; ++i) {
            out[2 * i] = mLeft[i] * volume;
            out[2 * i + 1] = mRight[i] * volume;
        }
        // Added after the volume, which therefore leaves music untouched. The sum is limited
        // afterwards: 0.8 of effects and 0.5 of music come out as 1.0.
        MixMusicSources(out, slice, mSampleRate);
        for (uint32_t i = 0; i < 2 * slice; ++i)
            out[i] = std::clamp(out[i], -1.0f, 1.0f);
        // Runs once per slice, not once per request.
        if (mHook)
            mHook(mHookRef);
        out += 2 * static_cast<size_t>(slice);
        frames -= slice;
    }
}

bool OutputUnit::HasWork() {
    return (mMixer && mMixer->HasInput()) || AnyMusicMixing();
}

void OutputUnit::RenderForDevice(float* out, uint32_t frames, bool mayBlock) {
    WorkSignal& signal = GetWorkSignal();
    uint64_t generation = 0;
    {
        std::unique_lock<std::mutex> wait(signal.mMutex);
        // A stopped device sleeps until it is started or closed; a running one sleeps only if its
        // last cycles left nothing to mix and no work has been announced since.
        if (mayBlock)
            signal.mChanged.wait(wait, [&] {
                return mDeviceClosing ||
                       (mDeviceRunning.load(std::memory_order_relaxed) &&
                        (!mIdle || signal.mGeneration != mIdleGeneration));
            });
        // Taken before rendering. If 7 is read here and work is announced during the cycles, the
        // count becomes 8, differs from the stored 7 and keeps the next call awake.
        generation = signal.mGeneration;
    }
    // The signal's mutex is already released, so NotifyWork can be called while mixing without
    // blocking.
    std::lock_guard<std::mutex> cycle(mCycleMutex);
    // Tested again under the cycle lock, because a stop may have come after the wait, and a
    // closing device or a call that may not block also gets here without running.
    if (!mDeviceRunning.load(std::memory_order_acquire)) {
        std::fill_n(out, 2 * static_cast<size_t>(frames), 0.0f);
        return;
    }
    RenderCycles(out, frames);
    // Work announced during the cycles moved the generation on, so the
    // next call does not sleep through it.
    mIdle = !HasWork();
    mIdleGeneration = generation;
}

void OutputUnit::StartDevice() {
    WorkSignal& signal = GetWorkSignal();
    {
        std::lock_guard<std::mutex> hold(signal.mMutex);
        mDeviceRunning.store(true, std::memory_order_release);
    }
    signal.mChanged.notify_all();
}

// Clears the flag first and then passes through the cycle lock, so any later cycle sees it cleared
// and writes silence. Calling this from inside a cycle, such as from the hook, would deadlock.
void OutputUnit::StopDevice() {
    WorkSignal& signal = GetWorkSignal();
    {
        std::lock_guard<std::mutex> hold(signal.mMutex);
        mDeviceRunning.store(false, std::memory_order_release);
    }
    signal.mChanged.notify_all();
    // A cycle in progress ends before Stop returns.
    std::lock_guard<std::mutex> cycle(mCycleMutex);
}

// Lets a waiting render thread go even though the device is not running. Unlike StopDevice, it
// does not wait for a cycle in progress.
void OutputUnit::CloseDevice() {
    WorkSignal& signal = GetWorkSignal();
    {
        std::lock_guard<std::mutex> hold(signal.mMutex);
        mDeviceClosing = true;
        mDeviceRunning.store(false, std::memory_order_release);
    }
    signal.mChanged.notify_all();
}

PullOutputUnit::PullOutputUnit(double sampleRate) : OutputUnit(sampleRate) {}

void PullOutputUnit::Start() {
    std::lock_guard<std::mutex> hold(mMutex);
    mRunning = true;
}

void PullOutputUnit::Stop() {
    std::lock_guard<std::mutex> hold(mMutex);
    mRunning = false;
}

bool PullOutputUnit::IsRunning() const {
    std::lock_guard<std::mutex> hold(mMutex);
    return mRunning;
}

// Holds the mutex for the whole rendering, so Stop returns after any render under way. While
// stopped, the mixer and the music sources are not called and do not advance.
void PullOutputUnit::Render(float* out, uint32_t frames) {
    std::lock_guard<std::mutex> hold(mMutex);
    if (mRunning)
        RenderCycles(out, frames);
    else
        std::fill_n(out, 2 * static_cast<size_t>(frames), 0.0f);
}

} // namespace Gliv::AudioHost
