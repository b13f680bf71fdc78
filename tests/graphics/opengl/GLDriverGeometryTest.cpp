/*
 * Checks the integer arithmetic that fits a virtual screen into a window or display, without any
 * device or GL call. Aspect ratios are compared and clamped first, then whole layouts are computed
 * from view, display and design sizes, and last the virtual screen is placed relative to the
 * design area. Rectangles are given as x, y, width and height, and divisions truncate, so many
 * expected values are exact to the pixel.
 */
#include "graphics/opengl/PresentationGeometry.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace Gliv;

namespace {

// Both answers are stored because one is not the opposite of the other: equal or unusable ratios
// give false twice.
struct AspectCase {
    Ratio mR;
    Ratio mS;
    bool mWider;
    bool mNarrower;
};

class GLDriverAspect : public testing::TestWithParam<AspectCase> {};

TEST_P(GLDriverAspect, ComparesByTruncatingCrossProducts)
{
    const AspectCase& c = GetParam();
    EXPECT_EQ(IsAspectWider(c.mR, c.mS), c.mWider);
    EXPECT_EQ(IsAspectNarrower(c.mR, c.mS), c.mNarrower);
}

// The first row also needs the second cross product: 16*3/10 truncates to 4, which is not more
// than 4, although 16:10 is the wider ratio.
INSTANTIATE_TEST_SUITE_P(
    Cases, GLDriverAspect,
    testing::Values(AspectCase{Ratio(16, 10), Ratio(4, 3), true, false},
                    AspectCase{Ratio(5, 4), Ratio(4, 3), false, true},
                    AspectCase{Ratio(4, 3), Ratio(4, 3), false, false},
                    // 16:9 against 16:10: 16*10/9 = 17 > 16.
                    AspectCase{Ratio(16, 9), Ratio(16, 10), true, false},
                    // The second cross product catches what the first truncates away.
                    AspectCase{Ratio(1001, 1000), Ratio(1, 1), true, false},
                    // A zero denominator (an empty display) compares as neither.
                    AspectCase{Ratio(0, 0), Ratio(4, 3), false, false},
                    AspectCase{Ratio(4, 3), Ratio(0, 0), false, false}));

TEST(GLDriverAspectClamp, KeepsTheDesktopWithinTheApplicationLimits)
{
    // 1920:1080 is about 1.78 and is cut to 1.6, 1280:1024 is 1.25 and is raised to 4:3, and 1.44
    // passes unchanged. Results come in lowest terms, so 16:10 reads 8:5 and 1440:1000 reads
    // 36:25.
    const Ratio minAspect(4, 3), maxAspect(16, 10);
    const Ratio wide = ClampAspect(Ratio(1920, 1080), minAspect, maxAspect);
    EXPECT_EQ(wide.mNumerator, 8);
    EXPECT_EQ(wide.mDenominator, 5);
    const Ratio narrow = ClampAspect(Ratio(1280, 1024), minAspect, maxAspect);
    EXPECT_EQ(narrow.mNumerator, 4);
    EXPECT_EQ(narrow.mDenominator, 3);
    const Ratio inside = ClampAspect(Ratio(1440, 1000), minAspect, maxAspect);
    EXPECT_EQ(inside.mNumerator, 36);
    EXPECT_EQ(inside.mDenominator, 25);
}

struct LayoutCase {
    const char* mName;
    int mViewWidth, mViewHeight, mDisplayWidth, mDisplayHeight;
    bool mAllowWide;
    int mAppWidth;
    TRect<int> mPresentation;
};

// Lets the test framework print a case by its name when it fails.
std::ostream& operator<<(std::ostream& out, const LayoutCase& c)
{
    return out << c.mName;
}

class GLDriverLayout : public testing::TestWithParam<LayoutCase> {};

TEST_P(GLDriverLayout, SizesTheVirtualScreenAndPlacesItInTheView)
{
    const LayoutCase& c = GetParam();
    // The design size of 640 by 480 and the limit of 16:10 are the same for all cases; only the
    // width may grow, so the height is checked against 480.
    const VirtualScreenLayout layout = LayOutVirtualScreen(c.mViewWidth, c.mViewHeight, c.mDisplayWidth,
                                                           c.mDisplayHeight, 640, 480, c.mAllowWide, Ratio(16, 10));
    EXPECT_EQ(layout.mAppWidth, c.mAppWidth);
    EXPECT_EQ(layout.mAppHeight, 480);
    EXPECT_EQ(layout.mPresentationRect, c.mPresentation);
}

// Without widening, 1280 by 800 shows 800*640/480 = 1066 columns, and (1280 - 1066)/2 = 107 is the
// left bar. With widening the width becomes 480*16/10 = 768 and fills the display. At 1920 by 1080
// the same 768 gives 1080*768/480 = 1728 columns with bars of 96. On 1280 by 1024 the picture is
// 960 high with bars of 32.
INSTANTIATE_TEST_SUITE_P(
    Cases, GLDriverLayout,
    testing::Values(
        LayoutCase{"WindowShowsTheWholeVirtualScreen", 800, 600, 1920, 1200, true, 640, {0, 0, 800, 600}},
        LayoutCase{"WiderDisplayGetsSideBars", 1280, 800, 1280, 800, false, 640, {107, 0, 1066, 800}},
        LayoutCase{"WideScreenFillsASixteenTenDisplay", 1280, 800, 1280, 800, true, 768, {0, 0, 1280, 800}},
        LayoutCase{"NarrowerDisplayGetsTopAndBottomBars", 1280, 1024, 1280, 1024, false, 640, {0, 32, 1280, 960}},
        LayoutCase{"NarrowerDisplayIsNotWidened", 1280, 1024, 1280, 1024, true, 640, {0, 32, 1280, 960}},
        // 16:9 is wider than the limit: the virtual screen stops at 16:10 and keeps side bars.
        LayoutCase{"WideScreenStopsAtTheMaximumAspect", 1920, 1080, 1920, 1080, true, 768, {96, 0, 1728, 1080}},
        LayoutCase{"SameAspectFillsTheDisplay", 1024, 768, 1024, 768, false, 640, {0, 0, 1024, 768}}),
    [](const testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.mName); });

TEST(GLDriverLayout, FittedWindowKeepsThePicturesShapeWithBars)
{
    struct WindowCase {
        int mViewWidth, mViewHeight;
        TRect<int> mFitted;
    };
    // 640 × 480 shown in windows of other shapes on a 1920 × 1200 display.
    const WindowCase cases[] = {
        {800, 600, {0, 0, 800, 600}},
        {1000, 600, {100, 0, 800, 600}},
        {800, 700, {0, 50, 800, 600}},
        {1281, 960, {0, 0, 1280, 960}},
    };
    // The last argument chooses between keeping the shape and filling the view. In the 1281 wide
    // window one column is left over, and half of it truncates to 0, so the picture starts at the
    // left edge.
    for (const WindowCase& c : cases) {
        const VirtualScreenLayout fitted =
            LayOutVirtualScreen(c.mViewWidth, c.mViewHeight, 1920, 1200, 640, 480, true, Ratio(16, 10), true);
        EXPECT_EQ(fitted.mPresentationRect, c.mFitted) << c.mViewWidth << " x " << c.mViewHeight;
        EXPECT_EQ(fitted.mAppWidth, 640);
        const VirtualScreenLayout stretched =
            LayOutVirtualScreen(c.mViewWidth, c.mViewHeight, 1920, 1200, 640, 480, true, Ratio(16, 10), false);
        EXPECT_EQ(stretched.mPresentationRect, TRect<int>(0, 0, c.mViewWidth, c.mViewHeight));
    }
}

TEST(GLDriverLayout, EmptyDisplayLeavesTheDesignSize)
{
    // Zero sizes must not lead to a division by zero: the width stays at the design value and the
    // rectangle is empty.
    const VirtualScreenLayout layout = LayOutVirtualScreen(0, 0, 0, 0, 640, 480, true, Ratio(16, 10));
    EXPECT_EQ(layout.mAppWidth, 640);
    EXPECT_EQ(layout.mPresentationRect, TRect<int>(0, 0, 0, 0));
}

TEST(GLDriverPlacement, CentresTheVirtualScreenOnTheDesignArea)
{
    // Centring takes half the difference: (640 - 768)/2 = -64, so a wider screen starts left of
    // the design area, and a smaller one is inset by 20 and 40. Without centring it starts at the
    // origin.
    EXPECT_EQ(PlaceVirtualScreen(640, 480, 768, 480, true), TRect<int>(-64, 0, 768, 480));
    EXPECT_EQ(PlaceVirtualScreen(640, 480, 768, 480, false), TRect<int>(0, 0, 768, 480));
    EXPECT_EQ(PlaceVirtualScreen(640, 480, 600, 400, true), TRect<int>(20, 40, 600, 400));
    // A difference of -1 halves to 0, not -1.
    EXPECT_EQ(PlaceVirtualScreen(640, 480, 641, 481, true), TRect<int>(0, 0, 641, 481));
}

} // namespace
