// The quest map's updates on a headless application: a won quest handed back
// by a quest-board double and its countdown, the orb and the reveal it
// starts, the next button, the navigation and Diamond Mine's unlock, a press
// kept while the map is busy, the new-relic chime, the quests-remaining
// tooltip, the final victory, picking a relic by its pane, the quest
// buttons' glints and the deferred sounds.

#include "audio/CustomBassMusicInterface.h"
#include "audio/SoundInstance.h"
#include "audio/SoundManager.h"
#include "foundation/Buffer.h"
#include "framework/AppTestSupport.h"
#include "framework/ButtonWidget.h"
#include "game/app/DialogIds.h"
#include "game/app/IAppBoard.h"
#include "game/app/OrvoApp.h"
#include "game/app/QuestDataParser.h"
#include "game/board/Announcement.h"
#include "game/effects/EffectTypes.h"
#include "game/effects/EffectsManager.h"
#include "game/menus/BtnSparkleEffect.h"
#include "game/menus/QuestMenu.h"
#include "game/menus/QuestMenuBtn.h"
#include "game/menus/QuestObject.h"
#include "game/profile/Profile.h"
#include "game/resources/CustomResourceManager.h"
#include "game/resources/ResourceTable.h"
#include "resources/ResourceManager.h"
#include "widgets/WidgetManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace Gliv {

namespace {

// One play as the log keeps it. The id is the number the sound manager gave at loading, not the
// resource constant; volume 1.0 and pitch 0.0 stand for a play that set neither.
struct PlayedSound {
    int mResourceSoundId = -1;
    double mVolume = 1.0;
    double mPitch = 0.0;
};

// Gathers the volume and pitch set on it and writes them down when Play is called. The other
// setters do nothing, so base volume, pan and rate leave no trace in the log.
class LoggedInstance : public SoundInstance {
public:
    LoggedInstance(std::vector<PlayedSound>* log, unsigned id) : mLog(log) { mSound.mResourceSoundId = int(id); }
    void Release() override {}
    void SetBaseVolume(double) override {}
    void SetBasePan(int) override {}
    void SetBaseRate(double) override {}
    void AdjustPitch(double semitones) override { mSound.mPitch = semitones; }
    void SetVolume(double volume) override { mSound.mVolume = volume; }
    void SetVolumeGroup(int) override {}
    void SetPan(int) override {}
    bool Play(bool, bool) override {
        // A copy goes into the log, so a volume or pitch set after Play does not change the entry.
        mLog->push_back(mSound);
        return true;
    }
    void Stop() override {}
    bool IsPlaying() override { return false; }
    bool IsReleased() override { return false; }
    double GetVolume() override { return mSound.mVolume; }

private:
    std::vector<PlayedSound>* mLog;
    PlayedSound mSound;
};

// Numbers every sound it loads and writes down every sound played, in order.
class SoundLog : public SoundManager {
public:
    // Shares its counter with the file-name LoadSound, so no two sounds get the same number and a
    // number identifies one resource.
    int GetFreeSoundId() override { return mNextId++; }
    bool LoadSound(unsigned, const std::string&) override { return true; }
    int LoadSound(const std::string&) override { return mNextId++; }
    void ReleaseSound(unsigned) override {}
    SoundInstance* GetSoundInstance(unsigned id) override {
        // Each request makes a new instance, owned here until the log dies. The vector holds
        // pointers, so its growth does not move an instance somebody still uses, and Release can
        // stay empty.
        mInstances.push_back(std::make_unique<LoggedInstance>(&mPlayed, id));
        return mInstances.back().get();
    }
    // The plays of a resource's sound.
    std::vector<PlayedSound> Of(int resourceId) const {
        std::vector<PlayedSound> found;
        // The caller passes a resource constant while the log holds manager numbers, so
        // GetSoundById translates before comparing. The order of play is kept.
        for (const PlayedSound& sound : mPlayed)
            if (sound.mResourceSoundId == GetSoundById(resourceId))
                found.push_back(sound);
        return found;
    }
    int Count(int resourceId) const { return static_cast<int>(Of(resourceId).size()); }

    std::vector<PlayedSound> mPlayed;
    // Instances write into mPlayed through a raw pointer; declared after it, they are destroyed
    // before it.
    std::vector<std::unique_ptr<LoggedInstance>> mInstances;
    int mNextId = 100;
};

// Keeps music requests as text instead of playing them: event, a space, then song, as in "Play
// QuestMenu_fanfare".
class MusicLog : public CustomBassMusicInterface {
public:
    MusicLog() : CustomBassMusicInterface(nullptr, nullptr) {}
    void QueueEvent(const std::wstring& event, const std::wstring& song, bool) override {
        mEvents.push_back(event + L" " + song);
    }
    std::vector<std::wstring> mEvents;
};

// The arguments of one tooltip request, copied so that a test can check them after the call has
// returned.
struct AskedTooltip {
    std::wstring mTitle;
    std::wstring mBody;
    TPoint<int> mAt;
    int mWidth = 0;
    int mDirection = 0;
    int mDelay = 0;
};

// The quest board as the map sees it: made by the challenge factory when a
// quest starts, and handing its banner back when it returns, as a finished
// quest board does.
class QuestBoardDouble : public Widget, public IAppBoard {
public:
    explicit QuestBoardDouble(int questId) : mQuestId(questId) {}
    Widget* GetWidget() override { return this; }
    void Reset() override {}
    void NewGame() override {}
    void QueueTutorial(int) override {}
    std::string GetMusicName() override { return "Quest"; }
    bool SavedGameExists() override { return false; }
    bool DeleteSavedGame() override { return false; }
    void SetParams(const std::map<std::string, std::wstring>&) override {}

    // Static, because a map can take back a result without any board having been made.
    // BoardReturning comes first, then the banner together with the outcome, which decides whether
    // the map starts counting down.
    static void Return(QuestMenu& menu, bool won) {
        menu.BoardReturning();
        menu.SetAnnouncement(new Announcement(nullptr, L"QUEST\nCOMPLETED"), won);
    }

    int mQuestId;
};

// Points saving at a folder the fixture chooses and reports no 3D acceleration, so the tests need
// no graphics device.
class MapApp : public OrvoApp {
public:
    std::string GetSaveDataFolder() override { return mSaveFolder; }
    bool Is3DAccelerated() override { return false; }
    std::string mSaveFolder;
};

class QuestMapTest : public testing::Test {
protected:
    // Builds everything a map reads before any map exists: sound and music logs, resources,
    // profile, quests and factories. A failed load is only noted in mLoaded, as a constructor
    // cannot use the fatal assertions; SetUp reports it.
    QuestMapTest() {
        mFolders.EnterFolder(GAME_DATA_DIR);
        std::filesystem::create_directories(mFolders.Data() / "save");
        mApp.mSaveFolder = (mFolders.Data() / "save").string() + "/";
        mApp.mArtRes = 1200;
        // In place before any resource is loaded, so that the sounds get their numbers from the
        // log and can be found again by Of.
        mApp.mSoundManager = &mSounds;
        mApp.mMusicInterface = &mMusic;
        mResources = std::make_unique<CustomResourceManager>(&mApp);
        mResources->mSourceArtRes = 1200;
        mResources->mArtRes = 1200;
        // The map loads its victory animations through the application's
        // manager; the application's own comes back at the end.
        mAppResources = mApp.mResourceManager;
        mApp.mResourceManager = mResources.get();
        // The chain stops at the first failure, which leaves mLoaded false; the loop below then
        // loads nothing more.
        mLoaded = mResources->ReadManifest("properties/resources.xml") && mResources->LoadResources("Init") &&
                  BindInitResources(mResources.get());
        // Resources the tests need besides the Init group, loaded one by one by name.
        for (const char* name : {"SOUND_BOMB_EXPLODE", "SOUND_QUEST_ORB1", "SOUND_QUEST_ORB3", "SOUND_QUEST_NOTIFY",
                                 "SOUND_BUTTON_PRESS", "SOUND_BUTTON_RELEASE", "SOUND_BACKTOMAIN",
                                 "SOUND_QUEST_AWARD_WREATH", "SOUND_SECRETUNLOCKED", "SOUND_CLICKFLYIN",
                                 "PIEFFECT_QUESTOBJ_GEMGET", "PIEFFECT_QUESTOBJ_ORB"})
            mLoaded = mLoaded && LoadOne(name);
        mApp.mProfile = new Profile();
        mApp.mProfile->mUserName = L"Mapper";
        mApp.mProfile->mStats[kStatSecondsPlayed] = 150;
        mApp.mQuestParser = new QuestDataParser();
        SetQuestCount(kQuestCount);
        // Keeps the six values the tests check; the widget and the last two numbers are dropped.
        mApp.mFactories.mRequestTooltip = [this](Widget*, const std::wstring& title, const std::wstring& body,
                                                 const TPoint<int>& at, int width, int direction, int delay, int,
                                                 int) {
            mTooltips.push_back({title, body, at, width, direction, delay});
        };
        // Only the Balance challenge has a factory here, which is enough because SetQuestCount
        // gives every quest that challenge. The quest ids are noted so that a test can tell
        // whether, and which, quest was started.
        mApp.mFactories.mCreateChallengeBoard[ChallengeBoard::Balance] = [this](int questId, bool) {
            mStartedQuests.push_back(questId);
            return new QuestBoardDouble(questId);
        };
        // Curves read their time from this counter, so they stand still until a test raises
        // mClock. Calling the map's Update alone would leave its slides and fades where they are.
        CurvedVal::SetUpdateCounter(&mClock);
    }

    ~QuestMapTest() override {
        // The map goes first, while the resources, sounds and music it uses still exist. The
        // application's pointers are then put back or cleared, because the fixture owns what they
        // point at and the application must not be left holding it.
        DropMenu();
        mApp.mMusicInterface = nullptr;
        mApp.mResourceManager = mAppResources;
        // Freed after the application has its own manager back and while the sound log is still
        // installed.
        mResources.reset();
        mApp.mSoundManager = nullptr;
    }

    // A fatal failure here keeps the test body from running, so no test works with half-loaded
    // resources.
    void SetUp() override { ASSERT_TRUE(mLoaded) << mResources->GetErrorText(); }

    bool LoadOne(const std::string& name) {
        // The name alone does not tell the type, so each is tried and the first that knows the
        // name is used. Success needs both the load and the binding to the id, by which
        // GetSoundById and GetImageById find the resource; an unknown name gives false.
        for (const ResType type : {ResType_Sound, ResType_PIEffect, ResType_Image})
            if (BaseRes* res = mResources->FindResource(type, name))
                return mResources->DoLoadResource(res, nullptr) &&
                       BindResourceById(mResources.get(), GetResourceIdByName(name));
        return false;
    }

    // Replaces the whole quest list. Quests are numbered through all relics, eight to a relic, so
    // "Quest 8" is slot 0 of relic 1.
    void SetQuestCount(int count) {
        mApp.mQuestParser->mQuestData.clear();
        for (int i = 0; i < count; ++i) {
            QuestData quest;
            quest.mTitle = L"Quest " + std::to_wstring(i);
            quest.mParams["Title"] = quest.mTitle;
            quest.mParams["Challenge"] = L"Balance";
            quest.mParams["Goal"] = L"Gems";
            quest.mParams["Description"] = L"Goal of quest " + std::to_wstring(i);
            mApp.mQuestParser->mQuestData.push_back(quest);
        }
    }

    // Marks the first count quests of a relic done in the profile.
    void SetDone(int relic, int count) {
        // Writes every slot, so it also clears flags left by an earlier case: a count of 2 gives
        // 1, 1 and then six zeros.
        for (int slot = 0; slot < kQuestsPerRelic; ++slot)
            mApp.mProfile->mQuestDone[relic][slot] = slot < count ? 1 : 0;
    }

    // The tests set up profile and quests before calling this. It overwrites mMenu without freeing
    // an earlier map, so a loop over cases has to call DropMenu in between.
    QuestMenu& MakeMenu() {
        mMenu = new QuestMenu(nullptr);
        mApp.mWidgetManager->AddWidget(mMenu);
        mApp.mQuestMenu = mMenu;
        return *mMenu;
    }

    void DropMenu() {
        // Cleared before the map is deleted, so that the application never points at a freed map.
        // A second call finds mMenu null and returns, which lets the destructor call this after a
        // test already has.
        mApp.mQuestMenu = nullptr;
        if (mMenu == nullptr)
            return;
        // Taken out of its parent before deletion, or the widget manager would keep a dangling
        // child.
        if (mMenu->mParent != nullptr)
            mMenu->mParent->RemoveWidget(mMenu);
        delete mMenu;
        mMenu = nullptr;
    }

    void Step(int updates = 1) {
        for (int i = 0; i < updates && mMenu != nullptr; ++i) {
            // The clock moves before the update, so one step is one tick for the curves and one
            // update for the map.
            ++mClock;
            mMenu->Update();
        }
    }

    // Steps until the test holds, at most limit updates; the updates taken.
    template <typename Test>
    int StepUntil(Test test, int limit) {
        // The test is asked before each step, so a condition that already holds gives 0 and no
        // update runs.
        for (int taken = 0; taken < limit; ++taken) {
            if (test())
                return taken;
            Step();
        }
        // One last look after the final step: limit if it holds now, -1 if it never did. Callers
        // that expect a wait therefore check for more than 0, which rejects both an early and a
        // missing event.
        return test() ? limit : -1;
    }

    std::vector<AskedTooltip> TooltipsTitled(const std::wstring& title) const {
        std::vector<AskedTooltip> found;
        for (const AskedTooltip& tip : mTooltips)
            if (tip.mTitle == title)
                found.push_back(tip);
        return found;
    }

    // Puts a quest of the current relic into the map as if it had been
    // started from the map and then won or lost.
    void ReturnFromQuest(int slot, bool won) {
        // Set before the banner is handed over, since the map decides at that moment whether the
        // quest was its own. A slot of -1 stands for a quest this map did not start.
        mMenu->mCurrentQuest = slot;
        QuestBoardDouble::Return(*mMenu, won);
    }

    // The members are destroyed from the bottom up, so the folders, the logs and the application
    // outlive what is declared below them.
    Testing::ScopedHostFolders mFolders;
    SoundLog mSounds;
    MusicLog mMusic;
    MapApp mApp;
    std::unique_ptr<CustomResourceManager> mResources;
    ResourceManager* mAppResources = nullptr;
    bool mLoaded = false;
    // Runs on through a whole test, also across several maps made in a loop.
    int mClock = 0;
    QuestMenu* mMenu = nullptr;
    std::vector<AskedTooltip> mTooltips;
    std::vector<int> mStartedQuests;
};

TEST_F(QuestMapTest, AWonQuestIsRecordedAfterItsCountdownWithSoundsSaveLogBurstAndOrb) {
    // Slots 0 and 1 are done and slot 5 is won next, so the slot won and the number of quests done
    // differ and cannot be mistaken for each other below.
    SetDone(0, 2);
    QuestMenu& menu = MakeMenu();
    Step();
    ReturnFromQuest(5, true);
    EXPECT_EQ(menu.mAnnouncementTicks, 280);
    EXPECT_TRUE(menu.IsBusy());

    // One update short of the 280: the win must leave no flag, sound, orb or file behind yet.
    Step(279);
    EXPECT_EQ(mApp.mProfile->mQuestDone[0][5], 0);
    EXPECT_EQ(mSounds.Count(SOUND_BOMB_EXPLODE), 0);
    EXPECT_TRUE(menu.mRelics[0]->mFloatyOrbs.empty());
    const auto profilePath = std::filesystem::path(mApp.mProfile->GetUserDir()) / "profile.dat";
    EXPECT_FALSE(std::filesystem::exists(profilePath));

    Step();
    EXPECT_EQ(menu.mAnnouncementTicks, 0);
    EXPECT_EQ(mApp.mProfile->mQuestDone[0][5], 1);
    for (int sound : {SOUND_BOMB_EXPLODE, SOUND_QUEST_ORB1}) {
        ASSERT_EQ(mSounds.Count(sound), 1) << sound;
        EXPECT_DOUBLE_EQ(mSounds.Of(sound)[0].mVolume, 1.0);
        EXPECT_DOUBLE_EQ(mSounds.Of(sound)[0].mPitch, 2.0);
    }

    // The profile on disk has the quest.
    std::ifstream file(profilePath, std::ios::binary);
    ASSERT_TRUE(file.good());
    // The extra parentheses around the first argument keep the line from being read as a function
    // declaration.
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    Buffer buffer;
    buffer.SetData(bytes);
    // Read into separate data, so the checks see what was written to disk and not the live
    // profile.
    PlayerData saved;
    ASSERT_TRUE(Profile::ReadProfileData(buffer, &saved));
    // Slot 5 is the quest just won, slot 0 was done before, and slot 2 stays open although three
    // quests are now done.
    EXPECT_EQ(saved.mQuestDone[0][5], 1);
    EXPECT_EQ(saved.mQuestDone[0][0], 1);
    EXPECT_EQ(saved.mQuestDone[0][2], 0);

    // Play time in the log is in minutes: 150 seconds are 2.
    EXPECT_NE(mApp.GetEventLogText().find("QuestComplete Count=3  Seconds=2"), std::string::npos)
        << mApp.GetEventLogText();
    // The map of effects is keyed by type and holds many per key, so count gives the number of
    // shards and of sparkles.
    EXPECT_EQ(menu.mBurstEffects->mEffectMap.count(TYPE_GEM_SHARD), 300u);
    EXPECT_EQ(menu.mBurstEffects->mEffectMap.count(TYPE_SPARKLE), 20u);

    QuestObject& relic = *menu.mRelics[0];
    ASSERT_EQ(relic.mFloatyOrbs.size(), 1u);
    const FloatyOrb& orb = *relic.mFloatyOrbs[0];
    // Orbs fill sockets in order of completion, not by slot: with two quests done before, the
    // third orb goes to socket 2, counted from 0, though the quest was in slot 5.
    EXPECT_EQ(orb.mTargetSocket, 2);
    EXPECT_EQ(relic.mDoneCount, 3);
    EXPECT_NE(orb.mEffect, nullptr);
    // The orb sets out from where the banner stands.
    EXPECT_DOUBLE_EQ(orb.mStartX, menu.mAnnouncement->mX);
    EXPECT_DOUBLE_EQ(orb.mStartY, menu.mAnnouncement->mY);
    EXPECT_TRUE(menu.mSocketsOnTop);
    // The countdown is over, but with the orb still under way the map stays busy.
    EXPECT_TRUE(menu.IsBusy());
}

TEST_F(QuestMapTest, OnlyAWonUnrecordedQuestThisMapLaunchedCountsDown) {
    struct Case {
        const char* what;
        int slot;
        bool won;
        bool recorded;
        int ticks;
    };
    // Each of the last three cases breaks one condition: not won, already recorded, or not
    // launched by this map. None of them may start the countdown.
    for (const Case& c : {Case{"won", 3, true, false, 280}, Case{"lost", 3, false, false, 0},
                          Case{"played again", 3, true, true, 0}, Case{"started elsewhere", -1, true, false, 0}}) {
        SetDone(0, 0);
        if (c.recorded)
            mApp.mProfile->mQuestDone[0][3] = 1;
        QuestMenu& menu = MakeMenu();
        ReturnFromQuest(c.slot, c.won);
        EXPECT_EQ(menu.mAnnouncementTicks, c.ticks) << c.what;
        // Longer than the 280 updates of a countdown, so one that had started would have recorded
        // its quest by now.
        Step(300);
        int done = 0;
        for (unsigned char flag : mApp.mProfile->mQuestDone[0])
            done += flag;
        // The test before the question mark is the whole "ticks or recorded". "Played again" has 0
        // ticks yet expects 1, the flag set beforehand; "lost" and "started elsewhere" expect 0.
        EXPECT_EQ(done, c.ticks > 0 || c.recorded ? 1 : 0) << c.what;
        DropMenu();
    }
}

TEST_F(QuestMapTest, TheFourthOrbRevealsTheRelicOpensTheNextAndUnlocksTheMine) {
    // Three done, so the win in slot 3 is the fourth, the one that reveals the relic.
    SetDone(0, 3);
    QuestMenu& menu = MakeMenu();
    Step();
    EXPECT_TRUE(menu.mNextButton->mDisabled);
    // The slide's value is 1 while the navigation is out of view and 0 when it is fully in.
    EXPECT_DOUBLE_EQ(menu.mNavSlide.GetOutValue(), 1.0);
    ReturnFromQuest(3, true);
    // Exactly the countdown, which ends with the quest recorded and the orb released.
    Step(280);
    QuestObject& relic = *menu.mRelics[0];
    ASSERT_EQ(relic.mFloatyOrbs.size(), 1u);

    // The relic waits for its orb to land before it starts revealing.
    const int landed = StepUntil([&] { return relic.mFloatyOrbs.empty(); }, 400);
    ASSERT_GT(landed, 0);
    EXPECT_EQ(relic.mState, QuestObject::kRevealing);
    // The glow is already asked for when the orb lands, but the button stays shut until the reveal
    // is over.
    EXPECT_TRUE(menu.mNextButton->mDisabled);
    EXPECT_TRUE(menu.mShowNextGlow);

    const int revealed = StepUntil([&] { return relic.mState == QuestObject::kRevealed; }, 300);
    EXPECT_GT(revealed, 200);
    // The next button opens and the slide starts by the update after the relic counts as revealed,
    // hence one more step.
    Step();
    EXPECT_FALSE(menu.mNextButton->mDisabled);
    EXPECT_FALSE(mApp.mProfile->mModeUnlocked[3]);
    EXPECT_TRUE(menu.mNavSlide.IsRunning());

    // The navigation slides in over 130 updates; the mine opens when it is in.
    const int slid = StepUntil([&] { return menu.mNavSlide.GetOutValue() == 0; }, 200);
    EXPECT_NEAR(slid, 130, 2);
    EXPECT_FALSE(mApp.mProfile->mModeUnlocked[3]);
    // Again one update later: the slide was seen to reach 0 with the mine still locked, and this
    // step unlocks it and opens the dialog.
    Step();
    EXPECT_TRUE(mApp.mProfile->mModeUnlocked[3]);
    EXPECT_NE(mApp.GetDialog(kDialogUnlock), nullptr);
    EXPECT_EQ(mSounds.Count(SOUND_SECRETUNLOCKED), 1);
    // The condition for unlocking still holds, so these updates show that the sound is not
    // repeated.
    Step(10);
    EXPECT_EQ(mSounds.Count(SOUND_SECRETUNLOCKED), 1);
}

TEST_F(QuestMapTest, APressWhileBusyIsHonouredWithinTwoHundredUpdatesElseDropped) {
    struct Case {
        int busyFor;
        bool started;
    };
    // Brackets the limit from both sides: a press that waits 200 updates is still carried out, one
    // that waits 201 is dropped.
    for (const Case& c : {Case{120, true}, Case{200, true}, Case{201, false}, Case{260, false}}) {
        SetDone(0, 0);
        mStartedQuests.clear();
        QuestMenu& menu = MakeMenu();
        Step();
        // A quest of another map: it keeps the map busy but records nothing.
        menu.mCurrentQuest = -1;
        // Set by hand to keep the map busy for an exact number of updates, without a banner.
        menu.mAnnouncementTicks = c.busyFor;
        // Button ids count up from kQuestButtonId by slot. With relic 0 current, slot 6 is also
        // quest id 6.
        menu.ButtonDepress(QuestMenu::kQuestButtonId + 6);
        EXPECT_TRUE(mStartedQuests.empty()) << c.busyFor;
        // Five updates past the busy time, so a kept press has had its chance: 200 busy updates
        // make 205 steps.
        Step(c.busyFor + 5);
        if (c.started) {
            ASSERT_EQ(mStartedQuests.size(), 1u) << c.busyFor;
            EXPECT_EQ(mStartedQuests[0], 6);
            EXPECT_EQ(menu.mCurrentQuest, 6);
        } else {
            EXPECT_TRUE(mStartedQuests.empty()) << c.busyFor;
        }
        // Carried out or dropped, the press must not stay behind and fire later.
        EXPECT_EQ(menu.mPendingPress, -1);
        if (mApp.mBoard != nullptr) {
            // A started quest has handed the application a board, which has to be gone before the
            // next case makes its own map.
            mApp.DiscardBoard();
            mApp.ProcessSafeDeleteWidgets();
        }
        DropMenu();
    }
}

TEST_F(QuestMapTest, TheNewRelicChimesAtMostFiveTimes) {
    SetDone(0, 4);
    // The mine is open from the start, so the end of the slide has nothing to unlock and the hint
    // is tested by itself.
    mApp.mProfile->mModeUnlocked[3] = true;
    mApp.mProfile->mNewRelicHint = true;
    QuestMenu& menu = MakeMenu();
    // Relic 0 was revealed before: the navigation slides in at once.
    Step(300);
    ASSERT_EQ(menu.mNavSlide.GetOutValue(), 0.0);
    ASSERT_TRUE(menu.CanShowNewRelicHint());
    // Long enough for the limit to show: the count stops at 5 even though the map runs on.
    Step(1500);
    EXPECT_EQ(mSounds.Count(SOUND_QUEST_NOTIFY), 5);
    EXPECT_EQ(menu.mNotifyCount, 5);
    EXPECT_FALSE(TooltipsTitled(L"New Relic Unlocked!").empty());
}

TEST_F(QuestMapTest, TheQuestsRemainingTooltipCountsWhatIsLeft) {
    struct Case {
        int done;
        const wchar_t* body;
    };
    // There are 40 quests, five relics of eight. 39 done checks the singular, 38 the plural, and
    // 40 that nothing is asked when none is left.
    for (const Case& c : {Case{39, L"There is still 1 quest to complete!"},
                          Case{38, L"There are still 2 quests to complete!"}, Case{40, nullptr}}) {
        // Spreads the total from the first relic on. For 38 done, relics 0 to 3 get 8 each and
        // relic 4 gets 38 - 32 = 6; the max keeps a relic beyond the total at 0.
        for (int relic = 0; relic < kRelicCount; ++relic)
            SetDone(relic, std::min(8, std::max(0, c.done - relic * 8)));
        mApp.mProfile->mModeUnlocked[3] = true;
        mTooltips.clear();
        MakeMenu();
        // Loaded before its offsets are read below, because the constructor does not load this
        // picture.
        ASSERT_TRUE(LoadOne("IMAGE_QUESTMENU_PERCENTAGE_WINDOW"));
        // The mouse goes ten units right of and below the window's corner, which lies 160 left of
        // the picture's own offset.
        mApp.mWidgetManager->mLastMouseX = GetImageOffsetXById(IMAGE_QUESTMENU_PERCENTAGE_WINDOW) - 160 + 10;
        mApp.mWidgetManager->mLastMouseY = GetImageOffsetYById(IMAGE_QUESTMENU_PERCENTAGE_WINDOW) + 10;
        Step(5);
        const auto tips = TooltipsTitled(L"QUESTS REMAINING");
        if (c.body == nullptr) {
            EXPECT_TRUE(tips.empty()) << c.done;
        } else {
            ASSERT_FALSE(tips.empty()) << c.done;
            // The request may come again while the mouse stays there, so the latest one is
            // checked.
            EXPECT_EQ(tips.back().mBody, c.body);
            EXPECT_EQ(tips.back().mWidth, 500);
            EXPECT_EQ(tips.back().mDirection, 0);
            EXPECT_EQ(tips.back().mDelay, 35);
        }
        // Away from the window nothing is asked.
        mTooltips.clear();
        mApp.mWidgetManager->mLastMouseX = 0;
        mApp.mWidgetManager->mLastMouseY = 0;
        Step();
        EXPECT_TRUE(TooltipsTitled(L"QUESTS REMAINING").empty());
        DropMenu();
    }
}

TEST_F(QuestMapTest, TheLastQuestPlaysTheVictoryAndReturnsToThePlayMenu) {
    // Every quest but slot 7 of the last relic is done: 39 of 40.
    for (int relic = 0; relic < kRelicCount; ++relic)
        SetDone(relic, relic < 4 ? 8 : 7);
    mApp.mProfile->mModeUnlocked[3] = true;
    // The map takes its current relic from the profile, so it opens on the last one, where the win
    // has to be recorded.
    mApp.mProfile->mQuestRelic = 4;
    QuestMenu& menu = MakeMenu();
    Step(250);
    ReturnFromQuest(7, true);
    QuestObject& relic = *menu.mRelics[4];
    const int started = StepUntil([&] { return menu.mVictory; }, 1200);
    // The countdown alone takes 280 updates and the orb follows it, so an earlier victory would
    // have skipped a stage.
    ASSERT_GT(started, 280);
    EXPECT_EQ(relic.mState, QuestObject::kCompleted);
    EXPECT_NE(mApp.GetEventLogText().find("QuestVictory Seconds=2"), std::string::npos);
    ASSERT_FALSE(mMusic.mEvents.empty());
    EXPECT_EQ(mMusic.mEvents.back(), L"Play QuestMenu_fanfare");
    EXPECT_DOUBLE_EQ(menu.mButtonFade.GetOutValue(), 1.0);
    // The update that starts the victory counts as its first.
    EXPECT_EQ(menu.mVictoryCounter, 1);

    // The counter stands at 1, so 1798 steps bring it to 1799, the last update with the old
    // banner. The next one, 1800, changes the text, and the one after that has the new banner in
    // its place.
    Step(1798);
    EXPECT_EQ(menu.mVictoryCounter, 1799);
    EXPECT_EQ(menu.mAnnouncement->mText, L"QUEST\nCOMPLETED");
    Step();
    ASSERT_NE(menu.mAnnouncement, nullptr);
    EXPECT_EQ(menu.mAnnouncement->mText, L"QUEST MODE\nCOMPLETE");
    Step();
    EXPECT_EQ(menu.mAnnouncement->mX, 960);
    EXPECT_EQ(menu.mAnnouncement->mY, 650);

    // Noted beforehand to show that the map goes back by itself, without the sound of a button
    // press.
    const int pressesBefore = mSounds.Count(SOUND_BUTTON_PRESS);
    // Counting on from 1801 this makes 2249; the wreath and the return come with the next update,
    // 2250.
    Step(448);
    EXPECT_EQ(mSounds.Count(SOUND_BACKTOMAIN), 0);
    Step();
    EXPECT_EQ(mSounds.Count(SOUND_QUEST_AWARD_WREATH), 1);
    EXPECT_EQ(mSounds.Count(SOUND_BACKTOMAIN), 1);
    EXPECT_EQ(mSounds.Count(SOUND_BUTTON_PRESS), pressesBefore);
    EXPECT_EQ(mApp.mQuestMenu, nullptr);
    // The application frees the map after the update.
    mMenu = nullptr;
    mApp.ProcessSafeDeleteWidgets();
}

TEST_F(QuestMapTest, QuestButtonsFollowTheProfileAndAShortQuestFile) {
    for (const char* name : {"IMAGE_QUESTMENU_QUEST_COMPLETE_BUTTON", "IMAGE_QUESTMENU_BALANCE",
                             "IMAGE_QUESTMENU_ICON_BALANCE"})
        ASSERT_TRUE(LoadOne(name)) << name;
    // Relic 1 has quests 8 and 9 only; quest 9 is done, and neither its
    // challenge nor its goal has a picture.
    SetQuestCount(10);
    // Quests are changed before the map is made, so its buttons are built from these names.
    mApp.mQuestParser->mQuestData[9].mParams["Challenge"] = L"Time Limit";
    mApp.mQuestParser->mQuestData[9].mParams["Goal"] = L"Treasure Hunt";
    SetDone(0, 4);
    SetDone(1, 0);
    // The flag is set directly because SetDone fills from slot 0, while here slot 0 must stay open
    // and slot 1 be done.
    mApp.mProfile->mQuestDone[1][1] = 1;
    mApp.mProfile->mQuestRelic = 1;
    QuestMenu& menu = MakeMenu();
    Step();
    Image* done = GetImageById(IMAGE_QUESTMENU_QUEST_COMPLETE_BUTTON);
    Image* balance = GetImageById(IMAGE_QUESTMENU_BALANCE);
    for (int slot = 0; slot < kQuestsPerRelic; ++slot) {
        QuestMenuBtn& open = *menu.mQuestButtons[slot];
        QuestMenuBtn& closed = *menu.mDoneButtons[slot];
        // Of the two buttons in each slot at most one shows: the open one in slot 0, the done one
        // in slot 1, and neither from slot 2 on, where the file has no quests.
        EXPECT_EQ(open.mVisible, slot == 0) << slot;
        EXPECT_EQ(closed.mVisible, slot == 1) << slot;
        if (slot > 1)
            continue;
        // An open button has no frame under it; a done one has its sheet's first cel.
        const bool known = slot == 0;
        EXPECT_EQ(open.mUnderRect.mWidth, 0);
        EXPECT_EQ(open.mFaceImage, known ? balance : nullptr) << slot;
        EXPECT_EQ(open.mOverlayImage, known ? GetImageById(IMAGE_QUESTMENU_ICON_BALANCE) : nullptr) << slot;
        // Without a picture the button has no size either, so its width is 0.
        EXPECT_EQ(open.mWidth, known ? balance->GetCelWidth() : 0) << slot;
        EXPECT_EQ(closed.mFaceImage, done);
        EXPECT_EQ(closed.mUnderRect, done->GetCelRect(0));
        EXPECT_EQ(closed.mFaceRect, TRect<int>(0, 0, 1, 1));
        EXPECT_EQ(closed.mHoverRect, done->GetCelRect(1));
        EXPECT_FLOAT_EQ(open.mAlpha, 1.0f);
    }
    EXPECT_EQ(menu.mQuestButtons[0]->mFaceRect, balance->GetCelRect(0));
    // Keys are upper case, so the goal "Treasure Hunt" is filed as "TREASURE HUNT". The count is
    // checked first because the lookup below would itself add a missing entry, with an image id
    // that proves nothing.
    ASSERT_EQ(menu.mBtnData.count(L"TREASURE HUNT"), 1u);
    EXPECT_EQ(menu.mBtnData[L"TREASURE HUNT"].mButtonImageId, 0);
    // The open button's tooltip names its quest; a hidden slot asks for none.
    menu.mQuestButtons[0]->mIsOver = true;
    menu.mQuestButtons[5]->mIsOver = true;
    mTooltips.clear();
    Step();
    ASSERT_EQ(mTooltips.size(), 1u);
    EXPECT_EQ(mTooltips[0].mTitle, L"Quest 8");
    // The text is the quest's description behind a fixed colour prefix.
    EXPECT_EQ(mTooltips[0].mBody, L"^FFAACC^Goal of quest 8");
    EXPECT_EQ(mTooltips[0].mDirection, 2);
    EXPECT_EQ(mTooltips[0].mWidth, 320);
    menu.mQuestButtons[0]->mIsOver = false;
    menu.mQuestButtons[5]->mIsOver = false;
}

TEST_F(QuestMapTest, APaneOfAnUnlockedRelicPicksItWhileTheMapIsIdle) {
    SetDone(0, 5);
    SetDone(1, 1);
    mApp.mProfile->mNewRelicHint = true;
    QuestMenu& menu = MakeMenu();
    // Panes are 120 wide and start 130 apart, which leaves gaps of 10: pane 0 covers x 100 to 219,
    // pane 1 covers 230 to 349. No update runs in this test, so these areas and the states below
    // stay as set.
    for (int r = 0; r < kRelicCount; ++r)
        menu.mRelicHotspots[r] = TRect<int>(100 + 130 * r, 1000, 120, 80);
    // Relics 0 and 1 can be picked; a state of 0 is a locked relic.
    const int states[kRelicCount] = {2, 1, 0, 0, 0};
    std::copy(std::begin(states), std::end(states), menu.mRelicStates);
    const int press = GetSoundById(SOUND_BUTTON_PRESS);
    struct Case {
        const char* what;
        int x;
        int y;
        int busyTicks;
        int relic;
        bool sound;
    };
    // Press points in pixels at art 1200: pixels are design units.
    for (const Case& c :
         {Case{"locked pane", 100 + 130 * 2 + 5, 1005, 0, 0, false}, Case{"outside", 100 + 130 + 120, 1005, 0, 0, false},
          Case{"busy", 100 + 130 + 5, 1005, 100, 0, false}, Case{"open pane", 100 + 130 + 119, 1079, 0, 1, true},
          Case{"back to the first", 100, 1000, 0, 0, true}}) {
        mSounds.mPlayed.clear();
        // A countdown above 0 is what makes the map busy, so the same pane that works later is
        // refused here.
        menu.mAnnouncementTicks = c.busyTicks;
        menu.mCurrentQuest = -1;
        menu.MouseDown(c.x, c.y, 1);
        // Map and profile have to agree, both when a press picks a relic and when it is ignored.
        EXPECT_EQ(menu.mCurrentRelic, c.relic) << c.what;
        EXPECT_EQ(mApp.mProfile->mQuestRelic, c.relic) << c.what;
        EXPECT_EQ(static_cast<int>(mSounds.mPlayed.size()), c.sound ? 1 : 0) << c.what;
        if (c.sound) {
            EXPECT_EQ(mSounds.mPlayed[0].mResourceSoundId, press);
            // Picking a relic also ends the call for attention: the next button's glow and the
            // new-relic hint go out.
            EXPECT_FALSE(menu.mShowNextGlow);
            EXPECT_FALSE(mApp.mProfile->mNewRelicHint);
        }
    }
    menu.mAnnouncementTicks = 0;
}

TEST_F(QuestMapTest, AGlintDiesWithAHiddenOrFadedButton) {
    struct Case {
        const char* what;
        bool visible;
        float alpha;
        bool alive;
    };
    for (const Case& c : {Case{"shown", true, 1.0f, true}, Case{"half faded", true, 0.5f, true},
                          Case{"hidden", false, 1.0f, false}, Case{"faded out", true, 0.0f, false}}) {
        // Made before the effects manager and so destroyed after it, because the glint keeps a
        // bare pointer to the button.
        QuestMenuBtn button(QuestMenu::kQuestButtonId, nullptr);
        EffectsManager effects;
        auto* glint = new BtnSparkleEffect();
        glint->mButton = &button;
        effects.AddEffect(glint);
        // A first update with the button in view shows that the glint lives before the case
        // changes anything.
        effects.Update();
        ASSERT_EQ(effects.mEffectMap.size(), 1u) << c.what;
        button.mVisible = c.visible;
        button.mAlpha = c.alpha;
        // The clock has not moved, so it is the button's state and not the glint's age that
        // decides here. Half alpha is enough to live on; 0 is not.
        effects.Update();
        EXPECT_EQ(effects.mEffectMap.size(), c.alive ? 1u : 0u) << c.what;
    }

    // Left alone a glint runs its 200 updates.
    QuestMenuBtn button(QuestMenu::kQuestButtonId, nullptr);
    EffectsManager effects;
    auto* glint = new BtnSparkleEffect();
    glint->mButton = &button;
    effects.AddEffect(glint);
    // The peak is checked as a range, since the glint may not get the same one each time.
    EXPECT_GE(glint->mCurve2.mOutMax, 0.25);
    EXPECT_LE(glint->mCurve2.mOutMax, 0.75);
    EXPECT_DOUBLE_EQ(glint->mDAlpha, 0.0);
    int updates = 0;
    // The cap of 400 ends the loop if the glint never dies, and the check below then fails instead
    // of the test hanging.
    while (!effects.mEffectMap.empty() && updates < 400) {
        // There is no map here for Step to update, so the clock the curves read is raised by hand
        // along with the effects.
        ++mClock;
        effects.Update();
        ++updates;
    }
    EXPECT_NEAR(updates, 200, 2);
}

TEST_F(QuestMapTest, DeferredSoundsPlayWhenDueInQueueOrder) {
    QuestMenu& menu = MakeMenu();
    Step();
    // Delay 0 plays at the next update, delay 3 three updates on.
    menu.AddDeferredSound(SOUND_BUTTON_RELEASE, 3, 0.4);
    menu.AddDeferredSound(SOUND_BUTTON_PRESS, 0, 0.5);
    menu.AddDeferredSound(SOUND_BACKTOMAIN, 3, 0.6);
    // Whatever sounded earlier is cleared, so that index 0 is the first deferred sound.
    mSounds.mPlayed.clear();
    Step();
    ASSERT_EQ(mSounds.mPlayed.size(), 1u);
    EXPECT_EQ(mSounds.mPlayed[0].mResourceSoundId, GetSoundById(SOUND_BUTTON_PRESS));
    EXPECT_DOUBLE_EQ(mSounds.mPlayed[0].mVolume, 0.5);
    Step();
    EXPECT_EQ(mSounds.mPlayed.size(), 1u);
    // Two updates on, both sounds with delay 3 still wait; the one already played has left the
    // queue.
    EXPECT_EQ(menu.mDeferredSounds.size(), 2u);
    Step();
    ASSERT_EQ(mSounds.mPlayed.size(), 3u);
    // Both come due in the same update, and the one queued first plays first, each with its own
    // volume.
    EXPECT_EQ(mSounds.mPlayed[1].mResourceSoundId, GetSoundById(SOUND_BUTTON_RELEASE));
    EXPECT_DOUBLE_EQ(mSounds.mPlayed[1].mVolume, 0.4);
    EXPECT_EQ(mSounds.mPlayed[2].mResourceSoundId, GetSoundById(SOUND_BACKTOMAIN));
    EXPECT_TRUE(menu.mDeferredSounds.empty());
}

} // namespace

} // namespace Gliv
