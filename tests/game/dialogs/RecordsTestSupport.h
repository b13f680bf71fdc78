#pragma once

// The game application with the built data's start-up and loading-thread
// groups bound at an art height (the records art, fonts and rank sounds live
// in the second), a fresh profile, empty high-score tables, three rank
// titles, and a sound manager that writes down the sounds asked for.

#include "game/dialogs/DialogTestSupport.h"
#include "game/profile/HighScoreMgr.h"
#include "game/profile/Profile.h"

#include <string>

namespace Gliv::Testing {

// Gives every loaded sound an id of its own, so requests tell sounds apart.
class DistinctSounds : public RequestLoggingSounds {
public:
    int GetFreeSoundId() override { return mNextId++; }
    int mNextId = 1;
};

class RecordsDataApp {
public:
    explicit RecordsDataApp(int artRes)
    {
        mFolders.EnterFolder(GAME_DATA_DIR);
        mApp.mArtRes = artRes;
        mApp.mSoundManager = &mSounds;
        mApp.mProfile = new Profile();
        mApp.mHighScoreMgr = new HighScoreMgr();
        mApp.mRankNames = {L"Pebble", L"Shard", L"Crystal"};
        mResources = std::make_unique<CustomResourceManager>(&mApp);
        mResources->mSourceArtRes = 1200;
        mResources->mArtRes = artRes;
        mLoaded = mResources->ReadManifest("properties/resources.xml") && mResources->LoadResources("Init") &&
                  BindInitResources(mResources.get()) && mResources->LoadResources("LoadingThread") &&
                  BindLoadingThreadResources(mResources.get());
    }
    ~RecordsDataApp() { mApp.mSoundManager = nullptr; }

    int SoundRequests(int resourceId) const { return mSounds.RequestsFor(resourceId); }

    ScopedHostFolders mFolders;
    DistinctSounds mSounds;
    OrvoApp mApp;
    std::unique_ptr<CustomResourceManager> mResources;
    bool mLoaded = false;
};

// How often a text occurs in another.
inline int CountOf(const std::string& text, const std::string& part)
{
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

} // namespace Gliv::Testing
