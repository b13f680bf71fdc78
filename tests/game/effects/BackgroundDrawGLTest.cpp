// A background drawn through the OpenGL device and read back: the dusk
// scene's still around its sun, and the dark red of a background without one.

#include "game/app/OrvoApp.h"
#include "game/effects/Background.h"
#include "game/resources/CustomResourceManager.h"
#include "graphics/DeviceImage.h"
#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"
#include "graphics/opengl/MacosxRenderDevice.h"
#include "support/GLRenderTargetFixture.h"

#include "framework/AppTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>

namespace Gliv {
namespace {

// Adds red, green and blue and ignores alpha, so the range is 0 to 765; 0xFF400000 gives 64.
int Brightness(std::uint32_t pixel) { return static_cast<int>((pixel >> 16 & 0xFF) + (pixel >> 8 & 0xFF) + (pixel & 0xFF)); }

class BackgroundDrawGLTest : public Testing::GLRenderTargetFixture {
protected:
    BackgroundDrawGLTest() : GLRenderTargetFixture(4) {}

    void SetUp() override {
        GLRenderTargetFixture::SetUp();
        // A skip in the base SetUp only returns from that function, so it has to be asked for here
        // before the device is used.
        if (IsSkipped())
            return;
        mFolders.EnterFolder(GAME_DATA_DIR);
        mApp.mArtRes = 600;
        // Images the resources drop take their textures with them.
        mApp.mGraphicsDriver = &mDriver;
        mResources = std::make_unique<CustomResourceManager>(&mApp);
        mResources->mSourceArtRes = 1200;
        mResources->mArtRes = 600;
        // The application's own manager is kept aside so that TearDown can put it back.
        mOwnResources = mApp.mResourceManager;
        mApp.mResourceManager = mResources.get();
        ASSERT_TRUE(mResources->ReadManifest("properties/resources.xml")) << mResources->GetErrorText();
    }
    void TearDown() override {
        // The still's texture goes while the device is there.
        if (mBackground && mDevice)
            if (MemoryImage* still = mBackground->mImage.GetMemoryImage())
                mDevice->RemoveImageRenderData(still);
        mBackground.reset();
        // The pointer is swapped back before the test's manager is destroyed, so the application
        // is not left pointing at a deleted one.
        mApp.mResourceManager = mOwnResources;
        mResources.reset();
        mApp.mGraphicsDriver = nullptr;
        GLRenderTargetFixture::TearDown();
        // The target belongs to the base class, whose members outlive mApp, so it is dropped by
        // hand while the application still exists.
        mTarget.reset();
    }

    // Declared first, so the folders are entered before the application is built and outlast it.
    Testing::ScopedHostFolders mFolders;
    OrvoApp mApp;
    std::unique_ptr<CustomResourceManager> mResources;
    ResourceManager* mOwnResources = nullptr;
    std::unique_ptr<Background> mBackground;
};

TEST_F(BackgroundDrawGLTest, WithoutAStillItShowsDarkRed) {
    mBackground = std::make_unique<Background>(L"images\\1200\\backgrounds\\dunes\\dunes.qam", false, true);
    // Only half the target's width, yet the right-hand pixel below must be red too: the fill
    // reaches past the widget's own edge.
    mBackground->Resize(0, 0, kWidth / 2, kHeight);
    RenderWith([&](Graphics* g) { mBackground->Draw(g); });
    // Twice its own width.
    ExpectNear(0xFF400000u, 2, 2, "left");
    ExpectNear(0xFF400000u, kWidth - 2, kHeight - 2, "right");
}

TEST_F(BackgroundDrawGLTest, DrawsItsStillAsLoaded) {
    mBackground = std::make_unique<Background>(L"images\\1200\\backgrounds\\dunes\\dunes.qam", true, true);
    mBackground->Resize(0, 0, 960, 600);
    mBackground->mCentered = false;
    // The sun sits near design (380, 700): (190, 350) at 600 lines.
    RenderWith([&](Graphics* g) {
        // Moves the sun from (190, 350) to (30, 20), the pixel read below.
        g->Translate(-160, -330);
        mBackground->Draw(g);
    });
    // The two start at the opposite ends of the range, 765 being 3 x 255, so the first pixel
    // replaces both.
    int darkest = 765;
    int brightest = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            darkest = std::min(darkest, Brightness(Pixel(x, y)));
            brightest = std::max(brightest, Brightness(Pixel(x, y)));
        }
    }
    EXPECT_GT(brightest - darkest, 60) << "a flat picture";
    const std::uint32_t sun = Pixel(30, 20);
    EXPECT_GT(sun >> 16 & 0xFF, sun & 0xFF) << "the sunset is warm";
    EXPECT_NE(sun, 0xFF646464u) << "nothing drawn";
}

} // namespace
} // namespace Gliv
