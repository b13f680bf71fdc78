/*
 * Gives each operation of the player a body that ignores its arguments and keeps no state, so a
 * derived player need override only what it supports.
 */
#include "audio/MusicInterface.h"

namespace Gliv {

bool MusicInterface::LoadMusic(int, const std::string&) {
    return false;
}

void MusicInterface::PlayMusic(int, int, bool, int64_t) {}
void MusicInterface::StopMusic(int) {}
void MusicInterface::PauseMusic(int) {}
void MusicInterface::ResumeMusic(int) {}
void MusicInterface::StopAllMusic() {}
void MusicInterface::UnloadMusic(int) {}
void MusicInterface::UnloadAllMusic() {}
void MusicInterface::PauseAllMusic() {}
void MusicInterface::ResumeAllMusic() {}
void MusicInterface::FadeIn(int, int, double, bool) {}
void MusicInterface::FadeOut(int, bool, double) {}
void MusicInterface::FadeOutAll(bool, double) {}
void MusicInterface::SetSongVolume(int, double) {}
void MusicInterface::SetSongMaxVolume(int, double) {}

// Nothing is ever started here, so code that waits for a song to end goes on at once.
bool MusicInterface::IsPlaying(int) {
    return false;
}

void MusicInterface::SetVolume(double) {}
void MusicInterface::SetMusicAmplify(int, double) {}
void MusicInterface::Update() {}

} // namespace Gliv
