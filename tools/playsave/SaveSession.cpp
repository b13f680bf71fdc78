#include "tools/playsave/PlaySave.h"

#include "game/app/OrvoApp.h"
#include "game/profile/Profile.h"
#include "platform/macos/MacosxFileDriver.h"

#include <cstdlib>

namespace Gliv::PlaySave {

SaveSession::SaveSession(const std::string& saveFolder) {
    // The file driver finds the save folder through the environment, as the
    // game's does.
    setenv("XDG_DATA_HOME", saveFolder.c_str(), 1);
    mApp = std::make_unique<OrvoApp>();
    if (auto* fileDriver = dynamic_cast<MacosxFileDriver*>(mApp->mFileDriver))
        fileDriver->SetPrefsKey(mApp->mPrefsKey);
    mApp->mFileDriver->InitSaveDataFolder();
    mApp->mProfile = new Profile();
    if (!mApp->mProfile->StartUp())
        mApp->mProfile->CreateUser(L"Player", true);
}

// The application deletes the profile, which writes the player and the list.
SaveSession::~SaveSession() = default;

Profile& SaveSession::Player() {
    return *mApp->mProfile;
}

} // namespace Gliv::PlaySave
