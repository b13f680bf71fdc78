#include "audio/host/OutputUnit.h"

#include "audio/host/AudioTypes.h"
#include "audio/host/StereoMixer.h"

#include <algorithm>
#include <cmath>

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
    if (source && std::find(sources.mList.begin(), sources.mList.end(), source) == sources.mList.end())
        sources.mList.push_back(source);
}

void OutputUnit::RemoveMusicSource(IMusicSource* source) {
    MusicSources& sources = GetMusicSources();
    std::lock_guard<std::mutex> hold(sources.mMutex);
    std::erase(sources.mList, source);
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
    mVolume.store(std::isnan(volume) ? 1.0f : std::clamp(volume, 0.0f, 1.0f), std::memory_order_relaxed);
}

float OutputUnit::GetVolume() const {
    return mVolume.load(std::memory_order_relaxed);
}

void OutputUnit::RenderCycles(float* out, uint32_t frames) {
    while (frames > 0) {
        const uint32_t slice = std::min(frames, kMaxFramesPerSlice);
        if (mMixer)
            mMixer->Render(slice, mLeft.data(), mRight.data());
        else {
            std::fill_n(mLeft.begin(), slice, 0.0f);
            std::fill_n(mRight.begin(), slice, 0.0f);
        }
        const float volume = mVolume.load(std::memory_order_relaxed);
        for (uint32_t i = 0; i < slice; ++i) {
            out[2 * i] = mLeft[i] * volume;
            out[2 * i + 1] = mRight[i] * volume;
        }
        MixMusicSources(out, slice, mSampleRate);
        for (uint32_t i = 0; i < 2 * slice; ++i)
            out[i] = std::clamp(out[i], -1.0f, 1.0f);
        if (mHook)
            mHook(mHookRef);
        out += 2 * static_cast<size_t>(slice);
        frames -= slice;
    }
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

void PullOutputUnit::Render(float* out, uint32_t frames) {
    std::lock_guard<std::mutex> hold(mMutex);
    if (mRunning)
        RenderCycles(out, frames);
    else
        std::fill_n(out, 2 * static_cast<size_t>(frames), 0.0f);
}

} // namespace Gliv::AudioHost
