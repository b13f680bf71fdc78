/*
 * Lets effects code run against values a test sets directly, without a game being played. Tests
 * write the board's public fields, and the effects read them through the interface's getters, so a
 * change takes effect at the next call. The loader enters the data folder, ties application,
 * sounds and resource manager together, reads the manifest, then loads and binds the named
 * resources. Success gathers in one flag, which a test must check before it uses a resource.
 */
#pragma once

// A board laid out by hand for the effects that ask their board about gems,
// multipliers and alphas, and the game application with the built data
// folder's loading-thread group loaded and bound (popup font, particle
// effects).

#include "audio/SoundManager.h"
#include "framework/AppTestSupport.h"
#include "game/app/OrvoApp.h"
#include "game/effects/IEffectsBoard.h"
#include "game/resources/CustomResourceManager.h"
#include "game/resources/ResourceTable.h"

#include <initializer_list>
#include <map>
#include <memory>
#include <string>

namespace Gliv::Testing {

class HandBoard : public IEffectsBoard {
public:
    // What the board tells about one piece, stored in mGems under the piece's id.
    struct Gem {
        float mScreenX = 0;
        float mScreenY = 0;
        float mAlpha = 1;
        int mColor = 0;
        float mOverlay = 0;
    };

    float GetEffectsPauseFade() override { return mPauseFade; }
    // An unknown id returns false and leaves the three outputs as the caller had them.
    bool GetEffectsPiece(int pieceId, float& screenX, float& screenY, float& alpha) override
    {
        auto found = mGems.find(pieceId);
        if (found == mGems.end())
            return false;
        screenX = found->second.mScreenX;
        screenY = found->second.mScreenY;
        alpha = found->second.mAlpha;
        return true;
    }
    // Follows the same field as GetEffectsGameOverSlide, so setting it to 1 also reports the slide
    // as done.
    bool IsGameOverSlideDone() override { return mGameOverSlide >= 1; }
    float GetHudSlideOffset() override { return mHudSlide; }
    EffectsManager* GetPostEffectsManager() override { return mPostFX; }
    bool IsLevelTransitionRunning() override { return false; }
    bool IsBoardExiting() override { return false; }
    void GetEffectsDistortionQuads(std::vector<EffectsDistortionQuad>&) override {}
    int GetEffectsScoreMultiplier() override { return mScoreMultiplier; }
    float GetEffectsPointMultiplier() override { return mPointMultiplier; }
    float GetEffectsPieceAlpha() override { return mPieceAlpha; }
    float GetEffectsBoardAlpha() override { return mBoardAlpha; }
    float GetEffectsGameOverSlide() override { return mGameOverSlide; }
    bool GetEffectsPieceLook(int pieceId, int& color, float& overlayAmount) override
    {
        auto found = mGems.find(pieceId);
        if (found == mGems.end())
            return false;
        color = found->second.mColor;
        overlayAmount = found->second.mOverlay;
        return true;
    }

    std::map<int, Gem> mGems;
    float mPauseFade = 0;
    float mHudSlide = 0;
    EffectsManager* mPostFX = nullptr;
    int mScoreMultiplier = 1;
    float mPointMultiplier = 1;
    float mPieceAlpha = 1;
    float mBoardAlpha = 1;
    float mGameOverSlide = 0;
};

// The built data with only the named resources loaded and bound (loading the
// whole start-up group would cost every test a second). Construct before
// anything that uses the application or the resources.
class LoadedGameData {
public:
    explicit LoadedGameData(std::initializer_list<const char*> names)
    {
        // Must come before ReadManifest, whose path is relative to the data folder.
        mFolders.EnterFolder(GAME_DATA_DIR);
        mApp.mArtRes = 1200;
        mApp.mSoundManager = &mSounds;
        mResources = std::make_unique<CustomResourceManager>(&mApp);
        mResources->mSourceArtRes = 1200;
        mResources->mArtRes = 1200;
        mLoaded = mResources->ReadManifest("properties/resources.xml");
        // The first failure stops the loading: once the flag is false, LoadOne is not called
        // again.
        for (const char* name : names)
            mLoaded = mLoaded && LoadOne(name);
    }

    ~LoadedGameData()
    {
        // The resource manager was built on the application, so it goes first. The sounds are a
        // member here, and the application lets go of them before it is destroyed.
        mResources.reset();
        mApp.mSoundManager = nullptr;
    }

    std::string Error() { return mResources->GetErrorText(); }

    // Looks the name up under each type in turn. The first match decides the result, and both
    // loading and binding must succeed; a name found under no type gives false.
    bool LoadOne(const std::string& name)
    {
        for (const ResType type : {ResType_Image, ResType_Sound, ResType_Font, ResType_QuilAnim, ResType_PIEffect,
                                   ResType_RenderEffect}) {
            if (BaseRes* res = mResources->FindResource(type, name))
                return mResources->DoLoadResource(res, nullptr) &&
                       BindResourceById(mResources.get(), GetResourceIdByName(name));
        }
        return false;
    }

    // Members are destroyed in reverse order, so the folders and sounds outlive the application
    // that uses them.
    ScopedHostFolders mFolders;
    SoundManager mSounds;
    OrvoApp mApp;
    std::unique_ptr<CustomResourceManager> mResources;
    bool mLoaded = false;
};

} // namespace Gliv::Testing
