#pragma once

// The game application with the built data folder's start-up group loaded
// and bound (dialog frames, tooltip art, fonts), and a sound manager that
// writes down the sounds asked for.

#include "audio/SoundManager.h"
#include "framework/AppTestSupport.h"
#include "game/app/OrvoApp.h"
#include "game/resources/CustomResourceManager.h"
#include "game/resources/ResourceTable.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace Gliv::Testing {

class RequestLoggingSounds : public SoundManager {
public:
    SoundInstance* GetSoundInstance(unsigned id) override
    {
        mRequests.push_back(static_cast<int>(id));
        return nullptr;
    }
    // How often the sound of a resource id was asked for.
    int RequestsFor(int resourceId) const
    {
        int count = 0;
        for (int id : mRequests)
            count += id == GetSoundById(resourceId) ? 1 : 0;
        return count;
    }
    std::vector<int> mRequests;
};

// Construct before the widgets that use the application.
class GameDataApp {
public:
    GameDataApp()
    {
        mFolders.EnterFolder(GAME_DATA_DIR);
        mApp.mArtRes = 1200;
        mApp.mSoundManager = &mSounds;
        mResources = std::make_unique<CustomResourceManager>(&mApp);
        mResources->mSourceArtRes = 1200;
        mResources->mArtRes = 1200;
        mLoaded = mResources->ReadManifest("properties/resources.xml") && mResources->LoadResources("Init") &&
                  BindInitResources(mResources.get());
    }
    ~GameDataApp() { mApp.mSoundManager = nullptr; }

    // How often the sound of a resource id was asked for.
    int SoundRequests(int resourceId) const { return mSounds.RequestsFor(resourceId); }

    ScopedHostFolders mFolders;
    RequestLoggingSounds mSounds;
    OrvoApp mApp;
    std::unique_ptr<CustomResourceManager> mResources;
    bool mLoaded = false;
};

class GameDataTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(mData.mLoaded) << mData.mResources->GetErrorText(); }
    int SoundRequests(int resourceId) const { return mData.SoundRequests(resourceId); }

    GameDataApp mData;
    OrvoApp& mApp = mData.mApp;
    RequestLoggingSounds& mSounds = mData.mSounds;
};

} // namespace Gliv::Testing
