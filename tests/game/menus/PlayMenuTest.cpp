// The mode picker: hover texts and unlock rules, the key mode's glow, the
// locked-mode notice, the launch zoom into a started game and its return,
// the back button, mouse gating while orbs resize, the new player's hint and
// the crest of a player with every quest done.

#include "StubBoard.h"

#include "animation/QuilAnim.h"
#include "framework/Dialog.h"
#include "game/app/CrystalBall.h"
#include "game/app/DialogIds.h"
#include "game/app/OrvoApp.h"
#include "game/app/OrvoButton.h"
#include "game/board/Board.h"
#include "game/dialogs/DialogTestSupport.h"
#include "game/effects/Background.h"
#include "game/menus/MainMenu.h"
#include "game/menus/PlayMenu.h"
#include "game/menus/QuestMenu.h"
#include "game/modes/ClassicBoard.h"
#include "game/profile/Profile.h"
#include "foundation/IFileDriver.h"
#include "graphics/DeviceImage.h"
#include "graphics/Graphics.h"
#include "graphics/IGraphicsApp.h"
#include "graphics/MemoryImage.h"
#include "graphics/SharedRenderTarget.h"
#include "widgets/WidgetManager.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace Gliv {
namespace {

using Testing::StubBoard;

// Whether the shared render target that holds the picture is locked; a
// picture of no target of the pool is held by its own reference.
bool HeldInPool(const Image* picture) {
    const SharedRenderTarget::Pool* pool = gGraphicsApp != nullptr ? gGraphicsApp->GetRenderTargetPool() : nullptr;
    if (pool == nullptr)
        return true;
    for (const SharedRenderTarget::Pool::Entry& entry : pool->mEntries)
        if (entry.mImage == picture)
            return entry.mOwner != nullptr;
    return true;
}

class PlayMenuTest : public testing::Test, public Testing::GameDataApp {
protected:
    PlayMenuTest() {
        if (IFileDriver* driver = GetFileDriver())
            driver->InitSaveDataFolder();
        mApp.mWidgetManager->mVirtualArea = TRect<int>(0, 0, 1920, 1200);
        mApp.mWidth = 1920;
        mApp.mHeight = 1200;
        mApp.mProfile = new Profile();
        mApp.mProfile->mUserName = L"Ada";
        mApp.mProfile->mStats[kStatSecondsPlayed] = 3600;
        mOwnResources = mApp.mResourceManager;
        mApp.mResourceManager = mResources.get();
        mOwner = std::make_unique<MainMenu>();
        mOwner->mReady = true;
        mPicker = new PlayMenu(mOwner.get());
        mPicker->Resize(0, 0, 1920, 1200);
        mApp.mWidgetManager->AddWidget(mPicker);
    }
    ~PlayMenuTest() override {
        mApp.mWidgetManager->RemoveWidget(mPicker);
        delete mPicker;
        if (mApp.mBoard) {
            Widget* board = mApp.mBoard->GetWidget();
            if (board->mParent)
                board->mParent->RemoveWidget(board);
            delete board;
            mApp.mBoard = nullptr;
        }
        // The title screen hands its backgrounds to the deferred deletion,
        // and they hold resources of this test's manager.
        mOwner.reset();
        mApp.ProcessSafeDeleteWidgets();
        mApp.mResourceManager = mOwnResources;
    }
    void SetUp() override { ASSERT_TRUE(mLoaded) << mResources->GetErrorText(); }

    void Step(int updates = 1) {
        for (int i = 0; i < updates; ++i)
            mApp.UpdateFrames();
    }
    void ShowPicker() {
        mPicker->mShow.SetConstant(1);
        Step();
    }

    ResourceManager* mOwnResources = nullptr;
    std::unique_ptr<MainMenu> mOwner;
    PlayMenu* mPicker = nullptr;
};

TEST_F(PlayMenuTest, HoverTextsFollowTheUnlockFlags) {
    struct Case {
        int mode;
        const wchar_t* text;
        int lockKey;
    };
    const Case locked[] = {
        {PlayMenu::kClassic, L"Play the original untimed game", -1},
        {PlayMenu::kZen, L"Relax body and mind in this endless game", -1},
        {PlayMenu::kLightning, L"Collect Time Gems to charge up bonus rounds", -1},
        {PlayMenu::kQuest, L"Solve 40 different puzzling minigames", -1},
        {PlayMenu::kPoker, L"Reach level 5 of ^ff93c0^Classic Mode^oldclr^ to unlock", PlayMenu::kClassic},
        {PlayMenu::kButterflies, L"Reach level 5 of ^ff93c0^Zen Mode^oldclr^ to unlock", PlayMenu::kZen},
        {PlayMenu::kIceStorm, L"Score 100,000 points in ^ff93c0^Lightning Mode^oldclr^ to unlock",
         PlayMenu::kLightning},
        {PlayMenu::kDiamondMine, L"Reveal the first Relic in ^ff93c0^Quest Mode^oldclr^ to unlock",
         PlayMenu::kQuest},
    };
    const Case unlocked[] = {
        {PlayMenu::kPoker, L"Match gems and make your best hand", -1},
        {PlayMenu::kButterflies, L"Collect colorful jeweled butterflies", -1},
        {PlayMenu::kIceStorm, L"Hold back the rising ice columns", -1},
        {PlayMenu::kDiamondMine, L"Dig deep to unearth buried treasure", -1},
    };
    for (const Case& c : locked) {
        SCOPED_TRACE(c.mode);
        int key = 99;
        EXPECT_EQ(PlayMenu::GetModeText(c.mode, &key), c.text);
        EXPECT_EQ(key, c.lockKey);
    }
    for (bool& flag : mApp.mProfile->mModeUnlocked)
        flag = true;
    for (const Case& c : unlocked) {
        SCOPED_TRACE(c.mode);
        int key = 99;
        EXPECT_EQ(PlayMenu::GetModeText(c.mode, &key), c.text);
        EXPECT_EQ(key, c.lockKey);
    }
}

TEST_F(PlayMenuTest, HoveringALockedModeShowsItsRuleAndLightsItsKey) {
    // Nothing changes while the picker is hidden.
    mPicker->ButtonMouseEnter(PlayMenu::kIceStorm);
    EXPECT_TRUE(mPicker->mBlurb.empty());
    // The orb's chime plays all the same.
    EXPECT_EQ(mSounds.mRequests.size(), 1u);

    ShowPicker();
    mPicker->ButtonMouseEnter(PlayMenu::kIceStorm);
    EXPECT_EQ(mPicker->mBlurb, L"Score 100,000 points in ^ff93c0^Lightning Mode^oldclr^ to unlock");
    EXPECT_TRUE(mPicker->mBlurbIsLock);
    Step(25);
    EXPECT_EQ(mPicker->mBlurbAlpha.GetOutValue(), 1.0);
    for (int i = 0; i < PlayMenu::kMainModeCount; ++i)
        EXPECT_EQ(mPicker->mHighlights[i].GetOutValue(), i == PlayMenu::kLightning ? 1.0 : 0.0) << i;

    // An unlocked mode's text is no unlock rule, and moving off fades the glow
    // over 25 updates.
    mPicker->ButtonMouseEnter(PlayMenu::kClassic);
    EXPECT_EQ(mPicker->mBlurb, L"Play the original untimed game");
    EXPECT_FALSE(mPicker->mBlurbIsLock);
    mPicker->ButtonMouseLeave(PlayMenu::kClassic);
    Step(24);
    EXPECT_GT(mPicker->mHighlights[PlayMenu::kLightning].GetOutValue(), 0.0);
    Step(1);
    EXPECT_EQ(mPicker->mHighlights[PlayMenu::kLightning].GetOutValue(), 0.0);
}

TEST_F(PlayMenuTest, ALockedClickExplainsAndStartsNothing) {
    mApp.mFactories.mCreateChallengeBoard[ChallengeBoard::Inferno] = [](int, bool) { return new StubBoard("Quest"); };
    mApp.LoadQuestConfigs();
    ShowPicker();
    mPicker->mCurrentMode = PlayMenu::kZen;
    mSounds.mRequests.clear();

    mPicker->ButtonDepress(PlayMenu::kIceStorm);
    Dialog* notice = mApp.GetDialog(kDialogMessageBox);
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->mHeader, L"Locked");
    EXPECT_EQ(notice->mLines, L"You must unlock this mode before playing.");
    // The bad-move sample and nothing else.
    EXPECT_EQ(mSounds.mRequests.size(), 1u);
    EXPECT_EQ(mApp.mBoard, nullptr);
    EXPECT_EQ(mPicker->mCurrentMode, 0);
    EXPECT_EQ(mPicker->mPendingLaunch, -1);
    EXPECT_FALSE(mPicker->mLaunchZoom.IsRunning());
    mApp.KillDialog(kDialogMessageBox);

    // Unlocked, the same orb starts Ice Storm and zooms in.
    mApp.mProfile->mModeUnlocked[2] = true;
    mPicker->ButtonDepress(PlayMenu::kIceStorm);
    EXPECT_NE(mApp.mBoard, nullptr);
    EXPECT_EQ(mPicker->mCurrentMode, PlayMenu::kIceStorm);
    EXPECT_TRUE(mPicker->mLaunchZoom.IsRunning());
}

TEST_F(PlayMenuTest, LaunchZoomsTheBoardsBackgroundInAndTheReturnTakesLonger) {
    mApp.mFactories.mCreateClassicBoard = [] { return new ClassicBoard(); };
    ShowPicker();
    mPicker->ButtonDepress(PlayMenu::kClassic);
    auto* board = dynamic_cast<Board*>(mApp.mBoard);
    ASSERT_NE(board, nullptr);
    ASSERT_NE(board->mBackground, nullptr);
    CrystalBall* orb = mPicker->mOrbs[PlayMenu::kClassic];
    // The orb shows the game's background while the game's own is hidden.
    EXPECT_NE(orb->mBackground.GetImage(), nullptr);
    EXPECT_FALSE(board->mBackground->mVisible);
    EXPECT_EQ(mPicker->mPendingLaunch, -1);

    Step(99);
    EXPECT_LT(mPicker->mLaunchZoom.GetOutValue(), 1.0);
    EXPECT_LT(orb->mExpand.GetOutValue(), 1.0);
    EXPECT_TRUE(mPicker->mVisible);
    Step(1);
    EXPECT_EQ(mPicker->mLaunchZoom.GetOutValue(), 1.0);
    EXPECT_EQ(orb->mExpand.GetOutValue(), 1.0);
    EXPECT_EQ(orb->mSize.GetOutValue(), 1.0);
    // Covered: the picker steps aside and the game's background returns.
    Step(1);
    EXPECT_FALSE(mPicker->mVisible);
    EXPECT_TRUE(board->mBackground->mVisible);

    mPicker->StartReturnTransition();
    Step(149);
    EXPECT_GT(mPicker->mLaunchZoom.GetOutValue(), 0.0);
    EXPECT_TRUE(mPicker->mVisible);
    Step(1);
    EXPECT_EQ(mPicker->mLaunchZoom.GetOutValue(), 0.0);
    EXPECT_EQ(orb->mExpand.GetOutValue(), 0.0);
    EXPECT_NEAR(orb->mSize.GetOutValue(), 0.2, 1e-6);
}

// The QUEST orb zooms into the quest map showing the map's scene, through the
// player's clicks; the title and the picker stand aside under the map; going
// back, the orb shrinks showing the map's picture handed to it.
TEST_F(PlayMenuTest, TheQuestOrbZoomsIntoTheMapAndBackWithItsPicture) {
    mApp.mFactories.mCreateQuestMenu = [] { return new QuestMenu(); };
    mApp.mMainMenu = mOwner.get();
    mOwner->mPlayMenu = mPicker;
    ShowPicker();
    mPicker->ButtonDepress(PlayMenu::kQuest);
    auto* map = dynamic_cast<QuestMenu*>(mApp.mQuestMenu);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(mApp.mBoard, nullptr);
    CrystalBall* orb = mPicker->mOrbs[PlayMenu::kQuest];
    EXPECT_EQ(mPicker->mCurrentMode, PlayMenu::kQuest);
    EXPECT_EQ(mPicker->mPendingLaunch, -1);
    if (map->mBackground != nullptr) {
        EXPECT_FALSE(map->mBackground->mVisible) << "the orb shows the map's scene meanwhile";
        EXPECT_NE(orb->mBackground.GetImage(), nullptr);
    }
    // A slice of the scene where the map opens, 480 units wide.
    EXPECT_EQ(orb->mBackgroundSrcWidth, 480);
    EXPECT_EQ(orb->mBackgroundSrcX, static_cast<int>(map->mScroll * 205.5));

    double last = mPicker->mLaunchZoom.GetOutValue();
    for (int update = 1; update <= 100; ++update) {
        if (update % 25 == 0) {
            mApp.mWidgetManager->MouseDown(960, 600, 1);
            mApp.mWidgetManager->MouseUp(960, 600, 1);
        }
        Step();
        ASSERT_GE(mPicker->mLaunchZoom.GetOutValue(), last) << "update " << update;
        last = mPicker->mLaunchZoom.GetOutValue();
    }
    EXPECT_EQ(mPicker->mLaunchZoom.GetOutValue(), 1.0);
    Step(2);
    // The launch zoom at 1 is what the title reads as covered.
    EXPECT_FALSE(mPicker->mVisible) << "the picker stands aside under the map";
    if (map->mBackground != nullptr) {
        EXPECT_TRUE(map->mBackground->mVisible);
    }

    map->ButtonDepress(QuestMenu::kBackId);
    ASSERT_EQ(mApp.mQuestMenu, nullptr);
    Image* picture = orb->mBackground.GetImage();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->GetWidth(), 1920) << "the map's picture, the whole screen";
    EXPECT_EQ(orb->mBackgroundSrcWidth, 0);
    mApp.ProcessSafeDeleteWidgets();
    last = mPicker->mLaunchZoom.GetOutValue();
    for (int update = 1; update <= 150; ++update) {
        Step();
        ASSERT_LE(mPicker->mLaunchZoom.GetOutValue(), last) << "update " << update;
        last = mPicker->mLaunchZoom.GetOutValue();
        if (update < 150) {
            ASSERT_TRUE(mPicker->mVisible) << "update " << update;
            ASSERT_EQ(orb->mBackground.GetImage(), picture) << "update " << update;
            // Given back, the target would be lent to the next screen that
            // draws into one, and the orb would show that screen.
            ASSERT_TRUE(HeldInPool(picture)) << "update " << update << ": the map's picture in a target given back";
        }
    }
    EXPECT_EQ(mPicker->mLaunchZoom.GetOutValue(), 0.0);
    mApp.mMainMenu = nullptr;
    mOwner->mPlayMenu = nullptr;
}

TEST_F(PlayMenuTest, OrbsIgnoreTheMouseWhileAnyOrbResizes) {
    mApp.mFactories.mCreateClassicBoard = [] { return new StubBoard("Quest"); };
    ShowPicker();
    for (CrystalBall* orb : mPicker->mOrbs)
        EXPECT_TRUE(orb->mAcceptsMouse);
    mPicker->ButtonDepress(PlayMenu::kClassic);
    Step();
    for (CrystalBall* orb : mPicker->mOrbs)
        EXPECT_FALSE(orb->mAcceptsMouse);
    EXPECT_FALSE(mPicker->mBackButton->mAcceptsMouse);
    EXPECT_FALSE(mPicker->mQuitButton->mAcceptsMouse);
    mPicker->StartReturnTransition();
    Step(151);
    for (CrystalBall* orb : mPicker->mOrbs)
        EXPECT_TRUE(orb->mAcceptsMouse);
    EXPECT_TRUE(mPicker->mBackButton->mAcceptsMouse);
}

TEST_F(PlayMenuTest, BackHidesThePickerAndThePlayOrbShrinksBackOverAHundredAndFiftyUpdates) {
    // Ignored while hidden.
    mPicker->ButtonDepress(PlayMenu::kBackId);
    EXPECT_TRUE(mSounds.mRequests.empty());
    EXPECT_FALSE(mPicker->mShow.IsRunning());

    ShowPicker();
    mSounds.mRequests.clear();
    mPicker->ButtonDepress(PlayMenu::kBackId);
    // The press and the way back to the title screen.
    EXPECT_EQ(mSounds.mRequests.size(), 2u);
    // The picker is gone before the PLAY orb has shrunk back into place.
    Step(100);
    EXPECT_TRUE(mPicker->IsHidden());
    EXPECT_FALSE(mPicker->mVisible);
    Step(49);
    EXPECT_TRUE(mOwner->mPlayOrb->mSize.IsRunning());
    Step(1);
    EXPECT_FALSE(mOwner->mPlayOrb->mSize.IsRunning());
    EXPECT_NEAR(mOwner->mPlayOrb->mSize.GetOutValue(), 0.17, 1e-6);
}

TEST_F(PlayMenuTest, OnlyAPlayerWhoNeverPlayedSeesTheClassicHint) {
    ShowPicker();
    Step(100);
    EXPECT_EQ(mPicker->mNewPlayerHint.GetOutValue(), 0.0);

    // The hint starts on the next update and takes 100 more to fade in.
    mApp.mProfile->mStats[kStatSecondsPlayed] = 0;
    Step(100);
    EXPECT_LT(mPicker->mNewPlayerHint.GetOutValue(), 1.0);
    Step(1);
    EXPECT_EQ(mPicker->mNewPlayerHint.GetOutValue(), 1.0);

    // Hovering an orb brings its text and sends the hint away.
    mPicker->ButtonMouseEnter(PlayMenu::kZen);
    Step(21);
    EXPECT_EQ(mPicker->mNewPlayerHint.GetOutValue(), 0.0);
    EXPECT_GT(mPicker->mBlurbAlpha.GetOutValue(), 0.0);
}

TEST_F(PlayMenuTest, CrestCrownsTheQuestOrbOnlyWithEveryQuestDone) {
    ASSERT_TRUE(mResources->LoadResources("LoadingThread") && BindLoadingThreadResources(mResources.get()))
        << mResources->GetErrorText();
    ShowPicker();
    Step(2);
    auto litPixels = [&] {
        MemoryImage image(&mApp);
        image.Create(1920, 1200);
        {
            Graphics g(&image);
            mPicker->DrawOverlay(&g);
        }
        const std::uint32_t* bits = image.GetBits();
        int lit = 0;
        for (int i = 0; i < 1920 * 1200; ++i)
            lit += (bits[i] & 0xFFFFFFu) != 0 ? 1 : 0;
        return lit;
    };
    for (auto& relic : mApp.mProfile->mQuestDone)
        for (unsigned char& done : relic)
            done = 1;
    mApp.mProfile->mQuestDone[4][7] = 0;
    EXPECT_EQ(litPixels(), 0);
    mApp.mProfile->mQuestDone[4][7] = 1;
    EXPECT_GT(litPixels(), 1000);
}

} // namespace
} // namespace Gliv
