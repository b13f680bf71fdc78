// A player's round of the mode picker on the built data at art 600, in one
// run of the game: PLAY, a look at the sky, Classic played until its board
// has come in, MAIN MENU from its options, Escape while the orb zooms back,
// PLAY again, the back arrow clicked, and PLAY once more.
// - The sky moves: each time the picker has settled, two frames read back
//   from the window some updates apart differ over the sky, where no orb,
//   label or button lies, after the back arrow as the first time.
// - The orb zooming back shows the finished game's picture until the zoom
//   ends or the orb lets it go: while it holds a picture drawn into one of
//   the shared render targets, that target stays locked, and another screen
//   drawing into a target (the picker's sky rendered by Escape, its back
//   arrow's key) leaves the orb's picture as it was.
// The picker's own slow motions (the hint's pulse, the orbs' swirl and
// float) stand still. GLIV_PICKER_RETURN_PNG names a folder for the frames.

#include "framework/Dialog.h"
#include "game/ScriptedGameRun.h"
#include "game/app/CrystalBall.h"
#include "game/app/DialogIds.h"
#include "game/app/OrvoApp.h"
#include "game/app/OrvoButton.h"
#include "game/board/Board.h"
#include "game/dialogs/OptionsDialog.h"
#include "game/effects/Background.h"
#include "game/menus/MainMenu.h"
#include "game/menus/PickerRunApp.h"
#include "game/menus/PlayMenu.h"
#include "graphics/DeviceImage.h"
#include "graphics/SharedRenderTarget.h"
#include "widgets/WidgetManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace Gliv {
namespace {

constexpr int kRoundUpdateLimit = 40000;
// Any one step's wait, in updates.
constexpr int kRoundStepLimit = 4000;
constexpr double kRoundGameSpeed = 8.0;
constexpr double kRoundZoomSpeed = 0.5;
// Once the picker has settled, for the sky's scene to load, gather speed and
// its still to fade.
constexpr int kRoundSettleUpdates = 300;
// Between the two frames of a look at the sky.
constexpr int kRoundFrameGap = 40;
// Looks at the sky a step may take before it counts the last.
constexpr int kRoundLooks = 5;
// A pixel whose farthest channel moved more than this has changed: at its
// full pace the sky's light drifts by a few levels in the gap.
constexpr int kSkyChannelStep = 2;
// Another picture in the zooming orb: a channel this far off.
constexpr int kOrbChannelStep = 48;

using Testing::PickerReading;

// The farthest channel apart of two pixels.
int RoundChannelDistance(std::uint32_t a, std::uint32_t b) {
    int most = 0;
    for (int shift : {0, 8, 16})
        most = std::max(most, std::abs(static_cast<int>(a >> shift & 0xFFu) - static_cast<int>(b >> shift & 0xFFu)));
    return most;
}

// Of the sky's pixels, those that changed between a look's two frames.
int SkyPixelsChanged(const std::vector<PickerReading>& frames, const std::vector<bool>& sky) {
    int changed = 0;
    const std::vector<std::uint32_t>& a = frames[0].mPixels;
    const std::vector<std::uint32_t>& b = frames[1].mPixels;
    for (size_t i = 0; i < a.size() && i < b.size() && i < sky.size(); ++i)
        changed += sky[i] && RoundChannelDistance(a[i], b[i]) > kSkyChannelStep ? 1 : 0;
    return changed;
}

// Whether a look shows the sky moving: more than one in a hundred of its
// pixels changed.
bool SkyMovedIn(const std::vector<PickerReading>& frames, const std::vector<bool>& sky) {
    return SkyPixelsChanged(frames, sky) > static_cast<int>(std::count(sky.begin(), sky.end(), true)) / 100;
}

class PickerRoundApp : public Testing::PickerRunApp {
public:
    enum class Step {
        FirstLook,
        StartClassic,
        Playing,
        Leaving,
        ZoomBack,
        ToTitle,
        Reopen,
        ClickBack,
        ToTitleAgain,
        SecondLook,
        Done,
    };

    PickerRoundApp() : PickerRunApp("GLIV_PICKER_RETURN_PNG") {}

    void UpdateFrames() override {
        OrvoApp::UpdateFrames();
        if (mLoaderFinished && ++mUpdates > kRoundUpdateLimit) {
            Stop("out of updates");
            return;
        }
        auto* menu = dynamic_cast<MainMenu*>(mMainMenu);
        if (menu == nullptr || mStep == Step::Done || !mLoaderFinished)
            return;
        // Game time runs ahead of the wall clock: the waits count updates.
        if (!mPlayerReady && MakePlayer())
            mSpeedFactor = kRoundGameSpeed;
        KeepGrabInFront();
        StillThePicker();
        if (++mStepUpdates > kRoundStepLimit) {
            Stop("stuck");
            return;
        }
        CheckZoomingOrb();
        switch (mStep) {
        case Step::FirstLook:
        case Step::SecondLook:
            RestPointer();
            if (Testing::StepToPicker(menu, mPicker))
                Look();
            return;
        case Step::StartClassic: StartClassic(); return;
        case Step::Playing: Play(); return;
        case Step::Leaving: Leave(); return;
        case Step::ZoomBack: ZoomBack(); return;
        case Step::ToTitle:
        case Step::ToTitleAgain:
            RestPointer();
            if (mPicker->IsHidden() && !mPicker->mShow.IsRunning() && mStepUpdates > kRoundFrameGap)
                Goto(mStep == Step::ToTitle ? Step::Reopen : Step::SecondLook);
            return;
        case Step::Reopen:
            RestPointer();
            if (Testing::StepToPicker(menu, mPicker) && PickerSettled() && mStepUpdates > kRoundSettleUpdates)
                Goto(Step::ClickBack);
            return;
        case Step::ClickBack: ClickBack(); return;
        case Step::Done: return;
        }
    }

    void Goto(Step step) {
        mStep = step;
        mStepUpdates = 0;
        mSubStep = 0;
    }

    void Stop(const std::string& why) {
        if (mStuck.empty())
            mStuck = why + " at step " + std::to_string(static_cast<int>(mStep));
        mStep = Step::Done;
        Shutdown();
    }

    // Settled, with no animation of the title's or the sky's still to load
    // on its worker (which takes the machine's time, not the game's; the
    // sky's waits for the title's), the sky's animation started and its pace
    // grown to its full (PLAY starts it from standing still), then two frames
    // kRoundFrameGap updates apart. The back arrow's picture of the sky lets
    // its animation go and keeps its full pace until it starts again: before
    // the worker has even been asked, nothing else tells that it must load.
    void Look() {
        auto* menu = dynamic_cast<MainMenu*>(mMainMenu);
        Background* sky = menu->mOverworldBackground;
        const Background* title = menu->mMainBackground;
        const bool loading = (title != nullptr && title->mLoadStage < 3) ||
                             (sky != nullptr && (!sky->mAnimStarted || sky->mStage2Thread.IsBusy() ||
                                                 sky->mAnimSpeed.GetOutValue() < 1.0));
        if (!PickerSettled() || loading) {
            mStepUpdates = 0;
            return;
        }
        const bool first = mStep == Step::FirstLook;
        std::vector<PickerReading>& frames = first ? mFirstLook : mSecondLook;
        PickerReading frame;
        if (TakeReading(&frame)) {
            frames.push_back(frame);
            if (frames.size() == 1)
                mSkyRegion = SkyRegion();
            // The sky's light drifts unevenly: a gap in which it barely moved
            // is looked at again from its last frame, a few times at most.
            if (frames.size() == 2 && ++mLooks < kRoundLooks && !SkyMovedIn(frames, mSkyRegion)) {
                frames.erase(frames.begin());
                mStepUpdates = kRoundSettleUpdates;
                return;
            }
            if (frames.size() == 2) {
                mLooks = 0;
                if (first) {
                    Goto(Step::StartClassic);
                } else {
                    Goto(Step::Done);
                    Shutdown();
                }
            }
            return;
        }
        if (mGrab.mWanted)
            return;
        const std::string name = std::string(first ? "sky-first-" : "sky-again-") + std::to_string(frames.size() + 1);
        if ((frames.empty() && mStepUpdates >= kRoundSettleUpdates) ||
            (frames.size() == 1 && mStepUpdates >= kRoundSettleUpdates + kRoundFrameGap))
            Read(name);
    }

    // The screen's pixels, rows from the top, that show the sky alone: away
    // from every orb (with its glow and sparkles, half an orb round it), the
    // corner buttons and the centre text's band.
    std::vector<bool> SkyRegion() const {
        const int width = mGrab.mWidth;
        const int height = mGrab.mHeight;
        std::vector<bool> sky(static_cast<size_t>(width) * static_cast<size_t>(height), true);
        const auto cover = [&](Widget* widget) {
            const TPoint<int> at = widget->GetAbsPos();
            const int top = std::max(at.mY - widget->mHeight / 2, 0);
            const int bottom = std::min(at.mY + widget->mHeight * 3 / 2, height);
            const int left = std::max(at.mX - widget->mWidth / 2, 0);
            const int right = std::min(at.mX + widget->mWidth * 3 / 2, width);
            for (int y = top; y < bottom; ++y)
                for (int x = left; x < right; ++x)
                    sky[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] = false;
        };
        cover(mPicker->mBackButton);
        cover(mPicker->mQuitButton);
        for (CrystalBall* orb : mPicker->mOrbs)
            cover(orb);
        for (int y = height * 2 / 5; y < height * 3 / 5; ++y)
            std::fill_n(sky.begin() + static_cast<std::ptrdiff_t>(y) * width, width, false);
        return sky;
    }

    // The CLASSIC orb clicked as a player clicks it, again while the orbs
    // still grow and take no click.
    void StartClassic() {
        AnswerDialogs();
        if (Playing() != nullptr) {
            Goto(Step::Playing);
            return;
        }
        if (PickerSettled() && mStepUpdates % 20 == 0)
            ClickCentreOf(*mPicker->mOrbs[PlayMenu::kClassic]);
    }

    void Play() {
        AnswerDialogs();
        Board* board = Playing();
        if (board != nullptr && board->mParent != nullptr && board->GetBoardAlpha() >= 1 &&
            board->GetHudAlpha() >= 1 && mDialogOrder.empty() && mStepUpdates > 100)
            Goto(Step::Leaving);
    }

    // OPTIONS clicked on the board, then its MAIN MENU.
    void Leave() {
        AnswerDialogs();
        Board* board = Playing();
        Dialog* options = GetDialog(kDialogOptions);
        if (board != nullptr && mSubStep == 0 && options == nullptr && board->mMenuButton != nullptr &&
            mStepUpdates % 100 == 1) {
            ClickCentreOf(*board->mMenuButton);
            return;
        }
        if (options != nullptr && mSubStep == 0 && mStepUpdates > 60) {
            options->ButtonDepress(OptionsDialog::kMenuButton);
            RestPointer();
            mSubStep = 1;
            // The zoom back at half the wall clock's pace, so that a frame
            // is drawn early in it whatever the machine's load.
            mSpeedFactor = kRoundZoomSpeed;
        }
        if (mSubStep == 1 && mPicker->mLaunchZoom.IsRunning())
            Goto(Step::ZoomBack);
    }

    // Once the board has gone, the zooming orb read; Escape pressed; the
    // orb read again a few updates on.
    void ZoomBack() {
        PickerReading frame;
        switch (mSubStep) {
        case 0:
            if (mBoard == nullptr && mStepUpdates > 3) {
                Read("zoom-back-before-escape");
                mSubStep = 1;
            }
            return;
        case 1:
            if (TakeReading(&frame)) {
                mBeforeEscape = frame;
                mZoomAtEscape = mPicker->mLaunchZoom.GetOutValue();
                mWidgetManager->KeyDown(KeyCode_Escape);
                mEscapeHidesPicker = mPicker->mShow.IsRunning();
                mSubStep = 2;
                mStepUpdates = 0;
            }
            return;
        case 2:
            if (mStepUpdates > 2) {
                Read("zoom-back-after-escape");
                mSubStep = 3;
            }
            return;
        case 3:
            if (TakeReading(&frame)) {
                mAfterEscape = frame;
                mSpeedFactor = kRoundGameSpeed;
                Goto(Step::ToTitle);
            }
            return;
        default: return;
        }
    }

    void ClickBack() {
        RestPointer();
        OrvoButton* back = mPicker->mBackButton;
        if (mSubStep == 0 && back->mAcceptsMouse && back->mVisible) {
            ClickCentreOf(*back);
            mSubStep = 1;
            return;
        }
        if (mSubStep == 1 && mPicker->mShow.IsRunning())
            Goto(Step::ToTitleAgain);
    }

    // Every update of a zoom: an orb's picture drawn into a target of the
    // shared pool is only shown while that target is locked; a free one is
    // lent to the next screen that asks for one.
    void CheckZoomingOrb() {
        if (mPicker == nullptr || mPicker->mLaunchZoom.GetOutValue() <= 0.0)
            return;
        SharedRenderTarget::Pool* pool = GetRenderTargetPool();
        if (pool == nullptr)
            return;
        for (const CrystalBall* orb : mPicker->mOrbs) {
            const Image* picture = orb->mBackground.GetImage();
            if (picture == nullptr)
                continue;
            for (const SharedRenderTarget::Pool::Entry& entry : pool->mEntries)
                if (entry.mImage == picture && entry.mOwner == nullptr) {
                    ++mFreePictureUpdates;
                    if (mBoard == nullptr)
                        mFreeAfterBoardGone = true;
                }
        }
    }

    Step mStep = Step::FirstLook;
    // Looks taken in the current step.
    int mLooks = 0;
    std::string mStuck;
    std::vector<bool> mSkyRegion;
    std::vector<PickerReading> mFirstLook;
    std::vector<PickerReading> mSecondLook;
    PickerReading mBeforeEscape;
    PickerReading mAfterEscape;
    double mZoomAtEscape = 0.0;
    bool mEscapeHidesPicker = false;
    int mFreePictureUpdates = 0;
    bool mFreeAfterBoardGone = false;
};

// Of the middle half of the screen, which the zooming orb fills, the pixels
// that show another picture.
double OrbMiddleChanged(const PickerReading& a, const PickerReading& b) {
    int changed = 0;
    int counted = 0;
    for (int y = a.mHeight / 4; y < a.mHeight * 3 / 4; ++y)
        for (int x = a.mWidth / 4; x < a.mWidth * 3 / 4; ++x) {
            const size_t i = static_cast<size_t>(y) * static_cast<size_t>(a.mWidth) + static_cast<size_t>(x);
            ++counted;
            changed += RoundChannelDistance(a.mPixels[i], b.mPixels[i]) > kOrbChannelStep ? 1 : 0;
        }
    return counted > 0 ? static_cast<double>(changed) / counted : 1.0;
}

TEST(PickerReturn, TheSkyMovesAgainAfterTheBackArrowAndTheZoomingOrbKeepsTheFinishedGamesPicture) {
    Testing::ScriptedGameRun run;

    auto app = std::make_unique<PickerRoundApp>();
    Testing::ScriptedGameRun::Play(*app, {"-600"});

    EXPECT_TRUE(run.mBoxes.empty()) << testing::PrintToString(run.mBoxes);
    EXPECT_TRUE(app->mStuck.empty()) << app->mStuck << "; loading finished: " << app->mLoaderFinished;
    ASSERT_EQ(app->mFirstLook.size(), 2u) << "the picker did not settle";

    // The orb zooming back.
    EXPECT_EQ(app->mFreePictureUpdates, 0) << "updates in which an orb showed a picture in a target given back";
    EXPECT_FALSE(app->mFreeAfterBoardGone);
    ASSERT_FALSE(app->mAfterEscape.mPixels.empty()) << "the zoom back was not reached";
    EXPECT_GT(app->mZoomAtEscape, 0.8) << "Escape came late in the zoom back, the orb no longer filling the screen";
    EXPECT_TRUE(app->mEscapeHidesPicker) << "Escape did not send the picker away";
    const double orbChanged = OrbMiddleChanged(app->mBeforeEscape, app->mAfterEscape);
    EXPECT_LT(orbChanged, 0.1) << "of the zooming orb's middle, the share showing another picture after Escape";

    // The sky.
    ASSERT_EQ(app->mSecondLook.size(), 2u) << "the picker did not come back after its back arrow and PLAY";
    const int skyPixels = static_cast<int>(std::count(app->mSkyRegion.begin(), app->mSkyRegion.end(), true));
    // Most of the screen lies away from the orbs.
    ASSERT_GT(skyPixels, app->mGrab.mWidth * app->mGrab.mHeight / 4);
    const int first = SkyPixelsChanged(app->mFirstLook, app->mSkyRegion);
    const int again = SkyPixelsChanged(app->mSecondLook, app->mSkyRegion);
    EXPECT_GT(first, skyPixels / 100) << "of " << skyPixels << " sky pixels, changed in the first look";
    EXPECT_GT(again, skyPixels / 100) << "of " << skyPixels << " sky pixels, changed after the back arrow and PLAY "
                                      << "(in the first look " << first << ")";

    if (app->mGrab.mParent)
        app->mGrab.mParent->RemoveWidget(&app->mGrab);
}

} // namespace
} // namespace Gliv
