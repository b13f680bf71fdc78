// The game stood up on the built data at art 1200 with a loading progress the
// test holds back: the title screen's loading screen, its centre after the
// intro and its options side, each read back from the window and held, four
// times smaller, against a golden picture under tests/data/menus
// (GLIV_UPDATE_GOLDEN writes them instead). The background runs as its still
// picture (the player's "Animate Background" off), and the orbs, whose
// sparkles and float no two runs share, are blanked with a margin for their
// rays before the comparison.

#include "framework/AppTestSupport.h"
#include "game/app/CrystalBall.h"
#include "game/app/OrvoApp.h"
#include "game/menus/MainMenu.h"
#include "graphics/IGraphicsDriver.h"
#include "graphics/RenderDevice.h"
#include "platform/sdl/MessageBox.h"
#include "support/ForwardingFileDriver.h"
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

constexpr int kUpdateLimit = 30000;
constexpr int kShrink = 4;
// The update count the pictures are drawn at: the ring's pulse and the
// crystal's swirl follow it.
constexpr int kPictureUpdate = 5236;

// Drawn last of all: reads back the frame drawn so far, once asked to.
class FrameGrab : public Widget {
public:
    FrameGrab() {
        mAcceptsMouse = false;
        mDrawPriority = 1000;
    }

    void Draw(Graphics*) override {
        if (!mWanted)
            return;
        if (RenderDevice3D* device = gOrvoApp->mGraphicsDriver->GetRenderDevice3D())
            device->Flush(2);
        GLint viewport[4] = {};
        glGetIntegerv(GL_VIEWPORT, viewport);
        mWidth = viewport[2];
        mHeight = viewport[3];
        std::vector<std::uint32_t> rows(static_cast<size_t>(mWidth) * static_cast<size_t>(mHeight));
        glReadPixels(viewport[0], viewport[1], mWidth, mHeight, GL_BGRA, GL_UNSIGNED_BYTE, rows.data());
        mPixels = Shrunk(rows);
        mWanted = false;
        mDone = true;
    }

    // Box-filtered by kShrink: the orbs' sparkles and slow float, which no
    // two runs share, average out.
    std::vector<std::uint32_t> Shrunk(const std::vector<std::uint32_t>& rows) const {
        const int w = mWidth / kShrink;
        const int h = mHeight / kShrink;
        std::vector<std::uint32_t> out(static_cast<size_t>(w) * static_cast<size_t>(h));
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                std::uint32_t sum[3] = {};
                for (int dy = 0; dy < kShrink; ++dy)
                    for (int dx = 0; dx < kShrink; ++dx) {
                        const std::uint32_t p =
                            rows[static_cast<size_t>(y * kShrink + dy) * static_cast<size_t>(mWidth) +
                                 static_cast<size_t>(x * kShrink + dx)];
                        for (int c = 0; c < 3; ++c)
                            sum[c] += p >> (8 * c) & 0xFF;
                    }
                std::uint32_t pixel = 0xFF000000u;
                for (int c = 0; c < 3; ++c)
                    pixel |= (sum[c] / (kShrink * kShrink)) << (8 * c);
                out[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] = pixel;
            }
        }
        return out;
    }

    bool mWanted = false;
    bool mDone = false;
    int mWidth = 0;
    int mHeight = 0;
    std::vector<std::uint32_t> mPixels;
};

struct Picture {
    std::string mName;
    std::vector<std::uint32_t> mPixels;
    int mWidth = 0;
    int mHeight = 0;
};

class ScriptedTitleApp : public OrvoApp {
public:
    ScriptedTitleApp() {
        mSingleInstance = false;
        mFactories.mCreateMainMenu = [] { return new MainMenu(); };
    }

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
        if (++mUpdates > kUpdateLimit) {
            Shutdown();
            return;
        }
        auto* menu = dynamic_cast<MainMenu*>(mMainMenu);
        if (menu == nullptr)
            return;
        if (mGrab == nullptr) {
            mGrab = new FrameGrab();
            mGrab->Resize(0, 0, 1, 1);
            mWidgetManager->AddWidget(mGrab);
            mTipIndex = 1;
        }
        if (mGrab->mWanted) {
            Hold(menu);
            return;
        }
        if (mGrab->mDone) {
            Picture picture{mPictureName, mGrab->mPixels, mGrab->mWidth / kShrink, mGrab->mHeight / kShrink};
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
    FrameGrab* mGrab = nullptr;
    std::string mPictureName;
    std::vector<Picture> mPictures;
};

TEST(TitleScreenPlay, LoadingCentreAndOptionsSideAtArt1200) {
    Testing::ScopedHostFolders folders;
    IFileDriver* oldDriver = GetFileDriver();
    Testing::ForwardingFileDriver driver(std::string(GAME_DATA_DIR) + "/");
    SetFileDriver(&driver);
    std::vector<std::string> boxes;
    Host::SetMessageBoxAnswerHook([&boxes](const Host::MessageBoxRequest& request) {
        boxes.push_back(request.mTitleUtf8 + ": " + request.mTextUtf8);
        return 0;
    });

    auto app = std::make_unique<ScriptedTitleApp>();
    app->HandleCmdLineParam("-1200", "");
    app->Init();
    app->Start();
    app->Shutdown();

    EXPECT_TRUE(boxes.empty()) << testing::PrintToString(boxes);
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
    app.reset();
    Host::SetMessageBoxAnswerHook(nullptr);
    SetFileDriver(oldDriver);
}

} // namespace
} // namespace Gliv
