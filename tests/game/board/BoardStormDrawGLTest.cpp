// The storms' zaps and bolts drawn with their art through OpenGL into a render
// target and read back.

#include "game/board/Board.h"
#include "game/board/LightningStorm.h"
#include "game/board/Piece.h"
#include "game/dialogs/DialogTestSupport.h"
#include "game/profile/Profile.h"
#include "graphics/DeviceImage.h"
#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"
#include "graphics/opengl/MacosxRenderDevice.h"
#include "support/GLRenderTargetFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace Gliv {
namespace {

// Draws a zap or a storm over a flat grey render target and judges it by the pixels read back. The
// fixture loads the game's art, hands the app the test's graphics driver and a profile, and only
// then builds the board; teardown undoes this with the board going first. Both tests set the
// effect's state by hand, then pass it to Light, which renders it and reduces the picture to one
// number. The storm test goes on to read the same picture pixel by pixel for its tint.
class BoardStormDrawGLTest : public Testing::GLRenderTargetFixture {
protected:
    BoardStormDrawGLTest() : GLRenderTargetFixture(4) {}

    void SetUp() override
    {
        GLRenderTargetFixture::SetUp();
        // A skip raised in the base SetUp returns only from that function, so it has to be checked
        // again here before anything uses the device.
        if (IsSkipped())
            return;
        ASSERT_TRUE(mData.mLoaded) << mData.mResources->GetErrorText();
        ASSERT_TRUE(mData.mResources->LoadResources("LoadingThread") &&
                    BindLoadingThreadResources(mData.mResources.get()))
            << mData.mResources->GetErrorText();
        mApp.mGraphicsDriver = &mDriver;
        mApp.mProfile = new Profile();
        mBoard = std::make_unique<Board>();
        // The board's corner at the target's corner.
        mBoard->mLayoutOffsetX = -523;
        mBoard->mLayoutOffsetY = -75;
    }
    void TearDown() override
    {
        mBoard.reset();
        delete mApp.mProfile;
        mApp.mProfile = nullptr;
        // TearDown also runs after a skipped SetUp, when there may be no device. The images'
        // render data is dropped while the device still exists, ahead of the base teardown.
        if (mDevice) {
            for (int id : {IMAGE_LIGHTNING, IMAGE_GRITTYBLURRY, IMAGE_LIGHTNING_TEX, IMAGE_LIGHTNING_CENTER})
                if (auto* image = dynamic_cast<MemoryImage*>(GetImageById(id)))
                    mDevice->RemoveImageRenderData(image);
        }
        mApp.mGraphicsDriver = nullptr;
        GLRenderTargetFixture::TearDown();
        mTarget.reset();
    }

    // Light added over the target's grey, summed over every channel.
    template <typename Drawable>
    long Light(Drawable& drawable)
    {
        Render(drawable);
        long sum = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                for (int shift = 0; shift < 24; shift += 8)
                    sum += static_cast<int>(Pixel(x, y) >> shift & 0xFF) - 100;
        // Each channel counts from a grey of 100, so an untouched pixel adds 0 and one reading
        // 160, 110, 100 adds 70.
        return sum;
    }

    Testing::GameDataApp mData;
    OrvoApp& mApp = mData.mApp;
    std::unique_ptr<Board> mBoard;
};

TEST_F(BoardStormDrawGLTest, AZapKeepsFullStrengthToNinetySixPercentOfItsLifeAndVanishesAtTheEnd)
{
    LightningZap zap(mBoard.get(), 0, 16, 1024, 16, 0, 128, 255, 255, 10);
    EXPECT_EQ(Light(zap), 0) << "no ribbon before the fifth update";
    for (int update = 1; update < 5; ++update)
        zap.Update();

    // Progress is set directly, with no Update between the drawings, so the sums differ only by
    // what progress changes and can be compared exactly.
    zap.mProgress = 0.5f;
    const long full = Light(zap);
    EXPECT_GT(full, 0);
    zap.mProgress = 0.96f;
    EXPECT_EQ(Light(zap), full);
    zap.mProgress = 0.98f;
    const long fading = Light(zap);
    EXPECT_LT(fading, full);
    EXPECT_GT(fading, 0);
    zap.mProgress = 1.0f;
    EXPECT_EQ(Light(zap), 0);
}

TEST_F(BoardStormDrawGLTest, BoltsTakeTheStormsColourAndAnEveryColourStormsAreWhite)
{
    for (int target : {0, -1}) {
        SCOPED_TRACE(target);
        Piece* cube = mBoard->CreatePiece(7, 7);
        cube->mFlags = 1 << PIECEFLAG_HYPERCUBE;
        LightningStorm storm(mBoard.get(), cube, kStormHypercube);
        storm.mTargetColor = target;
        storm.AddLightning(0, 16, 64, 16);
        // A re-jitter tick spreads the ribbon; no gem is there to take.
        mBoard->mBoard[7][7] = nullptr;
        storm.mUpdateCnt = 4;
        storm.UpdateElectrocute();
        mBoard->mBoard[7][7] = cube;
        ASSERT_EQ(storm.mLightnings.size(), 1u);

        EXPECT_GT(Light(storm), 0);
        int redder = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const std::uint32_t pixel = Pixel(x, y);
                const int r = static_cast<int>(pixel >> 16 & 0xFF);
                const int g = static_cast<int>(pixel >> 8 & 0xFF);
                const int b = static_cast<int>(pixel & 0xFF);
                // Red must lead green by more than 40: 160 against 110 counts, 140 against 100
                // does not.
                redder += r - g > 40 ? 1 : 0;
                if (target == -1) {
                    EXPECT_LE(std::abs(r - g), 4) << x << "," << y;
                    EXPECT_LE(std::abs(g - b), 4) << x << "," << y;
                }
            }
        if (target == 0) {
            EXPECT_GT(redder, 0);
        }
        // The cell is emptied before the cube is deleted, so the board keeps no dangling pointer
        // there when the next pass creates its own cube at 7,7.
        mBoard->mBoard[7][7] = nullptr;
        delete cube;
    }
}

} // namespace
} // namespace Gliv
