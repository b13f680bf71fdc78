// The quest map as it is built from the player's profile: the relics and
// their states, the relic it opens on, the controls and title of a first
// visit, the button pictures, and what it answers the quest boards.

#include "MenuTestSupport.h"

#include "audio/CustomBassMusicInterface.h"
#include "audio/SongInfo.h"

#include "foundation/StringUtils.h"
#include "framework/ButtonWidget.h"
#include "game/app/OrvoButton.h"
#include "game/effects/Background.h"
#include "game/menus/QuestMenu.h"
#include "game/menus/QuestMenuBtn.h"

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Gliv {
namespace {

using Counts = std::array<int, QuestMenu::kRelicCount>;
using States = std::array<int, QuestMenu::kRelicCount>;

// Fixture for a headless map over the built game data. A test writes to the profile first and
// calls Build afterwards, because the map works out its relic states and its opening relic while
// it is constructed.
class QuestMenuBuildTest : public testing::Test {
protected:
    // A failed load stops the test before its body runs. The flat, unaccelerated mode is the
    // default here; the background test switches m3D itself.
    void SetUp() override {
        ASSERT_TRUE(mData.mLoaded) << mData.mResources->GetErrorText();
        mApp.m3D = false;
    }

    // The map has to go first: its destruction leaves its background to the application's safe
    // deletion, which the second call then carries out.
    void TearDown() override {
        mMenu.reset();
        mApp.ProcessSafeDeleteWidgets();
    }

    // Marks the first n quests of each relic done, in a scattered order so
    // that the count, not the slots, decides.
    void SetDone(const Counts& counts) {
        Profile* profile = mApp.mProfile;
        // Stepping by 3 through 8 slots visits each slot once, in the order 0, 3, 6, 1, 4, 7, 2,
        // 5, so a count of 2 marks slots 0 and 3. The other slots are written as 0, which clears
        // whatever an earlier row left behind.
        for (int r = 0; r < QuestMenu::kRelicCount; ++r)
            for (int q = 0; q < QuestMenu::kQuestsPerRelic; ++q)
                profile->mQuestDone[r][(q * 3) % QuestMenu::kQuestsPerRelic] = q < counts[r] ? 1 : 0;
    }

    // The new map is constructed before the assignment destroys the old one, so tests that build
    // in a loop reset mMenu first to keep two maps from overlapping.
    void Build() { mMenu = std::make_unique<QuestMenu>(); }

    // The qualified name runs the base class's frame update directly, whatever a derived
    // application overrides.
    void Tick() { mApp.GlivAppBase::UpdateFrames(); }

    Testing::TitleTestData mData;
    // Bound to a member of mData, so mData must stay declared above it. mMenu comes last and is
    // therefore destroyed before the application.
    Testing::TitleTestApp& mApp = mData.mApp;
    std::unique_ptr<QuestMenu> mMenu;
};

// Compares two views of the same counts. The map's states depend on the relics before, while each
// relic's own state depends on its count alone.
TEST_F(QuestMenuBuildTest, RelicStatesFollowTheDoneCountsInOrder) {
    struct Row {
        Counts counts;
        // What the map reports: 0 while an earlier relic has fewer than four quests done, then 1,
        // 2 from four done, and 3 with all eight.
        States states;
        // What each relic object holds: 0 below four done, 2 from four, 4 at eight, with no regard
        // to its neighbours.
        States built;
        int total;
    };
    // In the third row the first relic has only 2 done, so the map holds the other four at 0
    // although each has 8 done and its object is in state 4.
    const Row rows[] = {
        {{0, 0, 0, 0, 0}, {1, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, 0},
        {{8, 5, 0, 0, 0}, {3, 2, 1, 0, 0}, {4, 2, 0, 0, 0}, 13},
        // A later relic never counts before an earlier one is revealed.
        {{2, 8, 8, 8, 8}, {1, 0, 0, 0, 0}, {0, 4, 4, 4, 4}, 34},
        {{4, 4, 4, 4, 3}, {2, 2, 2, 2, 1}, {2, 2, 2, 2, 0}, 19},
        {{8, 8, 8, 8, 8}, {3, 3, 3, 3, 3}, {4, 4, 4, 4, 4}, 40},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.total);
        SetDone(row.counts);
        Build();
        States states{};
        mMenu->GetRelicStates(states.data());
        EXPECT_EQ(states, row.states);
        // The stored array is checked apart from the computed one, since the constructor must have
        // filled it without any update having run.
        States stored{};
        std::copy(std::begin(mMenu->mRelicStates), std::end(mMenu->mRelicStates), stored.begin());
        EXPECT_EQ(stored, row.states);
        States built{};
        for (int r = 0; r < QuestMenu::kRelicCount; ++r) {
            built[static_cast<size_t>(r)] = mMenu->mRelics[r]->mState;
            EXPECT_EQ(mMenu->mRelics[r]->mDoneCount, row.counts[static_cast<size_t>(r)]);
            EXPECT_EQ(mMenu->mRelics[r]->mIndex, r);
        }
        EXPECT_EQ(built, row.built);
        // The total ignores the order of the relics: 2 + 8 + 8 + 8 + 8 gives 34 even while four of
        // them are held back.
        EXPECT_EQ(mMenu->GetTotalQuestsDone(), row.total);
        // The percentage window shows at once only when every relic is revealed.
        EXPECT_EQ(mMenu->mPercentageWindow.GetOutValue(), row.states[4] >= 2 ? 1.0 : 0.0);
        mMenu.reset();
    }
}

TEST_F(QuestMenuBuildTest, ANewPlayerSeesTheTitleFadeInWithTheControlsOut) {
    Build();
    EXPECT_EQ(mMenu->mCurrentRelic, 0);
    EXPECT_EQ(mMenu->mCurrentQuest, -1);
    EXPECT_TRUE(mMenu->mSocketsOnTop);
    // A value of 1 is fully out and 0 is in place. Since the curve is not running either, the
    // controls stay out.
    EXPECT_EQ(mMenu->mNavSlide.GetOutValue(), 1.0);
    EXPECT_FALSE(mMenu->mNavSlide.IsRunning());
    EXPECT_EQ(mMenu->mVerticalShift.GetOutValue(), 1.0);
    int firstShown = -1;
    // 250 updates run past the 200 of the title's curve, so the values checked after the loop are
    // its final ones.
    for (int update = 1; update <= 250; ++update) {
        Tick();
        if (firstShown < 0 && mMenu->mTitleAlpha.GetOutValue() > 0.0)
            firstShown = update;
    }
    // Hidden for the first 68 % of 200 updates.
    EXPECT_GE(firstShown, 136);
    // The few updates of slack allow for where the curve first rises above zero after update 136.
    EXPECT_LE(firstShown, 140);
    EXPECT_EQ(mMenu->mTitleAlpha.GetOutValue(), 1.0);
    EXPECT_EQ(mMenu->mTitleSlide.GetOutValue(), 0.0);
}

// Four quests done is the smallest count that reveals a relic, so this is the earliest profile
// that gets the controls.
TEST_F(QuestMenuBuildTest, ARevealedFirstRelicSlidesTheControlsInAndHidesTheTitle) {
    SetDone({4, 0, 0, 0, 0});
    Build();
    EXPECT_EQ(mMenu->mTitleAlpha.GetOutValue(), 0.0);
    EXPECT_EQ(mMenu->mNavSlide.GetOutValue(), 1.0);
    // The slide is stepped by the map's updates: 200 of them bring it in.
    for (int i = 0; i < 199; ++i)
        mMenu->mNavSlide.IncInValue();
    // Still short of zero after 199 steps and exactly zero after the next: together the two checks
    // fix the length at 200.
    EXPECT_GT(mMenu->mNavSlide.GetOutValue(), 0.0);
    mMenu->mNavSlide.IncInValue();
    EXPECT_EQ(mMenu->mNavSlide.GetOutValue(), 0.0);
}

TEST_F(QuestMenuBuildTest, OpensOnTheRememberedRelicWithoutScrolling) {
    struct Row {
        int remembered;
        int opened;
    };
    // A damaged profile's relic outside 0..4 opens the first one.
    for (const Row& row : {Row{3, 3}, Row{0, 0}, Row{4, 4}, Row{5, 0}, Row{-2, 0}}) {
        SCOPED_TRACE(row.remembered);
        mApp.mProfile->mQuestRelic = row.remembered;
        // Only one row sets the hint, so the glow is seen both on and off and must come from the
        // profile.
        mApp.mProfile->mNewRelicHint = row.remembered == 3;
        Build();
        EXPECT_EQ(mMenu->mCurrentRelic, row.opened);
        EXPECT_EQ(mMenu->mScroll, row.opened);
        // With the scroll and its target equal from the start, there is no distance left to ease
        // over.
        EXPECT_EQ(mMenu->mScrollTarget, row.opened);
        EXPECT_EQ(mMenu->mShowNextGlow, row.remembered == 3);
        mMenu.reset();
    }
}

TEST_F(QuestMenuBuildTest, MakesItsButtonsAndTheChallengePictures) {
    Build();
    EXPECT_EQ(mMenu->mPrevButton->mId, QuestMenu::kPrevId);
    EXPECT_EQ(mMenu->mNextButton->mId, QuestMenu::kNextId);
    EXPECT_EQ(mMenu->mBackButton->mId, QuestMenu::kBackId);
    EXPECT_EQ(mMenu->mQuitButton->mId, QuestMenu::kQuitId);
    // The inset is 30 at art height 1200 and scales with it in whole numbers, for example 15 at
    // 600.
    const int inset = 30 * mApp.mArtRes / 1200;
    for (int s = 0; s < QuestMenu::kQuestsPerRelic; ++s) {
        EXPECT_EQ(mMenu->mQuestButtons[s]->mId, 1000 + s);
        EXPECT_EQ(mMenu->mDoneButtons[s]->mId, 2000 + s);
        EXPECT_EQ(mMenu->mQuestButtons[s]->mHitInsets.mLeft, inset);
        EXPECT_EQ(mMenu->mDoneButtons[s]->mHitInsets.mBottom, inset);
        EXPECT_EQ(mMenu->mQuestButtons[s]->mParent, mMenu.get());
    }
    // Four controls, eight open buttons and eight done buttons.
    EXPECT_EQ(mMenu->mChildren.size(), 20u);

    struct Row {
        const wchar_t* key;
        int button;
        int icon;
    };
    const Row rows[] = {
        {L"GOLD LINES FLIP", IMAGE_QUESTMENU_ALCHEMY, IMAGE_QUESTMENU_ICON_ALCHEMY},
        {L"HIDDEN OBJECTS", IMAGE_QUESTMENU_SANDSTORM, IMAGE_QUESTMENU_ICON_SANDSTORM},
        {L"POKER", IMAGE_QUESTMENU_POKER, IMAGE_QUESTMENU_ICON_POKER_COPY},
        {L"CLEAR BOMBS", IMAGE_QUESTMENU_TIME_BOMB, IMAGE_QUESTMENU_ICON_TIME_BOMB},
    };
    for (const Row& row : rows) {
        // The trace shows the key's length, which differs in every row: 15, 14, 5 and 11.
        SCOPED_TRACE(std::wstring(row.key).size());
        // This must come before the lookups below, because operator[] would insert an empty entry
        // for a missing key.
        ASSERT_EQ(mMenu->mBtnData.count(row.key), 1u);
        EXPECT_EQ(mMenu->mBtnData[row.key].mButtonImageId, row.button);
        EXPECT_EQ(mMenu->mBtnData[row.key].mIconImageId, row.icon);
    }
    // Every quest of the shipped quest file finds a picture for its button.
    std::ifstream file(std::string(GLIV_TEST_DATA_DIR) + "/../../data/properties/quest.cfg");
    ASSERT_TRUE(file.is_open());
    // The quoted value of a key="..." attribute on a line, if the line has it.
    auto attribute = [](const std::string& line, const std::string& key) -> std::optional<std::string> {
        // For Goal the lead is Goal=" with 6 characters, so the value starts 6 past the match and
        // runs to the next quote. A missing attribute or closing quote gives nullopt.
        const std::string lead = key + "=\"";
        const size_t start = line.find(lead);
        if (start == std::string::npos)
            return std::nullopt;
        const size_t from = start + lead.size();
        const size_t end = line.find('"', from);
        if (end == std::string::npos)
            return std::nullopt;
        return line.substr(from, end - from);
    };
    int quests = 0;
    for (std::string line; std::getline(file, line);) {
        const std::optional<std::string> challengeValue = attribute(line, "Challenge");
        if (!challengeValue)
            continue;
        ++quests;
        SCOPED_TRACE(line);
        const std::string challenge = *challengeValue;
        const std::string goal = attribute(line, "Goal").value_or(std::string());
        // The keys are upper case, so the text is widened character by character and raised before
        // the lookup. Either the challenge or the goal is enough.
        EXPECT_TRUE(mMenu->mBtnData.count(Upper(std::wstring(challenge.begin(), challenge.end()))) == 1 ||
                    mMenu->mBtnData.count(Upper(std::wstring(goal.begin(), goal.end()))) == 1);
    }
    // Five relics of eight quests. The count also keeps the loop from passing on a file in which
    // it recognised no quest.
    EXPECT_EQ(quests, 40);
}

// The flat sky and the panorama's still are both drawn from their left
// edges, where the panorama's animation lies too.
TEST_F(QuestMenuBuildTest, TheBackgroundLiesUnderTheMapAndGoesWithIt) {
    for (const bool accelerated : {false, true}) {
        SCOPED_TRACE(accelerated);
        mApp.m3D = accelerated;
        Build();
        ASSERT_NE(mMenu->mBackground, nullptr);
        // The background is a sibling of the map under the widget manager, not its child, so its
        // order, visibility and removal need checks of their own.
        EXPECT_EQ(mMenu->mBackground->mParent, mApp.mWidgetManager);
        EXPECT_FALSE(mMenu->mBackground->mCentered);
        EXPECT_EQ(mMenu->mBackground->GetRect(), TRect<int>(-160, 0, 1920, 1200));
        mMenu->Show();
        EXPECT_EQ(mMenu->mParent, mApp.mWidgetManager);
        EXPECT_TRUE(mApp.mWidgetManager->IsBelow(mMenu->mBackground, mMenu.get()));
        EXPECT_EQ(mMenu->GetRect(), TRect<int>(-160, 0, 1920, 1200));

        // Hidden by hand first, so that only ShowBackground can have made it visible again.
        mMenu->mBackground->SetVisible(false);
        mMenu->ShowBackground();
        EXPECT_TRUE(mMenu->mBackground->mVisible);

        mApp.mWidgetManager->RemoveWidget(mMenu.get());
        mMenu.reset();
        mApp.ProcessSafeDeleteWidgets();
        EXPECT_TRUE(mApp.mWidgetManager->mChildren.empty());
    }
}

TEST_F(QuestMenuBuildTest, TheCurrentQuestIsDoneOnlyForAQuestThisMapLaunched) {
    SetDone({0, 0, 0, 0, 0});
    mApp.mProfile->mQuestRelic = 2;
    // Set after SetDone, which would otherwise clear it again.
    mApp.mProfile->mQuestDone[2][5] = 1;
    Build();
    struct Row {
        int launched;
        bool done;
    };
    // -1 means no quest was launched and 8 is one past the last slot; both must answer false.
    for (const Row& row : {Row{-1, false}, Row{5, true}, Row{4, false}, Row{8, false}}) {
        SCOPED_TRACE(row.launched);
        mMenu->mCurrentQuest = row.launched;
        EXPECT_EQ(mMenu->GetCurrentQuest(), row.launched);
        EXPECT_EQ(mMenu->IsCurrentQuestDone(), row.done);
    }
    EXPECT_EQ(mMenu->GetCurrentRelic(), 2);
    EXPECT_EQ(static_cast<IQuestMenu*>(mMenu.get())->GetWidget(), mMenu.get());
    mMenu->BoardReturning();
    EXPECT_FALSE(mMenu->mSocketsOnTop);
}

TEST_F(QuestMenuBuildTest, TheApplicationMakesTheMapOnceAndPlaysItsSong) {
    CustomBassMusicInterface music(nullptr, nullptr);
    mApp.mMusicInterface = &music;
    int made = 0;
    // Counts the maps made, so that the four visits below can be shown to share one.
    mApp.mFactories.mCreateQuestMenu = [&made] {
        ++made;
        return new QuestMenu();
    };
    struct Row {
        const wchar_t* playing;
        std::vector<std::wstring> queued;
    };
    // The first visit makes the map and switches to its song; later ones
    // leave it playing, and a jingle hands over without a fade.
    const Row rows[] = {
        {L"MainMenu", {L"FadeOut ", L"Play QuestMenu"}},
        {L"QuestMenu", {}},
        {L"Classic_lose", {L"Play QuestMenu"}},
        {L"Classic", {L"FadeOut ", L"Play QuestMenu"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::wstring(row.playing).size());
        music.mCurrentSong = row.playing;
        // Emptied before each visit, so the queue holds only what this visit asked for. A fade
        // carries no song name, hence the trailing space in the expected text.
        music.mQueue.clear();
        mApp.ShowQuestMenu(false);
        std::vector<std::wstring> queued;
        for (const QueuedSongCommand& command : music.mQueue)
            queued.push_back(command.mEvent + L" " + command.mSong);
        EXPECT_EQ(queued, row.queued);
        ASSERT_NE(mApp.mQuestMenu, nullptr);
        EXPECT_TRUE(mApp.mQuestMenu->GetWidget()->mVisible);
        EXPECT_EQ(mApp.mQuestMenu->GetWidget()->mParent, mApp.mWidgetManager);
    }
    EXPECT_EQ(made, 1);
    // The music object is local to this test while the application lives on into TearDown, so the
    // pointer is taken back here.
    mApp.mMusicInterface = nullptr;
    // The application's map is not held by mMenu, so the test fetches its widget before clearing
    // the pointer, then removes it from the manager and deletes it.
    Widget* map = mApp.mQuestMenu->GetWidget();
    mApp.mQuestMenu = nullptr;
    mApp.mWidgetManager->RemoveWidget(map);
    delete map;
}

// Neither Show nor an update runs here, so the constructor alone must have hidden the widget.
TEST_F(QuestMenuBuildTest, AHiddenWidgetIsHiddenAtOnce) {
    Widget hidden;
    mMenu = std::make_unique<QuestMenu>(&hidden);
    EXPECT_FALSE(hidden.mVisible);
    EXPECT_EQ(mMenu->mHiddenWidget, &hidden);
}

} // namespace
} // namespace Gliv
