// The mode picker drawn by the game on the built data at art 1200: once the
// title screen has reached its centre, PLAY opens the picker, and when it has
// settled the frame is read back from the window and held, four times
// smaller, against a golden picture under tests/data/menus.
// GLIV_UPDATE_GOLDEN writes it instead.

#include "framework/AppTestSupport.h"
#include "game/app/CrystalBall.h"
#include "game/app/OrvoApp.h"
#include "game/effects/GoldenPicture.h"
#include "game/menus/MainMenu.h"
#include "game/menus/PlayMenu.h"
#include "graphics/IGraphicsDriver.h"
#include "graphics/RenderDevice.h"
#include "platform/sdl/MessageBox.h"
#include "support/ForwardingFileDriver.h"
#include "widgets/WidgetManager.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Gliv {
namespace {

constexpr int kUpdateLimit = 30000;
#if defined(__SANITIZE_ADDRESS__)
// Under the address sanitizer the game does not reach the settled picker
// within the allowance (nine minutes of a run in our tries); the picture is
// held in the plain build, the picker's behaviour in both by PlayMenuTest.
constexpr bool kTooSlowForThePicture = true;
#else
constexpr bool kTooSlowForThePicture = false;
#endif
constexpr int kShrink = 4;
// After the picker has settled, long enough for the overworld scene to load.
constexpr int kSettleUpdates = 200;
// The moment the picture holds the picker's pulsing hint at.
constexpr int kPictureUpdate = 1000;
// The welcome dialog a fresh player gets at the title screen.
constexpr int kWelcomeDialogId = 1;

// Drawn last: reads the frame back once asked to, box-filtered so that the
// orbs' sparkles and float, which no two runs share, average out.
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
        const int width = viewport[2];
        const int height = viewport[3];
        std::vector<std::uint32_t> rows(static_cast<size_t>(width) * static_cast<size_t>(height));
        glReadPixels(viewport[0], viewport[1], width, height, GL_BGRA, GL_UNSIGNED_BYTE, rows.data());
        mWidth = width / kShrink;
        mHeight = height / kShrink;
        mPixels.assign(static_cast<size_t>(mWidth) * static_cast<size_t>(mHeight), 0xFF000000u);
        for (int y = 0; y < mHeight; ++y)
            for (int x = 0; x < mWidth; ++x) {
                std::uint32_t sum[3] = {};
                for (int dy = 0; dy < kShrink; ++dy)
                    for (int dx = 0; dx < kShrink; ++dx) {
                        const std::uint32_t p = rows[static_cast<size_t>(y * kShrink + dy) * static_cast<size_t>(width) +
                                                     static_cast<size_t>(x * kShrink + dx)];
                        for (int c = 0; c < 3; ++c)
                            sum[c] += p >> (8 * c) & 0xFF;
                    }
                for (int c = 0; c < 3; ++c)
                    mPixels[static_cast<size_t>(y * mWidth + x)] |= (sum[c] / (kShrink * kShrink)) << (8 * c);
            }
        mWanted = false;
        mDone = true;
    }

    bool mWanted = false;
    bool mDone = false;
    int mWidth = 0;
    int mHeight = 0;
    std::vector<std::uint32_t> mPixels;
};

class ScriptedPickerApp : public OrvoApp {
public:
    ScriptedPickerApp() {
        mSingleInstance = false;
        mFactories.mCreateMainMenu = [] { return new MainMenu(); };
    }

    void UpdateFrames() override {
        OrvoApp::UpdateFrames();
        if (++mUpdates > kUpdateLimit || mGrab.mDone) {
            Shutdown();
            return;
        }
        auto* menu = dynamic_cast<MainMenu*>(mMainMenu);
        if (menu == nullptr)
            return;
        KillDialog(kWelcomeDialogId);
        if (mPicker == nullptr) {
            for (Widget* child : menu->mChildren)
                if (auto* picker = dynamic_cast<PlayMenu*>(child))
                    mPicker = picker;
            return;
        }
        if (!mPicker->IsShowing()) {
            // PLAY is ignored while the title's orbs still grow: pressed again
            // until the picker opens.
            if (menu->mReady && menu->mIntro.GetOutValue() == 0.0 && !menu->mTitleAlpha.IsRunning() &&
                !menu->mLoaderGroupPending)
                menu->ButtonDepress(MainMenu::kPlayId);
            return;
        }
        if (mGrab.mParent == nullptr) {
            mGrab.Resize(0, 0, 1, 1);
            mWidgetManager->AddWidget(&mGrab);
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
        }
    }

    int mUpdates = 0;
    int mSettledUpdates = 0;
    PlayMenu* mPicker = nullptr;
    FrameGrab mGrab;
};

TEST(PlayMenuPicture, PickerOverTheTitleScreenAtArt1200) {
    if (kTooSlowForThePicture)
        GTEST_SKIP() << "the sanitizer build is too slow to reach the picker";
    Testing::ScopedHostFolders folders;
    IFileDriver* oldDriver = GetFileDriver();
    Testing::ForwardingFileDriver driver(std::string(GAME_DATA_DIR) + "/");
    SetFileDriver(&driver);
    std::vector<std::string> boxes;
    Host::SetMessageBoxAnswerHook([&boxes](const Host::MessageBoxRequest& request) {
        boxes.push_back(request.mTitleUtf8 + ": " + request.mTextUtf8);
        return 0;
    });

    auto app = std::make_unique<ScriptedPickerApp>();
    app->HandleCmdLineParam("-1200", "");
    app->Init();
    app->Start();
    app->Shutdown();

    EXPECT_TRUE(boxes.empty()) << testing::PrintToString(boxes);
    EXPECT_TRUE(app->mGrab.mDone) << "the picker did not open and settle in time";
    if (app->mGrab.mDone) {
        EXPECT_EQ(app->mGrab.mWidth, 1600 / kShrink);
        EXPECT_TRUE(Testing::MatchesGoldenPicture(app->mGrab.mPixels, app->mGrab.mWidth, app->mGrab.mHeight,
                                                  "menus/picker.png"));
    }

    if (app->mGrab.mParent)
        app->mGrab.mParent->RemoveWidget(&app->mGrab);
    app.reset();
    Host::SetMessageBoxAnswerHook(nullptr);
    SetFileDriver(oldDriver);
}

} // namespace
} // namespace Gliv
