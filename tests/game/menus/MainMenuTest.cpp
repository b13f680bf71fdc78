// The title screen's state machine on the built data: partner logos, the
// loading screen and the start of the intro, the side turns and their
// buttons, the player at the end of the intro and the start-up requests.

#include "MenuTestSupport.h"
#include "StubBoard.h"

#include "framework/Dialog.h"
#include "game/app/CrystalBall.h"
#include "game/app/DialogIds.h"
#include "game/app/OrvoButton.h"
#include "game/dialogs/HelpDialog.h"
#include "game/dialogs/UserSelectionDialog.h"
#include "game/menus/MainMenu.h"
#include "game/menus/PlayMenu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cwchar>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Gliv {
namespace {

// Upper bound for the loops that wait on a state. If the state is never reached, the loop still
// ends and the assertion after it reports the failure instead of the test hanging.
constexpr int kUpdateLimit = 3000;
// Updates given to the play orb's growth and to a game launch. The tests run one more than this
// and then check that the growth or the launch has finished.
constexpr int kLaunchUpdates = 100;

using Testing::StubBoard;
// Updates given to a side turn. Half of it, 75, lands in the middle of the turn; the other half
// plus 2 makes 152 and lands after its end.
constexpr int kTurnUpdates = 150;

// Drives a real title screen inside a test application, one update at a time. The fixture owns the
// menu through `mMenu`, while the widget manager and `mApp.mMainMenu` hold only plain pointers to
// it, so both must let go of the menu before it is destroyed. Settings, profile and factories
// belong to the application and outlive any one menu within a test.
class MainMenuTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(mData.mLoaded) << mData.mResources->GetErrorText(); }

    // Also called by hand in the middle of a test to start over, so it must work with no menu made
    // yet and leave nothing behind that the next menu would meet.
    void TearDown() override {
        mApp.mMainMenu = nullptr;
        if (mMenu) {
            mApp.mWidgetManager->RemoveWidget(mMenu.get());
            mMenu.reset();
        }
        // Takes the last dialog in the order each time until none is left, then the flush below
        // disposes of what was only queued for deletion.
        while (mApp.GetDialogCount() > 0)
            mApp.KillDialog(mApp.mDialogOrder.back()->mId);
        mApp.ProcessSafeDeleteWidgets();
    }

    // Expects that no earlier menu is still registered: assigning `mMenu` destroys the old one,
    // which the widget manager would still point to.
    void MakeMenu() {
        mMenu = std::make_unique<MainMenu>();
        mMenu->SetBounds(TRect<int>(-160, 0, 1920, 1200));
        mApp.mWidgetManager->AddWidget(mMenu.get());
        mApp.mMainMenu = mMenu.get();
    }

    // One update of the application: the tick that time-based curves follow,
    // then the widget tree.
    void Step() {
        // The qualified name calls the base class's version directly, without virtual dispatch.
        mApp.GlivAppBase::UpdateFrames();
        // Widgets and dialogs dismissed during the update are flushed here, so a check after a
        // step no longer meets them.
        mApp.ProcessSafeDeleteWidgets();
    }

    // Loading done; runs until the intro has started.
    void RunToIntro() {
        mApp.mProgress = 1.0;
        for (int i = 0; i < kUpdateLimit && !mMenu->mReady; ++i)
            Step();
        // A failed ASSERT returns from this helper only; the calling test carries on with its next
        // statement.
        ASSERT_TRUE(mMenu->mReady);
    }

    // Loading done; runs until the intro has ended at the centre.
    void RunToCentre() {
        RunToIntro();
        // The intro curve runs from 1 down to 0, and 0 is the centre. The exact comparison relies
        // on the curve ending on precisely that value.
        for (int i = 0; i < kUpdateLimit && mMenu->mIntro.GetOutValue() != 0.0; ++i)
            Step();
        ASSERT_EQ(mMenu->mIntro.GetOutValue(), 0.0);
        // One more update with the curve already at 0, so that callers start from a menu that has
        // run with its intro over.
        Step();
    }

    void Steps(int count) {
        for (int i = 0; i < count; ++i)
            Step();
    }

    // Returns the live state in the order options, records, play, help, quit, which the expected
    // lists in the tests must follow. It dereferences all five buttons, so call it only once the
    // intro has started, when help and quit are known to exist.
    std::vector<bool> EnabledButtons() const {
        return {!mMenu->mOptionsOrb->mDisabled, !mMenu->mRecordsOrb->mDisabled, !mMenu->mPlayOrb->mDisabled,
                !mMenu->mHelpButton->mDisabled, !mMenu->mQuitButton->mDisabled};
    }

    // Declaration order matters: `mApp` is a reference into `mData`, and `mMenu` comes last so
    // that it would be destroyed before the application it uses.
    Testing::TitleTestData mData;
    Testing::TitleTestApp& mApp = mData.mApp;
    std::unique_ptr<MainMenu> mMenu;
};

TEST_F(MainMenuTest, WithoutLogosTheLoadingScreenShowsAtOnce) {
    // The round without the setting has to come first, because "NumLogos" stays set in the
    // application once given.
    for (const bool zeroGiven : {false, true}) {
        if (zeroGiven)
            mApp.SetInteger("NumLogos", 0);
        MakeMenu();
        EXPECT_TRUE(mMenu->mLogos.empty());
        EXPECT_EQ(mMenu->mLogoBackdropAlpha, 0.0f);
        // The loading screen follows the loading at once when no logo holds it.
        mApp.mProgress = 0.5;
        Step();
        EXPECT_GT(mMenu->mSmoothedProgress, 0.0f);
        // The menu is detached from the application and the widget manager before it is destroyed,
        // so the next round can make its own.
        mApp.mMainMenu = nullptr;
        mApp.mWidgetManager->RemoveWidget(mMenu.get());
        mMenu.reset();
    }
}

TEST_F(MainMenuTest, ALogoFadesInHoldsAndFadesOutBeforeTheNext) {
    // hold: "Logo1HoldTime" (-1: not given), then the updates the logo shows
    // at full opacity and the updates it is current in all.
    struct Row {
        int hold;
        int fullUpdates;
        int totalUpdates;
    };
    // The totals split into 50 updates of fading in, the full ones, and 51 of fading out, the last
    // of which removes the logo: 50 + 300 + 51 = 401 and 50 + 3 + 51 = 104. A hold of 0 still
    // shows one full update, giving 102. The row without a hold time is first because the setting
    // persists into later rounds.
    for (const Row& row : {Row{-1, 300, 401}, Row{3, 3, 104}, Row{0, 1, 102}}) {
        SCOPED_TRACE(row.hold);
        mApp.SetInteger("NumLogos", 2);
        mApp.SetString("Logo1File", L"images/1200/mainmenu/star1.png");
        mApp.SetString("Logo2File", L"images/1200/mainmenu/star2.png");
        if (row.hold >= 0)
            mApp.SetInteger("Logo1HoldTime", row.hold);
        // Loading is already half done, so a smoothed progress still at 0 afterwards can only come
        // from the logos holding it back.
        mApp.mProgress = 0.5;
        MakeMenu();
        ASSERT_EQ(mMenu->mLogos.size(), 2u);
        EXPECT_EQ(mMenu->mLogoBackdropAlpha, 1.0f);
        // The image pointer tells the logos apart, which is why the two use different files. The
        // second logo stays in the list, so `front()` remains valid after the first is removed.
        Image* first = mMenu->mLogos.front().mImage;
        int updates = 0;
        int full = 0;
        int reachedFullAt = 0;
        while (updates < 1000 && mMenu->mLogos.front().mImage == first) {
            Step();
            ++updates;
            // On the update that removes the first logo, the front entry is already the next one;
            // its opacity must not be counted, so 0 stands in.
            const int alpha = mMenu->mLogos.front().mImage == first ? mMenu->mLogos.front().mAlpha : 0;
            full += alpha == 255 ? 1 : 0;
            if (alpha == 255 && reachedFullAt == 0)
                reachedFullAt = updates;
        }
        EXPECT_EQ(reachedFullAt, 51);
        EXPECT_EQ(full, row.fullUpdates);
        EXPECT_EQ(updates, row.totalUpdates);
        // The next logo starts at once, from transparent, behind black.
        ASSERT_EQ(mMenu->mLogos.size(), 1u);
        EXPECT_EQ(mMenu->mLogos.front().mAlpha, 0);
        EXPECT_EQ(mMenu->mLogoBackdropAlpha, 1.0f);
        EXPECT_EQ(mMenu->mSmoothedProgress, 0.0f) << "the loading screen waits for the logos";
        mApp.mMainMenu = nullptr;
        mApp.mWidgetManager->RemoveWidget(mMenu.get());
        mMenu.reset();
    }
}

TEST_F(MainMenuTest, LogoListsFromDataAreCappedAndConfinedToTheDataFolder) {
    mApp.SetInteger("NumLogos", 1000);
    // Twenty usable entries are given, more than the cap, so that the cap and not a lack of files
    // ends the list.
    for (int i = 1; i <= 20; ++i)
        mApp.SetString("Logo" + std::to_string(i) + "File", L"images/1200/mainmenu/star1.png");
    // One path climbs out with "..", one is absolute, and one stays inside but names no file. Each
    // still uses up one of the sixteen tries, which leaves logo 1 and logos 5 to 16, 13 in all.
    mApp.SetString("Logo2File", L"../mainmenu/star1.png");
    mApp.SetString("Logo3File", L"/etc/passwd");
    mApp.SetString("Logo4File", L"images/1200/mainmenu/no_such_logo.png");
    MakeMenu();
    // Sixteen tried, three refused or missing.
    EXPECT_EQ(mMenu->mLogos.size(), 13u);
}

TEST_F(MainMenuTest, SmoothedProgressFollowsTheLoadingAndTheIntroWaitsForAllOfIt) {
    MakeMenu();
    mApp.mProgress = 0.5;
    Step();
    // A single update moves the smoothed value only 0.01 towards the 0.5 already loaded; it takes
    // many more to close in on it.
    EXPECT_NEAR(mMenu->mSmoothedProgress, 0.01, 1e-6);
    Steps(2000);
    EXPECT_NEAR(mMenu->mSmoothedProgress, 0.5, 1e-3);
    EXPECT_FALSE(mMenu->mReady) << "loading that stays below 1 keeps the loading screen";
    EXPECT_EQ(mMenu->mIntro.GetOutValue(), 1.0);

    mApp.mProgress = 1.0;
    float before = mMenu->mSmoothedProgress;
    // `before` ends up as the value ahead of the update that made the menu ready, so the checks
    // below pin the threshold of 0.995 from both sides. The second condition ends the loop if the
    // value reaches 1 without the menu becoming ready.
    while (!mMenu->mReady && before < 1.0f) {
        before = mMenu->mSmoothedProgress;
        Step();
    }
    ASSERT_TRUE(mMenu->mReady);
    EXPECT_LT(before, 0.995f);
    EXPECT_GE(mMenu->mSmoothedProgress, 0.995f);
    EXPECT_TRUE(mMenu->mOptionsOrb->mVisible);
    EXPECT_TRUE(mMenu->mRecordsOrb->mVisible);
    ASSERT_NE(mMenu->mHelpButton, nullptr);
    ASSERT_NE(mMenu->mQuitButton, nullptr);
    EXPECT_EQ(mMenu->mHelpButton->mId, MainMenu::kHelpId);
    EXPECT_EQ(mMenu->mQuitButton->mId, MainMenu::kQuitId);
}

TEST_F(MainMenuTest, EachSideOrbTurnsTheSceneOutAndBackWithOnlyItselfLiveAtTheSide) {
    struct Row {
        int orb;
        double side;
        std::vector<bool> liveAtSide;
    };
    // Buttons in the order OPTIONS, RECORDS, PLAY, help, quit.
    const Row rows[] = {{MainMenu::kOptionsId, -1.0, {true, false, false, false, false}},
                        {MainMenu::kRecordsId, 1.0, {false, true, false, false, false}}};
    MakeMenu();
    RunToCentre();
    const std::vector<bool> allLive(5, true);
    const std::vector<bool> noneLive(5, false);
    // Both rows use the same menu, so each must end back at the centre with every button live for
    // the next to start.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.orb);
        ASSERT_EQ(EnabledButtons(), allLive);
        // Counted relative to the current number, since the first row's turns have already added
        // theirs.
        const int spins = mData.SoundRequests(SOUND_MENUSPIN);
        mMenu->ButtonDepress(row.orb);
        EXPECT_EQ(mData.SoundRequests(SOUND_MENUSPIN), spins + 1);
        Steps(kTurnUpdates / 2);
        EXPECT_EQ(EnabledButtons(), noneLive) << "while turning out";
        Steps(kTurnUpdates / 2 + 2);
        EXPECT_EQ(mMenu->mSide.GetOutValue(), row.side);
        EXPECT_EQ(EnabledButtons(), row.liveAtSide);
        CrystalBall* orb = row.orb == MainMenu::kOptionsId ? mMenu->mOptionsOrb : mMenu->mRecordsOrb;
        CurvedVal& arrow = row.orb == MainMenu::kOptionsId ? orb->mLeftArrow : orb->mRightArrow;
        // The arrow may still be on its way in or already fully shown; either counts.
        EXPECT_TRUE(arrow.IsRunning() || arrow.GetOutValue() == 1.0) << "the way back is shown";

        // The same button id that turned the scene out turns it back.
        mMenu->ButtonDepress(row.orb);
        Steps(kTurnUpdates / 2);
        EXPECT_EQ(EnabledButtons(), noneLive) << "while turning back";
        Steps(kTurnUpdates / 2 + 2);
        EXPECT_EQ(mMenu->mSide.GetOutValue(), 0.0);
        EXPECT_EQ(EnabledButtons(), allLive);
        EXPECT_EQ(mMenu->mOptionsOrb->mLabel, L"OPTIONS");
        EXPECT_EQ(mMenu->mRecordsOrb->mLabel, L"RECORDS");
    }
}

// Escape backs out of each screen and dialog of the title one step, as the
// button that leads back does; the key goes where the game sends it, to the
// focused widget.
TEST_F(MainMenuTest, EscapeBacksOutOfEveryTitleScreenAndDialog) {
    // Needed by the row that opens the player list.
    mApp.mFactories.mCreateUserSelectionDialog = [] { return new UserSelectionDialog(); };
    // A player, so that no welcome dialog asks for a name.
    mApp.mProfile->mUserName = L"Tester";
    mApp.mProfile->mUserNames = {L"Tester"};
    // `reach` brings a centred menu into the state to leave, and `updatesToSettle` lets that
    // finish before the key is pressed. The functions capture nothing, so they convert to plain
    // function pointers.
    struct Row {
        const char* what;
        void (*reach)(MainMenu&);
        int updatesToSettle;
        // Checked after Escape and the updates.
        bool (*backedOut)(MainMenu&, OrvoApp&);
    };
    const Row rows[] = {
        {"the options side turns back to the centre", [](MainMenu& m) { m.ButtonDepress(MainMenu::kOptionsId); },
         kTurnUpdates + 2, [](MainMenu& m, OrvoApp&) { return m.mSide.GetOutValue() == 0.0; }},
        {"the records side turns back to the centre", [](MainMenu& m) { m.ButtonDepress(MainMenu::kRecordsId); },
         kTurnUpdates + 2, [](MainMenu& m, OrvoApp&) { return m.mSide.GetOutValue() == 0.0; }},
        {"the mode picker goes back to the title", [](MainMenu& m) { m.ButtonDepress(MainMenu::kPlayId); },
         kLaunchUpdates + 1, [](MainMenu& m, OrvoApp&) { return !m.mPlayMenu->IsShowing(); }},
        {"the title's centre asks whether to quit", [](MainMenu&) {}, 0,
         [](MainMenu&, OrvoApp& app) { return app.GetDialog(kDialogQuit) != nullptr && app.mQuitCountdown == 0; }},
        {"the quit question is answered no", [](MainMenu& m) { m.ButtonDepress(MainMenu::kQuitId); }, 60,
         [](MainMenu&, OrvoApp& app) { return app.GetDialog(kDialogQuit) == nullptr && app.mQuitCountdown == 0; }},
        {"help closes", [](MainMenu& m) { m.ButtonDepress(MainMenu::kHelpId); }, 60,
         [](MainMenu&, OrvoApp& app) { return app.GetDialog(HelpDialog::kDialogId) == nullptr; }},
        {"the player list closes", [](MainMenu& m) { m.ButtonDepress(MainMenu::kChangeUserId); }, 60,
         [](MainMenu&, OrvoApp& app) { return app.GetDialog(UserSelectionDialog::kDialogId) == nullptr; }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Gives each row a fresh menu with no dialogs open; the profile and the factory set above
        // are kept.
        TearDown();
        MakeMenu();
        mApp.mWidgetManager->SetFocus(mMenu.get());
        RunToCentre();
        row.reach(*mMenu);
        Steps(row.updatesToSettle);
        const int dialogs = mApp.GetDialogCount();
        mApp.mWidgetManager->KeyDown(KeyCode_Escape);
        // At least 120 updates, so that the row needing none to settle still gives its dialog
        // time; the side turns get their full 152.
        Steps(std::max(row.updatesToSettle, 120));
        EXPECT_TRUE(row.backedOut(*mMenu, mApp)) << dialogs << " dialogs were open";
    }
}

TEST_F(MainMenuTest, PlayOpensThePickerAndIsIgnoredWhileItsOrbGrowsOrThePickerShows) {
    MakeMenu();
    RunToCentre();
    mMenu->ButtonDepress(MainMenu::kPlayId);
    EXPECT_EQ(mData.SoundRequests(SOUND_CLICKFLYIN), 1);
    EXPECT_TRUE(mMenu->mPlayOrb->mSize.IsRunning());
    // The picker takes the focus at once, while the orb is still growing.
    EXPECT_EQ(mApp.mWidgetManager->mFocusWidget, mMenu->mPlayMenu);
    Step();
    mMenu->ButtonDepress(MainMenu::kPlayId);
    EXPECT_EQ(mData.SoundRequests(SOUND_CLICKFLYIN), 1) << "the orb still grows";

    Steps(kLaunchUpdates + 1);
    // The growth must be over here, so that the presses below are ignored because of the picker
    // and not because of the orb.
    ASSERT_FALSE(mMenu->mPlayOrb->mSize.IsRunning());
    ASSERT_TRUE(mMenu->mPlayMenu->IsShowing());
    for (int id : {MainMenu::kPlayId, MainMenu::kOptionsId, MainMenu::kRecordsId})
        mMenu->ButtonDepress(id);
    EXPECT_EQ(mData.SoundRequests(SOUND_CLICKFLYIN), 1) << "the picker shows";
    EXPECT_EQ(mData.SoundRequests(SOUND_MENUSPIN), 0);
    // Under the shown picker the title screen rests, its orbs hidden.
    EXPECT_TRUE(mMenu->mVisible);
    EXPECT_FALSE(mMenu->mActive);
    EXPECT_FALSE(mMenu->mPlayOrb->mVisible);
    EXPECT_FALSE(mMenu->mOptionsOrb->mVisible);
}

TEST_F(MainMenuTest, AGameFromThePickerCoversTheTitleAndLeavingItBringsThePickerBack) {
    mApp.mFactories.mCreateClassicBoard = [] { return new StubBoard(); };
    MakeMenu();
    RunToCentre();
    mMenu->ButtonDepress(MainMenu::kPlayId);
    Steps(kLaunchUpdates + 1);
    mMenu->mPlayMenu->ButtonDepress(PlayMenu::kClassic);
    // The board exists as soon as the button is pressed; the title screen is hidden only after the
    // launch has run.
    ASSERT_NE(mApp.mBoard, nullptr);
    Steps(kLaunchUpdates + 1);
    EXPECT_FALSE(mMenu->mVisible) << "the launched game covers the title screen";
    EXPECT_FALSE(mMenu->IsOnDisplay());

    // The game is left as a board leaves it: the picker's orb shrinks back
    // over the title screen, then the board goes.
    mApp.ShowPlayMenu();
    mApp.DiscardBoard();
    Step();
    EXPECT_EQ(mApp.mBoard, nullptr);
    EXPECT_EQ(mApp.mMenu, nullptr);
    EXPECT_TRUE(mMenu->mVisible);
    EXPECT_TRUE(mMenu->mPlayMenu->mVisible);
    Steps(kTurnUpdates);
    // A zoom of 0 is the picker at rest, with the orb fully shrunk back.
    EXPECT_EQ(mMenu->mPlayMenu->mLaunchZoom.GetOutValue(), 0.0);
    EXPECT_TRUE(mMenu->mPlayMenu->IsShowing());
}

TEST_F(MainMenuTest, ButtonsAreIgnoredUntilTheIntroStarts) {
    MakeMenu();
    Step();
    // One button that would turn the scene and one that would open a dialog, so both kinds of
    // effect are seen to be absent.
    mMenu->ButtonDepress(MainMenu::kOptionsId);
    mMenu->ButtonDepress(MainMenu::kQuitId);
    EXPECT_EQ(mData.SoundRequests(SOUND_MENUSPIN), 0);
    EXPECT_EQ(mMenu->mSide.GetOutValue(), 0.0);
    EXPECT_EQ(mApp.GetDialogCount(), 0);
}

TEST_F(MainMenuTest, APlayerlessProfileGetsTheWelcomeDialogOnceNoOtherDialogIsOpen) {
    MakeMenu();
    mApp.DoDialog(kDialogMessageBox, true, L"NOTE", L"Something else first.", L"OK", Dialog::ButtonMode_Footer);
    RunToCentre();
    Steps(5);
    EXPECT_EQ(mData.mWelcomeDialogs, 0) << "another dialog is open";
    // Closing the message box removes the only thing holding the welcome back; a few updates later
    // it appears.
    mApp.KillDialog(kDialogMessageBox);
    mApp.ProcessSafeDeleteWidgets();
    Steps(5);
    EXPECT_EQ(mData.mWelcomeDialogs, 1);
    EXPECT_NE(mApp.GetDialog(kDialogNewUser), nullptr);
    Steps(20);
    EXPECT_EQ(mData.mWelcomeDialogs, 1) << "the open welcome dialog is not shown again";
}

TEST_F(MainMenuTest, APendingPlayerNameIsSelectedInsteadOfTheWelcome) {
    Profile& players = *mApp.mProfile;
    ASSERT_TRUE(players.CreateUser(L"Ann", true));
    mApp.mPreviousUserName = L"Ann";
    // Creating a player with an empty name leaves the profile without a current one, while Ann
    // stays known and her name is pending.
    players.CreateUser(std::wstring(), true);
    ASSERT_TRUE(players.mUserName.empty());
    MakeMenu();
    RunToCentre();
    Steps(2);
    EXPECT_EQ(players.mUserName, L"Ann");
    EXPECT_TRUE(mApp.mPreviousUserName.empty());
    EXPECT_EQ(mData.mWelcomeDialogs, 0);
}

TEST_F(MainMenuTest, StartUpRequestsStartTheirModeWhenTheIntroStarts) {
    // No board factories: each request reaches its factory, which refuses.
    struct Row {
        bool OrvoApp::*flag;
        const wchar_t* refusal;
    };
    for (const Row& row : {Row{&OrvoApp::mStartClassic, L"Classic is not available."},
                           Row{&OrvoApp::mStartZen, L"Zen is not available yet."},
                           Row{&OrvoApp::mStartSpeed, L"Lightning is not available yet."}}) {
        // Narrows the text character by character, which works because these messages are plain
        // ASCII.
        SCOPED_TRACE(std::string(row.refusal, row.refusal + std::wcslen(row.refusal)));
        // Flags persist in the application, so the previous row's request is cleared before this
        // row's is set through the member pointer.
        mApp.mStartClassic = mApp.mStartZen = mApp.mStartSpeed = false;
        mApp.*row.flag = true;
        MakeMenu();
        mApp.mProgress = 1.0;
        while (!mMenu->mReady) {
            EXPECT_EQ(mApp.GetDialog(kDialogMessageBox), nullptr) << "nothing starts before the intro";
            Step();
        }
        // Looked up without a further step: the request has to be acted on in the same update that
        // makes the menu ready.
        auto* refusal = mApp.GetDialog(kDialogMessageBox);
        ASSERT_NE(refusal, nullptr);
        EXPECT_EQ(refusal->mLines, row.refusal);
        mApp.KillDialog(kDialogMessageBox);
        mApp.mMainMenu = nullptr;
        mApp.mWidgetManager->RemoveWidget(mMenu.get());
        mMenu.reset();
        // The message box has to be gone before the next round, whose loop expects none until the
        // intro starts.
        mApp.ProcessSafeDeleteWidgets();
    }
}

} // namespace
} // namespace Gliv
