// The game stood up on the built data at art 1200 with a loading progress the
// test holds back: the title screen's loading screen, its centre after the
// intro and its options side, each read back from the window and held, four
// times smaller, against a golden picture under tests/data/menus
// (GLIV_UPDATE_GOLDEN writes them instead). The background runs as its still
// picture (the player's "Animate Background" off), and the orbs, whose
// sparkles and float no two runs share, are blanked with a margin for their
// rays before the comparison.

#include "game/app/CrystalBall.h"
#include "game/FrameCapture.h"
#include "game/ScriptedGameRun.h"
#include "game/menus/TitleRunApp.h"
#include "game/app/OrvoApp.h"
#include "game/menus/MainMenu.h"
#include "graphics/IGraphicsDriver.h"
#include "graphics/RenderDevice.h"
#include "widgets/WidgetManager.h"

#include "game/effects/GoldenPicture.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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
// The update count the pictures are drawn at: the ring's pulse and the
// crystal's swirl follow it.
constexpr int kPictureUpdate = 5236;

struct Picture {
    std::string mName;
    std::vector<std::uint32_t> mPixels;
    int mWidth = 0;
    int mHeight = 0;
};

class ScriptedTitleApp : public Testing::TitleRunApp {
public:
    // Half way until the loading picture is taken, then the real progress.
    double GetLoadingThreadProgress() override {
        const double real = OrvoApp::GetLoadingThreadProgress();
        if (mStep == Step::Loading)
            return real >= 0.5 ? 0.5 : 0.0;
        return real;
    }

    void UpdateFrames() override {
        // Once the loading screen is taken, the background's still picture
        // stands where the panorama would run.
        if (mStep != Step::Loading)
            mAnimateBackground = false;
        OrvoApp::UpdateFrames();
        if (mLoaderFinished && ++mUpdates > kUpdateLimit) {
            Shutdown();
            return;
        }
        auto* menu = dynamic_cast<MainMenu*>(mMainMenu);
        if (menu == nullptr)
            return;
        if (mGrab == nullptr) {
            mGrab = new Testing::FrameCapture();
            mGrab->Resize(0, 0, 1, 1);
            mWidgetManager->AddWidget(mGrab);
            mTipIndex = 1;
        }
        if (mGrab->mWanted) {
            Hold(menu);
            return;
        }
        if (mGrab->mDone) {
            // Box-filtered: the orbs' sparkles and slow float, which no two
            // runs share, average out.
            Picture picture{mPictureName,
                            Testing::ShrinkPicture(mGrab->mPixels, mGrab->mWidth, mGrab->mHeight, kShrink),
                            mGrab->mWidth / kShrink, mGrab->mHeight / kShrink};
            if (mStep != Step::Loading)
                BlankOrbs(menu, &picture);
            mPictures.push_back(picture);
            mGrab->mDone = false;
            Advance(menu);
            return;
        }
        switch (mStep) {
        case Step::Loading:
            // Smoothed progress settles at one half; the tip has faded in.
            if (std::abs(menu->mSmoothedProgress - 0.5f) < 1e-4f && menu->mUpdateCount > 600)
                Take(menu, "loading");
            break;
        case Step::Centre:
            if (menu->mReady && menu->mIntro.GetOutValue() == 0.0 && !menu->mTitleAlpha.IsRunning() &&
                !menu->mOptionsOrb->mSize.IsRunning() && !menu->mLoaderGroupPending)
                Take(menu, "centre");
            break;
        case Step::Options:
            if (menu->mSide.GetOutValue() == -1.0 && !menu->mSide.IsRunning() &&
                !menu->mOptionsOrb->mLeftArrow.IsRunning())
                Take(menu, "options");
            break;
        case Step::Done:
            break;
        }
    }

    enum class Step { Loading, Centre, Options, Done };

    void Take(MainMenu* menu, const char* name) {
        mPictureName = name;
        mGrab->mWanted = true;
        mGrab->MarkDirty();
        Hold(menu);
    }

    // The picture's frame draws the slow motions at a fixed moment.
    void Hold(MainMenu* menu) {
        menu->mUpdateCount = kPictureUpdate;
        for (MainMenuStar& star : menu->mStars)
            star.mTwinkle.SetConstant(0.0);
    }

    // Each visible orb's square, grown by half its size on every side, goes
    // black in the shrunk picture.
    static void BlankOrbs(MainMenu* menu, Picture* picture) {
        for (CrystalBall* orb : {menu->mPlayOrb, menu->mOptionsOrb, menu->mRecordsOrb}) {
            if (!orb->mVisible)
                continue;
            const TPoint<int> at = orb->GetAbsPos();
            const int marginX = orb->mWidth / 2;
            const int marginY = orb->mHeight / 2;
            const int left = std::max(0, (at.mX - marginX) / kShrink);
            const int top = std::max(0, (at.mY - marginY) / kShrink);
            const int right = std::min(picture->mWidth, (at.mX + orb->mWidth + marginX) / kShrink + 1);
            const int bottom = std::min(picture->mHeight, (at.mY + orb->mHeight + marginY) / kShrink + 1);
            for (int y = top; y < bottom; ++y)
                for (int x = left; x < right; ++x)
                    picture->mPixels[static_cast<size_t>(y) * static_cast<size_t>(picture->mWidth) +
                                     static_cast<size_t>(x)] = 0xFF000000u;
        }
    }

    void Advance(MainMenu* menu) {
        switch (mStep) {
        case Step::Loading:
            mStep = Step::Centre;
            break;
        case Step::Centre:
            mStep = Step::Options;
            menu->ButtonDepress(MainMenu::kOptionsId);
            break;
        default:
            mStep = Step::Done;
            Shutdown();
            break;
        }
    }

    int mUpdates = 0;
    Step mStep = Step::Loading;
    Testing::FrameCapture* mGrab = nullptr;
    std::string mPictureName;
    std::vector<Picture> mPictures;
};

TEST(TitleScreenPlay, LoadingCentreAndOptionsSideAtArt1200) {
    Testing::ScriptedGameRun run;

    auto app = std::make_unique<ScriptedTitleApp>();
    Testing::ScriptedGameRun::Play(*app, {"-1200"});

    EXPECT_TRUE(run.mBoxes.empty()) << testing::PrintToString(run.mBoxes);
    EXPECT_EQ(app->mStep, ScriptedTitleApp::Step::Done) << "the title screen did not reach each state in time";
    ASSERT_EQ(app->mPictures.size(), 3u);
    for (const Picture& picture : app->mPictures) {
        SCOPED_TRACE(picture.mName);
        EXPECT_EQ(picture.mWidth, 1600 / kShrink);
        EXPECT_TRUE(Testing::MatchesGoldenPicture(picture.mPixels, picture.mWidth, picture.mHeight,
                                                  "menus/title_" + picture.mName + ".png"));
    }

    app->mWidgetManager->RemoveWidget(app->mGrab);
    delete app->mGrab;
}

} // namespace
} // namespace Gliv
