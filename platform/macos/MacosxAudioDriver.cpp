#include "platform/macos/MacosxAudioDriver.h"

#include "audio/MusicInterface.h"
#include "audio/SoundManager.h"

namespace Gliv {

MacosxAudioDriver::MacosxAudioDriver(GlivAppBase* app) : mApp(app) {}

bool MacosxAudioDriver::InitAudioDriver() {
    return true;
}

// Until a mixer and a music player exist, the application runs silent.
SoundManager* MacosxAudioDriver::CreateSoundManager() {
    return new SoundManager();
}

MusicInterface* MacosxAudioDriver::CreateMusicInterface() {
    return new MusicInterface();
}

} // namespace Gliv
