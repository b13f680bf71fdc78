// The Lightning banner: it sweeps in to the middle, rests, leaves faster on
// taller art, lets its trail run out and then takes itself off its parent
// and out of memory; drawn, it shows its glow and banner along both edges
// and a fading cyan trail behind.

#include "framework/AppTestSupport.h"
#include "game/app/OrvoApp.h"
#include "game/modes/SpeedText.h"
#include "graphics/DeviceImage.h"
#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"
#include "support/GLRenderTargetFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <utility>

namespace Gliv {
namespace {

class SpeedTextTest : public testing::Test {
protected:
    SpeedTextTest() {
        mApp.mWidth = 800;
        mApp.mHeight = 600;
        mApp.mArtRes = 600;
        mGlow.Create(200, 40);
        mBanner.Create(180, 30);
    }

    // Made by the test, as its creator would: the two pictures set and the
    // banner added to a parent.
    SpeedText* Make() {
        auto* text = new SpeedText();
        text->mGlowImage = &mGlow;
        text->mBannerImage = &mBanner;
        mParent.AddWidget(text);
        return text;
    }

    Testing::ScopedHostFolders mFolders;
    OrvoApp mApp;
    MemoryImage mGlow{nullptr};
    MemoryImage mBanner{nullptr};
    Widget mParent;
};

// A banner that counts its own deletion.
class WatchedSpeedText : public SpeedText {
public:
    explicit WatchedSpeedText(bool* deleted) : mDeleted(deleted) {}
    ~WatchedSpeedText() override { *mDeleted = true; }
    bool* mDeleted;
};

TEST_F(SpeedTextTest, EntersRestsLeavesAndDeletesItselfOnceItsTrailRunsOut) {
    SpeedText* text = Make();
    EXPECT_EQ(text->mX, 800);
    EXPECT_EQ(text->mYInset, 2);
    // 30 pixels an update until it passes the middle less half the glow
    // (800 / 2 - 100), where it is caught.
    int updates = 0;
    while (text->mState == SpeedText::State_Entering && updates < 100) {
        text->Update();
        ++updates;
    }
    EXPECT_EQ(updates, 17);
    EXPECT_EQ(text->mX, 300);
    EXPECT_FLOAT_EQ(text->mHoldTimer, 1.5f);
    ASSERT_EQ(text->mTrail.size(), 17u);
    EXPECT_EQ(text->mTrail.front(), 800);
    EXPECT_EQ(text->mTrail.back(), 320);

    // A hold of a hundredth a step: about 150 updates at rest.
    updates = 0;
    while (text->mState == SpeedText::State_Resting && updates < 400) {
        text->Update();
        EXPECT_LE(text->mTrail.size(), static_cast<size_t>(SpeedText::kTrailLength));
        ++updates;
    }
    EXPECT_NEAR(updates, 150, 1);
    EXPECT_EQ(text->mX, 300);

    // Leaving: 25 pixels an update at 600-line art until it is a glow's
    // width off the left edge.
    text->Update();
    EXPECT_EQ(text->mX, 275);
    updates = 1;
    while (!text->mLeaving && updates < 100) {
        text->Update();
        ++updates;
    }
    EXPECT_EQ(text->mX, -200);
    EXPECT_EQ(updates, 21);
    // The trail then runs out one position an update, still drawn from
    // where it was.
    const size_t trailLeft = text->mTrail.size();
    EXPECT_GT(trailLeft, 0u);
    for (size_t i = 0; i < trailLeft; ++i) {
        ASSERT_TRUE(mParent.HasWidget(text));
        text->Update();
        EXPECT_EQ(text->mX, -200);
    }
    EXPECT_TRUE(text->mTrail.empty());
    EXPECT_EQ(text->mState, SpeedText::State_Leaving);
    EXPECT_TRUE(mParent.HasWidget(text));
    text->Update();
    EXPECT_EQ(text->mState, SpeedText::State_Gone);
    EXPECT_FALSE(mParent.HasWidget(text));
    mApp.ProcessSafeDeleteWidgets();
}

TEST_F(SpeedTextTest, TheApplicationDeletesTheBannerItHandedOver) {
    bool deleted = false;
    auto* text = new WatchedSpeedText(&deleted);
    text->mGlowImage = &mGlow;
    text->mBannerImage = &mBanner;
    mParent.AddWidget(text);
    for (int update = 0; update < 1000 && text->mState != SpeedText::State_Gone; ++update)
        text->Update();
    EXPECT_FALSE(mParent.HasWidget(text));
    EXPECT_FALSE(deleted);
    mApp.ProcessSafeDeleteWidgets();
    EXPECT_TRUE(deleted);
}

TEST_F(SpeedTextTest, LeavesFasterOnTallerArt) {
    const struct {
        int artHeight, step, inset;
    } cases[] = {{600, 25, 2}, {768, 32, 3}, {1200, 50, 5}, {1440, 60, 6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.artHeight);
        mApp.mArtRes = c.artHeight;
        SpeedText* text = Make();
        EXPECT_EQ(text->mYInset, c.inset);
        text->mState = SpeedText::State_Leaving;
        text->mX = 400;
        text->Update();
        EXPECT_EQ(text->mX, 400 - c.step);
        mParent.RemoveWidget(text);
        delete text;
    }
}

TEST_F(SpeedTextTest, TheTrailKeepsTheLatestPositionsOldestFirst) {
    SpeedText* text = Make();
    text->mState = SpeedText::State_Resting;
    text->mHoldTimer = 100;
    for (int update = 0; update < 30; ++update) {
        text->mX = update;
        text->Update();
    }
    ASSERT_EQ(text->mTrail.size(), static_cast<size_t>(SpeedText::kTrailLength));
    for (int i = 0; i < SpeedText::kTrailLength; ++i)
        EXPECT_EQ(text->mTrail[static_cast<size_t>(i)], 30 - SpeedText::kTrailLength + i);
    mParent.RemoveWidget(text);
    delete text;
}

class SpeedTextDrawGLTest : public Testing::GLRenderTargetFixture {
protected:
    SpeedTextDrawGLTest() : GLRenderTargetFixture(6) {
        mApp.mWidth = kWidth;
        mApp.mHeight = kHeight;
        mApp.mArtRes = 1200;
    }
    void SetUp() override {
        GLRenderTargetFixture::SetUp();
        if (!IsSkipped())
            mApp.mGraphicsDriver = &mDriver;
    }
    void TearDown() override {
        mApp.mGraphicsDriver = nullptr;
        GLRenderTargetFixture::TearDown();
        mTarget.reset();
    }

    Testing::ScopedHostFolders mFolders;
    OrvoApp mApp;
};

TEST_F(SpeedTextDrawGLTest, DrawsGlowAndBannerOnBothEdgesAndAFadingCyanTrail) {
    SpeedText text;
    // An 8 x 8 white glow, added over the grey; the banner covers its left
    // half in red.
    text.mGlowImage = MakeImage(8, 8, [](int, int) { return 0xFFFFFFFFu; });
    text.mBannerImage = MakeImage(4, 8, [](int, int) { return 0xFFFF0000u; });
    text.mX = 10;
    // Oldest first; the position equal to the banner's own is not drawn.
    text.mTrail = {40, 28, 10};
    RenderWith([&](Graphics* g) { text.Draw(g); });
    const int top = 5;
    const int bottom = kHeight - 5 - 8;
    for (const int y : {top, bottom}) {
        SCOPED_TRACE(y);
        ExpectNear(0xFFFF0000u, 11, y + 4, "banner");
        ExpectNear(0xFFFFFFFFu, 16, y + 4, "glow added over the grey");
        // Trail i over grey 100: cyan at alpha 200 - 9 i.
        for (const auto& [x, alpha] : {std::pair{43, 200}, std::pair{31, 191}}) {
            const int red = 100 * (255 - alpha) / 255;
            const int cyan = 100 + (255 - 100) * alpha / 255;
            ExpectNear(0xFF000000u | static_cast<unsigned>(red) << 16 | static_cast<unsigned>(cyan) << 8 |
                           static_cast<unsigned>(cyan),
                       x, y + 4, "trail");
        }
    }
    ExpectNear(0xFF646464u, 43, kHeight / 2, "nothing between the edges");
}

} // namespace
} // namespace Gliv
