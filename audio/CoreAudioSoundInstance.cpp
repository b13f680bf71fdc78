/*
 * Plays one sound on one mixer bus. Setters store a value and then raise a change bit; Maintain
 * collects the bits and does the actual work on the mixer and the varispeed unit. A voice goes
 * from dormant to play-requested, playing, finished and back to dormant, and Stop, Halt or Release
 * can cut this short. While it plays, Render is called for samples, directly or through the
 * varispeed, and fills them from the converter, which draws on the slot's buffers through
 * FeedConverter.
 */
#include "audio/CoreAudioSoundInstance.h"

#include "audio/ChannelLock.h"
#include "audio/SoundSlot.h"
#include "audio/host/FormatConverter.h"
#include "audio/host/OutputUnit.h"
#include "audio/host/StereoMixer.h"
#include "audio/host/Varispeed.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Gliv {

namespace {

constexpr double kSemitone = 1.0594630943592953;

} // namespace

// Borrows the slot's sample buffers without owning them, so Zombify must be called before they go
// away.
CoreAudioSoundInstance::CoreAudioSoundInstance(const SoundSlot& slot, const AudioHost::StreamFormat& outputFormat,
                                               ChannelLock* lock)
    : mSource(slot.mBuffers.get()),
      mSourceFormat(slot.mSourceFormat),
      mOutputFormat(outputFormat),
      mBasePan(slot.mBasePan),
      mBaseVolume(slot.mBaseVolume),
      mChannelLock(lock) {
    // Marked as changed from the outset, so a Maintain pass on the active voice sends the slot's
    // volume and pan without a setter having been called.
    SetBits(kVolume | kPan);
    mConverter = AudioHost::FormatConverter::Create(mSourceFormat, mOutputFormat);
    if (mConverter && mOutputFormat.mChannelsPerFrame == 2 && mSourceFormat.mChannelsPerFrame == 1)
        mConverter->SetChannelMap({0, 0});
}

CoreAudioSoundInstance::~CoreAudioSoundInstance() = default;

// Release ordering makes a value stored just before visible to whoever sees the bit, which is why
// setters store first and may use relaxed stores.
void CoreAudioSoundInstance::SetBits(uint32_t bits) {
    mChangeBits.fetch_or(bits, std::memory_order_acq_rel);
}

// Testing and clearing in one atomic step means that a bit raised meanwhile is kept for the next
// pass.
bool CoreAudioSoundInstance::TestAndClear(uint32_t bit) {
    return (mChangeBits.fetch_and(~bit, std::memory_order_acq_rel) & bit) != 0;
}

// An active voice is left for Maintain to end. A dormant one that still has its source is only
// marked, so that IsReclaimable turns true. After Zombify the voice deletes itself, so the caller
// must not touch it again.
void CoreAudioSoundInstance::Release() {
    if (mState.load(std::memory_order_acquire) != kDormant) {
        mReleaseRequested = true;
        SetBits(kRelease);
    } else if (mSource) {
        mReleaseRequested = true;
        mAutoRelease.store(true, std::memory_order_relaxed);
    } else {
        delete this;
    }
}

void CoreAudioSoundInstance::SetBaseVolume(double volume) {
    mBaseVolume.store(volume, std::memory_order_relaxed);
    SetBits(kVolume);
}

void CoreAudioSoundInstance::SetBasePan(int pan) {
    mBasePan.store(pan, std::memory_order_relaxed);
    SetBits(kPan);
}

void CoreAudioSoundInstance::SetBaseRate(double factor) {
    mBaseRate.store(factor, std::memory_order_relaxed);
    SetBits(kRate);
}

// Twelve semitones double the rate, and -12 halves it. The factor multiplies the base rate and
// does not replace it.
void CoreAudioSoundInstance::AdjustPitch(double semitones) {
    mPitchFactor.store(std::pow(kSemitone, semitones), std::memory_order_relaxed);
    SetBits(kRate);
}

void CoreAudioSoundInstance::SetVolume(double volume) {
    mVolume.store(volume, std::memory_order_relaxed);
    SetBits(kVolume);
}

void CoreAudioSoundInstance::SetVolumeGroup(int group) {
    mVolumeGroup.store(group, std::memory_order_relaxed);
    SetBits(kVolume);
}

void CoreAudioSoundInstance::SetPan(int pan) {
    mPan.store(pan, std::memory_order_relaxed);
    SetBits(kPan);
}

// Returns false only when there is no source. The two options are set aside until Maintain starts
// the voice, so one that is still playing keeps its own.
bool CoreAudioSoundInstance::Play(bool looping, bool autoRelease) {
    if (!mSource)
        return false;
    mRequestedLooping.store(looping, std::memory_order_relaxed);
    mRequestedAutoRelease.store(autoRelease, std::memory_order_relaxed);
    int dormant = kDormant;
    // Only a dormant voice moves on; one already playing is not restarted, and Maintain drops the
    // bit.
    mState.compare_exchange_strong(dormant, kPlayRequested, std::memory_order_acq_rel);
    SetBits(kPlay);
    AudioHost::OutputUnit::NotifyWork();
    return true;
}

// A dormant voice gets no bit, so that a late Stop does not end the next playing. If Play is still
// pending, the voice is started and stopped in the same Maintain pass.
void CoreAudioSoundInstance::Stop() {
    if (mState.load(std::memory_order_acquire) != kDormant)
        SetBits(kStop);
}

// Unlike Stop, this leaves mAutoRelease as it is, so a halted one-shot can be reclaimed.
void CoreAudioSoundInstance::Halt() {
    if (mState.load(std::memory_order_acquire) != kDormant)
        SetBits(kHalt);
}

bool CoreAudioSoundInstance::IsPlaying() {
    if (!mChannelLock)
        return false;
    // Maintain clears kPlay well before it stores kPlaying; a look in between would find neither,
    // and the lock is there to prevent that.
    mChannelLock->Lock();
    const bool playing = mState.load(std::memory_order_acquire) == kPlaying ||
                         (mChangeBits.load(std::memory_order_acquire) & kPlay) != 0;
    mChannelLock->Unlock();
    return playing;
}

// Reports dormancy alone, whether or not Release was called.
bool CoreAudioSoundInstance::IsReleased() {
    return mState.load(std::memory_order_acquire) == kDormant;
}

double CoreAudioSoundInstance::GetVolume() {
    return mVolume.load(std::memory_order_relaxed);
}

// A Release that met the voice while the render thread was making it dormant
// for another reason was not acted on; the request itself still counts.
bool CoreAudioSoundInstance::IsReclaimable() const {
    return IsDormant() && (mAutoRelease.load(std::memory_order_relaxed) || mReleaseRequested);
}

// Can be true while the voice still sounds, whereas IsReclaimable also waits for it to be dormant.
bool CoreAudioSoundInstance::IsOwnerless() const {
    if (mReleaseRequested)
        return true;
    const int state = mState.load(std::memory_order_acquire);
    if (state == kDormant)
        return mAutoRelease.load(std::memory_order_relaxed);
    // Not yet dormant: a one-shot ends on its own unless its holder stopped it.
    if (mChangeBits.load(std::memory_order_acquire) & kStop)
        return false;
    // Until Maintain has started the voice, mAutoRelease still belongs to the previous playing.
    return state == kPlayRequested ? mRequestedAutoRelease.load(std::memory_order_relaxed)
                                   : mAutoRelease.load(std::memory_order_relaxed);
}

// Cuts the voice off from its slot and channel: Play and IsPlaying then return false, and Release
// deletes it. It must not be rendering at that moment, because Render uses the converter.
void CoreAudioSoundInstance::Zombify() {
    mState.store(kDormant, std::memory_order_release);
    mSource = nullptr;
    mChannelLock = nullptr;
    mConverter.reset();
}

float CoreAudioSoundInstance::GetRate() const {
    return static_cast<float>(mBaseRate.load(std::memory_order_relaxed) *
                              mPitchFactor.load(std::memory_order_relaxed));
}

// Undoes whichever route the voice was using. The next playing starts directly on the mixer again.
void CoreAudioSoundInstance::RemoveFromBus(AudioHost::StereoMixer* mixer, uint32_t bus,
                                           AudioHost::Varispeed* varispeed) {
    if (mVarispeedConnected) {
        mixer->ConnectInput(bus, nullptr);
        varispeed->SetInputCallback(nullptr, nullptr);
        mVarispeedConnected = false;
    } else {
        mixer->SetInputCallback(bus, nullptr, nullptr);
    }
}

// Works on a local copy of the state and stores it at the end, so it must not overlap with Render:
// a kFinished set meanwhile would be overwritten.
void CoreAudioSoundInstance::Maintain(AudioHost::StereoMixer* mixer, uint32_t bus, AudioHost::Varispeed* varispeed,
                                      double groupVolume) {
    int state = mState.load(std::memory_order_acquire);
    bool applyRate = false;

    // Every bit is tested and cleared, whether or not it applies now.
    if (TestAndClear(kPlay) && state == kPlayRequested) {
        mLooping = mRequestedLooping.load(std::memory_order_relaxed);
        mAutoRelease.store(mRequestedAutoRelease.load(std::memory_order_relaxed), std::memory_order_relaxed);
        mPosition = 0;
        // Drops what the converter still holds from the previous playing.
        if (mConverter)
            mConverter->Reset();
        if (mVarispeedConnected)
            varispeed->SetInputCallback(&Render, this);
        else
            mixer->SetInputCallback(bus, &Render, this);
        state = kPlaying;
        // A rate set for an earlier playing is still wanted for this one.
        applyRate = !mVarispeedConnected && GetRate() != 1.0f;
    }
    if (TestAndClear(kStop) && state == kPlaying) {
        RemoveFromBus(mixer, bus, varispeed);
        // A stopped voice stays with its holder, even if it was started as a one-shot.
        mAutoRelease.store(false, std::memory_order_relaxed);
        state = kDormant;
    } else if (state == kFinished) {
        // FeedConverter only marks the end, as it runs inside the callback; the callback is taken
        // off the bus here.
        RemoveFromBus(mixer, bus, varispeed);
        state = kDormant;
    }
    if (TestAndClear(kRelease) && state != kDormant) {
        // A voice that is only play-requested has no callback on the bus yet, so there is nothing
        // to remove.
        if (state == kPlaying)
            RemoveFromBus(mixer, bus, varispeed);
        mAutoRelease.store(true, std::memory_order_relaxed);
        state = kDormant;
    }
    if (TestAndClear(kHalt) && state != kDormant) {
        if (state == kPlaying)
            RemoveFromBus(mixer, bus, varispeed);
        state = kDormant;
    }
    if (TestAndClear(kVolume) && state != kDormant) {
        const double gain = groupVolume * mBaseVolume.load(std::memory_order_relaxed) *
                            mVolume.load(std::memory_order_relaxed);
        // The mixer gets the cube root of the gain: three factors of 0.5 make 0.125, which is sent
        // as 0.5.
        mixer->SetVolume(bus, static_cast<float>(std::cbrt(gain)));
    }
    if (TestAndClear(kPan) && state != kDormant) {
        const int pan = mBasePan.load(std::memory_order_relaxed) + mPan.load(std::memory_order_relaxed);
        // Maps -10000 to 10000 onto 0 to 1: centre gives 0.5 and -5000 gives 0.25. The sum of the
        // two pans is not clamped here.
        mixer->SetPan(bus, (static_cast<float>(pan) + 10000.0f) / 20000.0f);
    }
    if ((TestAndClear(kRate) || applyRate) && state != kDormant) {
        // The varispeed is put in only once a rate is needed, and then stays until the voice
        // leaves the bus.
        if (!mVarispeedConnected) {
            varispeed->Reset();
            mixer->ConnectInput(bus, varispeed);
            mVarispeedConnected = true;
            // Play changes the state before it raises kPlay, so a pass in between finds a voice
            // not yet started. The varispeed then gets no input until the play is handled.
            if (state == kPlaying)
                varispeed->SetInputCallback(&Render, this);
            else
                varispeed->SetInputCallback(nullptr, nullptr);
        }
        varispeed->SetPlaybackRate(GetRate());
    }
    mState.store(state, std::memory_order_release);
}

// Fills the output through the converter and blanks whatever it could not supply. Without a
// converter the voice is silent.
int CoreAudioSoundInstance::Render(void* ref, uint32_t* flags, uint32_t, uint32_t frames,
                                   AudioHost::SampleBufferList* buffers) {
    auto* voice = static_cast<CoreAudioSoundInstance*>(ref);
    uint32_t produced = frames;
    int result = 0;
    if (voice->mConverter)
        result = voice->mConverter->Fill(&FeedConverter, voice, &produced, buffers);
    else
        produced = 0;
    const uint32_t packetBytes = voice->mOutputFormat.mBytesPerPacket;
    for (AudioHost::SampleBuffer& buffer : *buffers) {
        // With 300 of 512 frames produced and 4-byte packets, bytes 1200 to 2047 are zeroed, or
        // fewer if the buffer is smaller.
        const uint64_t from = static_cast<uint64_t>(produced) * packetBytes;
        const uint64_t to = std::min<uint64_t>(static_cast<uint64_t>(frames) * packetBytes, buffer.mDataByteSize);
        if (buffer.mData && to > from)
            std::memset(static_cast<uint8_t*>(buffer.mData) + from, 0, to - from);
    }
    if (produced == 0)
        *flags |= AudioHost::kRenderFlagOutputIsSilence;
    return result;
}

// Hands the converter pointers into the slot's samples instead of copying, so these must stay
// alive while the voice plays.
int CoreAudioSoundInstance::FeedConverter(AudioHost::FormatConverter*, uint32_t* packets,
                                          AudioHost::SampleBufferList* buffers, void* ref) {
    auto* voice = static_cast<CoreAudioSoundInstance*>(ref);
    // After the last packets there is nothing more to give, so the output stays silent until
    // Maintain removes the voice.
    if (voice->mState.load(std::memory_order_acquire) != kPlaying) {
        *packets = 0;
        return 0;
    }
    const AudioHost::SampleBufferList& source = voice->mSource->GetList();
    const uint32_t packetBytes = voice->mSourceFormat.mBytesPerPacket;
    const uint32_t total = source.empty() ? 0 : source[0].mDataByteSize / packetBytes;
    // At position 900 of 1000, a request for 256 gives 100. The inner min keeps the unsigned
    // subtraction from wrapping.
    const uint32_t count = std::min(*packets, total - std::min(voice->mPosition, total));
    const size_t buffersGiven = std::min(source.size(), buffers->size());
    for (size_t i = 0; i < buffersGiven; ++i) {
        (*buffers)[i].mNumberChannels = source[i].mNumberChannels;
        (*buffers)[i].mData = static_cast<uint8_t*>(source[i].mData) + static_cast<size_t>(voice->mPosition) * packetBytes;
        (*buffers)[i].mDataByteSize = count * packetBytes;
    }
    voice->mPosition += count;
    // A loop is not joined within one call: the call that reaches the end gives a short count and
    // the next starts at 0. A one-shot is marked finished together with its last packets, and an
    // empty source at its first call.
    if (voice->mPosition >= total) {
        if (voice->mLooping)
            voice->mPosition = 0;
        else
            voice->mState.store(kFinished, std::memory_order_release);
    }
    *packets = count;
    return 0;
}

} // namespace Gliv
