// The mode picker's sky on the built data at art 600, its picture and light
// laid in one pass: with the picker settled and then held still, the frame
// drawn so is the frame of the light added over the picture, to a rounding
// and the light's nearest texel for its filtered four (the glow's step
// between neighbouring texels, under two levels), while filling less: the
// picture is copied rather than blended and the light adds no layer.

#include "game/FrameCapture.h"
#include "game/GameGLScene.h"
#include "game/ScriptedGameRun.h"
#include "game/app/CrystalBall.h"
#include "game/app/OrvoApp.h"
#include "game/effects/Background.h"
#include "game/menus/MainMenu.h"
#include "game/menus/PlayMenu.h"
#include "game/menus/TitleRunApp.h"
#include "graphics/opengl/GLStats.h"
#include "widgets/WidgetManager.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace Gliv {
namespace {

constexpr int kUpdateLimit = 30000;
// After the picker has settled, long enough for the overworld scene to load
// and its still to fade.
constexpr int kSettleUpdates = 300;
constexpr int kWelcomeDialogId = 1;
constexpr int kTolerance = 4;

struct Frame {
    std::vector<uint32_t> mPixels;
    uint64_t mFill = 0;
};

class ScriptedPickerSkyApp : public Testing::TitleRunApp {
public:
    void UpdateFrames() override {
        if (mUpdates > kUpdateLimit || mFrames.size() == 2) {
            Shutdown();
            return;
        }
        auto* menu = dynamic_cast<MainMenu*>(mMainMenu);
        if (mSettledUpdates < kSettleUpdates) {
            OrvoApp::UpdateFrames();
            if (mLoaderFinished)
                ++mUpdates;
            KillDialog(kWelcomeDialogId);
            if (menu == nullptr)
                return;
            if (mPicker == nullptr) {
                for (Widget* child : menu->mChildren)
                    if (auto* picker = dynamic_cast<PlayMenu*>(child))
                        mPicker = picker;
                return;
            }
            if (!mPicker->IsShowing()) {
                if (menu->mReady && menu->mIntro.GetOutValue() == 0.0 && !menu->mTitleAlpha.IsRunning() &&
                    !menu->mLoaderGroupPending)
                    menu->ButtonDepress(MainMenu::kPlayId);
                return;
            }
            if (mPicker->mShow.GetOutValue() == 1.0 && !mPicker->mShow.IsRunning())
                ++mSettledUpdates;
            return;
        }
        // Held from here on: each frame draws the very same moment.
        if (mGrab.mParent == nullptr) {
            mPicker->mJoinSky = false;
            mGrab.Resize(0, 0, 1, 1);
            mWidgetManager->AddWidget(&mGrab);
            mGrab.mStart.Resize(0, 0, 1, 1);
            mWidgetManager->AddWidget(&mGrab.mStart);
        }
        if (mGrab.mDone) {
            StopGLCounting();
            mFrames.push_back({mGrab.mPixels, mGrab.mFill});
            mGrab.mDone = false;
            mGrab.mStart.mStarted = false;
            mGrab.mFill = 0;
            // The second frame: the sky joined.
            mPicker->mJoinSky = true;
            if (mFrames.size() == 2)
                return;
        }
        gGLStats = GLStats();
        StartGLCounting(false);
        mGrab.mWanted = true;
        mGrab.mStart.mWanted = true;
        mWidgetManager->MarkAllDirty();
    }

    int mUpdates = 0;
    int mSettledUpdates = 0;
    PlayMenu* mPicker = nullptr;
    Testing::FillCapture mGrab;
    std::vector<Frame> mFrames;
};

TEST(PickerSky, TheSkyJoinedGivesTheFrameOfItsLightAddedOverItsPictureFillingLess) {
    Testing::ScriptedGameRun run;

    auto app = std::make_unique<ScriptedPickerSkyApp>();
    Testing::ScriptedGameRun::Play(*app, {"-600"});

    EXPECT_TRUE(run.mBoxes.empty()) << testing::PrintToString(run.mBoxes);
    ASSERT_EQ(app->mFrames.size(), 2u) << "the picker did not settle within " << app->mUpdates
                                       << " updates after loading; loading finished: " << app->mLoaderFinished;
    const Frame& layered = app->mFrames[0];
    const Frame& joined = app->mFrames[1];
    ASSERT_EQ(layered.mPixels.size(), static_cast<size_t>(800 * 600));
    ASSERT_EQ(joined.mPixels.size(), layered.mPixels.size());
    EXPECT_LE(Testing::LargestChannelDifference(joined.mPixels, layered.mPixels), kTolerance);
    // A rounding now and then, not a light out of place: it would shift
    // every pixel of its slope.
    constexpr size_t kRoundedShare = 1000;
    size_t roundedApart = 0;
    for (size_t i = 0; i < joined.mPixels.size(); ++i)
        roundedApart += Testing::LargestChannelDifference({joined.mPixels[i]}, {layered.mPixels[i]}) > 1 ? 1 : 0;
    EXPECT_LE(roundedApart, joined.mPixels.size() / kRoundedShare);
    // The light is not laid over the picture a second time: at least the
    // lit part of the screen is filled once less.
    EXPECT_LT(joined.mFill + layered.mPixels.size() / 4, layered.mFill)
        << "joined " << joined.mFill << ", layered " << layered.mFill;

    for (Widget* widget : {static_cast<Widget*>(&app->mGrab), static_cast<Widget*>(&app->mGrab.mStart)})
        if (widget->mParent)
            widget->mParent->RemoveWidget(widget);
}

} // namespace
} // namespace Gliv
