#pragma once

// The music player, songs by integer id. This base does nothing: an
// application without music keeps it.

#include <cstdint>
#include <string>

namespace Gliv {

class MusicInterface {
public:
    MusicInterface() = default;
    virtual ~MusicInterface() = default;
    MusicInterface(const MusicInterface&) = delete;
    MusicInterface& operator=(const MusicInterface&) = delete;

    virtual bool LoadMusic(int id, const std::string& path);
    virtual void PlayMusic(int id, int offset, bool noLoop, int64_t position);
    virtual void StopMusic(int id);
    virtual void PauseMusic(int id);
    virtual void ResumeMusic(int id);
    virtual void StopAllMusic();
    virtual void UnloadMusic(int id);
    virtual void UnloadAllMusic();
    virtual void PauseAllMusic();
    virtual void ResumeAllMusic();
    virtual void FadeIn(int id, int offset, double speed, bool noLoop);
    virtual void FadeOut(int id, bool stop, double speed);
    virtual void FadeOutAll(bool stop, double speed);
    virtual void SetSongVolume(int id, double volume);
    virtual void SetSongMaxVolume(int id, double volume);
    virtual bool IsPlaying(int id);
    // The volume of all music.
    virtual void SetVolume(double volume);
    virtual void SetMusicAmplify(int id, double amplify);
    // Per-update work: fades.
    virtual void Update();
};

} // namespace Gliv
