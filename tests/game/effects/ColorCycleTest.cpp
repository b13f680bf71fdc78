// The colour cycle: its output along the list, the held states (speed 0, an
// empty or one-colour list, the end of a non-looping cycle), wrapping,
// brightness and the capped alpha.

#include "game/effects/ColorCycle.h"

#include <gtest/gtest.h>

namespace Gliv {
namespace {

::testing::AssertionResult SameColor(const Color& actual, const Color& expected)
{
    if (actual == expected)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.mRed << ", " << actual.mGreen << ", " << actual.mBlue
                                         << ", " << actual.mAlpha << ") instead of (" << expected.mRed << ", "
                                         << expected.mGreen << ", " << expected.mBlue << ", " << expected.mAlpha
                                         << ")";
}

TEST(ColorCycle, StartsOnTheDefaultRainbowAndBlendsOneStepPerUpdate)
{
    ColorCycle cycle;
    ASSERT_EQ(cycle.mColors.size(), 6u);
    EXPECT_TRUE(SameColor(cycle.mColors[3], Color(0, 255, 255, 255)));
    EXPECT_TRUE(SameColor(cycle.mColor, Color(0, 0, 0, 255)));

    cycle.Update();
    EXPECT_FLOAT_EQ(cycle.mPosition, 0.01f);
    // Red, 6 % of the way to yellow.
    EXPECT_TRUE(SameColor(cycle.mColor, Color(255, 15, 0, 255)));
}

TEST(ColorCycle, OutputAtGivenTicksOfATwoColourList)
{
    // Transparent black to (107, 63, 21, 201) and back, 0.15 of the list per
    // tick: two colours, so the blend runs 0.3 of the way per tick. The
    // channels keep every product clear of a whole number.
    struct Case {
        int ticks;
        Color expected;
    };
    const Case cases[] = {
        {1, Color(32, 18, 6, 60)},    // position 0.15, 30 % towards the second colour
        {4, Color(85, 50, 16, 160)},  // position 0.6, 20 % back towards the first
        {7, Color(10, 6, 2, 20)},     // wrapped to 0.05
    };
    for (const Case& c : cases) {
        ColorCycle cycle;
        cycle.mColors = {Color(0, 0, 0, 0), Color(107, 63, 21, 201)};
        cycle.mSpeed = 15;
        for (int i = 0; i < c.ticks; ++i)
            cycle.Update();
        EXPECT_TRUE(SameColor(cycle.mColor, c.expected)) << "after " << c.ticks << " ticks";
    }
}

TEST(ColorCycle, AHundredUpdatesGoOnceThroughTheList)
{
    ColorCycle cycle;
    int wraps = 0;
    float last = cycle.mPosition;
    for (int i = 0; i < 100; ++i) {
        cycle.Update();
        wraps += cycle.mPosition < last ? 1 : 0;
        last = cycle.mPosition;
    }
    // Float steps of 0.01 land on either side of the start.
    EXPECT_LE(wraps, 1);
    EXPECT_TRUE(cycle.mPosition < 0.01f || cycle.mPosition > 0.99f) << cycle.mPosition;
    cycle.Update();
    EXPECT_EQ(wraps + (cycle.mPosition < last ? 1 : 0), 1);
}

TEST(ColorCycle, HeldStatesLeaveThePositionAlone)
{
    ColorCycle frozen;
    frozen.SetPosition(0.3f);
    const Color before = frozen.mColor;
    frozen.mSpeed = 0;
    frozen.mColors = {Color(1, 2, 3, 4)};
    frozen.Update();
    EXPECT_TRUE(SameColor(frozen.mColor, before));
    EXPECT_FLOAT_EQ(frozen.mPosition, 0.31f);

    ColorCycle empty;
    empty.mColors.clear();
    empty.Update();
    EXPECT_TRUE(SameColor(empty.mColor, Color(0, 0, 0, 0)));
    EXPECT_EQ(empty.mPosition, 0.0f);

    ColorCycle single;
    single.mColors = {Color(10, 20, 30, 40)};
    single.Update();
    EXPECT_TRUE(SameColor(single.mColor, Color(10, 20, 30, 40)));
    EXPECT_EQ(single.mPosition, 0.0f);
}

TEST(ColorCycle, WithoutLoopingHoldsTheLastColourAndStopsAtTheEnd)
{
    ColorCycle cycle;
    cycle.mLoop = false;
    // Past 5/6 of the way the last colour is held, not blended into the first.
    cycle.SetPosition(0.89f);
    EXPECT_TRUE(SameColor(cycle.mColor, Color(255, 0, 255, 255)));
    for (int i = 0; i < 20; ++i)
        cycle.Update();
    EXPECT_EQ(cycle.mPosition, 1.0f);
    EXPECT_TRUE(SameColor(cycle.mColor, Color(255, 0, 255, 255)));
}

TEST(ColorCycle, SetPositionWrapsAndSteps)
{
    ColorCycle cycle;
    cycle.SetPosition(1.75f);
    EXPECT_NEAR(cycle.mPosition, 0.76f, 1e-6);

    cycle.Reset();
    EXPECT_EQ(cycle.mPosition, 0.0f);
    EXPECT_EQ(cycle.mSpeed, 1.0f);
}

TEST(ColorCycle, BrightnessShiftsTheChannelsWithinRange)
{
    struct Case {
        float brightness;
        Color expected;
    };
    // The first step from red gives (255, 15, 0).
    const Case cases[] = {
        {-0.1f, Color(230, 0, 0, 255)},
        {0.1f, Color(255, 40, 25, 255)},
    };
    for (const Case& c : cases) {
        ColorCycle cycle;
        cycle.SetBrightness(c.brightness);
        cycle.Update();
        EXPECT_TRUE(SameColor(cycle.mColor, c.expected)) << "brightness " << c.brightness;
    }
}

TEST(ColorCycle, AlphaIsCappedAtOpaque)
{
    struct Case {
        int listAlpha;
        float alphaScale;
        int expected;
    };
    const Case cases[] = {
        {382, 1.0f, 255},
        {200, 2.0f, 255},
        {201, 0.5f, 100},
    };
    for (const Case& c : cases) {
        ColorCycle cycle;
        cycle.mColors = {Color(10, 10, 10, c.listAlpha), Color(10, 10, 10, c.listAlpha)};
        cycle.mAlphaScale = c.alphaScale;
        cycle.Update();
        EXPECT_EQ(cycle.mColor.mAlpha, c.expected) << c.listAlpha << " x " << c.alphaScale;
    }
}

} // namespace
} // namespace Gliv
