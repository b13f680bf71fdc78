#pragma once

// The game application on the built data folder for the title screen's
// tests: the start-up group bound, loading progress and 3D acceleration set
// by the test, a save folder of its own and a player list.

#include "audio/SoundManager.h"
#include "framework/AppTestSupport.h"
#include "game/app/OrvoApp.h"
#include "game/dialogs/NewUserDialog.h"
#include "game/profile/Profile.h"
#include "game/resources/CustomResourceManager.h"
#include "game/resources/ResourceTable.h"
#include "widgets/WidgetManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace Gliv::Testing {

// Gives every sound an id of its own, loads nothing, and writes down the
// sounds asked for.
class RecordingSounds : public SoundManager {
public:
    int GetFreeSoundId() override { return mNextId++; }
    bool LoadSound(unsigned, const std::string&) override { return true; }
    int LoadSound(const std::string&) override { return mNextId++; }
    SoundInstance* GetSoundInstance(unsigned id) override {
        mRequests.push_back(static_cast<int>(id));
        return nullptr;
    }
    std::vector<int> mRequests;
    int mNextId = 1;
};

class TitleTestApp : public OrvoApp {
public:
    double GetLoadingThreadProgress() override { return mProgress; }
    bool Is3DAccelerated() override { return m3D; }
    std::string GetSaveDataFolder() override { return mSaveFolder; }

    double mProgress = 0.0;
    bool m3D = true;
    std::string mSaveFolder;
};

class TitleTestData {
public:
    TitleTestData() {
        mFolders.EnterFolder(GAME_DATA_DIR);
        std::filesystem::create_directories(mSave);
        mApp.mSaveFolder = mSave.string() + "/";
        mApp.mArtRes = 1200;
        mApp.mWidth = 1600;
        mApp.mHeight = 1200;
        mApp.mSoundManager = &mSounds;
        mResources = std::make_unique<CustomResourceManager>(&mApp);
        mResources->mSourceArtRes = 1200;
        mResources->mArtRes = 1200;
        mLoaded = mResources->ReadManifest("properties/resources.xml") && mResources->LoadResources("Init") &&
                  BindInitResources(mResources.get());
        mApp.mFactories.mCreateWelcomeDialog = [this] {
            ++mWelcomeDialogs;
            return new WelcomeDialog();
        };
        mApp.mProfile = new Profile();
    }
    ~TitleTestData() { mApp.mSoundManager = nullptr; }
    TitleTestData(const TitleTestData&) = delete;
    TitleTestData& operator=(const TitleTestData&) = delete;

    // How often the sound of a resource id was asked for.
    int SoundRequests(int resourceId) const {
        int count = 0;
        for (int id : mSounds.mRequests)
            count += id == GetSoundById(resourceId) ? 1 : 0;
        return count;
    }

    ScopedHostFolders mFolders;
    std::filesystem::path mSave = mFolders.Data() / "save";
    RecordingSounds mSounds;
    TitleTestApp mApp;
    std::unique_ptr<CustomResourceManager> mResources;
    bool mLoaded = false;
    int mWelcomeDialogs = 0;
};

} // namespace Gliv::Testing
