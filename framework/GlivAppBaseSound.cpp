// The application's sound effects, music and volumes. Muting never changes the
// stored volumes, only what is passed on, so unmuting restores the loudness.

#include "framework/GlivAppBase.h"

#include "audio/MusicInterface.h"
#include "audio/SoundInstance.h"
#include "audio/SoundManager.h"
#include "platform/macos/IAudioDriver.h"

namespace Gliv {

MusicInterface* GlivAppBase::CreateMusicInterface() {
    if (!mNoMusic && mAudioDriver)
        return mAudioDriver->CreateMusicInterface();
    return new MusicInterface();
}

void GlivAppBase::PlaySample(int id) {
    if (!mSoundManager)
        return;
    if (SoundInstance* instance = mSoundManager->GetSoundInstance(static_cast<unsigned int>(id)))
        instance->Play(false, true);
}

void GlivAppBase::PlaySample(int id, int pan) {
    if (!mSoundManager)
        return;
    if (SoundInstance* instance = mSoundManager->GetSoundInstance(static_cast<unsigned int>(id))) {
        instance->SetPan(pan);
        instance->Play(false, true);
    }
}

// Before the driver's Init there is no sound manager and no output to ask.
double GlivAppBase::GetMasterVolume() {
    return mSoundManager ? mSoundManager->GetMasterVolume() : 0.0;
}

double GlivAppBase::GetMusicVolume() {
    return mMusicVolume;
}

double GlivAppBase::GetSfxVolume() {
    return mSfxVolume;
}

bool GlivAppBase::IsMuted() {
    return mMuteDepth > 0;
}

void GlivAppBase::SetMasterVolume(double volume) {
    mSfxVolume = volume;
    if (mSoundManager)
        mSoundManager->SetMasterVolume(volume);
}

void GlivAppBase::SetMusicVolume(double volume) {
    mMusicVolume = volume;
    if (mMusicInterface)
        mMusicInterface->SetVolume(mMuteDepth > 0 ? 0.0 : volume);
}

void GlivAppBase::SetSfxVolume(double volume) {
    mSfxVolume = volume;
    if (mSoundManager)
        mSoundManager->SetVolume(mMuteDepth > 0 ? 0.0 : volume);
}

// Mute and Unmute go through the virtual setters, so a subclass that overrides
// a setter controls muting too.
void GlivAppBase::Mute(bool autoMute) {
    ++mMuteDepth;
    if (autoMute)
        ++mInactiveMutes;
    SetMusicVolume(mMusicVolume);
    SetSfxVolume(mSfxVolume);
}

void GlivAppBase::Unmute(bool autoMute) {
    if (mMuteDepth > 0) {
        --mMuteDepth;
        if (autoMute)
            --mInactiveMutes;
    }
    SetMusicVolume(mMusicVolume);
    SetSfxVolume(mSfxVolume);
}

} // namespace Gliv
