// The tooltip layer and the backdrop drawn through OpenGL into a render target
// and read back.

#include "DialogTestSupport.h"

#include "widgets/WidgetManager.h"
#include "game/dialogs/TooltipManager.h"
#include "game/dialogs/UnderDialogWidget.h"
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

constexpr std::uint32_t Grey(int level) { return 0xFF000000u | level << 16 | level << 8 | level; }

class DialogDrawGLTest : public Testing::GLRenderTargetFixture {
protected:
    DialogDrawGLTest() : GLRenderTargetFixture(4) {}

    void SetUp() override
    {
        GLRenderTargetFixture::SetUp();
        if (IsSkipped())
            return;
        ASSERT_TRUE(mData.mLoaded) << mData.mResources->GetErrorText();
        mApp.mGraphicsDriver = &mDriver;
        // As the graphics driver finds them on Mesa.
        mDevice->mHasFragmentShader = true;
        mDevice->mHasVertexShader = true;
        mApp.mScreenPlacement = TRect<int>(0, 0, kWidth, kHeight);
    }
    void TearDown() override
    {
        if (mBackdrop) {
            mApp.mWidgetManager->RemoveWidget(mBackdrop.get());
            mBackdrop.reset();
        }
        if (mDevice) {
            for (int id : {IMAGE_TOOLTIP, IMAGE_TOOLTIP_ARROW})
                if (auto* image = dynamic_cast<MemoryImage*>(GetImageById(id)))
                    mDevice->RemoveImageRenderData(image);
        }
        mApp.mWidgetManager->mScreenImage = nullptr;
        mApp.mGraphicsDriver = nullptr;
        GLRenderTargetFixture::TearDown();
        // The target took the application as its owner: it goes while the
        // application is still there.
        mTarget.reset();
    }

    // The backdrop over a screen of one colour, at a level.
    void DrawBackdrop(std::uint32_t screenColor, float level)
    {
        mBackdrop = std::make_unique<UnderDialogWidget>();
        mBackdrop->Resize(0, 0, kWidth, kHeight);
        mApp.mWidgetManager->AddWidget(mBackdrop.get());
        mApp.mWidgetManager->mScreenImage = MakeImage(kWidth, kHeight, [=](int, int) { return screenColor; });
        mApp.mDialogBackdropAlpha = level;
        RenderWith([this](Graphics* g) { mBackdrop->Draw(g); });
    }

    Testing::GameDataApp mData;
    OrvoApp& mApp = mData.mApp;
    std::unique_ptr<UnderDialogWidget> mBackdrop;
};

TEST_F(DialogDrawGLTest, TheShaderPathLaysTheCopyOverTheScreenAtHalfOfTheLevel)
{
    // A black screen shows the composite's alpha alone: 127 of 255 over the
    // grey (100) the target holds.
    DrawBackdrop(0xFF000000u, 0.5f);
    ASSERT_NE(mBackdrop->mFirstBuffer, nullptr) << "the shader path was not taken";
    EXPECT_EQ(mBackdrop->mFirstBuffer->mWidth, 480);
    EXPECT_EQ(mBackdrop->mFirstBuffer->mHeight, 300);
    for (int x : {2, 31, 60})
        ExpectNear(Grey(100 - 100 * 127 / 255), x, 16, "black screen");
}

TEST_F(DialogDrawGLTest, TheShaderPathGreysAndDarkensTheScreen)
{
    // Red (200, 40, 40) at level 0.5 becomes a darker, greyer copy, laid over
    // the target's grey at alpha 127.
    DrawBackdrop(0xFFC82828u, 0.5f);
    const double mixToGrey = 0.75 * 0.5 * 1.34;
    const double darken = 1.0 - 0.75 * 0.5 * 0.6;
    const double grey = 0.299 * 200 + 0.587 * 40 + 0.114 * 40;
    const auto toned = [&](double channel) { return (channel + (grey - channel) * mixToGrey) * darken; };
    const auto over = [](double channel) { return static_cast<int>(channel * 127 / 255 + 100 * (1 - 127.0 / 255)); };
    const std::uint32_t expected = 0xFF000000u | over(toned(200)) << 16 | over(toned(40)) << 8 | over(toned(40));
    ExpectNear(expected, 32, 16, "red screen");
    const std::uint32_t pixel = Pixel(32, 16);
    EXPECT_LT(static_cast<int>(pixel >> 16 & 0xFF) - static_cast<int>(pixel & 0xFF), 160 / 2);
}

TEST_F(DialogDrawGLTest, AFullBackdropKeepsTheStillBoardsPictureWhileTheBoardIsHidden)
{
    // What the backdrop makes of a green screen, to tell it from red's.
    DrawBackdrop(0xFF28C828u, 1.0f);
    const std::uint32_t overGreen = Pixel(32, 16);
    mApp.mWidgetManager->RemoveWidget(mBackdrop.get());

    Widget board;
    Widget otherBoard;
    DrawBackdrop(0xFFC82828u, 1.0f);
    EXPECT_FALSE(mBackdrop->HidesBoard(&board, 5)) << "no picture of the board is kept yet";

    // The board draws red under the risen backdrop at its fifth change.
    mBackdrop->NoteBoardDrawn(&board, 5);
    RenderWith([this](Graphics* g) { mBackdrop->Draw(g); });
    const std::uint32_t overRed = Pixel(32, 16);
    EXPECT_GT(std::abs(static_cast<int>(overGreen >> 8 & 0xFF) - static_cast<int>(overRed >> 8 & 0xFF)), 12)
        << "red and green screens should give backdrops apart";

    // Hidden, the board leaves the screen to whatever was last drawn there
    // (green here): the backdrop shows the board's kept picture.
    EXPECT_FALSE(mBackdrop->HidesBoard(&board, 6)) << "a board that changed draws";
    EXPECT_FALSE(mBackdrop->HidesBoard(&otherBoard, 5));
    EXPECT_TRUE(mBackdrop->HidesBoard(&board, 5));
    mApp.mWidgetManager->mScreenImage = MakeImage(kWidth, kHeight, [](int, int) { return 0xFF28C828u; });
    RenderWith([this](Graphics* g) { mBackdrop->Draw(g); });
    ExpectNear(overRed, 32, 16, "kept picture");

    // Falling, the backdrop lets the board show through: it draws again.
    mApp.mDialogBackdropAlpha = 0.96f;
    EXPECT_FALSE(mBackdrop->HidesBoard(&board, 5));
    mApp.mDialogBackdropAlpha = 1.0f;
    mBackdrop->mVisible = false;
    EXPECT_FALSE(mBackdrop->HidesBoard(&board, 5));
}

TEST_F(DialogDrawGLTest, WithoutPixelShadersTheBackdropIsABlackVeil)
{
    mDevice->mHasFragmentShader = false;
    DrawBackdrop(0xFFFFFFFFu, 0.5f);
    EXPECT_EQ(mBackdrop->mFirstBuffer, nullptr);
    // Black at alpha 80 over the target's grey.
    ExpectNear(Grey(100 - 100 * 80 / 255), 32, 16, "veil");
}

TEST_F(DialogDrawGLTest, TheArrowOfATooltipBelowItsPointStartsThirtyTwoLeftAndThreeBelow)
{
    TooltipManager tooltips;
    const TPoint<int> anchor(40, -3);
    for (int update = 0; update < 25; ++update) {
        tooltips.RequestTooltip(nullptr, L"", L"", anchor, 320, 0, 0, nullptr, nullptr, 0, -1);
        tooltips.Update();
    }
    ASSERT_EQ(tooltips.mTooltips.at(0).mFadeLevel, 1.0f);
    RenderWith([&](Graphics* g) { tooltips.Draw(g); });

    auto* arrow = dynamic_cast<MemoryImage*>(GetImageById(IMAGE_TOOLTIP_ARROW));
    ASSERT_NE(arrow, nullptr);
    const std::uint32_t* bits = arrow->GetBits();
    const int left = anchor.mX - 32;
    const int top = anchor.mY + 3;
    // Above the box (which starts 20 below the point) only the arrow's cel 0
    // lies over the target's grey.
    int covered = 0;
    for (int y = top; y < anchor.mY + 20 && y < kHeight; ++y) {
        for (int x = left; x < left + 64 && x < kWidth; ++x) {
            const std::uint32_t art = bits[(y - top) * arrow->mWidth + (x - left)];
            const int alpha = static_cast<int>(art >> 24);
            covered += alpha > 128 ? 1 : 0;
            std::uint32_t expected = 0xFF000000u;
            for (int shift = 0; shift < 24; shift += 8) {
                const int channel = static_cast<int>(art >> shift & 0xFF);
                expected |= static_cast<std::uint32_t>((channel * alpha + 100 * (255 - alpha)) / 255) << shift;
            }
            ExpectNear(expected, x, y);
        }
    }
    EXPECT_GT(covered, 50) << "the arrow's tip should show above the box";
}

} // namespace
} // namespace Gliv
