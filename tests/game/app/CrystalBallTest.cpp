/*
 * Drives a CrystalBall directly through Update, Resize and Draw, then checks its public fields or
 * the pixels it leaves. The state tests count updates and read the hover glow, the effects' step
 * counts and their scales. The drawing tests put a plain red or split-colour picture behind the
 * ball and probe single pixels against a grey background, first through a software Graphics with
 * no 3D, then through the GL fixture. Size, expansion and picture are set before Resize and
 * drawing, because those calls work from the values they find.
 */
#include "game/app/CrystalBall.h"

#include "game/effects/PointsTestSupport.h"
#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"
#include "particles/PIEffect.h"
#include "support/GLRenderTargetFixture.h"
#include "support/TestParticleApp.h"
#include "widgets/Widget.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

namespace Gliv {
namespace {

using namespace Testing;

// Red on the left half, blue on the right.
std::uint32_t SplitPicture(int x, int width)
{
    // Integer division puts the boundary at width / 2, which is itself blue: with a width of 64,
    // columns 0 to 31 are red and 32 to 63 blue.
    return x < width / 2 ? 0xFFFF0000u : 0xFF0000FFu;
}

TEST(CrystalBall, LabelDecidesTheHandCursorAndHoverGlowFollowsTheMouse)
{
    const CrystalBall unlabelled(L"", 1, nullptr);
    EXPECT_FALSE(unlabelled.mHandCursor);
    EXPECT_FALSE(unlabelled.mClip);

    CrystalBall ball(L"Play", 2, nullptr);
    EXPECT_TRUE(ball.mHandCursor);
    EXPECT_DOUBLE_EQ(ball.mSize.GetOutValue(), 0.17);
    ball.mIsOver = true;
    for (int i = 0; i < 10; ++i)
        ball.Update();
    // Ten updates reach 0.5, a pace of 0.05 per update; the tolerance absorbs the rounding of
    // repeated float additions.
    EXPECT_NEAR(ball.mHoverGlow, 0.5f, 1e-5f);
    for (int i = 0; i < 15; ++i)
        ball.Update();
    // At that pace 25 updates would give 1.25, so exactly 1.0 shows the cap. The 30 updates after
    // the mouse leaves check the floor at 0 in the same way.
    EXPECT_FLOAT_EQ(ball.mHoverGlow, 1.0f);
    ball.mIsOver = false;
    for (int i = 0; i < 30; ++i)
        ball.Update();
    EXPECT_FLOAT_EQ(ball.mHoverGlow, 0.0f);
    // 10 + 15 + 30 updates: the count advances whether or not the mouse is over the ball.
    EXPECT_EQ(ball.mFrameCount, 55);
}

TEST(CrystalBall, EffectsLoadedAfterTheBallWasMadeJoinItAtItsNextUpdate)
{
    // Starts with no effects loaded, so the first Update has to cope with finding none and leave
    // both pointers null. It must also not give up for good, since the second Update is expected
    // to pick them up.
    LoadedGameData data({});
    ASSERT_TRUE(data.mLoaded) << data.Error();
    CrystalBall ball(L"PLAY", 1, nullptr);
    ball.Update();
    EXPECT_EQ(ball.mBallEffect, nullptr);
    EXPECT_EQ(ball.mRaysEffect, nullptr);

    ASSERT_TRUE(data.LoadOne("PIEFFECT_CRYSTALBALL")) << data.Error();
    ASSERT_TRUE(data.LoadOne("PIEFFECT_CRYSTALRAYS")) << data.Error();
    ball.Update();
    ASSERT_NE(ball.mBallEffect, nullptr);
    ASSERT_NE(ball.mRaysEffect, nullptr);
    // The ball owns copies that go on emitting, not the loaded originals.
    EXPECT_TRUE(ball.mBallEffect->mEmitPastEnd);
    EXPECT_TRUE(ball.mRaysEffect->mEmitPastEnd);
}

TEST(CrystalBall, ResizeScalesBothEffectsBySizeAndExpansion)
{
    TestParticleApp particles;
    struct Case {
        double size;
        float sizeRef;
        double expand;
        float scaleX;
        float scaleY;
    };
    // At rest the scale is 0.17 x 5.3 = 0.901. Full expansion stretches width by 1.5 and height by
    // 1.2, giving 1.3515 and 1.0812. A reference size of 0 means no division takes place.
    const Case cases[] = {
        {0.17, 0.0f, 0.0, 0.901f, 0.901f},
        {0.17, 0.0f, 1.0, 1.3515f, 1.0812f},
        // The effects divide by the reference size with their own factor.
        {1.0, 0.5f, 0.0, 0.02067f, 0.02067f},
    };
    for (const Case& c : cases) {
        CrystalBall ball(L"", 1, nullptr);
        ball.mBallEffect = new PIEffect();
        ball.mRaysEffect = new PIEffect();
        ball.mSize.SetConstant(c.size);
        ball.mSizeRef = c.sizeRef;
        ball.mExpand.SetConstant(c.expand);
        ball.Resize(0, 0, 100, 100);
        for (PIEffect* effect : {ball.mBallEffect, ball.mRaysEffect}) {
            EXPECT_NEAR(effect->mDrawTransform.m[0][0], c.scaleX, 1e-4) << c.size << " " << c.expand;
            EXPECT_NEAR(effect->mDrawTransform.m[1][1], c.scaleY, 1e-4) << c.size << " " << c.expand;
        }
    }
}

// The title's and the picker's balls stay in the widget tree under every
// screen after them: once their sparkle has settled, a ball that cannot be
// seen runs no effect step, and one seen again runs them on.
TEST(CrystalBall, HiddenBallRunsNoEffectStepsOnceItsSparkleHasSettled)
{
    TestParticleApp particles;
    struct Case {
        const char* name;
        int updatesBeforeHiding;
        bool hideBall;
        bool hideParent;
        int stepsWhileHidden;
    };
    constexpr int kHidden = 50;
    // 600 updates are enough for the sparkle to settle. The last row hides the ball after 10 and
    // still expects all 50 steps, so settling must take longer than 60 updates.
    const Case cases[] = {
        {"shown", 600, false, false, kHidden},
        {"hidden itself", 600, true, false, 0},
        {"under a hidden container", 600, false, true, 0},
        // A picker never yet opened still gets its sparkle going.
        {"hidden before settling", 10, true, false, kHidden},
    };
    for (const Case& c : cases) {
        Widget parent;
        auto* ball = new CrystalBall(L"", 1, nullptr);
        ball->mBallEffect = new PIEffect();
        ball->mRaysEffect = new PIEffect();
        parent.AddWidget(ball);
        for (int i = 0; i < c.updatesBeforeHiding; ++i)
            ball->Update();
        ball->mVisible = !c.hideBall;
        parent.mVisible = !c.hideParent;
        // Counted after the warm-up, so the differences below cover just the hidden stretch.
        const int before = ball->mBallEffect->mUpdateCount;
        const int raysBefore = ball->mRaysEffect->mUpdateCount;
        for (int i = 0; i < kHidden; ++i)
            ball->Update();
        EXPECT_EQ(ball->mBallEffect->mUpdateCount - before, c.stepsWhileHidden) << c.name;
        EXPECT_EQ(ball->mRaysEffect->mUpdateCount - raysBefore, c.stepsWhileHidden) << c.name;
        // The ball's own animation and hover glow go on either way.
        EXPECT_EQ(ball->mFrameCount, c.updatesBeforeHiding + kHidden) << c.name;

        ball->mVisible = true;
        parent.mVisible = true;
        ball->Update();
        // Measured from the same baseline, so one visible update adds exactly one step: 0 + 1 for
        // a settled ball, 50 + 1 for one hidden early.
        EXPECT_EQ(ball->mBallEffect->mUpdateCount - before, c.stepsWhileHidden + 1) << c.name;
        // The parent holds a plain pointer and outlives the ball, so the ball has to leave the
        // tree before it is deleted.
        parent.RemoveWidget(ball);
        delete ball;
    }
}

TEST(CrystalBall, WithoutThreeDExpandingFadesThePictureInOverTheScreen)
{
    // Shared by the balls of both cases and deleted by the test at the end, so a ball must not
    // free its background.
    MemoryImage* picture = new MemoryImage();
    picture->Create(800, 600);
    std::uint32_t* bits = picture->GetBits();
    std::fill(bits, bits + 800 * 600, 0xFFFF0000u);
    picture->BitsChanged();

    struct Case {
        double expand;
        std::uint32_t expected;
    };
    const Case cases[] = {{0.0, 0x646464u}, {1.0, 0xFF0000u}};
    for (const Case& c : cases) {
        MemoryImage target;
        target.Create(64, 32);
        std::uint32_t* pixels = target.GetBits();
        std::fill(pixels, pixels + 64 * 32, 0xFF646464u);
        target.BitsChanged();

        CrystalBall ball(L"", 1, nullptr);
        ball.mBackground = picture;
        ball.mExpand.SetConstant(c.expand);
        ball.Resize(0, 0, 64, 32);
        {
            Graphics g(&target);
            // Without a 3D interface Draw has to take the software path, which is the one under
            // test.
            ASSERT_EQ(g.Get3D(), nullptr);
            ball.Draw(&g);
        }
        pixels = target.GetBits();
        // Two opposite corners and the middle, to show that the fade covers the whole target and
        // not just the orb.
        for (auto [x, y] : {std::pair{0, 0}, {32, 16}, {63, 31}}) {
            const std::uint32_t p = pixels[y * 64 + x];
            // Compares blue, green and red in turn and leaves alpha out; a difference of 2 allows
            // for rounding in the blend.
            for (int shift = 0; shift < 24; shift += 8)
                EXPECT_NEAR(static_cast<int>(p >> shift & 0xFF), static_cast<int>(c.expected >> shift & 0xFF), 2)
                    << c.expand << " at " << x << "," << y;
        }
    }
    delete picture;
}

class CrystalBallLensTest : public GLRenderTargetFixture {
protected:
    CrystalBallLensTest() : GLRenderTargetFixture(2) {}

    // A ball centred on the target, small enough for the lens to fit it at
    // rest: its radius is 600 x size x ring radius pixels on the 1200-line art.
    std::unique_ptr<CrystalBall> MakeBall(double expand, MemoryImage* picture)
    {
        auto ball = std::make_unique<CrystalBall>(L"", 1, nullptr);
        ball->mSize.SetConstant(0.02);
        ball->mExpand.SetConstant(expand);
        // Set by hand, as no Update is called here before the ball is handed back.
        ball->mLensBaseAlpha = 1.0f;
        if (picture)
            ball->mBackground = picture;
        ball->Resize(0, 0, kWidth, kHeight);
        return ball;
    }

    bool IsRed(int x, int y) const
    {
        // The grey background has 100 in each channel, which is neither above 180 nor below 60, so
        // it counts as neither red nor blue.
        const std::uint32_t p = Pixel(x, y);
        return (p >> 16 & 0xFF) > 180 && (p & 0xFF) < 60;
    }
    bool IsBlue(int x, int y) const
    {
        const std::uint32_t p = Pixel(x, y);
        return (p >> 16 & 0xFF) < 60 && (p & 0xFF) > 180;
    }
};

TEST_F(CrystalBallLensTest, LensShowsThePictureInsideTheOrbAndGrowsAsItExpands)
{
    MemoryImage* picture = MakeImage(64, 64, [](int x, int) { return SplitPicture(x, 64); });
    const int cx = kWidth / 2;
    const int cy = kHeight / 2;

    auto resting = MakeBall(0.0, picture);
    Render(*resting);
    ASSERT_NE(Pixel(0, 0), 0u);
    // The picture's halves on their own sides of the centre, faded towards
    // the rim, and nothing beyond the rim.
    EXPECT_TRUE(IsRed(cx - 5, cy)) << std::hex << Pixel(cx - 5, cy);
    EXPECT_TRUE(IsBlue(cx + 5, cy)) << std::hex << Pixel(cx + 5, cy);
    // Off the horizontal axis, about 5.8 pixels from the centre, so the lens must have height as
    // well as width.
    EXPECT_TRUE(IsRed(cx - 3, cy - 5));
    // This same point must turn red once the ball is expanded, which is what proves the growth.
    ExpectNear(0x646464u, cx - 20, cy, "beyond the resting lens");
    ExpectNear(0x646464u, 2, 2, "corner");

    auto expanded = MakeBall(1.0, picture);
    Render(*expanded);
    // Expanded, the lens is wider than high and opaque out to its rim.
    EXPECT_TRUE(IsRed(cx - 20, cy)) << std::hex << Pixel(cx - 20, cy);
    EXPECT_TRUE(IsBlue(cx + 20, cy)) << std::hex << Pixel(cx + 20, cy);
    ExpectNear(0x646464u, 2, 2, "corner");
}

TEST_F(CrystalBallLensTest, NoLensWithoutAPictureOrWhenFlat)
{
    MemoryImage* picture = MakeImage(64, 64, [](int x, int) { return SplitPicture(x, 64); });
    auto withoutPicture = MakeBall(0.0, nullptr);
    auto flat = MakeBall(0.0, picture);
    // Set after Resize, so the flag has to take effect when the ball is drawn.
    flat->mFlat = true;
    for (CrystalBall* ball : {withoutPicture.get(), flat.get()}) {
        Render(*ball);
        // The points 5 pixels either side of the centre are those where the resting lens shows red
        // and blue, so grey there means no lens was drawn.
        for (auto [x, y] : {std::pair{kWidth / 2 - 5, kHeight / 2}, {kWidth / 2 + 5, kHeight / 2}, {2, 2}})
            ExpectNear(0x646464u, x, y, ball->mFlat ? "flat" : "no picture");
    }
}

} // namespace
} // namespace Gliv
