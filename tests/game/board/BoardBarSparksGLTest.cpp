// The level bar's sparks and the praise banner on the built 600-line data:
// the sparks follow the end of the bar's fill as it eases, burn beside the
// bar once it holds something, and a complement's word shows in the board's
// middle until its curve has run out. GLIV_BAR_SPARKS_PNG=<prefix> also
// writes each frame drawn, numbered, to look at.

#include "foundation/CurvedVal.h"
#include "game/BoardGLScene.h"
#include "game/app/OrvoApp.h"
#include "game/effects/GoldenPicture.h"
#include "game/board/Board.h"
#include "game/resources/ResourceTable.h"
#include "graphics/DeviceImage.h"
#include "graphics/Graphics.h"
#include "graphics/opengl/MacosxRenderDevice.h"
#include "particles/PIEffect.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Gliv {
namespace {

constexpr int kWidth = Testing::kBoardSceneWidth;
constexpr int kHeight = Testing::kBoardSceneHeight;

class BoardBarSparksGLTest : public Testing::BoardGLScene {
protected:
    void SetUp() override
    {
        BoardGLScene::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        NewClockedBoard();
        mSparks = GetPIEffectById(GetResourceIdByName("PIEFFECT_LEVELBAR"));
        ASSERT_NE(mSparks, nullptr);
    }

    // Pixels of a frame drawn on black by draw that are lit, within a
    // rectangle of the 800 x 600 frame.
    int LitPixels(const std::function<void(Graphics*)>& draw, int x, int y, int width, int height)
    {
        Graphics g(mTarget.get());
        g.SetColor(Color(0, 0, 0, 255));
        g.FillRect(0, 0, kWidth, kHeight);
        draw(&g);
        mDevice->Flush(2);
        EXPECT_TRUE(mDevice->RecoverImageBitsFromRenderData(mTarget.get()));
        const std::uint32_t* bits = mTarget->mBits.get();
        if (const char* prefix = std::getenv("GLIV_BAR_SPARKS_PNG"))
            Testing::WritePicturePng(std::vector<std::uint32_t>(bits, bits + kWidth * kHeight), kWidth, kHeight,
                                     prefix + std::to_string(mFrames++) + ".png");
        int lit = 0;
        for (int py = y; py < y + height; ++py)
            for (int px = x; px < x + width; ++px) {
                const std::uint32_t pixel = bits[py * kWidth + px];
                lit += (pixel >> 16 & 0xFF) > 60 || (pixel >> 8 & 0xFF) > 60 ? 1 : 0;
            }
        return lit;
    }

    int mFrames = 0;
    PIEffect* mSparks = nullptr;
};

TEST_F(BoardBarSparksGLTest, TheSparksRideTheEndOfTheLevelBarsFill)
{
    // The bar spans 984 design units from x 541, 30 high at y 1131: at 600
    // lines its left edge is pixel 270 and it is 492 pixels long.
    const struct {
        float fill;
        float x;
    } cases[] = {{0.0f, 270.0f}, {0.25f, 393.0f}, {0.5f, 516.0f}, {1.0f, 762.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fill);
        mBoard->mLevelBarPct = c.fill;
        mBoard->UpdateLevelBarEffect();
        EXPECT_FLOAT_EQ(mSparks->mDrawTransform.m[0][2], c.x);
        EXPECT_FLOAT_EQ(mSparks->mDrawTransform.m[1][2], 573.0f);
        // Drawn at the art's scale.
        EXPECT_FLOAT_EQ(mSparks->mDrawTransform.m[0][0], 0.5f);
    }
    // The bar's easing carries the sparks along with the fill it shows.
    mBoard->mLevelBarPct = 0;
    mBoard->mLevelPoints = mBoard->GetLevelPointsTarget() / 2;
    for (int tick = 0; tick < 400; ++tick)
        mBoard->UpdateLevelBar();
    EXPECT_NEAR(mBoard->mLevelBarPct, 0.5f, 0.01f);
    EXPECT_NEAR(mSparks->mDrawTransform.m[0][2], 516.0f, 5.0f);
}

TEST_F(BoardBarSparksGLTest, AFilledBarThrowsSparksAroundItsEnd)
{
    mBoard->mLevelBarPct = 0.5f;
    mBoard->UpdateLevelBarEffect();
    // Long past the end of the effect's own timeline, as in a long level.
    for (int tick = 0; tick < 2000; ++tick)
        mSparks->Update();
    // Above and below the bar, which is 15 pixels high at y 566, around
    // the end of its fill at x 516; the sparks are thrown back over the fill.
    const auto around = [&](Graphics* g) { mBoard->DrawLevelBar(g); };
    const int above = LitPixels(around, 436, 526, 100, 38);
    const int below = LitPixels(around, 436, 583, 100, 15);
    EXPECT_GT(above + below, 10);
    // An empty bar shows no sparks.
    mBoard->mLevelBarPct = 0;
    EXPECT_EQ(LitPixels(around, 0, 500, kWidth, 100), 0);
}

TEST_F(BoardBarSparksGLTest, APraiseShowsInTheBoardsMiddleUntilItsCurveRunsOut)
{
    const auto popups = [&](Graphics* g) { mBoard->DrawCountPopups(g); };
    // The word lies across the board's middle: 512 design units below its top.
    const int midX = mBoard->GetBoardMidX() / 2;
    const int midY = (mBoard->GetBoardY() + 512) / 2;
    const auto middle = [&] { return LitPixels(popups, midX - 150, midY - 40, 300, 80); };
    EXPECT_EQ(middle(), 0);
    mBoard->PlayComplement(1);
    for (int tick = 0; tick < 80; ++tick)
        mBoard->DoUpdate();
    EXPECT_GT(middle(), 200);
    for (int tick = 0; tick < 400; ++tick)
        mBoard->DoUpdate();
    EXPECT_EQ(middle(), 0);
}

} // namespace
} // namespace Gliv
