// What the title screen at rest fills through the OpenGL device at art 600
// on the built data: the game is played until the title has reached its
// centre, its updates are then held so that nothing moves, and the same
// moment is drawn four times: as the game draws it with the sky's light
// added over its picture (the temple laid from its kept picture first, the
// sky's widget laid only where the temple leaves it seen), with the sky drawn
// whole and the temple over it, with the temple's lit pieces drawn in place
// of its kept picture, and so with the sky's picture and light laid in one
// pass. The first two pictures are the same pixel for pixel; the first fills
// fewer pixels than the second, within three screens (four with the frame's
// presentation), counted by the device's samples query, and lays the temple
// in one draw where the third draws each of its pieces; the temple's outline
// may differ by a few pixels. The fourth is the third to a rounding, and
// fills less.

#include "game/FrameCapture.h"
#include "game/GameGLScene.h"
#include "game/ScriptedGameRun.h"
#include "game/app/DialogIds.h"
#include "game/menus/TitleRunApp.h"
#include "game/app/OrvoApp.h"
#include "game/effects/Background.h"
#include "game/menus/MainMenu.h"
#include "graphics/DeviceImage.h"
#include "graphics/Mesh.h"
#include "graphics/opengl/GLStats.h"
#include "widgets/WidgetManager.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace Gliv {
namespace {

// Counted from the end of loading: the test's time limit bounds loading.
constexpr int kUpdateLimit = 30000;
// After the title has reached its centre: its orbs have grown and the
// voice's welcome has begun.
constexpr int kSettleUpdates = 200;
constexpr double kScreensBudget = 3.0;
// Pixels the kept temple may lay otherwise than its pieces drawn on the
// screen: an edge of the temple's triangles passing through a pixel's very
// centre may take the pixel in the kept picture and leave it on the screen.
// One in 30,000 of the screen's pixels.
constexpr int kOutlinePixels = 16;
constexpr size_t kFrames = 4;

using Testing::FillCapture;

struct Frame {
    std::vector<std::uint32_t> mPixels;
    uint64_t mFill = 0;
    uint64_t mDraws = 0;
    int mWidth = 0;
    int mHeight = 0;
};

class ScriptedTitleApp : public Testing::TitleRunApp {
public:
    void UpdateFrames() override {
        auto* menu = dynamic_cast<MainMenu*>(mMainMenu);
        if (mFrames.size() == kFrames && menu != nullptr) {
            // Updated at rest the title keeps its temple again; turned
            // towards a side it lets the picture go, as its camera moves.
            OrvoApp::UpdateFrames();
            mKeptAgain = menu->mKeptTemple != nullptr;
            menu->ButtonDepress(MainMenu::kOptionsId);
            OrvoApp::UpdateFrames();
            mKeptWhileTurning = menu->mKeptTemple != nullptr;
        }
        if (mFrames.size() == kFrames || mUpdates > kUpdateLimit || mHeldUpdates > kSettleUpdates) {
            Shutdown();
            return;
        }
        if (mSettledUpdates < kSettleUpdates) {
            OrvoApp::UpdateFrames();
            if (mLoaderFinished)
                ++mUpdates;
            KillDialog(kDialogNewUser);
            if (menu != nullptr && menu->mReady && menu->mIntro.GetOutValue() == 0.0 &&
                !menu->mTitleAlpha.IsRunning() && !menu->mLoaderGroupPending)
                ++mSettledUpdates;
            return;
        }
        // Held from here on: each frame draws the very same moment.
        ++mHeldUpdates;
        if (mGrab.mParent == nullptr) {
            // The sky whole lays its light over its picture: so does the sky
            // behind the temple here, for the frames to match pixel for pixel.
            if (menu != nullptr && menu->mMainBackground != nullptr)
                menu->mMainBackground->mLightInOnePass = false;
            mGrab.Resize(0, 0, 1, 1);
            mWidgetManager->AddWidget(&mGrab);
            mGrab.mStart.Resize(0, 0, 1, 1);
            mWidgetManager->AddWidget(&mGrab.mStart);
        }
        if (mGrab.mDone) {
            StopGLCounting();
            mFrames.push_back({mGrab.mPixels, mGrab.mFill, gGLStats.mDrawCalls, mGrab.mWidth, mGrab.mHeight});
            mGrab.mDone = false;
            mGrab.mStart.mStarted = false;
            mGrab.mFill = 0;
            Background* sky = menu->mMainBackground;
            if (mFrames.size() == 1) {
                // The second frame: the sky whole, the temple drawn over it.
                mOccluded = static_cast<bool>(sky->mOccluder);
                mKept = menu->mKeptTemple != nullptr;
                mOccluder = std::move(sky->mOccluder);
                sky->mOccluder = nullptr;
            } else if (mFrames.size() == 2) {
                // The third: as the first, the temple's pieces drawn.
                sky->mOccluder = std::move(mOccluder);
                menu->mKeptTemple.reset();
            } else if (mFrames.size() == 3) {
                // The fourth: as the third, the sky's picture and light laid
                // in one pass.
                sky->mLightInOnePass = true;
            }
            if (mFrames.size() == kFrames)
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
    int mHeldUpdates = 0;
    bool mOccluded = false;
    bool mKept = false;
    bool mKeptAgain = false;
    bool mKeptWhileTurning = true;
    std::function<bool(Graphics*)> mOccluder;
    FillCapture mGrab;
    std::vector<Frame> mFrames;
};

TEST(TitleFill, AtRestTheSkyIsLaidOnlyWhereTheTempleLeavesItSeen) {
    Testing::ScriptedGameRun run;

    auto app = std::make_unique<ScriptedTitleApp>();
    Testing::ScriptedGameRun::Play(*app, {"-600"});

    EXPECT_TRUE(run.mBoxes.empty()) << testing::PrintToString(run.mBoxes);
    ASSERT_EQ(app->mFrames.size(), kFrames) << "the title did not settle within " << app->mUpdates
                                       << " updates after loading; loading finished: " << app->mLoaderFinished;
    EXPECT_TRUE(app->mOccluded) << "the title's sky has no occluder";
    const Frame& shown = app->mFrames[0];
    const Frame& whole = app->mFrames[1];
    ASSERT_EQ(shown.mWidth, 800);
    ASSERT_EQ(shown.mHeight, 600);
    ASSERT_EQ(shown.mPixels.size(), whole.mPixels.size());
    const double screens = static_cast<double>(shown.mFill) / (shown.mWidth * shown.mHeight);
    EXPECT_GT(screens, 1.0);
    EXPECT_LE(screens, kScreensBudget) << "screens of pixels filled for the title at rest";
    EXPECT_GT(whole.mFill, shown.mFill) << screens;
    int differing = 0;
    for (size_t i = 0; i < shown.mPixels.size(); ++i)
        differing += shown.mPixels[i] != whole.mPixels[i] ? 1 : 0;
    EXPECT_EQ(differing, 0);

    // The temple's pieces, each a draw of its own, give the picture of the
    // kept temple laid in one, but for a few pixels on its outline.
    EXPECT_TRUE(app->mKept) << "the title at rest keeps no picture of its temple";
    const Frame& pieces = app->mFrames[2];
    ASSERT_EQ(pieces.mPixels.size(), shown.mPixels.size());
    int differingFromPieces = 0;
    for (size_t i = 0; i < shown.mPixels.size(); ++i)
        differingFromPieces += shown.mPixels[i] != pieces.mPixels[i] ? 1 : 0;
    EXPECT_LE(differingFromPieces, kOutlinePixels);
    ASSERT_NE(app->mTempleMesh, nullptr);
    const uint64_t templePieces = app->mTempleMesh->mPieces.size();
    ASSERT_GT(templePieces, 1u);
    EXPECT_EQ(pieces.mDraws, shown.mDraws + templePieces - 1) << "draws with the temple's pieces and with it kept";
    EXPECT_LE(shown.mFill, pieces.mFill);
    EXPECT_TRUE(app->mKeptAgain);
    EXPECT_FALSE(app->mKeptWhileTurning) << "the temple's picture is kept while the camera turns";

    // The sky's picture and its light laid in one pass: the frame of the
    // light added over the picture, to a rounding (the sum rounded once) and
    // the light's nearest texel for its filtered four (a glow's step between
    // neighbours, under two levels here), and the light's own fill no longer
    // added.
    const Frame& joined = app->mFrames[3];
    ASSERT_EQ(joined.mPixels.size(), pieces.mPixels.size());
    EXPECT_LE(Testing::LargestChannelDifference(joined.mPixels, pieces.mPixels), 2);
    EXPECT_LT(joined.mFill, pieces.mFill);
    EXPECT_LT(joined.mDraws, pieces.mDraws + 2);

    for (Widget* widget : {static_cast<Widget*>(&app->mGrab), static_cast<Widget*>(&app->mGrab.mStart)})
        if (widget->mParent)
            widget->mParent->RemoveWidget(widget);
}

} // namespace
} // namespace Gliv
