/*
 * Stands in for sound output that does not exist: setters and releases do nothing, and queries
 * give the answers a caller can carry on with.
 */
#include "audio/SoundManager.h"

namespace Gliv {

bool SoundManager::Initialized() {
    return false;
}

// A negative int passed as the id wraps to a huge unsigned value, so the one comparison refuses it
// too; 4095 passes and 4096 does not.
bool SoundManager::LoadSound(unsigned int id, const std::string&) {
    return id < static_cast<unsigned int>(kMaxSounds);
}

int SoundManager::LoadSound(const std::string&) {
    return -1;
}

void SoundManager::ReleaseSound(unsigned int) {}

void SoundManager::SetVolume(double) {}

void SoundManager::SetVolume(int, double) {}

bool SoundManager::SetBaseVolume(unsigned int id, double) {
    return id < static_cast<unsigned int>(kMaxSounds);
}

bool SoundManager::SetBasePan(unsigned int id, int) {
    return id < static_cast<unsigned int>(kMaxSounds);
}

SoundInstance* SoundManager::GetSoundInstance(unsigned int) {
    return nullptr;
}

void SoundManager::ReleaseSounds() {}

void SoundManager::ReleaseChannels() {}

double SoundManager::GetMasterVolume() {
    return 0.0;
}

void SoundManager::SetMasterVolume(double) {}

void SoundManager::StopAllSounds() {}

// Nothing is ever loaded here, so 0 is the lowest free id.
int SoundManager::GetFreeSoundId() {
    return 0;
}

int SoundManager::GetNumSounds() {
    return 0;
}

void SoundManager::Update() {}

} // namespace Gliv
