/*
 * Places voices on mixer channels and takes them off again while a render thread may be using
 * them. GetSoundInstance puts a new voice into a free channel, and RenderNotify then lets each
 * voice that is not dormant apply its pending changes after a render cycle. A channel's lock is
 * held while its voice is maintained, replaced or deleted, and mSlotMutex covers the slot table
 * separately. Teardown runs through EndChannelVoices, which must take a sound's voices off their
 * channels before its sample buffers are freed.
 */
#include "audio/CoreAudioSoundManager.h"

#include "audio/CoreAudioSoundInstance.h"
#include "audio/SoundLoader.h"
#include "audio/SoundSlot.h"
#include "audio/host/OutputUnit.h"
#include "audio/host/StereoMixer.h"
#include "audio/host/Varispeed.h"
#include "foundation/StrFormat.h"

#include <unistd.h>

namespace Gliv {

CoreAudioSoundManager::CoreAudioSoundManager() : CoreAudioSoundManager(&AudioHost::OutputUnit::OpenDefault) {}

CoreAudioSoundManager::CoreAudioSoundManager(OutputFactory openOutput)
    : mOpenOutput(std::move(openOutput)), mSlots(new SoundSlot[kMaxSounds]) {
    // Before C++20 a default-constructed atomic holds no defined value, so each group needs this
    // store before it is read.
    for (auto& volume : mGroupVolumes)
        volume.store(1.0, std::memory_order_relaxed);
}

// Stopping the output empties the channels first, so ReleaseSounds finds no voice left to wait for
// when it frees the buffers.
CoreAudioSoundManager::~CoreAudioSoundManager() {
    StopOutput();
    ReleaseSounds();
}

void CoreAudioSoundManager::EnableOutput(bool enable) {
    if (enable && !mOutputEnabled) {
        StartOutput();
        // This records the request, not its success: if no unit could be opened, Initialized still
        // answers false.
        mOutputEnabled = true;
    } else if (!enable && mOutputEnabled) {
        mOutputEnabled = false;
        StopOutput();
    }
}

void CoreAudioSoundManager::StartOutput() {
    if (mOutputUnit || !mOpenOutput)
        return;
    mOutputUnit = mOpenOutput();
    if (!mOutputUnit)
        return;
    // The hook, mixer, input and all the rate stages are set up before Start, because RenderNotify
    // uses them as soon as cycles begin.
    mOutputUnit->SetPostRenderHook(&RenderNotify, this);
    mMixerUnit = std::make_unique<AudioHost::StereoMixer>(kChannelCount, mOutputUnit->GetSampleRate());
    mOutputUnit->SetInput(mMixerUnit.get());
    mMixerFormat = mMixerUnit->GetInputFormat();
    for (int channel = 0; channel < kChannelCount; ++channel) {
        mChannels[channel] = nullptr;
        mVarispeedUnit[channel] = std::make_unique<AudioHost::Varispeed>(mMixerFormat);
    }
    mOutputUnit->Start();
}

void CoreAudioSoundManager::StopOutput() {
    if (!mOutputUnit)
        return;
    // With the unit stopped first, ReleaseChannels need not wait for the render thread. The mixer
    // and rate stages must outlive that call, which clears their callbacks, and the output unit
    // goes before the mixer it was given as a raw pointer.
    mOutputUnit->Stop();
    ReleaseChannels();
    mOutputUnit.reset();
    mMixerUnit.reset();
    for (auto& unit : mVarispeedUnit)
        unit.reset();
}

void CoreAudioSoundManager::RenderNotify(void* ref) {
    auto* manager = static_cast<CoreAudioSoundManager*>(ref);
    for (int channel = 0; channel < kChannelCount; ++channel) {
        ChannelLock& lock = manager->mChannelLocks[channel];
        // The render thread must not block, so a channel locked by another thread is passed over;
        // its voice's change bits stay set for a later cycle.
        if (!lock.TryLock())
            continue;
        CoreAudioSoundInstance* voice = manager->mChannels[channel];
        if (voice && !voice->IsDormant()) {
            voice->Maintain(manager->mMixerUnit.get(), static_cast<uint32_t>(channel),
                            manager->mVarispeedUnit[channel].get(), manager->GetGroupVolume(voice->GetVolumeGroup()));
        }
        lock.Unlock();
    }
}

double CoreAudioSoundManager::GetGroupVolume(int group) const {
    // A group the manager does not know follows the general effects volume.
    const int index = group >= 0 && group < kGroupCount ? group : 0;
    return mGroupVolumes[index].load(std::memory_order_relaxed);
}

bool CoreAudioSoundManager::Initialized() {
    return mOutputUnit != nullptr;
}

bool CoreAudioSoundManager::LoadSound(unsigned int id, const std::string& name) {
    if (id >= static_cast<unsigned int>(kMaxSounds))
        return false;
    // The old sound goes before the new one is loaded, so a failed load leaves the id empty.
    ReleaseSound(id);
    if (!mOutputUnit)
        return true;
    // Loading fills a local slot without the mutex, which is then held only for the moves.
    SoundSlot loaded;
    if (!LoadSoundFromSources(&loaded, name))
        return false;
    std::lock_guard<std::mutex> hold(mSlotMutex);
    SoundSlot& slot = mSlots[id];
    // Only the name, format and buffers are replaced; a base volume or pan already set for this id
    // survives the load.
    slot.mFileName = std::move(loaded.mFileName);
    slot.mSourceFormat = loaded.mSourceFormat;
    slot.mBuffers = std::move(loaded.mBuffers);
    return true;
}

int CoreAudioSoundManager::LoadSound(const std::string& name) {
    int freeId = -1;
    {
        std::lock_guard<std::mutex> hold(mSlotMutex);
        for (int id = 0; id < kMaxSounds; ++id) {
            if (mSlots[id].mBuffers && mSlots[id].mFileName == name)
                return id;
        }
        // Free ids are taken from the top here and from the bottom in GetFreeSoundId, which keeps
        // the two apart: with an empty table this picks 4095 and the other 0.
        for (int id = kMaxSounds - 1; id >= 0 && freeId < 0; --id) {
            if (!mSlots[id].mBuffers)
                freeId = id;
        }
    }
    // The mutex must be free again by now, since the other LoadSound locks it and std::mutex is
    // not recursive.
    if (freeId < 0 || !LoadSound(static_cast<unsigned int>(freeId), name))
        return -1;
    return freeId;
}

void CoreAudioSoundManager::ReleaseSound(unsigned int id) {
    if (id >= static_cast<unsigned int>(kMaxSounds))
        return;
    const SampleBuffers* buffers;
    {
        std::lock_guard<std::mutex> hold(mSlotMutex);
        buffers = mSlots[id].mBuffers.get();
    }
    if (!buffers)
        return;
    // Voices read these buffers through a raw pointer, so they end before the reset below. The
    // mutex is not held meanwhile, because this call can wait for several render cycles.
    EndChannelVoices(buffers);
    std::lock_guard<std::mutex> hold(mSlotMutex);
    mSlots[id].mBuffers.reset();
    mSlots[id].mFileName.clear();
}

void CoreAudioSoundManager::ReleaseSounds() {
    for (unsigned int id = 0; id < static_cast<unsigned int>(kMaxSounds); ++id)
        ReleaseSound(id);
}

// Sweeps the channels until nothing is pending. Say one voice is dormant and one playing while the
// output runs: the first sweep frees the dormant one and halts the other, and after a 1 ms sleep a
// later sweep frees that one once the render thread has made it dormant.
void CoreAudioSoundManager::EndChannelVoices(const SampleBuffers* only) {
    for (;;) {
        const bool running = mOutputUnit && mOutputUnit->IsRunning();
        int pending = 0;
        for (int channel = 0; channel < kChannelCount; ++channel) {
            CoreAudioSoundInstance* voice = mChannels[channel];
            if (!voice || (only && voice->GetSource() != only))
                continue;
            ChannelLock& lock = mChannelLocks[channel];
            // A lock held elsewhere counts as pending, so the channel is tried again on the next
            // sweep.
            if (!lock.TryLock()) {
                ++pending;
                continue;
            }
            if (running && !voice->IsDormant()) {
                voice->Halt();
                ++pending;
            } else {
                // With no render cycles to detach the voice, its callbacks are cleared by hand
                // before it can be deleted.
                if (!running && mMixerUnit) {
                    mMixerUnit->SetInputCallback(static_cast<uint32_t>(channel), nullptr, nullptr);
                    mVarispeedUnit[channel]->SetInputCallback(nullptr, nullptr);
                }
                // A held voice is only detached, as its holder still has the pointer and deletes
                // it through Release.
                if (voice->IsOwnerless())
                    delete voice;
                else
                    voice->Zombify();
                // Cleared before the unlock, so RenderNotify cannot pick up a voice that is gone.
                mChannels[channel] = nullptr;
            }
            lock.Unlock();
        }
        if (pending == 0)
            return;
        usleep(1000);
    }
}

void CoreAudioSoundManager::ReleaseChannels() {
    EndChannelVoices(nullptr);
}

void CoreAudioSoundManager::SetVolume(double volume) {
    // Group 0 is the general effects volume, which GetGroupVolume also uses for unknown groups.
    SetVolume(0, volume);
}

void CoreAudioSoundManager::SetVolume(int group, double volume) {
    if (group < 0 || group >= kGroupCount)
        return;
    mGroupVolumes[group].store(volume, std::memory_order_relaxed);
    // Voices of every group are marked; each one simply gets its own group's volume again in
    // RenderNotify.
    for (CoreAudioSoundInstance* voice : mChannels) {
        if (voice)
            voice->MarkVolumeChanged();
    }
}

bool CoreAudioSoundManager::SetBaseVolume(unsigned int id, double volume) {
    if (id >= static_cast<unsigned int>(kMaxSounds))
        return false;
    std::lock_guard<std::mutex> hold(mSlotMutex);
    // Changes the slot only, loaded or not; voices already made from it are not touched here.
    mSlots[id].mBaseVolume = volume;
    return true;
}

bool CoreAudioSoundManager::SetBasePan(unsigned int id, int pan) {
    if (id >= static_cast<unsigned int>(kMaxSounds))
        return false;
    std::lock_guard<std::mutex> hold(mSlotMutex);
    mSlots[id].mBasePan = pan;
    return true;
}

int CoreAudioSoundManager::FindFreeChannel() {
    for (int channel = 0; channel < kChannelCount; ++channel) {
        ChannelLock& lock = mChannelLocks[channel];
        if (!lock.TryLock())
            continue;
        CoreAudioSoundInstance* voice = mChannels[channel];
        // Both successful returns keep the lock, and the caller must unlock it.
        if (!voice)
            return channel;
        // Finished voices that were given up are deleted here, when their channel is next wanted.
        if (voice->IsReclaimable()) {
            delete voice;
            mChannels[channel] = nullptr;
            return channel;
        }
        lock.Unlock();
    }
    return -1;
}

SoundInstance* CoreAudioSoundManager::GetSoundInstance(unsigned int id) {
    if (id >= static_cast<unsigned int>(kMaxSounds) || !mOutputUnit)
        return nullptr;
    const int channel = FindFreeChannel();
    if (channel < 0) {
        DebugTraceF("Unable to find free channel for sfx %d\n", static_cast<int>(id));
        return nullptr;
    }
    CoreAudioSoundInstance* voice = nullptr;
    {
        std::lock_guard<std::mutex> hold(mSlotMutex);
        const SoundSlot& slot = mSlots[id];
        // For an id with no buffers the voice stays null, so the channel is stored as empty and
        // unlocked like any other.
        if (slot.mBuffers)
            voice = new CoreAudioSoundInstance(slot, mMixerUnit->GetInputFormat(), &mChannelLocks[channel]);
    }
    mChannels[channel] = voice;
    mChannelLocks[channel].Unlock();
    return voice;
}

double CoreAudioSoundManager::GetMasterVolume() {
    return mOutputUnit ? mOutputUnit->GetVolume() : 0.0;
}

void CoreAudioSoundManager::SetMasterVolume(double volume) {
    // Without output the value is dropped, not kept for a later start.
    if (mOutputUnit)
        mOutputUnit->SetVolume(static_cast<float>(volume));
}

void CoreAudioSoundManager::StopAllSounds() {
    for (CoreAudioSoundInstance* voice : mChannels) {
        if (!voice)
            continue;
        // Read before Stop, which unlike Halt does not promise to leave auto-release alone. Voices
        // played that way are then released here on their holder's behalf.
        const bool autoRelease = voice->WasLastPlayedWithAutoRelease();
        voice->Stop();
        if (autoRelease)
            voice->Release();
    }
}

// The id is not reserved: a second call before anything is loaded into it returns the same one.
int CoreAudioSoundManager::GetFreeSoundId() {
    std::lock_guard<std::mutex> hold(mSlotMutex);
    for (int id = 0; id < kMaxSounds; ++id) {
        if (!mSlots[id].mBuffers)
            return id;
    }
    return -1;
}

int CoreAudioSoundManager::GetNumSounds() {
    std::lock_guard<std::mutex> hold(mSlotMutex);
    int count = 0;
    for (int id = 0; id < kMaxSounds; ++id)
        count += mSlots[id].mBuffers ? 1 : 0;
    return count;
}

} // namespace Gliv
