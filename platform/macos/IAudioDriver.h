#pragma once

// The platform's audio: it makes the application's sound manager and music
// interface.

namespace Gliv {

class MusicInterface;
class SoundManager;

class IAudioDriver {
public:
    virtual ~IAudioDriver() = default;

    virtual bool InitAudioDriver() = 0;
    // The caller owns what the two factories return.
    virtual SoundManager* CreateSoundManager() = 0;
    virtual MusicInterface* CreateMusicInterface() = 0;
};

} // namespace Gliv
