#include "platform/macos/MacosxAudioDriver.h"

#include "audio/CoreAudioSoundManager.h"
#include "audio/MusicInterface.h"

namespace Gliv {

MacosxAudioDriver::MacosxAudioDriver(GlivAppBase* app) : mApp(app) {}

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

// Until a music player exists, the application plays no music.
MusicInterface* MacosxAudioDriver::CreateMusicInterface() {
    return new MusicInterface();
}

} // namespace Gliv
