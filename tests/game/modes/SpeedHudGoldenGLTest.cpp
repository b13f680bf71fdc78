// The Lightning board's panel drawn through OpenGL on the built 600-line
// data at fixed updates of a dealt game, held against coarse golden
// pictures: a fresh round, a round with stored seconds in the tube, and a
// round running out with its warning glows. GLIV_SPEED_HUD_PNG=<folder>
// also writes each frame there to look at.

#include "foundation/CurvedVal.h"
#include "framework/AppTestSupport.h"
#include "game/app/OrvoApp.h"
#include "game/app/Utils.h"
#include "game/dialogs/DialogTestSupport.h"
#include "game/effects/GoldenPicture.h"
#include "game/modes/SpeedBoard.h"
#include "game/profile/Profile.h"
#include "game/resources/CustomResourceManager.h"
#include "game/resources/ResourceTable.h"
#include "graphics/DeviceImage.h"
#include "graphics/Graphics.h"
#include "graphics/fonts/ImageFont.h"
#include "graphics/opengl/MacosxRenderDevice.h"
#include "support/GraphicsTestDoubles.h"
#include "support/HiddenGLContext.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Gliv {
namespace {

class SpeedHudGolden : public testing::Test {
public:
    static constexpr int kWidth = 800;
    static constexpr int kHeight = 600;

    static void SetUpTestSuite() { sGL = std::make_unique<Testing::HiddenGLContext>("lightning hud", kWidth, kWidth); }
    static void TearDownTestSuite() { sGL.reset(); }

protected:
    void SetUp() override {
        if (!sGL->MakeCurrent())
            GTEST_SKIP() << "no OpenGL context on this host";
        // The panel's curves run on the update count, which the game loop
        // would advance.
        CurvedVal::SetUpdateCounter(&mCurveClock);
        mFolders.EnterFolder(GAME_DATA_DIR);
        mApp.mArtRes = 600;
        mApp.mWidth = kWidth;
        mApp.mHeight = kHeight;
        mApp.mSoundManager = &mSounds;
        mApp.mProfile = new Profile();
        mDevice = std::make_unique<MacosxRenderDevice>(nullptr);
        mDevice->mBackBufferWidth = kWidth;
        mDevice->mBackBufferHeight = kWidth;
        mDriver.mDevice3D = mDevice.get();
        mGraphicsApp.mDriver = &mDriver;
        mResources = std::make_unique<CustomResourceManager>(&mApp);
        mResources->mSourceArtRes = 1200;
        mResources->mArtRes = 600;
        ASSERT_TRUE(mResources->ReadManifest("properties/resources.xml") && mResources->LoadResources("Init") &&
                    BindInitResources(mResources.get()) && mResources->LoadResources("LoadingThread") &&
                    BindLoadingThreadResources(mResources.get()))
            << mResources->GetErrorText();
        for (const int fontId : {FONT_DIALOG_BUTTONS, FONT_DIALOG_HEADER}) {
            if (auto* font = dynamic_cast<ImageFont*>(GetFontById(fontId))) {
                Utils::SetFontLayerColor(font, "Main", Color(255, 255, 255, 230));
                Utils::SetFontLayerColor(font, "Outline", Color(128, 0, 80, 255));
                Utils::SetFontLayerColor(font, "Glow", Color(255, 0, 160, 128));
            }
        }
        mApp.mGraphicsDriver = &mDriver;
        mTarget = std::make_unique<DeviceImage>(static_cast<IGraphicsDriver*>(nullptr));
        mTarget->mFlags |= ImageFlag_RenderTarget | ImageFlag_NoTriRep;
        mTarget->Create(kWidth, kHeight);
        mTarget->SetImageMode(true, true);
    }

    void TearDown() override {
        mBoard.reset();
        CurvedVal::SetUpdateCounter(nullptr);
        if (mDevice) {
            mDevice->Flush(2);
            mDevice->SetCurrentContext(0);
            mResources.reset();
            mApp.DeleteSharedImages();
            mDevice->RemoveImageRenderData(mTarget.get());
            mTarget.reset();
            mApp.mGraphicsDriver = nullptr;
            mGraphicsApp.mDriver = nullptr;
            mDevice.reset();
        }
        delete mApp.mProfile;
        mApp.mProfile = nullptr;
        mApp.mSoundManager = nullptr;
    }

    // A Lightning game dealt from a fixed seed and come to rest, set up by
    // prepare and run for the given number of updates.
    void Play(unsigned seed, const std::function<void(SpeedBoard&)>& prepare, int updates) {
        mBoard = std::make_unique<SpeedBoard>();
        mBoard->Resize(0, 0, kWidth, kHeight);
        mBoard->mRand.Seed(seed);
        mBoard->Reset();
        mBoard->FillInBlanks(false);
        for (int tick = 0; tick < 3000 && !mBoard->IsBoardStill(); ++tick)
            Step();
        ASSERT_TRUE(mBoard->IsBoardStill());
        mBoard->CreateButtons();
        prepare(*mBoard);
        for (int tick = 0; tick < updates; ++tick)
            Step();
    }

    void Step() {
        ++mCurveClock;
        mBoard->DoUpdate();
    }

    void Render() {
        Graphics g(mTarget.get());
        g.SetColor(Color(0, 0, 0, 255));
        g.FillRect(0, 0, kWidth, kHeight);
        ModalFlags flags;
        flags.mBelowFlags = kFlagDraw;
        flags.mAboveFlags = kFlagDraw;
        mBoard->DrawAll(&flags, &g);
        mBoard->DrawOverlay(&g, 1);
        mDevice->Flush(2);
        ASSERT_TRUE(mDevice->RecoverImageBitsFromRenderData(mTarget.get()));
        mPixels.assign(mTarget->mBits.get(), mTarget->mBits.get() + kWidth * kHeight);
    }

    static std::unique_ptr<Testing::HiddenGLContext> sGL;
    int mCurveClock = 0;
    std::unique_ptr<MacosxRenderDevice> mDevice;
    Testing::TestGraphicsDriver mDriver;
    Testing::RecordingGraphicsApp mGraphicsApp;
    Testing::ScopedHostFolders mFolders;
    Testing::RequestLoggingSounds mSounds;
    OrvoApp mApp;
    std::unique_ptr<CustomResourceManager> mResources;
    std::unique_ptr<DeviceImage> mTarget;
    std::unique_ptr<SpeedBoard> mBoard;
    std::vector<std::uint32_t> mPixels;
};

std::unique_ptr<Testing::HiddenGLContext> SpeedHudGolden::sGL;

TEST_F(SpeedHudGolden, ThePanelAtFixedUpdatesMatchesItsGoldenPictures) {
    struct Case {
        const char* golden;
        std::function<void(SpeedBoard&)> prepare;
        int updates;
    };
    const Case cases[] = {
        {"modes/speed_hud_fresh.png", [](SpeedBoard&) {}, 120},
        // Half a minute stored: the tube is half full and reads +0:30.
        {"modes/speed_hud_stored.png",
         [](SpeedBoard& b) {
             b.mBonusSeconds = 30;
             b.FillTube(30);
         },
         200},
        // Two and a half seconds left and nothing stored: the red warnings are on.
        {"modes/speed_hud_running_out.png", [](SpeedBoard& b) { b.mElapsedTicks = 6000; }, 60},
    };
    const char* folder = std::getenv("GLIV_SPEED_HUD_PNG");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.golden);
        Play(11, c.prepare, c.updates);
        Render();
        if (folder != nullptr) {
            const std::string name = c.golden;
            Testing::WritePicturePng(mPixels, kWidth, kHeight, std::string(folder) + "/" + name.substr(6));
        }
        EXPECT_TRUE(Testing::MatchesGoldenPicture(Testing::ShrinkPicture(mPixels, kWidth, kHeight, 10), kWidth / 10,
                                                  kHeight / 10, c.golden));
    }
}

TEST_F(SpeedHudGolden, RunningOutLightsTheWarningGlowsOverTheBarAndUnderTheBoard) {
    // The same game drawn with a full clock and with moments left: the
    // warning pictures outline the tube and glow along the board's foot.
    auto redness = [this](int x, int y, int width, int height) {
        double sum = 0;
        for (int py = y; py < y + height; ++py)
            for (int px = x; px < x + width; ++px) {
                const std::uint32_t pixel = mPixels[static_cast<size_t>(py * kWidth + px)];
                sum += static_cast<double>(pixel >> 16 & 0xFF) - static_cast<double>(pixel & 0xFF);
            }
        return sum / (width * height);
    };
    Play(11, [](SpeedBoard&) {}, 60);
    Render();
    const double tubeCalm = redness(63, 160, 4, 120);
    const double footCalm = redness(260, 572, 500, 8);
    Play(11, [](SpeedBoard& b) { b.mElapsedTicks = 6000; }, 60);
    ASSERT_TRUE(mBoard->IsTimeRunningOut());
    Render();
    EXPECT_GT(redness(63, 160, 4, 120), tubeCalm + 10);
    EXPECT_GT(redness(260, 572, 500, 8), footCalm + 10);
}

} // namespace
} // namespace Gliv
