// The window's aspect-keeping geometry: the initial content rectangle, the
// corner segment of a resize, and the grab zone of the corner drag.

#include "platform/macos/GlivWindow.h"

#include <gtest/gtest.h>

namespace Gliv {
namespace {

// A hundredth of a unit covers expected values written to three decimals, such as 1333.333 for
// 1000 * 4 / 3.
constexpr float kTolerance = 0.01f;

// Compares each component on its own, so a failure shows which of them is off. Rectangles here
// have y pointing up: mY is the bottom edge and mY + mHeight the top.
void ExpectRectNear(const TRect<float>& actual, const TRect<float>& expected) {
    EXPECT_NEAR(actual.mX, expected.mX, kTolerance);
    EXPECT_NEAR(actual.mY, expected.mY, kTolerance);
    EXPECT_NEAR(actual.mWidth, expected.mWidth, kTolerance);
    EXPECT_NEAR(actual.mHeight, expected.mHeight, kTolerance);
}

// FitInside takes the largest size of the aspect within the given one, Cover the smallest that
// contains it. For 1000 x 600 at 4:3 the height limits the fit, 600 * 4 / 3 = 800 wide, and the
// width sets the cover, 1000 * 3 / 4 = 750 high.
TEST(WindowGeometry, FitInsideAndCoverKeepTheAspect) {
    struct Case {
        GlivSize mSize;
        GlivSize mAspect;
        GlivSize mFit;
        GlivSize mCover;
    };
    const Case cases[] = {
        {{800, 600}, {4, 3}, {800, 600}, {800, 600}},
        {{1000, 600}, {4, 3}, {800, 600}, {1000, 750}},
        {{800, 1000}, {4, 3}, {800, 600}, {1333.333f, 1000}},
        {{320, 240}, {16, 9}, {320, 180}, {426.667f, 240}},
        // No aspect to keep: the size stays.
        {{320, 240}, {0, 0}, {320, 240}, {320, 240}},
    };
    for (const Case& c : cases) {
        const GlivSize fit = FitInside(c.mSize, c.mAspect);
        const GlivSize cover = Cover(c.mSize, c.mAspect);
        EXPECT_NEAR(fit.mWidth, c.mFit.mWidth, kTolerance);
        EXPECT_NEAR(fit.mHeight, c.mFit.mHeight, kTolerance);
        EXPECT_NEAR(cover.mWidth, c.mCover.mWidth, kTolerance);
        EXPECT_NEAR(cover.mHeight, c.mCover.mHeight, kTolerance);
    }
}

// The size is settled first, then the position. Centring 1024 x 768 in the safe area gives x =
// (1920 - 1024) / 2 = 448 and y = 40 + (1100 - 768) / 2 = 206. A preference holds its top edge
// instead: 200 x 150 at (50, 60) has its top at 210, so growing to 240 high would put y at -30,
// and it is pushed up to 0.
TEST(WindowGeometry, InitialContentRectangle) {
    const GlivSize minSize{320, 240};
    struct Case {
        const char* mWhat;
        GlivSize mContent;
        TRect<float> mPreferred;
        TRect<float> mSafe;
        TRect<float> mExpected;
    };
    const Case cases[] = {
        {"no preference centres the content size", {1024, 768}, {-1, -1, -1, -1}, {0, 40, 1920, 1100},
         {448, 206, 1024, 768}},
        {"one negative component is no preference", {800, 600}, {-1, 100, 400, 300}, {0, 0, 1000, 800},
         {100, 100, 800, 600}},
        {"no preference on a small screen takes the largest fitting size", {1600, 1200}, {-1, -1, -1, -1},
         {0, 0, 1280, 800}, {106.667f, 0, 1066.667f, 800}},
        {"a preference inside the safe area is kept", {800, 600}, {100, 200, 400, 300}, {0, 0, 1920, 1160},
         {100, 200, 400, 300}},
        {"a preference of another aspect keeps its top-left corner", {800, 600}, {100, 200, 400, 400},
         {0, 0, 1920, 1160}, {100, 300, 400, 300}},
        {"a preference larger than the safe area is shrunk and pushed in, left and top first", {1600, 1200},
         {500, 100, 1600, 1200}, {0, 0, 1280, 800}, {213.333f, 0, 1066.667f, 800}},
        {"a preference below the minimum grows to it and stays on the screen", {800, 600}, {50, 60, 200, 150},
         {0, 0, 1920, 1160}, {50, 0, 320, 240}},
        {"a preference on another screen is pushed onto the safe area", {800, 600}, {3000, 100, 800, 600},
         {1920, 0, 1280, 1000}, {2400, 100, 800, 600}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mWhat);
        // The content size goes in again as the last argument, so each expected rectangle has the
        // proportions of its own content.
        ExpectRectNear(GlivWindow::ContentRectForContent(c.mContent, c.mPreferred, c.mSafe, minSize, c.mContent),
                       c.mExpected);
    }
}

// The result is the fraction of the way from p0 to p1, held to 0..1: (5, 3) lies above the middle
// and gives 0.5. A segment of no length must give 0 rather than divide by its zero length.
TEST(WindowGeometry, ProjectionIsClampedToTheSegment) {
    const TPoint<float> p0(0, 0);
    const TPoint<float> p1(10, 0);
    EXPECT_FLOAT_EQ(ClampedProjection({5, 3}, p0, p1), 0.5f);
    EXPECT_FLOAT_EQ(ClampedProjection({25, -7}, p0, p1), 1.0f);
    EXPECT_FLOAT_EQ(ClampedProjection({-4, 9}, p0, p1), 0.0f);
    EXPECT_FLOAT_EQ(ClampedProjection({4, 4}, p0, p0), 0.0f);
}

// Content 400 x 300 with its top-left corner at (100, 500); the screen's
// bottom edge (y = 0) stops the growth before the maximum of 800 x 600.
class CornerDrag : public testing::Test {
protected:
    const TRect<float> mContent{100, 200, 400, 300};
    const TRect<float> mAvailable{0, 0, 1920, 1160};
    const GlivSize mAspect{4, 3};
    const GlivSize mMin{320, 240};
    const GlivSize mMax{800, 600};
};

// The moving corner is the bottom right one. The smallest size puts it at (100 + 320, 500 - 240) =
// (420, 260). Growing downwards there are only 500 units to the screen's edge, so the largest size
// is 666.667 x 500 and the corner ends at (766.667, 0).
TEST_F(CornerDrag, CornersSpanTheSmallestAndTheLargestFittingSize) {
    const ResizeCorners corners = ComputeResizeCorners(mContent, mAvailable, mAspect, mMin, mMax);
    EXPECT_NEAR(corners.mMinCorner.mX, 420, kTolerance);
    EXPECT_NEAR(corners.mMinCorner.mY, 260, kTolerance);
    EXPECT_NEAR(corners.mMaxCorner.mX, 766.667f, kTolerance);
    EXPECT_NEAR(corners.mMaxCorner.mY, 0, kTolerance);
}

// The target is projected onto the segment between the two corners, which is what keeps the
// aspect. For (700, 300) the projection lies 6/13 of the way along: the width is 320 + 346.667 *
// 6/13 = 480 and the height 240 + 260 * 6/13 = 360, so the bottom edge is at 500 - 360 = 140.
TEST_F(CornerDrag, TheCornerStopsAtEitherEndAndTheAspectNeverChanges) {
    const ResizeCorners corners = ComputeResizeCorners(mContent, mAvailable, mAspect, mMin, mMax);
    struct Case {
        const char* mWhat;
        TPoint<float> mTarget;
        TRect<float> mExpected;
    };
    const Case cases[] = {
        {"far beyond the screen's edge", {5000, -5000}, {100, 0, 666.667f, 500}},
        {"up and left past the minimum", {0, 1000}, {100, 260, 320, 240}},
        {"half way", {593.333f, 130}, {100, 130, 493.333f, 370}},
        {"off the segment", {700, 300}, {100, 140, 480, 360}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mWhat);
        const TRect<float> rect = ResizedContentRect(mContent, corners, c.mTarget);
        ExpectRectNear(rect, c.mExpected);
        EXPECT_NEAR(rect.mWidth / rect.mHeight, 4.0f / 3.0f, 0.001f);
        // The top-left corner stays.
        EXPECT_NEAR(rect.mY + rect.mHeight, 500, kTolerance);
    }
}

// Equal limits, or an available area that leaves no room beside the content, collapse the segment
// to the smallest corner. However far the target is pulled, the result is then 320 x 240 under the
// same top-left corner.
TEST_F(CornerDrag, WithoutRoomToGrowTheContentStaysAtTheSmallestSize) {
    const ResizeCorners sameLimits = ComputeResizeCorners(mContent, mAvailable, mAspect, mMin, mMin);
    const ResizeCorners offScreen = ComputeResizeCorners(mContent, {3000, 0, 100, 100}, mAspect, mMin, mMax);
    for (const ResizeCorners& corners : {sameLimits, offScreen}) {
        EXPECT_EQ(corners.mMaxCorner, corners.mMinCorner);
        ExpectRectNear(ResizedContentRect(mContent, corners, {900, -100}), {100, 260, 320, 240});
    }
}

// The zone is a triangle in the bottom right corner: the distance from the right edge plus the
// height above the bottom must be less than the zone's size. At 800 wide (785, 4) gives 15 + 4 =
// 19 and is inside, while (799, 19) gives 1 + 19 = 20 and is not, though a square would hold it.
// At 679 wide the size is a whole 16, not 16.975, so x = 663 is outside.
TEST(WindowGeometry, GrabZoneGrowsWithWideContent) {
    struct Case {
        float mWidth;
        float mX;
        float mY;
        bool mInside;
    };
    const Case cases[] = {
        // 800 wide: 20 points (800 / 40).
        {800, 781, 0, true},
        {800, 785, 4, true},
        {800, 780, 0, false},
        {800, 799, 19, false},
        // Up to 679 wide: 16 points.
        {640, 625, 0, true},
        {640, 624, 0, false},
        {679, 664, 0, true},
        {679, 663, 0, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsInResizeGrabZone(c.mWidth, c.mX, c.mY), c.mInside)
            << "width " << c.mWidth << " at (" << c.mX << ", " << c.mY << ")";
    }
}

} // namespace
} // namespace Gliv
