// Score popups: what AddPoints shows and how popups merge, rise, spring, fade
// and tumble, on the built popup font, and what the manager draws.

#include "game/effects/Points.h"
#include "game/effects/PointsManager.h"
#include "game/app/Utils.h"
#include "graphics/fonts/ImageFont.h"
#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"
#include "tests/game/effects/PointsTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Gliv {
namespace {

// The fixture loads only the popup font, and each test talks to a manager that reads its
// multipliers and alphas from the hand-laid board. Tests write popup fields directly to reach a
// state without waiting for it.
class PointsTest : public testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so no test goes on with the font
    // missing.
    void SetUp() override { ASSERT_TRUE(mData.mLoaded) << mData.Error(); }

    // Declared first, so it is built before the board and the manager and destroyed after them.
    Testing::LoadedGameData mData{"FONT_FLOATERS"};
    Testing::HandBoard mBoard;
    PointsManager mManager{&mBoard};
};

TEST_F(PointsTest, NewPopupSizeLifeAndSpringFollowThePoints)
{
    // One row: the score given, the board's two multipliers, whether the text uses them, and the
    // values the new popup must hold.
    struct Case {
        int points;
        int scoreMultiplier;
        float pointMultiplier;
        bool useMultiplier;
        const wchar_t* shown;
        int weighted;
        float target;
        float life;
        float damping;
    };
    // The text is points times both multipliers: 10 * 2 * 2.5 shows 50, while 100 with the
    // multiplier switched off stays 100. The first and last rows share a target and life of 0.6
    // for weighted sums of 25 and 13, yet their damping still differs.
    const Case cases[] = {
        {25, 1, 1, true, L"25", 25, 0.6f, 0.6f, 0.4975f},
        {300, 1, 1, true, L"300", 300, 0.8f, 1.0f, 0.91f},
        {1000, 1, 1, true, L"1000", 1000, 1.0f, 2.12f, 0.962f},
        // The board's multiplier weighs in whether or not it multiplies.
        {100, 3, 1, true, L"300", 163, 0.64f, 0.68f, 0.61f},
        {100, 3, 1, false, L"100", 163, 0.64f, 0.68f, 0.61f},
        {10, 2, 2.5f, true, L"50", 13, 0.6f, 0.6f, 0.475f},
    };
    for (const Case& c : cases) {
        PointsManager manager(&mBoard);
        // The multipliers must be in place before AddPoints, since the checks below read what that
        // one call worked out.
        mBoard.mScoreMultiplier = c.scoreMultiplier;
        mBoard.mPointMultiplier = c.pointMultiplier;
        Points* popup = manager.AddPoints(400, 500, c.points, Color(200, 100, 50), -1, c.useMultiplier, 7, false);
        ASSERT_NE(popup, nullptr) << c.points;
        EXPECT_EQ(popup->mText, c.shown) << c.points;
        // The plain sum leaves the multipliers out: it stays 100 in the row that shows 300.
        EXPECT_EQ(popup->mPointsSum, c.points);
        EXPECT_EQ(popup->mWeightedSum, c.weighted) << c.points;
        EXPECT_NEAR(popup->mTargetScale, c.target, 1e-5) << c.points;
        EXPECT_NEAR(popup->mLife, c.life, 1e-5) << c.points;
        EXPECT_NEAR(popup->mScaleDamping, c.damping, 1e-5) << c.points;
        // A popup starts at a tenth of its target, 0.08 for a target of 0.8, and springs up from
        // there.
        EXPECT_NEAR(popup->mScale, 0.1f * c.target, 1e-6);
        EXPECT_EQ(popup->mTag, 7);
        // 191 is three quarters of 255, rounded down.
        EXPECT_EQ(popup->mColor.mAlpha, 191);
    }
}

TEST_F(PointsTest, NothingIsShownForNoPointsOrOffScreenPlaces)
{
    // With the last argument false, zero and negative scores give no popup, and neither does a
    // negative x or y. The null result goes with an untouched list.
    EXPECT_EQ(mManager.AddPoints(100, 100, 0, Color::White, -1, true, -1, false), nullptr);
    EXPECT_EQ(mManager.AddPoints(100, 100, -5, Color::White, -1, true, -1, false), nullptr);
    EXPECT_EQ(mManager.AddPoints(-1, 100, 10, Color::White, -1, true, -1, false), nullptr);
    EXPECT_EQ(mManager.AddPoints(100, -1, 10, Color::White, -1, true, -1, false), nullptr);
    EXPECT_TRUE(mManager.mPointsList.empty());

    // The last argument set to true lets a score of zero through, shown as "0".
    Points* zero = mManager.AddPoints(100, 100, 0, Color::White, -1, true, -1, true);
    ASSERT_NE(zero, nullptr);
    EXPECT_EQ(zero->mText, L"0");
}

TEST_F(PointsTest, MergesAddUpUnderOneIdAndMeetHalfwayUntilDrawn)
{
    // Both scores carry id 9, so the second call returns the first popup with 50 + 70 = 120. Not
    // yet drawn, it moves to the midpoint: (100 + 300) / 2 = 200 across and (400 + 600) / 2 = 500
    // down.
    Points* first = mManager.AddPoints(100, 400, 50, Color::White, 9, true, -1, false);
    Points* second = mManager.AddPoints(300, 600, 70, Color::White, 9, true, -1, false);
    ASSERT_EQ(first, second);
    ASSERT_EQ(mManager.mPointsList.size(), 1u);
    EXPECT_EQ(first->mText, L"120");
    EXPECT_EQ(first->mTotal, 120);
    EXPECT_EQ(first->mPointsSum, 120);
    EXPECT_FLOAT_EQ(first->mX, 200);
    EXPECT_FLOAT_EQ(first->mY, 500);
    // The merged sum of 120 gets 0.65 here, and the sum of 60 in the reviving test below gets the
    // same.
    EXPECT_NEAR(first->mTargetScale, 0.65f, 1e-6);

    // Set by hand in place of a real draw. Once a popup has been seen it must not jump, so the
    // merge from 900, 900 changes the text and leaves the position alone.
    first->mDrawn = true;
    mManager.AddPoints(900, 900, 10, Color::White, 9, true, -1, false);
    EXPECT_FLOAT_EQ(first->mX, 200);
    EXPECT_FLOAT_EQ(first->mY, 500);
    EXPECT_EQ(first->mText, L"130");

    // Id -1 never merges.
    mManager.AddPoints(100, 400, 10, Color::White, -1, true, -1, false);
    mManager.AddPoints(100, 400, 10, Color::White, -1, true, -1, false);
    // One popup under id 9 and two separate ones under -1, although those two share a place.
    EXPECT_EQ(mManager.mPointsList.size(), 3u);
    EXPECT_EQ(mManager.FindPoints(9), first);
    EXPECT_EQ(mManager.FindPoints(4), nullptr);
}

TEST_F(PointsTest, AMergeRevivesAFadingPopup)
{
    Points* popup = mManager.AddPoints(500, 500, 30, Color::White, 2, true, -1, false);
    ASSERT_NE(popup, nullptr);
    // The fade is forced, so the test need not wait for the life to run out.
    popup->mState = Points::STATE_FADING;
    popup->mAlpha = 0.4f;
    mManager.AddPoints(500, 500, 30, Color::White, 2, true, -1, false);
    EXPECT_EQ(popup->mState, Points::STATE_SHOWING);
    EXPECT_EQ(popup->mAlpha, 1.0f);
    EXPECT_NEAR(popup->mTargetScale, 0.65f, 1e-6);
    // The merge also restarts the spring: the scale goes back to a tenth of the new target, 0.065
    // for 0.65.
    EXPECT_NEAR(popup->mScale, 0.065f, 1e-6);
}

TEST_F(PointsTest, PopupsStartBelowTheTopLineAndStopRisingAtIt)
{
    Points* popup = mManager.AddPoints(500, 30, 10, Color::White, -1, true, -1, false);
    ASSERT_NE(popup, nullptr);
    // The asked-for y of 30 is moved down to 120, which leaves the popup room to rise.
    EXPECT_FLOAT_EQ(popup->mY, 120);
    // A long life keeps the popup in the list for all 300 updates, as the loop reads it after each
    // one.
    popup->mLife = 100;
    // Smaller y is higher on the screen, so this holds the highest point reached. From 120 to 75
    // is 45 units, about 38 updates at 1.2 each, so 300 leave ample time.
    float lowest = popup->mY;
    for (int i = 0; i < 300; ++i) {
        mManager.Update();
        lowest = std::min(lowest, popup->mY);
    }
    EXPECT_FLOAT_EQ(lowest, 75);
}

TEST_F(PointsTest, PopupRisesSpringsFadesAndGoes)
{
    Points* popup = mManager.AddPoints(500, 800, 25, Color::White, -1, true, -1, false);
    ASSERT_NE(popup, nullptr);
    mManager.Update();
    // 1.2 design units a tick at 1200-line art, far from the top.
    EXPECT_FLOAT_EQ(popup->mY, 800 - 1.2f);
    // A single update carries the scale from a tenth of the target to the target or past it.
    EXPECT_GE(popup->mScale, popup->mTargetScale);

    // Starts at one because an update has already run above. The limit of 1000 ends the loop if
    // the popup never fades.
    int ticks = 1;
    while (popup->mState == Points::STATE_SHOWING && ticks < 1000) {
        mManager.Update();
        ++ticks;
    }
    // A life of 0.6 lasts 60 updates.
    EXPECT_NEAR(ticks, 60, 1);
    int fading = 0;
    // The fade is followed through the list and not through the popup, which must not be read once
    // the manager has dropped it.
    while (!mManager.mPointsList.empty() && fading < 100) {
        mManager.Update();
        ++fading;
    }
    EXPECT_TRUE(mManager.mPointsList.empty());
    EXPECT_LE(fading, 21);
}

TEST_F(PointsTest, ATumbleTurnsThePopupAndEndsInAFade)
{
    Points* popup = mManager.AddPoints(500, 800, 25, Color::White, -1, true, -1, false);
    ASSERT_NE(popup, nullptr);
    // With this much life left, only the tumble can bring on the fade checked at the end.
    popup->mLife = 100;
    popup->mState = Points::STATE_TUMBLING;
    const float startY = popup->mY;
    // It starts a quarter turn over and jolts upwards, then turns back upright.
    mManager.Update();
    EXPECT_NEAR(popup->mRotation, 1.57f, 1e-4);
    // More than 12 units in one update, ten times the ordinary rise of 1.2.
    EXPECT_LT(popup->mY, startY - 12);
    for (int i = 0; i < 50; ++i)
        mManager.Update();
    // An exact comparison: the rotation must settle at zero, not merely come near it. The state
    // stays tumbling even though the popup is upright again.
    EXPECT_EQ(popup->mRotation, 0.0f);
    EXPECT_EQ(popup->mState, Points::STATE_TUMBLING);

    // The tumble runs on the popup's own update count.
    popup->mUpdateCount = 100;
    mManager.Update();
    EXPECT_EQ(popup->mState, Points::STATE_FADING);
}

TEST_F(PointsTest, PaletteTurnsToRainbowForLargeWeightedSums)
{
    const Color base(200, 100, 50);
    Points* small = mManager.AddPoints(500, 500, 20, base, -1, true, -1, false);
    ASSERT_NE(small, nullptr);
    ASSERT_EQ(small->mColorCycles[0].mColors.size(), 6u);
    // Half-bright on the outline, the glow unlit, the face in the colour.
    EXPECT_EQ(small->mColorCycles[0].mColors[0], Color(100, 50, 25, 255));
    EXPECT_EQ(small->mColorCycles[1].mColors[1].mAlpha, 0);
    EXPECT_EQ(small->mColorCycles[2].mColors[4], Color(200, 100, 50, 178));
    // The flag is set for this small score too, so it does not tell the two palettes apart; the
    // colours do.
    EXPECT_TRUE(small->mRainbow);

    Points* large = mManager.AddPoints(500, 500, 1500, base, -1, true, -1, false);
    ASSERT_NE(large, nullptr);
    EXPECT_EQ(large->mColorCycles[0].mColors[2], Color(0, 255, 0, 255));
    // The stored alpha of 382, one and a half times 255, lies beyond the usual range on purpose of
    // the palette. The cycle's output colour, checked next, must still stay within 255.
    EXPECT_EQ(large->mColorCycles[1].mColors[4], Color(0, 0, 255, 382));
    EXPECT_LE(large->mColorCycles[1].mColor.mAlpha, 255);

    // Cycle 2 collects the colours of every merged score.
    mManager.AddPoints(500, 500, 20, Color(0, 0, 255), 5, true, -1, false);
    Points* merged = mManager.AddPoints(500, 500, 20, Color(255, 0, 0), 5, true, -1, false);
    // Each score adds six colours: entries 0 to 5 come from the first, 6 to 11 from the second.
    ASSERT_EQ(merged->mColorCycles[2].mColors.size(), 12u);
    EXPECT_EQ(merged->mColorCycles[2].mColors[0], Color(0, 0, 255, 178));
    EXPECT_EQ(merged->mColorCycles[2].mColors[6], Color(255, 0, 0, 178));
}

TEST_F(PointsTest, DrawnUnderTheGemAlpha)
{
    // Draws one popup on a fresh image at the given gem alpha and counts the pixels whose alpha is
    // not zero. The popup counts as drawn even when the gem alpha leaves nothing visible.
    auto litPixels = [&](float pieceAlpha) {
        PointsManager manager(&mBoard);
        mBoard.mPieceAlpha = pieceAlpha;
        Points* popup = manager.AddPoints(200, 200, 500, Color(255, 255, 255), -1, true, -1, false);
        // Full size at once, since without an update the popup would be drawn at a tenth of its
        // target.
        popup->mScale = 1;
        MemoryImage target;
        target.Create(400, 400);
        Graphics g(&target);
        manager.DrawOverlay(&g);
        EXPECT_TRUE(popup->mDrawn);
        int lit = 0;
        const std::uint32_t* bits = target.GetBits();
        for (int i = 0; i < 400 * 400; ++i)
            lit += (bits[i] >> 24) != 0 ? 1 : 0;
        return lit;
    };
    EXPECT_GT(litPixels(1.0f), 100);
    EXPECT_EQ(litPixels(0.0f), 0);
}

TEST_F(PointsTest, FontLayersTakeTheCycleColoursAndTheFaceTheBaseColour)
{
    auto* font = dynamic_cast<ImageFont*>(GetFontById(FONT_FLOATERS));
    ASSERT_NE(font, nullptr);
    ASSERT_EQ(Utils::GetFontLayerCount(font), 3);
    Points* popup = mManager.AddPoints(500, 500, 20, Color(200, 100, 50), -1, true, -1, false);
    ASSERT_NE(popup, nullptr);
    // Cycle 2 outputs its colours from the first update on.
    mManager.Update();
    popup->mAlpha = 0.5f;
    // No target image is needed: SetupColors is judged by the layer colours read back from the
    // font.
    Graphics g(nullptr);

    popup->SetupColors(&g);
    const Color outline = popup->mColorCycles[0].mColor;
    EXPECT_EQ(Utils::GetFontLayerColorByIndex(font, 0),
              Color(outline.mRed, outline.mGreen, outline.mBlue, outline.mAlpha / 2));
    // Half of the cycle's alpha of 178 is 89. Without the rainbow flag, below, the face takes the
    // popup's own alpha instead: half of 191, rounded down to 95.
    EXPECT_EQ(Utils::GetFontLayerColorByIndex(font, 2), Color(200, 100, 50, 89));

    popup->mRainbow = false;
    popup->SetupColors(&g);
    EXPECT_EQ(Utils::GetFontLayerColorByIndex(font, 2), Color(200, 100, 50, 95));
}

TEST_F(PointsTest, ARenderedPopupKeepsTheImageOfItsFirstDraw)
{
    Points* popup = mManager.AddPoints(200, 200, 500, Color(255, 255, 255), -1, true, -1, false);
    ASSERT_NE(popup, nullptr);
    popup->mRenderToImage = true;
    popup->mScale = 1;
    MemoryImage target;
    target.Create(400, 400);
    Graphics g(&target);
    mManager.DrawOverlay(&g);
    ASSERT_NE(popup->mImage, nullptr);
    // Measured before the text changes, so the last check still compares with the width of "500".
    const int width = popup->mFont->StringWidth(L"500");
    // The image is a tenth wider than the text, rounded down: a width of 95 would give 104.
    EXPECT_EQ(popup->mImage->GetWidth(), static_cast<int>(static_cast<float>(width) * 1.1f));
    int lit = 0;
    const std::uint32_t* bits = popup->mImage->GetBits();
    for (int i = 0; i < popup->mImage->GetWidth() * popup->mImage->GetHeight(); ++i)
        lit += (bits[i] >> 24) != 0 ? 1 : 0;
    EXPECT_GT(lit, 50);

    MemoryImage* first = popup->mImage;
    // The longer text would need a wider image. The same pointer and width after a second draw
    // show that the first image is reused.
    popup->mText = L"1234567";
    mManager.DrawOverlay(&g);
    EXPECT_EQ(popup->mImage, first);
    EXPECT_EQ(popup->mImage->GetWidth(), static_cast<int>(static_cast<float>(width) * 1.1f));
}

// A plain TEST without the fixture, so no game data is loaded for it.
TEST(PointsWithoutFont, NoNewPopupButMergesStillWork)
{
    Testing::HandBoard board;
    PointsManager manager(&board);
    EXPECT_EQ(manager.AddPoints(100, 100, 50, Color::White, 3, true, -1, false), nullptr);
    EXPECT_TRUE(manager.mPointsList.empty());

    // A popup a mode made itself still takes merges.
    auto* own = new Points(nullptr, nullptr, "5", 100, 300, 1, Color::White);
    // The id must match the one passed to AddPoints below, or the merge would not find this popup.
    own->mId = 3;
    manager.mPointsList.push_back(own);
    EXPECT_EQ(manager.AddPoints(100, 100, 50, Color::White, 3, true, -1, false), own);
    // The text is rebuilt from the merged score, so the "5" given at construction does not count
    // towards it.
    EXPECT_EQ(own->mText, L"50");
}

} // namespace
} // namespace Gliv
