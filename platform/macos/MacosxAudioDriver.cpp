#include "platform/macos/MacosxAudioDriver.h"

#include "audio/BassMusicInterface.h"
#include "audio/CoreAudioSoundManager.h"

namespace Gliv {

MacosxAudioDriver::MacosxAudioDriver(DriverApp* app) : mApp(app) {}

bool MacosxAudioDriver::InitAudioDriver() {
    return true;
}

// Without an audio device the manager hands out no voices and the
// application runs silent.
SoundManager* MacosxAudioDriver::CreateSoundManager() {
    auto* manager = new CoreAudioSoundManager();
    manager->EnableOutput(true);
    return manager;
}

// The player mixes into the sound manager's output device; without one it
// plays silently.
MusicInterface* MacosxAudioDriver::CreateMusicInterface() {
    return new BassMusicInterface(mMusicWindow);
}

} // namespace Gliv
