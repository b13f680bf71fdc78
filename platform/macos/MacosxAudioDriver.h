#pragma once

// The audio driver of this platform: the factory of the sound manager and the
// music interface.

#include "platform/macos/IAudioDriver.h"

namespace Gliv {

class DriverApp;

class MacosxAudioDriver : public IAudioDriver {
public:
    explicit MacosxAudioDriver(DriverApp* app);

    // True even without an audio device: failures surface in the sound manager.
    bool InitAudioDriver() override;
    SoundManager* CreateSoundManager() override;
    MusicInterface* CreateMusicInterface() override;

    // Not owned.
    DriverApp* mApp;
    // Passed on to the music player's output set-up; nothing assigns it.
    void* mMusicWindow = nullptr;
};

} // namespace Gliv
