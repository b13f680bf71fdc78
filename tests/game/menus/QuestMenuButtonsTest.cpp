// The quest map's buttons on a headless map over the built data: their
// sounds, moving between relics (and not past the ends), a press while busy
// kept for later, starting a quest (the board, its zoom centre, the hidden
// map), replaying a done quest, a quest the file does not have, and going
// back to the mode picker with a picture of the map.

#include "audio/SoundInstance.h"
#include "audio/SoundManager.h"
#include "foundation/IFileDriver.h"
#include "game/app/CrystalBall.h"
#include "game/app/OrvoApp.h"
#include "game/app/QuestDataParser.h"
#include "game/board/Announcement.h"
#include "game/dialogs/DialogTestSupport.h"
#include "game/effects/Background.h"
#include "game/menus/MainMenu.h"
#include "game/menus/PlayMenu.h"
#include "game/menus/QuestMenu.h"
#include "game/menus/QuestMenuBtn.h"
#include "game/profile/Profile.h"
#include "game/quest/QuestBoard.h"
#include "game/resources/CustomResourceManager.h"
#include "game/resources/ResourceTable.h"
#include "game/QuestMapTeardown.h"
#include "graphics/DeviceImage.h"
#include "graphics/Image.h"
#include "graphics/MemoryImage.h"
#include "graphics/SharedRenderTarget.h"
#include "widgets/WidgetManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Gliv {
namespace {

// A sound as it was played: its id, volume and pitch.
struct Played {
    int mId = 0;
    double mVolume = 0.0;
    double mPitch = 0.0;
};

class PlayingSound : public SoundInstance {
public:
    PlayingSound(unsigned id, std::vector<Played>* log) : mLog(log) { mPlayed.mId = static_cast<int>(id); }
    void Release() override { mReleased = true; }
    void SetBaseVolume(double) override {}
    void SetBasePan(int) override {}
    void SetBaseRate(double) override {}
    void AdjustPitch(double semitones) override { mPlayed.mPitch = semitones; }
    void SetVolume(double volume) override { mPlayed.mVolume = volume; }
    void SetVolumeGroup(int) override {}
    void SetPan(int) override {}
    bool Play(bool, bool) override {
        mLog->push_back(mPlayed);
        return true;
    }
    void Stop() override {}
    bool IsPlaying() override { return false; }
    bool IsReleased() override { return mReleased; }
    double GetVolume() override { return mPlayed.mVolume; }

private:
    std::vector<Played>* mLog;
    Played mPlayed;
    bool mReleased = false;
};

class PlayingSounds : public SoundManager {
public:
    // Every sound the resources load takes a number of its own.
    int GetFreeSoundId() override { return mNextId++; }
    bool LoadSound(unsigned, const std::string&) override { return true; }
    int LoadSound(const std::string&) override { return mNextId++; }
    SoundInstance* GetSoundInstance(unsigned id) override {
        mInstances.push_back(std::make_unique<PlayingSound>(id, &mPlayed));
        return mInstances.back().get();
    }
    // How often the sound of a resource id played.
    int Count(int resourceId) const {
        return static_cast<int>(std::count_if(mPlayed.begin(), mPlayed.end(), [&](const Played& played) {
            return played.mId == GetSoundById(resourceId);
        }));
    }
    std::vector<Played> mPlayed;
    std::vector<std::unique_ptr<PlayingSound>> mInstances;
    int mNextId = 1;
};

// A quest board that neither deals nor loads: the map only starts it.
class QuietQuestBoard : public QuestBoard {
public:
    void Reset() override {}
    void NewGame() override {}
    bool SavedGameExists() override { return false; }
};

QuestDataParser* Quests(int count) {
    auto* parser = new QuestDataParser();
    for (int i = 0; i < count; ++i) {
        QuestData quest;
        quest.mTitle = L"Quest " + std::to_wstring(i);
        quest.mParams["Title"] = quest.mTitle;
        quest.mParams["Challenge"] = L"POKER";
        quest.mParams["Description"] = L"Quest number " + std::to_wstring(i);
        parser->mQuestData.push_back(quest);
    }
    return parser;
}

class QuestMapButtons : public testing::Test, public Testing::GameDataApp {
protected:
    QuestMapButtons() {
        if (IFileDriver* driver = GetFileDriver())
            driver->InitSaveDataFolder();
        mApp.mWidgetManager->mVirtualArea = TRect<int>(160, 0, 1600, 1200);
        mApp.mWidth = 1600;
        mApp.mHeight = 1200;
        // Loaded again with sounds that have numbers of their own.
        mApp.mSoundManager = &mPlaying;
        mResources = std::make_unique<CustomResourceManager>(&mApp);
        mResources->mSourceArtRes = 1200;
        mResources->mArtRes = 1200;
        mLoaded = mResources->ReadManifest("properties/resources.xml") && mResources->LoadResources("Init") &&
                  BindInitResources(mResources.get());
        mApp.mProfile = new Profile();
        mApp.mProfile->mUserName = L"Ada";
        mOwnResources = mApp.mResourceManager;
        mApp.mResourceManager = mResources.get();
        mApp.mQuestParser = Quests(QuestMenu::kQuestCount);
        mApp.mFactories.mCreateChallengeBoard[ChallengeBoard::Poker] = [](int questId, bool secret) {
            return NewQuestBoard<QuietQuestBoard>(questId, secret);
        };
        mApp.mFactories.mCreateQuestMenu = [] { return new QuestMenu(); };
    }
    ~QuestMapButtons() override {
        DiscardBoard();
        Testing::DiscardQuestMap(mApp);
        if (mMainMenu) {
            mApp.mMainMenu = nullptr;
            if (mMainMenu->mParent != nullptr)
                mMainMenu->mParent->RemoveWidget(mMainMenu.get());
            mMainMenu.reset();
            mApp.ProcessSafeDeleteWidgets();
        }
        delete mApp.mQuestParser;
        mApp.mQuestParser = nullptr;
        mApp.mResourceManager = mOwnResources;
        mApp.mSoundManager = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(mLoaded) << mResources->GetErrorText(); }

    void DiscardBoard() {
        if (mApp.mBoard == nullptr)
            return;
        Widget* board = mApp.mBoard->GetWidget();
        if (board->mParent != nullptr)
            board->mParent->RemoveWidget(board);
        delete board;
        mApp.mBoard = nullptr;
    }

    // The map as the application opens it, on the profile as it stands.
    QuestMenu* OpenMap() {
        mApp.ShowQuestMenu(false);
        auto* map = dynamic_cast<QuestMenu*>(mApp.mQuestMenu);
        EXPECT_NE(map, nullptr);
        return map;
    }

    // The title screen with its mode picker, as the back button finds it.
    PlayMenu* OpenTitleScreen() {
        mMainMenu = std::make_unique<MainMenu>();
        mMainMenu->mReady = true;
        auto* picker = new PlayMenu(mMainMenu.get());
        mMainMenu->mPlayMenu = picker;
        mMainMenu->AddWidget(picker);
        mApp.mMainMenu = mMainMenu.get();
        return picker;
    }

    int Sounds(int resourceId) const { return mPlaying.Count(resourceId); }

    PlayingSounds mPlaying;
    ResourceManager* mOwnResources = nullptr;
    std::unique_ptr<MainMenu> mMainMenu;
};

TEST_F(QuestMapButtons, PressAndHoverSoundsByButton) {
    QuestMenu* map = OpenMap();
    ASSERT_NE(map, nullptr);
    struct Case {
        int id;
        int pressSound;
        double pressVolume;
        int hoverSound;
    };
    const Case cases[] = {
        {QuestMenu::kPrevId, SOUND_BUTTON_PRESS, 1.0, SOUND_BUTTON_MOUSEOVER},
        {QuestMenu::kNextId, SOUND_BUTTON_PRESS, 1.0, SOUND_BUTTON_MOUSEOVER},
        {QuestMenu::kBackId, -1, 0.0, SOUND_BUTTON_MOUSEOVER},
        {QuestMenu::kQuitId, -1, 0.0, SOUND_BUTTON_MOUSEOVER},
        {1005, SOUND_QUEST_MENU_BUTTON1, 0.7, SOUND_QUEST_MENU_BUTTON_MOUSEOVER1},
        {2000, SOUND_QUEST_MENU_BUTTON1, 0.7, SOUND_QUEST_MENU_BUTTON_MOUSEOVER1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        mPlaying.mPlayed.clear();
        map->ButtonPress(c.id);
        if (c.pressSound < 0) {
            EXPECT_TRUE(mPlaying.mPlayed.empty());
        } else {
            ASSERT_EQ(mPlaying.mPlayed.size(), 1u);
            EXPECT_EQ(Sounds(c.pressSound), 1);
            EXPECT_DOUBLE_EQ(mPlaying.mPlayed[0].mVolume, c.pressVolume);
        }
        mPlaying.mPlayed.clear();
        map->ButtonMouseEnter(c.id);
        ASSERT_EQ(mPlaying.mPlayed.size(), 1u);
        EXPECT_EQ(Sounds(c.hoverSound), 1);
        EXPECT_DOUBLE_EQ(mPlaying.mPlayed[0].mVolume, c.id >= 1000 ? 0.5 : 1.0);
    }
}

TEST_F(QuestMapButtons, PreviousAndNextStopAtTheEnds) {
    struct Case {
        int from;
        int id;
        bool busy;
        int to;
    };
    const Case cases[] = {
        {0, QuestMenu::kPrevId, false, 0}, {4, QuestMenu::kNextId, false, 4}, {2, QuestMenu::kPrevId, false, 1},
        {2, QuestMenu::kNextId, false, 3}, {3, QuestMenu::kNextId, true, 3},  {3, QuestMenu::kPrevId, true, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << c.from << " button " << c.id << (c.busy ? " busy" : ""));
        mApp.mProfile->mQuestRelic = c.from;
        mApp.mProfile->mNewRelicHint = true;
        QuestMenu* map = OpenMap();
        ASSERT_NE(map, nullptr);
        ASSERT_EQ(map->mCurrentRelic, c.from);
        if (c.busy)
            map->mAnnouncementTicks = 10;
        mPlaying.mPlayed.clear();
        map->ButtonDepress(c.id);
        EXPECT_EQ(map->mCurrentRelic, c.to);
        EXPECT_EQ(map->mScrollTarget, c.busy || c.to == c.from ? c.from : c.to);
        EXPECT_EQ(mApp.mProfile->mQuestRelic, c.to);
        // Moving, or trying to, answers the new-relic hint; a busy map hears nothing.
        EXPECT_EQ(map->mShowNextGlow, c.busy);
        EXPECT_EQ(mApp.mProfile->mNewRelicHint, c.busy);
        EXPECT_EQ(Sounds(SOUND_BUTTON_RELEASE), c.busy ? 0 : 1);
        EXPECT_EQ(mPlaying.mPlayed.size(), c.busy ? 0u : 1u);
        mApp.mWidgetManager->RemoveWidget(map);
        delete map;
        mApp.mQuestMenu = nullptr;
        mApp.ProcessSafeDeleteWidgets();
    }
}

TEST_F(QuestMapButtons, TheMapEasesOntoTheNextRelicAndComesToRestOnIt) {
    mApp.mProfile->mQuestRelic = 2;
    QuestMenu* map = OpenMap();
    ASSERT_NE(map, nullptr);
    map->ButtonDepress(QuestMenu::kNextId);
    ASSERT_EQ(map->mCurrentRelic, 3);
    // Eased a little further each update, never past the relic, and resting
    // exactly on it within four seconds; the last step lands from under a
    // pixel away.
    double last = map->mScroll;
    int updates = 0;
    for (; updates < 400 && map->mScroll != 3.0; ++updates) {
        map->Update();
        EXPECT_GT(map->mScroll, last) << "update " << updates;
        EXPECT_LE(map->mScroll, 3.0) << "update " << updates;
        if (map->mScroll == 3.0) {
            EXPECT_LT(3.0 - last, 2e-4) << "update " << updates;
        }
        last = map->mScroll;
    }
    EXPECT_EQ(map->mScroll, 3.0);
    EXPECT_GT(updates, 100);
    map->Update();
    EXPECT_EQ(map->mScroll, 3.0);
    EXPECT_EQ(map->mScrollTarget, 3.0);
}

TEST_F(QuestMapButtons, QuestStartsFromItsButtonAndZoomsFromItsCentre) {
    struct Case {
        int relic;
        int id;
    };
    // The open and the done button of a slot start the same quest, zooming
    // from the open button's place.
    const Case cases[] = {{0, 1000}, {2, 1005}, {4, 2007}, {1, 2003}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const int slot = c.id % 1000;
        mApp.mProfile->mQuestRelic = c.relic;
        mApp.mProfile->mNewRelicHint = true;
        if (c.id >= QuestMenu::kDoneButtonId)
            mApp.mProfile->mQuestDone[c.relic][slot] = 1;
        QuestMenu* map = OpenMap();
        ASSERT_NE(map, nullptr);
        map->mSocketsOnTop = true;
        // Where the update would lay the open button out.
        map->mQuestButtons[slot]->Resize(401 + slot, 303, 180, 121);
        map->mDoneButtons[slot]->Resize(900, 900, 50, 50);
        mPlaying.mPlayed.clear();
        map->ButtonDepress(c.id);

        auto* board = dynamic_cast<QuestBoard*>(mApp.mBoard);
        ASSERT_NE(board, nullptr);
        EXPECT_EQ(board->mQuestId, c.relic * 8 + slot);
        EXPECT_EQ(map->mCurrentQuest, slot);
        EXPECT_FALSE(map->mVisible);
        if (map->mBackground != nullptr) {
            EXPECT_FALSE(map->mBackground->mVisible);
        }
        EXPECT_FALSE(map->mSocketsOnTop);
        EXPECT_FALSE(map->mShowNextGlow);
        EXPECT_FALSE(mApp.mProfile->mNewRelicHint);
        // (x + w / 2 - 160 units, y + h / 2) at art 1200.
        EXPECT_EQ(board->mZoomCentreX, 401 + slot + 90 - 160);
        EXPECT_EQ(board->mZoomCentreY, 303 + 60);
        EXPECT_EQ(map->mAnnouncementTargetX, board->mZoomCentreX);
        EXPECT_EQ(map->mAnnouncementTargetY, board->mZoomCentreY);
        // The board grows from a tenth over 80 updates.
        EXPECT_NEAR(board->mExitZoomCurve.GetOutValue(), 0.1, 1e-6);
        EXPECT_EQ(board->mExitZoomCurve.GetLengthInUpdates(), 80);
        EXPECT_EQ(board->mExitFadeCurve.mDriver, &board->mExitZoomCurve);
        ASSERT_EQ(Sounds(SOUND_CLICKFLYIN), 1);
        EXPECT_DOUBLE_EQ(mPlaying.mPlayed.back().mPitch, 8.0);

        DiscardBoard();
        mApp.mWidgetManager->RemoveWidget(map);
        delete map;
        mApp.mQuestMenu = nullptr;
        mApp.ProcessSafeDeleteWidgets();
    }
}

// The board grows out of the button and shows itself as it grows, over the
// map's picture, whatever the player clicks meanwhile; once grown it stands
// at full size and lets the picture go.
TEST_F(QuestMapButtons, TheBoardGrowsOutOfItsButtonOverTheMapsPictureThroughClicks) {
    QuestMenu* map = OpenMap();
    ASSERT_NE(map, nullptr);
    map->mQuestButtons[3]->Resize(700, 500, 180, 121);
    map->ButtonDepress(1003);
    auto* board = dynamic_cast<QuestBoard*>(mApp.mBoard);
    ASSERT_NE(board, nullptr);
    ASSERT_TRUE(board->mEnteringFromMap);
    ASSERT_NE(board->mMapPicture, nullptr);
    // The map as the player saw it when pressing: the whole virtual screen.
    Image* picture = board->mMapPicture->GetImage();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->GetWidth(), 1600);
    EXPECT_EQ(picture->GetHeight(), 1200);
    EXPECT_NEAR(board->GetZoomScale(), 0.1 / QuestBoard::kFullScreenZoom, 1e-6);
    EXPECT_DOUBLE_EQ(board->GetZoomAlpha(), 0.0);

    double lastScale = board->GetZoomScale();
    double lastAlpha = board->GetZoomAlpha();
    int updates = 0;
    while (board->mEnteringFromMap && updates < 200) {
        if (updates % 20 == 10) {
            // Clicks on the growing board and on where the map was.
            mApp.mWidgetManager->MouseDown(900, 560, 1);
            mApp.mWidgetManager->MouseUp(900, 560, 1);
            mApp.mWidgetManager->MouseDown(10, 10, 1);
            mApp.mWidgetManager->MouseUp(10, 10, 1);
        }
        board->Update();
        ++updates;
        ASSERT_EQ(mApp.mBoard, board);
        EXPECT_GE(board->GetZoomScale(), lastScale) << "update " << updates;
        EXPECT_GE(board->GetZoomAlpha(), lastAlpha) << "update " << updates;
        if (board->mEnteringFromMap && board->mBackground != nullptr) {
            EXPECT_FALSE(board->mBackground->mVisible) << "update " << updates;
        }
        lastScale = board->GetZoomScale();
        lastAlpha = board->GetZoomAlpha();
    }
    // 80 updates, as the curve is long.
    EXPECT_EQ(updates, board->mExitZoomCurve.GetLengthInUpdates());
    EXPECT_DOUBLE_EQ(board->GetZoomScale(), 1.0);
    EXPECT_DOUBLE_EQ(board->GetZoomAlpha(), 1.0);
    EXPECT_EQ(board->mMapPicture, nullptr);
    EXPECT_FALSE(map->mVisible);
    if (board->mBackground != nullptr) {
        EXPECT_TRUE(board->mBackground->mVisible);
    }
}

TEST_F(QuestMapButtons, DoneQuestReplaysWithoutACountdown) {
    mApp.mProfile->mQuestRelic = 1;
    mApp.mProfile->mQuestDone[1][2] = 1;
    QuestMenu* map = OpenMap();
    ASSERT_NE(map, nullptr);

    for (const int id : {2002, 1003}) {
        SCOPED_TRACE(id);
        map->ButtonDepress(id);
        ASSERT_NE(mApp.mBoard, nullptr);
        EXPECT_EQ(map->mCurrentQuest, id % 1000);
        // The board comes back having won.
        map->SetVisible(true);
        map->SetAnnouncement(new Announcement(nullptr, L"QUEST\nCOMPLETED"), true);
        EXPECT_EQ(map->mAnnouncementTicks, id == 2002 ? 0 : QuestMenu::kAnnouncementUpdates);
        map->mAnnouncementTicks = 0;
        DiscardBoard();
    }
    EXPECT_EQ(mApp.mProfile->mQuestDone[1][2], 1);
}

TEST_F(QuestMapButtons, BusyOrMissingQuestStartsNothing) {
    mApp.mProfile->mQuestRelic = 2;
    QuestMenu* map = OpenMap();
    ASSERT_NE(map, nullptr);

    map->mAnnouncementTicks = 5;
    map->mTickCount = 77;
    map->ButtonDepress(1004);
    EXPECT_EQ(mApp.mBoard, nullptr);
    EXPECT_TRUE(map->mVisible);
    EXPECT_EQ(map->mPendingPress, 1004);
    EXPECT_EQ(map->mPendingPressTick, 77);

    // Only the first 17 quests are in the file: relic 2 has none.
    map->mAnnouncementTicks = 0;
    map->mPendingPress = -1;
    delete mApp.mQuestParser;
    mApp.mQuestParser = Quests(17);
    mPlaying.mPlayed.clear();
    for (const int id : {1001, 2007})
        map->ButtonDepress(id);
    EXPECT_EQ(mApp.mBoard, nullptr);
    EXPECT_TRUE(map->mVisible);
    EXPECT_EQ(Sounds(SOUND_CLICKFLYIN), 0);
    // Slot 0 is quest 16, which the file has.
    map->ButtonDepress(1000);
    ASSERT_NE(mApp.mBoard, nullptr);
    EXPECT_EQ(dynamic_cast<QuestBoard*>(mApp.mBoard)->mQuestId, 16);
}

TEST_F(QuestMapButtons, BackHandsThePickerAPictureAndLeavesAfterTheUpdate) {
    PlayMenu* picker = OpenTitleScreen();
    CrystalBall* orb = picker->mOrbs[PlayMenu::kQuest];
    ASSERT_NE(orb, nullptr);
    orb->mBackgroundSrcX = 12;
    orb->mBackgroundSrcWidth = 300;

    QuestMenu* map = OpenMap();
    ASSERT_NE(map, nullptr);
    Widget* background = map->mBackground;

    // Busy: nothing happens.
    map->mAnnouncementTicks = 3;
    map->ButtonDepress(QuestMenu::kBackId);
    EXPECT_EQ(mApp.mQuestMenu, map);
    map->mAnnouncementTicks = 0;

    mPlaying.mPlayed.clear();
    map->ButtonDepress(QuestMenu::kBackId);
    EXPECT_EQ(mApp.mQuestMenu, nullptr);
    EXPECT_EQ(map->mParent, nullptr);
    if (background != nullptr) {
        EXPECT_EQ(background->mParent, nullptr);
    }
    EXPECT_EQ(map->mBackground, nullptr);
    EXPECT_TRUE(mMainMenu->mVisible);
    EXPECT_EQ(Sounds(SOUND_BUTTON_PRESS), 1);
    EXPECT_EQ(Sounds(SOUND_BACKTOMAIN), 1);

    // The picture of the whole screen, drawn before the map left.
    Image* picture = orb->mBackground.GetImage();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->GetWidth(), 1600);
    EXPECT_EQ(picture->GetHeight(), 1200);
    EXPECT_EQ(orb->mBackgroundSrcX, 0);
    EXPECT_EQ(orb->mBackgroundSrcWidth, 0);

    // The map is still there for the rest of the update; the safe deletion
    // takes it.
    EXPECT_EQ(map->mCurrentRelic, 0);
    mApp.ProcessSafeDeleteWidgets();
}

// Escape reaches the map through the focus, as the game sends keys, and
// leaves it as its Back button does.
TEST_F(QuestMapButtons, EscapeGoesBackToThePickerAsBackDoes) {
    OpenTitleScreen();
    QuestMenu* map = OpenMap();
    ASSERT_NE(map, nullptr);
    ASSERT_EQ(mApp.mWidgetManager->mFocusWidget, map);
    mPlaying.mPlayed.clear();
    mApp.mWidgetManager->KeyDown(KeyCode_Escape);
    EXPECT_EQ(mApp.mQuestMenu, nullptr);
    EXPECT_EQ(map->mParent, nullptr);
    EXPECT_TRUE(mMainMenu->mVisible);
    EXPECT_EQ(Sounds(SOUND_BACKTOMAIN), 1);
    mApp.ProcessSafeDeleteWidgets();
}

TEST_F(QuestMapButtons, BackAtTheEndOfTheVictoryPlaysOnlyTheWayBack) {
    OpenTitleScreen();
    QuestMenu* map = OpenMap();
    ASSERT_NE(map, nullptr);
    map->mVictoryCounter = 2250;
    mPlaying.mPlayed.clear();
    map->ButtonDepress(QuestMenu::kBackId);
    EXPECT_EQ(mApp.mQuestMenu, nullptr);
    EXPECT_EQ(Sounds(SOUND_BUTTON_PRESS), 0);
    EXPECT_EQ(Sounds(SOUND_BACKTOMAIN), 1);
    mApp.ProcessSafeDeleteWidgets();
}

} // namespace
} // namespace Gliv
