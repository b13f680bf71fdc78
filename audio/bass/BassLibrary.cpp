/*
 * Keeps music channels under integer handles, mixes the playing ones into a stereo float buffer
 * and calls position callbacks for the module rows that went by. Control calls change channel
 * state under mMutex, and the mix reads that state under the same lock. Matching callbacks are
 * queued during the mix and called after mMutex is released, so they can call back into the
 * library. mSyncMutex covers the whole mix, callbacks included; where both locks are needed it
 * must be taken first, or two threads could block each other.
 */
#include "audio/bass/BassLibrary.h"

#include "audio/bass/BassChannel.h"

#include <algorithm>
#include <cmath>

namespace Gliv::Bass {

namespace {

constexpr uint32_t kLowestFrequency = 8000;
constexpr uint32_t kHighestFrequency = 192000;
constexpr uint32_t kFullGlobalVolume = 10000;
constexpr uint32_t kAnyPosition = 0xFFFF;

// Either half of the parameter may be 0xFFFF to match anything: 0xFFFF0002 matches every row of
// order 2, while 0x00100002 matches only its row 16.
bool SyncMatches(uint32_t parameter, uint32_t position) {
    const uint32_t order = parameter & 0xFFFF;
    const uint32_t row = parameter >> 16;
    return (order == kAnyPosition || order == (position & 0xFFFF)) && (row == kAnyPosition || row == position >> 16);
}

} // namespace

BassLibrary::BassLibrary() {
    // Room set aside up front keeps the mix from allocating for ordinary row and callback counts.
    // mPending and mFiring trade storage on each mix, so both need it.
    mRows.reserve(64);
    mPending.reserve(64);
    mFiring.reserve(64);
}

BassLibrary::~BassLibrary() {
    Free();
}

// A second call fails until Free. Device 0 is accepted but never joins the output, so its sound
// comes only through Render. A frequency outside 8000 to 192000 is replaced by the default, not
// refused.
bool BassLibrary::Init(int device, uint32_t frequency, uint32_t, void*) {
    std::lock_guard<std::mutex> hold(mMutex);
    if (mInitialized || device < -1)
        return false;
    mInitialized = true;
    mUsesOutput = device != 0;
    mFrequency = frequency >= kLowestFrequency && frequency <= kHighestFrequency ? frequency : kDefaultFrequency;
    return true;
}

bool BassLibrary::SetConfig(uint32_t option, uint32_t value) {
    std::lock_guard<std::mutex> hold(mMutex);
    switch (option) {
        case kConfigBuffer: mBufferMs = value; return true;
        // The cap at 10000 keeps the global factor in Mix at 1.0 or below.
        case kConfigMusicVolume: mMusicVolume = std::min(value, kFullGlobalVolume); return true;
        case kConfigStreamVolume: mStreamVolume = std::min(value, kFullGlobalVolume); return true;
        default: return false;
    }
}

// The output's registry is never touched under the library's locks: the
// output holds its own lock while it mixes.
bool BassLibrary::Start() {
    bool useOutput = false;
    {
        std::lock_guard<std::mutex> hold(mMutex);
        if (!mInitialized)
            return false;
        // Set before the library is registered, because IsMixing and Mix do nothing while it is
        // false.
        mStarted = true;
        useOutput = mUsesOutput;
    }
    if (useOutput) {
        AudioHost::OutputUnit::AddMusicSource(this);
        AudioHost::OutputUnit::NotifyWork();
    }
    return true;
}

// Channels keep their own states, so those that were playing go on from the same place after the
// next Start.
bool BassLibrary::Stop() {
    AudioHost::OutputUnit::RemoveMusicSource(this);
    std::lock_guard<std::mutex> hold(mMutex);
    if (!mInitialized)
        return false;
    mStarted = false;
    return true;
}

bool BassLibrary::Free() {
    AudioHost::OutputUnit::RemoveMusicSource(this);
    // Waits for a mix on another thread to finish its callbacks before the channels go. The mutex
    // is recursive, so a callback can come through here itself.
    std::lock_guard<std::recursive_mutex> firing(mSyncMutex);
    std::lock_guard<std::mutex> hold(mMutex);
    if (!mInitialized)
        return false;
    mChannels.clear();
    mPending.clear();
    mInitialized = mStarted = false;
    return true;
}

// Call with mMutex held; the pointer is good only while the lock is, since another thread may free
// the channel afterwards.
Channel* BassLibrary::FindChannel(Handle handle) {
    auto it = mChannels.find(handle);
    return it == mChannels.end() ? nullptr : it->second.get();
}

// Call with mMutex held. A null channel, from a failed load, becomes handle 0.
Handle BassLibrary::AddChannel(std::unique_ptr<Channel> channel) {
    if (!channel)
        return 0;
    const Handle handle = mNextHandle++;
    // Zero means failure to callers, so the counter skips it when it wraps.
    if (mNextHandle == 0)
        mNextHandle = 1;
    mChannels[handle] = std::move(channel);
    return handle;
}

Handle BassLibrary::MusicLoad(const void* data, uint64_t length, uint32_t flags) {
    {
        std::lock_guard<std::mutex> hold(mMutex);
        if (!mInitialized)
            return 0;
    }
    // Parsing runs outside the lock so the mix goes on meanwhile.
    auto channel = ModuleChannel::Load(data, static_cast<size_t>(length), flags);
    // Free may have run during the parsing, so the state is checked again; if it did, the new
    // channel is destroyed on return.
    std::lock_guard<std::mutex> hold(mMutex);
    return mInitialized ? AddChannel(std::move(channel)) : 0;
}

Handle BassLibrary::StreamCreateFile(const std::string& path, uint32_t flags) {
    {
        std::lock_guard<std::mutex> hold(mMutex);
        if (!mInitialized)
            return 0;
    }
    auto channel = StreamChannel::Open(path, flags);
    std::lock_guard<std::mutex> hold(mMutex);
    return mInitialized ? AddChannel(std::move(channel)) : 0;
}

bool BassLibrary::FreeChannel(Handle handle, bool module) {
    // Declared outside the locked block so that the channel's destructor, which closes the module
    // or file, runs after both locks are released and does not hold up the mix.
    std::unique_ptr<Channel> doomed;
    {
        // A mix in progress on another thread still has callbacks queued with this handle and
        // their user pointers. Waiting for it means they are done by the time the caller goes on
        // to release what they use.
        std::lock_guard<std::recursive_mutex> firing(mSyncMutex);
        std::lock_guard<std::mutex> hold(mMutex);
        auto it = mChannels.find(handle);
        // The kind must match too: a stream's handle given to MusicFree fails and leaves the
        // stream alone.
        if (it == mChannels.end() || it->second->IsModule() != module)
            return false;
        doomed = std::move(it->second);
        mChannels.erase(it);
    }
    return true;
}

bool BassLibrary::MusicFree(Handle music) {
    return FreeChannel(music, true);
}

bool BassLibrary::StreamFree(Handle stream) {
    return FreeChannel(stream, false);
}

bool BassLibrary::ChannelPlay(Handle handle, bool restart) {
    {
        std::lock_guard<std::mutex> hold(mMutex);
        Channel* channel = FindChannel(handle);
        if (!channel)
            return false;
        // A paused or stopped channel goes on from where it was; only a restart or a channel that
        // ran out begins again.
        if (restart || channel->mEnded) {
            channel->Rewind();
            channel->mEnded = false;
        }
        channel->mState = kActivePlaying;
    }
    AudioHost::OutputUnit::NotifyWork();
    return true;
}

bool BassLibrary::ChannelStop(Handle handle) {
    std::lock_guard<std::mutex> hold(mMutex);
    Channel* channel = FindChannel(handle);
    if (!channel)
        return false;
    // The position is kept and mEnded is untouched, so a later play without restart resumes here.
    channel->mState = kActiveStopped;
    return true;
}

bool BassLibrary::ChannelPause(Handle handle) {
    std::lock_guard<std::mutex> hold(mMutex);
    Channel* channel = FindChannel(handle);
    if (!channel || channel->mState != kActivePlaying)
        return false;
    channel->mState = kActivePaused;
    return true;
}

uint32_t BassLibrary::ChannelIsActive(Handle handle) {
    std::lock_guard<std::mutex> hold(mMutex);
    Channel* channel = FindChannel(handle);
    return channel ? channel->mState : kActiveStopped;
}

// Only bits in mask change, so a mask of 0 reads the flags. An unknown handle gives all bits set.
uint32_t BassLibrary::ChannelFlags(Handle handle, uint32_t flags, uint32_t mask) {
    std::lock_guard<std::mutex> hold(mMutex);
    Channel* channel = FindChannel(handle);
    if (!channel)
        return ~0u;
    channel->mFlags = (channel->mFlags & ~mask) | (flags & mask);
    channel->ApplyFlags();
    return channel->mFlags;
}

bool BassLibrary::ChannelSetPosition(Handle handle, uint64_t position, uint32_t mode) {
    std::lock_guard<std::mutex> hold(mMutex);
    Channel* channel = FindChannel(handle);
    if (!channel || !channel->SetPosition(position, mode, mFrequency))
        return false;
    // Otherwise a seek on a finished channel would be lost, as the next ChannelPlay would rewind
    // it.
    channel->mEnded = false;
    return true;
}

bool BassLibrary::ChannelSetAttribute(Handle handle, uint32_t attribute, float value) {
    std::lock_guard<std::mutex> hold(mMutex);
    Channel* channel = FindChannel(handle);
    if (!channel)
        return false;
    if (attribute == kAttribVolume) {
        // clamp returns NaN unchanged, and as a gain it would spread to the whole mix.
        if (std::isnan(value))
            return false;
        channel->mVolume = std::clamp(value, 0.0f, 1.0f);
        return true;
    }
    return channel->SetAttribute(attribute, value);
}

bool BassLibrary::ChannelGetAttribute(Handle handle, uint32_t attribute, float* value) {
    std::lock_guard<std::mutex> hold(mMutex);
    Channel* channel = FindChannel(handle);
    if (!channel || !value)
        return false;
    if (attribute == kAttribVolume) {
        *value = channel->mVolume;
        return true;
    }
    return channel->GetAttribute(attribute, value);
}

// Only modules report rows, so other channels are refused. The mix-time bit is accepted but makes
// no difference to when the callback runs. The sync lives as long as its channel, and its handle
// comes from the same counter as channel handles.
Handle BassLibrary::ChannelSetSync(Handle handle, uint32_t type, uint64_t parameter, SyncProc proc, void* user) {
    std::lock_guard<std::mutex> hold(mMutex);
    Channel* channel = FindChannel(handle);
    if (!channel || !channel->IsModule() || !proc || (type & ~kSyncMixTime) != kSyncMusicPosition)
        return 0;
    const Handle sync = mNextHandle++;
    if (mNextHandle == 0)
        mNextHandle = 1;
    channel->mSyncs.push_back({sync, static_cast<uint32_t>(parameter), proc, user});
    return sync;
}

void BassLibrary::Render(float* out, uint32_t frames) {
    // Overwrites out, and a rate of 0 stands for the frequency chosen in Init; MixMusic instead
    // adds to what out already holds.
    Mix(out, frames, 0.0, true);
}

void BassLibrary::MixMusic(float* out, uint32_t frames, double sampleRate) {
    Mix(out, frames, sampleRate, false);
}

bool BassLibrary::IsMixing() {
    std::lock_guard<std::mutex> hold(mMutex);
    if (!mStarted)
        return false;
    for (auto& [handle, channel] : mChannels)
        if (channel->mState == kActivePlaying)
            return true;
    return false;
}

void BassLibrary::Mix(float* out, uint32_t frames, double sampleRate, bool replace) {
    const size_t samples = 2 * static_cast<size_t>(frames);
    // Held to the end, so mixes from two threads run one after the other and can share mScratch,
    // mRows and mFiring.
    std::lock_guard<std::recursive_mutex> firing(mSyncMutex);
    {
        std::lock_guard<std::mutex> hold(mMutex);
        if (!mStarted) {
            if (replace)
                std::fill_n(out, samples, 0.0f);
            return;
        }
        const double rate = sampleRate > 0.0 ? sampleRate : mFrequency;
        // A buffer to overwrite takes the first playing channel straight, so
        // a lone song costs no clearing and no pass through the scratch.
        bool empty = replace;
        // empty stays true until one channel has been written over out; from then on, or from the
        // start when adding, channels go through the scratch.
        for (auto& [handle, channel] : mChannels) {
            if (channel->mState != kActivePlaying)
                continue;
            if (!empty && mScratch.size() < samples)
                mScratch.resize(samples);
            mRows.clear();
            const uint32_t got = channel->Render(empty ? out : mScratch.data(), frames, rate, &mRows);
            // A short render means the channel reached its end; mEnded makes the next play rewind
            // it.
            if (got < frames) {
                channel->mState = kActiveStopped;
                channel->mEnded = true;
            }
            const uint32_t global = channel->IsModule() ? mMusicVolume : mStreamVolume;
            // Channel volume 0.5, module amplification 50 (a factor of 1) and global volume 5000
            // give 0.5 * 1 * 0.5 = 0.25.
            const float gain = channel->mVolume * channel->GetAmplification() * static_cast<float>(global) /
                               static_cast<float>(kFullGlobalVolume);
            const size_t rendered = 2 * static_cast<size_t>(got);
            if (empty) {
                if (gain != 1.0f) {
                    for (size_t i = 0; i < rendered; ++i)
                        out[i] *= gain;
                }
                // Clears what a channel that ended early left unwritten, so that later channels
                // add to silence and not to old buffer contents.
                std::fill(out + rendered, out + samples, 0.0f);
                empty = false;
            } else {
                for (size_t i = 0; i < rendered; ++i)
                    out[i] += mScratch[i] * gain;
            }
            // Each row passed is checked against each sync, so one with a wildcard can be queued
            // several times in one mix.
            for (uint32_t position : mRows)
                for (const Channel::Sync& sync : channel->mSyncs)
                    if (SyncMatches(sync.mParameter, position))
                        mPending.push_back({sync.mProc, sync.mHandle, handle, position, sync.mUser});
        }
        // No channel was playing, so the buffer has not been written yet.
        if (empty)
            std::fill_n(out, samples, 0.0f);
        mFiring.swap(mPending);
    }
    // mMutex is free by now, so a callback may seek, stop or change channels without blocking
    // itself.
    for (const PendingSync& sync : mFiring)
        sync.mProc(sync.mSync, sync.mChannel, sync.mData, sync.mUser);
    mFiring.clear();
}

} // namespace Gliv::Bass
