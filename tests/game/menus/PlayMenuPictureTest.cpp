// The mode picker drawn by the game on the built data at art 1200: once the
// title screen has reached its centre, PLAY opens the picker, and when it has
// settled the frame is read back from the window and held, four times
// smaller, against a golden picture under tests/data/menus.
// GLIV_UPDATE_GOLDEN writes it instead. The same frame's fill, counted by the
// device, is held against what the picker lays on the screen.

#include "game/app/CrystalBall.h"
#include "game/FrameCapture.h"
#include "game/ScriptedGameRun.h"
#include "game/app/DialogIds.h"
#include "game/menus/TitleRunApp.h"
#include "game/app/OrvoApp.h"
#include "game/effects/GoldenPicture.h"
#include "game/menus/MainMenu.h"
#include "game/menus/PlayMenu.h"
#include "graphics/IGraphicsDriver.h"
#include "graphics/RenderDevice.h"
#include "widgets/WidgetManager.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Gliv {
namespace {

// Counted from the end of loading: how long the loading thread takes is the
// machine's, not the game's, and the test's time limit bounds it.
constexpr int kUpdateLimit = 30000;
constexpr int kShrink = 4;
// After the picker has settled, long enough for the overworld scene to load.
constexpr int kSettleUpdates = 200;
// The moment the picture holds the picker's pulsing hint at.
constexpr int kPictureUpdate = 1000;

using Testing::FillCapture;

class ScriptedPickerApp : public Testing::TitleRunApp {
public:
    void UpdateFrames() override {
        OrvoApp::UpdateFrames();
        if (mLoaderFinished)
            ++mUpdates;
        if (mUpdates > kUpdateLimit || mGrab.mDone) {
            Shutdown();
            return;
        }
        auto* menu = dynamic_cast<MainMenu*>(mMainMenu);
        if (menu == nullptr)
            return;
        KillDialog(kDialogNewUser);
        if (!Testing::StepToPicker(menu, mPicker))
            return;
        if (mGrab.mParent == nullptr) {
            mGrab.Resize(0, 0, 1, 1);
            mWidgetManager->AddWidget(&mGrab);
            mGrab.mStart.Resize(0, 0, 1, 1);
            mWidgetManager->AddWidget(&mGrab.mStart);
        }
        // The slow motions that no two runs share stand still: the hint's
        // pulse, the orbs' swirl and their float.
        mPicker->mUpdateCount = kPictureUpdate;
        for (CrystalBall* orb : mPicker->mOrbs) {
            orb->mFrameCount = 0;
            orb->mWobble = false;
        }
        if (mPicker->mShow.GetOutValue() == 1.0 && !mPicker->mShow.IsRunning() && ++mSettledUpdates == kSettleUpdates) {
            mGrab.mWanted = true;
            mGrab.MarkDirty();
            mGrab.mStart.mWanted = true;
            mGrab.mStart.MarkDirty();
        }
    }

    int mUpdates = 0;
    int mSettledUpdates = 0;
    PlayMenu* mPicker = nullptr;
    FillCapture mGrab;
};

TEST(PlayMenuPicture, PickerOverTheTitleScreenAtArt1200) {
    Testing::ScriptedGameRun run;

    auto app = std::make_unique<ScriptedPickerApp>();
    Testing::ScriptedGameRun::Play(*app, {"-1200"});

    EXPECT_TRUE(run.mBoxes.empty()) << testing::PrintToString(run.mBoxes);
    EXPECT_TRUE(app->mGrab.mDone) << "the picker did not open and settle within " << app->mUpdates
                                  << " updates after loading; loading finished: " << app->mLoaderFinished;
    if (app->mGrab.mDone) {
        // Box-filtered: the orbs' sparkles and float, which no two runs
        // share, average out.
        const int width = app->mGrab.mWidth / kShrink;
        const int height = app->mGrab.mHeight / kShrink;
        EXPECT_EQ(width, 1600 / kShrink);
        EXPECT_TRUE(Testing::MatchesGoldenPicture(
            Testing::ShrinkPicture(app->mGrab.mPixels, app->mGrab.mWidth, app->mGrab.mHeight, kShrink), width, height,
            "menus/picker.png"));
        // The overworld's picture is opaque and fills the screen (one screen
        // of pixels); its glow is a 1000 x 640 picture at most a little
        // enlarged, and the eight orbs with their labels and the centre text
        // take well under half a screen. Whatever lies under the picture,
        // the title's own backdrop among it, would be filled for nothing.
        const double screens = static_cast<double>(app->mGrab.mFill) /
                               (static_cast<double>(app->mGrab.mWidth) * static_cast<double>(app->mGrab.mHeight));
        EXPECT_TRUE(app->mGrab.mStart.mStarted);
        EXPECT_LE(screens, 2.5) << "screens of pixels filled for the picker";
    }

    if (app->mGrab.mParent)
        app->mGrab.mParent->RemoveWidget(&app->mGrab);
    if (app->mGrab.mStart.mParent)
        app->mGrab.mStart.mParent->RemoveWidget(&app->mGrab.mStart);
}

} // namespace
} // namespace Gliv
