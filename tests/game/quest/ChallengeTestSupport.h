#pragma once

// The balance, filler and class-only quest boards run headless: a sound
// manager that hands out instances which remember what was done with them,
// the built data folder's sounds and effects of these boards loaded and
// bound, and a board started as the quest factory starts one.

#include "audio/SoundManager.h"
#include "framework/AppTestSupport.h"
#include "game/app/OrvoApp.h"
#include "game/board/Board.h"
#include "game/profile/Profile.h"
#include "game/quest/QuestBoard.h"
#include "game/resources/CustomResourceManager.h"
#include "game/resources/ResourceTable.h"
#include "support/RecordingSoundInstance.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Gliv::Testing {

// Numbers every loaded sound and hands out recording instances of any.
class RecordingSounds : public SoundManager {
public:
    // Every load takes a number of its own.
    int GetFreeSoundId() override { return mNextId++; }
    bool LoadSound(unsigned, const std::string&) override { return true; }
    int LoadSound(const std::string&) override { return mNextId++; }
    void ReleaseSound(unsigned) override {}
    SoundInstance* GetSoundInstance(unsigned id) override {
        mRequests.push_back(static_cast<int>(id));
        if (!mHandOut)
            return nullptr;
        mInstances.push_back(std::make_unique<RecordingSoundInstance>(id));
        return mInstances.back().get();
    }
    // The instances of a resource's sound, oldest first.
    std::vector<RecordingSoundInstance*> Of(int resourceId) {
        std::vector<RecordingSoundInstance*> found;
        for (const auto& instance : mInstances)
            if (static_cast<int>(instance->mId) == GetSoundById(resourceId))
                found.push_back(instance.get());
        return found;
    }
    int Requests(int resourceId) const {
        int count = 0;
        for (int id : mRequests)
            count += id == GetSoundById(resourceId) ? 1 : 0;
        return count;
    }

    int mNextId = 100;
    // Without a device the manager hands out nothing.
    bool mHandOut = true;
    std::vector<int> mRequests;
    std::vector<std::unique_ptr<RecordingSoundInstance>> mInstances;
};

class ChallengeBoardTest : public testing::Test {
protected:
    static constexpr int kQuestId = 3;

    ChallengeBoardTest() {
        mFolders.EnterFolder(GAME_DATA_DIR);
        mApp.mArtRes = 1200;
        mApp.mSoundManager = &mSounds;
        mApp.mProfile = new Profile();
        // The quest's help was seen: play starts at the first settle.
        mApp.mProfile->SetTutorialFlag(kQuestId, true);
        mResources = std::make_unique<CustomResourceManager>(&mApp);
        mResources->mSourceArtRes = 1200;
        mResources->mArtRes = 1200;
        mLoaded = mResources->ReadManifest("properties/resources.xml");
        for (const char* name :
             {"SOUND_PULLEYS", "SOUND_COLD_WIND", "SOUND_FLAMELOOP", "SOUND_EARTHQUAKE", "SOUND_BOMB_EXPLODE",
              "SOUND_BOMB_APPEARS", "PIEFFECT_BLOWING_SNOW", "PIEFFECT_BOARD_FLAME_EMBERS", "PIEFFECT_WEIGHT_FIRE",
              "PIEFFECT_WEIGHT_ICE", "PIEFFECT_FIRE_TRAIL", "PIEFFECT_ICE_TRAIL", "PIEFFECT_SPEEDBOARD_FLAME"})
            mLoaded = mLoaded && LoadOne(name);
    }
    ~ChallengeBoardTest() override {
        mResources.reset();
        mApp.mSoundManager = nullptr;
    }

    void SetUp() override {
        ASSERT_TRUE(mLoaded) << mResources->GetErrorText();
        ASSERT_GE(GetSoundById(SOUND_FLAMELOOP), 0);
    }

    bool LoadOne(const std::string& name) {
        for (const ResType type : {ResType_Sound, ResType_PIEffect})
            if (BaseRes* res = mResources->FindResource(type, name))
                return mResources->DoLoadResource(res, nullptr) &&
                       BindResourceById(mResources.get(), GetResourceIdByName(name));
        return false;
    }

    // Every cell emptied, its gem freed.
    static void Clear(Board& board) {
        for (auto& row : board.mBoard)
            for (Piece*& piece : row) {
                delete piece;
                piece = nullptr;
            }
    }

    // A new gem made in the cell in place of the one there: the board makes
    // gems only into empty cells and owns what its cells hold.
    static Piece* NewPieceAt(Board& board, int row, int col) {
        delete board.mBoard[row][col];
        board.mBoard[row][col] = nullptr;
        return board.CreatePiece(row, col);
    }

    // Reset and a new game with the parameters, as the quest factory starts
    // a board; with settle, the first fill comes to rest and play begins.
    void Start(Board& board, const std::map<std::string, std::wstring>& params, bool settle = true) {
        if (auto* quest = dynamic_cast<QuestBoard*>(&board))
            quest->mQuestId = kQuestId;
        board.mParams = params;
        board.mTutorialFlags = 1 << FLAG_HINTS_OFF;
        board.Reset();
        board.NewGame();
        for (int tick = 0; settle && tick < 3000 && (!board.IsBoardStill() || board.mGoTicks > 0); ++tick)
            board.DoUpdate();
    }

    ScopedHostFolders mFolders;
    RecordingSounds mSounds;
    OrvoApp mApp;
    std::unique_ptr<CustomResourceManager> mResources;
    bool mLoaded = false;
};

} // namespace Gliv::Testing
