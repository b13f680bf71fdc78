// Every mode the picker offers left by each of its ways out, in one run of
// the game on the built data: after each the picker (or, for a quest, the
// quest map) is read back from the window and held against the same screen
// read back before any mode was played. Where the board's picture differed
// from the fresh screen, the screen after it must again be the fresh one.
// The fresh screen is read several times; its moving parts (the orbs'
// sparkles, the sky's light) are measured as the range each pixel took, and
// only a pixel outside that range by more than a small margin counts.
// By default two cases run (Classic by MAIN MENU, Diamond Mine by Escape on
// its end dialog); GLIV_LEAVE_MODE_ALL runs every mode by every way out.
// The picker is first opened, left by its back arrow and opened again, as a
// player looking around does: the back arrow renders the sky into a picture
// of its own, held while the sky's animation loads again, which the boards'
// own pictures once painted over.
// GLIV_LEAVE_MODE_PNG names a folder for the pictures, GLIV_LEAVE_MODE_ART
// an art height other than 768, GLIV_LEAVE_MODE_ONLY a part of the names of
// the cases to run alone ("DiamondMine").

#include "framework/Dialog.h"
#include "game/ScriptedGameRun.h"
#include "game/app/DialogIds.h"
#include "game/app/OrvoApp.h"
#include "game/app/OrvoButton.h"
#include "game/board/Board.h"
#include "game/dialogs/BadgeAwardDialog.h"
#include "game/dialogs/EndLevelDialog.h"
#include "game/dialogs/OptionsDialog.h"
#include "game/dialogs/RankUpDialog.h"
#include "game/dialogs/UnlockDialog.h"
#include "game/menus/MainMenu.h"
#include "game/menus/PickerRunApp.h"
#include "game/menus/PlayMenu.h"
#include "game/menus/QuestMenu.h"
#include "game/modes/ChallengeBoards.h"
#include "game/modes/SpeedBoard.h"
#include "game/modes/ZenBoard.h"
#include "game/profile/IBadgeBoard.h"
#include "widgets/WidgetManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace Gliv {
namespace {

// Counted from the end of loading; every wait below has its own bound too.
constexpr int kLeaveUpdateLimit = 60000;
constexpr int kWaitLimit = 3000;
constexpr double kGameSpeed = 8.0;
// After the fresh screen has settled, for the sky's scene to load and its
// still to fade, and between the fresh screen's readings.
constexpr int kLeaveSettleUpdates = 300;
constexpr int kFreshReadings = 5;
constexpr int kReadingGap = 40;
// After the screen has come back, before it is read.
constexpr int kBackUpdates = 60;
// A channel this far outside the fresh screen's range is another picture.
constexpr int kChannelMargin = 48;
// Of the pixels where the board's picture stood apart from the fresh screen,
// at most this share may differ again after leaving (stray sparkles).
constexpr double kStrayShare = 0.004;

enum class WayOut { OptionsMenu, EndEscape, PlayAgainThenMenu, EndMenuButton };

const char* WayName(WayOut way) {
    switch (way) {
    case WayOut::OptionsMenu: return "the options dialog's MAIN MENU";
    case WayOut::EndEscape: return "Escape on the end dialog";
    case WayOut::PlayAgainThenMenu: return "PLAY AGAIN, then MAIN MENU";
    case WayOut::EndMenuButton: return "the end dialog's MAIN MENU";
    }
    return "";
}

struct LeaveCase {
    int mMode;
    WayOut mWay;
    // Run by default; the rest with GLIV_LEAVE_MODE_ALL set, the game being
    // run a case at a time in game time.
    bool mDefault;
};

// Zen has no end; a quest goes back to its map.
const LeaveCase kLeaveCases[] = {
    {PlayMenu::kClassic, WayOut::OptionsMenu, true},
    {PlayMenu::kClassic, WayOut::EndEscape, false},
    {PlayMenu::kClassic, WayOut::PlayAgainThenMenu, false},
    {PlayMenu::kLightning, WayOut::OptionsMenu, false},
    {PlayMenu::kLightning, WayOut::EndMenuButton, false},
    {PlayMenu::kZen, WayOut::OptionsMenu, false},
    {PlayMenu::kPoker, WayOut::OptionsMenu, false},
    {PlayMenu::kPoker, WayOut::EndEscape, false},
    {PlayMenu::kButterflies, WayOut::OptionsMenu, false},
    {PlayMenu::kButterflies, WayOut::EndEscape, false},
    {PlayMenu::kIceStorm, WayOut::OptionsMenu, false},
    {PlayMenu::kIceStorm, WayOut::EndEscape, false},
    {PlayMenu::kDiamondMine, WayOut::OptionsMenu, false},
    {PlayMenu::kDiamondMine, WayOut::EndEscape, true},
    {PlayMenu::kDiamondMine, WayOut::PlayAgainThenMenu, false},
    {PlayMenu::kQuest, WayOut::OptionsMenu, false},
};

const char* const kModeNames[PlayMenu::kModeCount] = {"Classic", "Zen",         "Lightning", "Quest",
                                                      "Poker",   "Butterflies", "IceStorm",  "DiamondMine"};

using Testing::PickerReading;

// The range each channel of each pixel took over the fresh screen's readings.
struct FreshRange {
    std::vector<std::uint32_t> mLow;
    std::vector<std::uint32_t> mHigh;

    void Add(const PickerReading& reading) {
        if (mLow.empty()) {
            mLow = reading.mPixels;
            mHigh = reading.mPixels;
            return;
        }
        for (size_t i = 0; i < mLow.size() && i < reading.mPixels.size(); ++i) {
            std::uint32_t low = 0;
            std::uint32_t high = 0;
            for (int shift : {0, 8, 16}) {
                const std::uint32_t value = reading.mPixels[i] >> shift & 0xFFu;
                low |= std::min(mLow[i] >> shift & 0xFFu, value) << shift;
                high |= std::max(mHigh[i] >> shift & 0xFFu, value) << shift;
            }
            mLow[i] = low;
            mHigh[i] = high;
        }
    }

    // How far a pixel lies outside the range, in its farthest channel.
    int Outside(size_t i, std::uint32_t pixel) const {
        int most = 0;
        for (int shift : {0, 8, 16}) {
            const int value = static_cast<int>(pixel >> shift & 0xFFu);
            const int low = static_cast<int>(mLow[i] >> shift & 0xFFu);
            const int high = static_cast<int>(mHigh[i] >> shift & 0xFFu);
            most = std::max({most, low - value, value - high});
        }
        return most;
    }
};

struct LeaveResult {
    std::string mName;
    // Pixels where the board's picture stood apart from the fresh screen,
    // and of those the ones that still do after leaving.
    int mBoardPixels = 0;
    int mStrayPixels = 0;
    bool mLeft = false;
    std::string mStuck;
};

class LeaveModesApp : public Testing::PickerRunApp {
public:
    LeaveModesApp() : PickerRunApp("GLIV_LEAVE_MODE_PNG") {
        mFactories.mCreateUnlockDialog = [](const std::wstring& modeName) { return new UnlockDialog(modeName); };
        mFactories.mCreateRankUpDialog = [](IAppBoard* board) {
            return new RankUpDialog(dynamic_cast<Board*>(board));
        };
        mFactories.mCreateEndLevelDialog = CreateEndLevelDialogFor;
        mFactories.mCreateBadgeAwardDialog = [](IAppBoard* board) {
            return new BadgeAwardDialog(dynamic_cast<IBadgeBoard*>(board));
        };
        mFactories.mCreateSpeedBoard = [] { return new SpeedBoard(); };
        mFactories.mCreateZenBoard = [] { return new ZenBoard(); };
        mFactories.mCreateQuestMenu = [] { return new QuestMenu(); };
        FillChallengeBoardFactories(mFactories);
        if (const char* only = std::getenv("GLIV_LEAVE_MODE_ONLY"))
            mOnly = only;
        mAll = std::getenv("GLIV_LEAVE_MODE_ALL") != nullptr;
    }

    void UpdateFrames() override {
        OrvoApp::UpdateFrames();
        if (mLoaderFinished && ++mUpdates > kLeaveUpdateLimit) {
            Fail("out of updates");
            return;
        }
        auto* menu = dynamic_cast<MainMenu*>(mMainMenu);
        if (menu == nullptr || mDone)
            return;
        if (!mPlayerReady) {
            if (!mLoaderFinished)
                return;
            MakePlayer();
            // Game time runs ahead of the wall clock: the waits are counted
            // in updates.
            mSpeedFactor = kGameSpeed;
        }
        if (mPicker == nullptr || !mPicker->IsShowing()) {
            if (mStep == Step::ToPicker && !Testing::StepToPicker(menu, mPicker))
                return;
        }
        StillThePicker();
        KeepGrabInFront();
        if (mGrab.mWanted)
            return;
        ++mStepUpdates;
        Advance();
    }

    enum class Step {
        ToPicker,
        FreshPicker,
        Launch,
        Playing,
        Leaving,
        Back,
        FreshMap,
        Finished,
    };

    QuestMenu* Map() { return dynamic_cast<QuestMenu*>(mQuestMenu); }

    bool MapSettled() {
        QuestMenu* map = Map();
        return map != nullptr && mBoard == nullptr && mDialogOrder.empty() && map->mVisible && !map->IsBusy();
    }

    EndLevelDialog* EndDialog() {
        for (Dialog* dialog : mDialogOrder)
            if (auto* end = dynamic_cast<EndLevelDialog*>(dialog))
                return end;
        return nullptr;
    }

    void Fail(const std::string& why) {
        if (mCase < std::size(kLeaveCases))
            mResults.push_back(LeaveResult{CaseName(), 0, 0, false, why + " at step " + std::to_string(int(mStep))});
        mDone = true;
        Shutdown();
    }

    bool Wanted(size_t index) const {
        if (!mOnly.empty())
            return CaseName(index).find(mOnly) != std::string::npos;
        return mAll || kLeaveCases[index].mDefault;
    }

    size_t WantedCount() const {
        size_t count = 0;
        for (size_t i = 0; i < std::size(kLeaveCases); ++i)
            count += Wanted(i) ? 1 : 0;
        return count;
    }

    std::string CaseName() const { return CaseName(mCase); }

    std::string CaseName(size_t index) const {
        const LeaveCase& c = kLeaveCases[index];
        return std::string(kModeNames[c.mMode]) + " by " + WayName(c.mWay);
    }

    void Goto(Step step) {
        mStep = step;
        mStepUpdates = 0;
        mSubStep = 0;
    }

    void Advance() {
        if (mStepUpdates > kWaitLimit && mStep != Step::FreshPicker && mStep != Step::FreshMap) {
            Fail("stuck");
            return;
        }
        switch (mStep) {
        case Step::ToPicker:
            RestPointer();
            if (!PickerSettled() || mStepUpdates <= kLeaveSettleUpdates)
                break;
            // A player looks around first: the picker left by its back arrow
            // and opened again, the sky's picture rendered by the back arrow
            // standing in while its animation loads again, a picture a board
            // could paint over.
            if (!mLookedAround) {
                mPicker->ButtonDepress(PlayMenu::kBackId);
                mLookedAround = true;
                mStepUpdates = 0;
                break;
            }
            Goto(Step::FreshPicker);
            break;
        case Step::FreshPicker: {
            PickerReading reading;
            if (TakeReading(&reading)) {
                mFreshPicker.Add(reading);
                ++mFreshCount;
                mStepUpdates = 0;
            }
            if (mFreshCount == kFreshReadings) {
                Goto(Step::Launch);
                break;
            }
            if (mStepUpdates >= kReadingGap && !mGrab.mWanted)
                Read("fresh-picker-" + std::to_string(mFreshCount));
            break;
        }
        case Step::FreshMap: {
            AnswerDialogs();
            PickerReading reading;
            if (TakeReading(&reading)) {
                mFreshMap.Add(reading);
                ++mFreshMapCount;
                mStepUpdates = 0;
            }
            if (mFreshMapCount == kFreshReadings) {
                mMapReady = true;
                Goto(Step::Launch);
                break;
            }
            if (MapSettled() && mStepUpdates >= kReadingGap && !mGrab.mWanted)
                Read("fresh-map-" + std::to_string(mFreshMapCount));
            if (mStepUpdates > kWaitLimit)
                Fail("the quest map did not settle");
            break;
        }
        case Step::Launch:
            Launch();
            break;
        case Step::Playing:
            Play();
            break;
        case Step::Leaving:
            Leave();
            break;
        case Step::Back:
            Back();
            break;
        case Step::Finished:
            break;
        }
    }

    void Launch() {
        while (mCase < std::size(kLeaveCases) && !Wanted(mCase))
            ++mCase;
        if (mCase >= std::size(kLeaveCases)) {
            mDone = true;
            Shutdown();
            return;
        }
        const LeaveCase& c = kLeaveCases[mCase];
        AnswerDialogs();
        if (c.mMode == PlayMenu::kQuest) {
            if (mSubStep == 0 && PickerSettled()) {
                mPicker->ButtonDepress(PlayMenu::kQuest);
                mSubStep = 1;
                return;
            }
            if (mSubStep == 1 && !mMapReady && MapSettled() && mStepUpdates > kLeaveSettleUpdates) {
                RestPointer();
                Goto(Step::FreshMap);
                return;
            }
            if (mSubStep == 0 && mMapReady)
                mSubStep = 1;
            if (mSubStep == 1 && mMapReady && MapSettled()) {
                Map()->StartQuestSlot(0);
                mSubStep = 2;
                return;
            }
            if (mSubStep == 2 && Playing() != nullptr)
                Goto(Step::Playing);
            return;
        }
        if (mSubStep == 0 && PickerSettled()) {
            mPicker->ButtonDepress(c.mMode);
            mSubStep = 1;
            return;
        }
        if (mSubStep == 1 && Playing() != nullptr)
            Goto(Step::Playing);
    }

    // Until the board has come in whole; then its picture is read, and the
    // way out begins.
    void Play() {
        AnswerDialogs();
        Board* board = Playing();
        if (board == nullptr || board->mParent == nullptr)
            return;
        const bool shown = board->GetBoardAlpha() >= 1 && board->GetHudAlpha() >= 1 && mDialogOrder.empty();
        if (mSubStep == 0) {
            if (shown && mStepUpdates > 100) {
                Read(std::string("board-") + kModeNames[kLeaveCases[mCase].mMode]);
                mSubStep = 1;
            }
            return;
        }
        PickerReading reading;
        if (TakeReading(&reading)) {
            mBoardReading = reading;
            Goto(Step::Leaving);
        }
    }

    void OpenOptionsAndLeave(Board* board) {
        Dialog* options = GetDialog(kDialogOptions);
        // The OPTIONS button clicked as a player clicks it, again if a
        // notice took the click.
        if (mSubStep == 0 || (options == nullptr && mStepUpdates % 100 == 99)) {
            if (board->mMenuButton == nullptr)
                return;
            ClickCentreOf(*board->mMenuButton);
            mSubStep = 1;
            return;
        }
        if (mSubStep == 1 && options != nullptr && mStepUpdates > 60) {
            options->ButtonDepress(OptionsDialog::kMenuButton);
            RestPointer();
            mSubStep = 2;
        }
    }

    void Leave() {
        const WayOut way = kLeaveCases[mCase].mWay;
        Board* board = Playing();
        if (mSubStep >= 2 || (board == nullptr && mSubStep > 0)) {
            if (board == nullptr || board->mParent == nullptr)
                Goto(Step::Back);
            return;
        }
        if (board == nullptr)
            return;
        if (way == WayOut::OptionsMenu || mPlayedAgain) {
            AnswerDialogs();
            OpenOptionsAndLeave(board);
            return;
        }
        // The end: the game is over, as each mode ends it, and its dialog
        // opens fully.
        AnswerDialogs();
        EndLevelDialog* end = EndDialog();
        if (end == nullptr) {
            if (board->IsGameInProgress() && board->IsBoardStill() && !board->mGameOverCalled)
                board->GameOver(true);
            return;
        }
        if (end->mUpdateCount < 100)
            return;
        switch (way) {
        case WayOut::EndEscape: end->KeyDown(KeyCode_Escape); break;
        case WayOut::EndMenuButton: end->ButtonDepress(EndLevelDialog::Button_MainMenu); break;
        case WayOut::PlayAgainThenMenu:
            end->ButtonDepress(EndLevelDialog::Button_PlayAgain);
            mPlayedAgain = true;
            Goto(Step::Playing);
            return;
        case WayOut::OptionsMenu: break;
        }
        mSubStep = 2;
    }

    void Back() {
        const LeaveCase& c = kLeaveCases[mCase];
        const bool quest = c.mMode == PlayMenu::kQuest;
        AnswerDialogs();
        if (mSubStep == 0) {
            RestPointer();
            if ((quest ? MapSettled() : PickerSettled()) && mStepUpdates > kBackUpdates) {
                Read(std::string("left-") + kModeNames[c.mMode] + "-" + std::to_string(mCase));
                mSubStep = 1;
            }
            return;
        }
        PickerReading after;
        if (!TakeReading(&after))
            return;
        LeaveResult result{CaseName(), 0, 0, true, ""};
        const FreshRange& fresh = quest ? mFreshMap : mFreshPicker;
        for (size_t i = 0; i < after.mPixels.size() && i < mBoardReading.mPixels.size() && i < fresh.mLow.size();
             ++i) {
            if (fresh.Outside(i, mBoardReading.mPixels[i]) <= kChannelMargin)
                continue;
            ++result.mBoardPixels;
            if (fresh.Outside(i, after.mPixels[i]) > kChannelMargin)
                ++result.mStrayPixels;
        }
        mResults.push_back(result);
        ++mCase;
        mPlayedAgain = false;
        // The quest map goes back to the picker for the next mode.
        if (quest && Map() != nullptr)
            Map()->ButtonDepress(QuestMenu::kBackId);
        Goto(Step::Launch);
    }

    bool mLookedAround = false;
    bool mDone = false;
    bool mMapReady = false;
    bool mPlayedAgain = false;
    Step mStep = Step::ToPicker;
    size_t mCase = 0;
    std::string mOnly;
    bool mAll = false;
    FreshRange mFreshPicker;
    int mFreshCount = 0;
    FreshRange mFreshMap;
    int mFreshMapCount = 0;
    PickerReading mBoardReading;
    std::vector<LeaveResult> mResults;
};

int ArtHeight() {
    const char* art = std::getenv("GLIV_LEAVE_MODE_ART");
    return art != nullptr && std::atoi(art) > 0 ? std::atoi(art) : 768;
}

TEST(LeaveMode, EveryWayOutOfEveryModeLeavesTheFreshPickerOrMap) {
    Testing::ScriptedGameRun run;

    auto app = std::make_unique<LeaveModesApp>();
    const std::string art = "-" + std::to_string(ArtHeight());
    Testing::ScriptedGameRun::Play(*app, {art.c_str()});

    EXPECT_TRUE(run.mBoxes.empty()) << testing::PrintToString(run.mBoxes);
    EXPECT_EQ(app->mFreshCount, kFreshReadings) << "the picker did not settle; loading finished: "
                                                << app->mLoaderFinished;
    EXPECT_EQ(app->mResults.size(), app->WantedCount());
    for (const LeaveResult& result : app->mResults) {
        SCOPED_TRACE(result.mName);
        EXPECT_TRUE(result.mLeft) << result.mStuck;
        // The board's picture covers much of the screen.
        EXPECT_GT(result.mBoardPixels, app->mGrab.mWidth * app->mGrab.mHeight / 4);
        EXPECT_LE(result.mStrayPixels, static_cast<int>(kStrayShare * result.mBoardPixels))
            << result.mStrayPixels << " of the " << result.mBoardPixels
            << " pixels the board's picture covered still differ from the fresh screen";
    }

    if (app->mGrab.mParent)
        app->mGrab.mParent->RemoveWidget(&app->mGrab);
}

} // namespace
} // namespace Gliv
