/*
 * Checks how an Image divides itself into cels and how AnimInfo turns a time into a cel number.
 * The helpers build an image with a given grid, or an animation whose type and delay are set
 * before Compute derives its frames, delays and cycle length from them. GetCel then looks times up
 * in those results, so Compute has to run first. Other tests cover what copying carries over, and
 * when render data is requested from a 3D device. Limits such as grids below one, negative times
 * and sums beyond an int are covered as well.
 */
#include "graphics/Image.h"
#include "graphics/MemoryImage.h"
#include "support/GraphicsTestDoubles.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

using namespace Gliv;

namespace {

Image MakeImage(int width, int height, int cols, int rows)
{
    Image image;
    image.mWidth = width;
    image.mHeight = height;
    image.mNumCols = cols;
    image.mNumRows = rows;
    return image;
}

// Type and delay must be set before Compute, which reads them to build the frame map, the delays
// and the total time. The begin and end times are optional and 0 leaves them out.
AnimInfo ComputedAnim(int type, int frameDelay, int numCels, int begin = 0, int end = 0)
{
    AnimInfo anim;
    anim.mAnimType = type;
    anim.mFrameDelay = frameDelay;
    anim.Compute(numCels, begin, end);
    return anim;
}

// Looks each time up separately, so the times may come in any order and the results line up with
// them.
std::vector<int> CelsAt(const AnimInfo& anim, const std::vector<int>& times)
{
    std::vector<int> cels;
    for (int t : times)
        cels.push_back(anim.GetCel(t));
    return cels;
}

TEST(Image, NewImageIsOneStillCel)
{
    Image image;
    EXPECT_EQ(image.GetCelCount(), 1);
    EXPECT_EQ(image.GetCelRect(0), TRect<int>(0, 0, 0, 0));
    // Without animation data the answer is cel 0 whatever the time, negative times included.
    for (int t : {0, 1, 999, -5})
        EXPECT_EQ(image.GetAnimCel(t), 0);
}

TEST(Image, CelRectsFollowTheGridRowByRow)
{
    // 100 / 3 is cut to 33, so the last pixel column belongs to no cel and cel 2 starts at 66.
    const Image strip = MakeImage(100, 30, 3, 1);
    EXPECT_EQ(strip.GetCelWidth(), 33);
    EXPECT_EQ(strip.GetCelRect(2, 0), TRect<int>(66, 0, 33, 30));

    const Image grid = MakeImage(100, 30, 3, 2);
    EXPECT_EQ(grid.GetCelCount(), 6);
    // Cel 4 in three columns is column 1 of row 1, at x = 33 and y = 30 / 2 = 15.
    EXPECT_EQ(grid.GetCelRect(4), TRect<int>(33, 15, 33, 15));
    EXPECT_EQ(grid.GetCelRect(2), TRect<int>(66, 0, 33, 15));
}

TEST(Image, AnimCelRectTakesOneColumnAsVerticalStripElseHorizontal)
{
    Image vertical = MakeImage(20, 90, 1, 3);
    vertical.mAnimInfo = std::make_unique<AnimInfo>(ComputedAnim(AnimType_Loop, 10, 3));
    // Time 25 with a delay of 10 is frame 2, placed at y = 2 x 30.
    EXPECT_EQ(vertical.GetAnimCelRect(25), TRect<int>(0, 60, 20, 30));

    // A grid with several rows is still read as one horizontal strip here.
    Image horizontal = MakeImage(90, 40, 3, 2);
    // Time 15 is frame 1, at x = 30. The rectangle takes the full height of 40 rather than the 20
    // of one row.
    horizontal.mAnimInfo = std::make_unique<AnimInfo>(ComputedAnim(AnimType_Loop, 10, 3));
    EXPECT_EQ(horizontal.GetAnimCelRect(15), TRect<int>(30, 0, 30, 40));
}

TEST(Image, CelGridBelowOneIsTreatedAsOne)
{
    for (int count : {0, -3}) {
        const Image image = MakeImage(40, 20, count, count);
        EXPECT_EQ(image.GetCelWidth(), 40);
        EXPECT_EQ(image.GetCelHeight(), 20);
        EXPECT_EQ(image.GetCelCount(), 1);
        EXPECT_EQ(image.GetCelRect(0), TRect<int>(0, 0, 40, 20));
    }
}

TEST(Image, FarCelNumbersDoNotWrapAround)
{
    const Image image = MakeImage(10, 1000, 1, 100);
    // The cel height is 10, so the true position would be about ten times INT_MAX; it stops at the
    // largest int instead of turning negative.
    EXPECT_EQ(image.GetCelRect(INT_MAX).mY, INT_MAX);
    EXPECT_EQ(image.GetCelCount(), 100);
    EXPECT_EQ(MakeImage(1, 1, 100000, 100000).GetCelCount(), INT_MAX);
}

TEST(Image, CopyKeepsGridAndAnimationButNotPathRenderDataOrDrawnFlag)
{
    Image original = MakeImage(64, 32, 4, 2);
    original.mFlags = ImageFlag_NoTriRep | ImageFlag_A4R4G4B4;
    original.mFilePath = "images/gems";
    original.mDrawn = true;
    // Serves only as a non-null value, to show that the copy starts with none.
    original.mRenderData = reinterpret_cast<TextureData*>(&original);
    original.mAnimInfo = std::make_unique<AnimInfo>(ComputedAnim(AnimType_PingPong, 5, 3, 40));

    const Image copy(original);
    EXPECT_EQ(copy.mFlags, original.mFlags);
    EXPECT_EQ(copy.mWidth, 64);
    EXPECT_EQ(copy.mHeight, 32);
    EXPECT_EQ(copy.mNumCols, 4);
    EXPECT_EQ(copy.mNumRows, 2);
    EXPECT_TRUE(copy.mFilePath.empty());
    EXPECT_EQ(copy.mRenderData, nullptr);
    EXPECT_FALSE(copy.mDrawn);
    ASSERT_NE(copy.mAnimInfo, nullptr);
    // The copy must own its own AnimInfo, with equal contents at another address, because both
    // images hold theirs in a unique_ptr.
    EXPECT_NE(copy.mAnimInfo.get(), original.mAnimInfo.get());
    EXPECT_EQ(copy.mAnimInfo->mFrameMap, original.mAnimInfo->mFrameMap);
    EXPECT_EQ(copy.mAnimInfo->mPerFrameDelay, original.mAnimInfo->mPerFrameDelay);
    EXPECT_EQ(copy.mAnimInfo->mTotalAnimTime, original.mAnimInfo->mTotalAnimTime);
    EXPECT_EQ(copy.mAnimInfo->mAnimType, AnimType_PingPong);
}

TEST(Image, CopyAttributesTakesGridAndAnimationOnly)
{
    Image source = MakeImage(10, 10, 5, 2);
    source.mAnimInfo = std::make_unique<AnimInfo>(ComputedAnim(AnimType_Loop, 7, 10));
    Image target = MakeImage(50, 60, 1, 1);
    target.mFlags = ImageFlag_RenderTarget;

    target.CopyAttributes(&source);
    EXPECT_EQ(target.mNumCols, 5);
    EXPECT_EQ(target.mNumRows, 2);
    // Size and flags describe the target's own pixels, so they stay at the values set above.
    EXPECT_EQ(target.mWidth, 50);
    EXPECT_EQ(target.mFlags, static_cast<std::uint32_t>(ImageFlag_RenderTarget));
    ASSERT_NE(target.mAnimInfo, nullptr);
    EXPECT_NE(target.mAnimInfo.get(), source.mAnimInfo.get());
    EXPECT_EQ(target.mAnimInfo->mTotalAnimTime, 70);

    Image still = MakeImage(10, 10, 1, 1);
    // Copying from an image without animation removes the one taken over before, rather than
    // leaving it in place.
    target.CopyAttributes(&still);
    EXPECT_EQ(target.mAnimInfo, nullptr);
    EXPECT_EQ(target.mNumCols, 1);
}

TEST(Image, CreateRenderDataLeavesPlainImageAlone)
{
    // The image is handed no device. It has to be reached through the app and its driver, so all
    // three are set up before the call.
    Testing::RecordingRenderDevice device;
    Testing::TestGraphicsDriver driver;
    driver.mDevice3D = &device;
    Testing::RecordingGraphicsApp app;
    app.mDriver = &driver;

    Image image = MakeImage(8, 8, 1, 1);
    image.CreateRenderData();
    EXPECT_TRUE(device.mCalls.empty());
}

TEST(Image, CreateRenderDataAsksTheThreeDDeviceForAMemoryImage)
{
    Testing::RecordingRenderDevice device;
    Testing::TestGraphicsDriver driver;
    Testing::RecordingGraphicsApp app;
    app.mDriver = &driver;
    MemoryImage image;

    // Made before the driver has a device, so nothing is recorded. The single entry expected below
    // comes from the second call.
    image.CreateRenderData();
    driver.mDevice3D = &device;
    image.CreateRenderData();
    EXPECT_EQ(device.mCalls, (std::vector<std::string>{"CreateImageRenderData"}));
}

TEST(AnimInfo, PingPongRunsForwardThenBackWithoutRepeatingTheEnds)
{
    // Four cels make 2 x 4 - 2 = 6 frames, since cels 3 and 0 are not shown twice in a row at the
    // turns. Time 45 is frame 4, which maps to cel 2, and time 60 starts the cycle again.
    const AnimInfo anim = ComputedAnim(AnimType_PingPong, 10, 4);
    EXPECT_EQ(anim.mFrameMap, (std::vector<int>{0, 1, 2, 3, 2, 1}));
    EXPECT_EQ(anim.mNumCels, 6);
    EXPECT_EQ(anim.mTotalAnimTime, 60);
    EXPECT_EQ(CelsAt(anim, {0, 35, 45, 59, 60}), (std::vector<int>{0, 3, 2, 1, 0}));
}

TEST(AnimInfo, OnceRestsOnItsLastFrame)
{
    const AnimInfo anim = ComputedAnim(AnimType_Once, 5, 3);
    // Three frames of 5 end at 15. Later times keep cel 2 instead of wrapping.
    EXPECT_EQ(CelsAt(anim, {0, 4, 5, 9, 10, 14, 15, 1000}), (std::vector<int>{0, 0, 1, 1, 2, 2, 2, 2}));

    AnimInfo mapped;
    mapped.mAnimType = AnimType_Once;
    mapped.mFrameDelay = 5;
    // A map set beforehand decides both the order and the number of frames, so the 9 cels passed
    // to Compute do not extend it.
    mapped.mFrameMap = {4, 7, 1};
    mapped.Compute(9, 0, 0);
    EXPECT_EQ(mapped.mNumCels, 3);
    EXPECT_EQ(CelsAt(mapped, {0, 5, 14, 15, 99}), (std::vector<int>{4, 7, 1, 1, 1}));
}

TEST(AnimInfo, LoopWraps)
{
    const AnimInfo anim = ComputedAnim(AnimType_Loop, 10, 3);
    EXPECT_EQ(CelsAt(anim, {0, 29, 30, 45, 61}), (std::vector<int>{0, 2, 0, 1, 0}));
}

TEST(AnimInfo, BeginAndEndTimesLengthenTheFirstAndLastFrames)
{
    const AnimInfo anim = ComputedAnim(AnimType_Loop, 10, 3, 100, 50);
    EXPECT_EQ(anim.mPerFrameDelay, (std::vector<int>{100, 10, 50}));
    EXPECT_EQ(anim.mTotalAnimTime, 160);
    // The frames start at 0, 100 and 110. A time equal to a boundary belongs to the later frame,
    // and 160 wraps to the first.
    EXPECT_EQ(CelsAt(anim, {0, 99, 100, 109, 110, 159, 160}), (std::vector<int>{0, 0, 1, 1, 2, 2, 0}));
}

TEST(AnimInfo, PerFrameDelaysAreFittedToTheFrameCount)
{
    AnimInfo anim;
    anim.mAnimType = AnimType_Loop;
    anim.mFrameDelay = 4;
    anim.SetPerFrameDelay(1, 20);
    // Setting an entry past the end grows the list, and the gap is filled with zeros that mean
    // unset.
    anim.SetPerFrameDelay(5, 9);
    EXPECT_EQ(anim.mPerFrameDelay, (std::vector<int>{0, 20, 0, 0, 0, 9}));

    anim.Compute(3, 0, 0);
    // Cut to three frames; unset entries take the frame delay.
    EXPECT_EQ(anim.mPerFrameDelay, (std::vector<int>{4, 20, 4}));
    // 4 + 20 + 4, so frame 1 covers times 4 to 23 and frame 2 covers 24 to 27.
    EXPECT_EQ(anim.mTotalAnimTime, 28);
    EXPECT_EQ(CelsAt(anim, {3, 4, 23, 24, 27}), (std::vector<int>{0, 1, 1, 2, 2}));
}

TEST(AnimInfo, ComputeRepairsMissingCelsAndDelays)
{
    // No cels are raised to one and a delay below one to 1, so that the cycle has a length above
    // zero to wrap times by.
    const AnimInfo noCels = ComputedAnim(AnimType_Loop, 10, 0);
    EXPECT_EQ(noCels.mNumCels, 1);
    EXPECT_EQ(noCels.mTotalAnimTime, 10);

    const AnimInfo noDelay = ComputedAnim(AnimType_Loop, -5, 4);
    EXPECT_EQ(noDelay.mFrameDelay, 1);
    EXPECT_EQ(noDelay.mTotalAnimTime, 4);

    // A frame map shorter than the cel count sets the frame count.
    AnimInfo mapped;
    mapped.mFrameMap = {3, 3, 0};
    mapped.Compute(8, 0, 0);
    EXPECT_EQ(mapped.mNumCels, 3);
}

TEST(AnimInfo, HugeDelaysKeepAPositiveCycle)
{
    // Five delays of about half of INT_MAX do not fit in an int, so the total stops at INT_MAX.
    // The frame is still found by dividing: INT_MAX - 1 is exactly twice the delay, hence cel 2.
    const AnimInfo plain = ComputedAnim(AnimType_Loop, INT_MAX / 2, 5);
    EXPECT_EQ(plain.mTotalAnimTime, INT_MAX);
    EXPECT_EQ(plain.GetCel(INT_MAX - 1), 2);

    AnimInfo perFrame;
    perFrame.mAnimType = AnimType_Loop;
    perFrame.SetPerFrameDelay(0, INT_MAX);
    perFrame.SetPerFrameDelay(1, INT_MAX);
    perFrame.Compute(2, 0, 0);
    EXPECT_EQ(perFrame.mTotalAnimTime, INT_MAX);
    // The first frame alone covers the whole limited cycle, so the second is not reached.
    EXPECT_EQ(perFrame.GetCel(INT_MAX - 1), 0);
}

TEST(AnimInfo, NegativeTimesWrapIntoTheCycle)
{
    const AnimInfo pingPong = ComputedAnim(AnimType_PingPong, 10, 4);
    // In a cycle of 60, -1 becomes 59, -15 becomes 45 and -60 becomes 0, which are frames 5, 4 and
    // 0 of the ping-pong map.
    EXPECT_EQ(CelsAt(pingPong, {-1, -15, -60}), (std::vector<int>{1, 2, 0}));

    const AnimInfo perFrame = ComputedAnim(AnimType_Loop, 10, 3, 100, 50);
    // The cycle is 160 long, so -1 reads as 159, inside the last frame's 50.
    EXPECT_EQ(perFrame.GetCel(-1), 2);
}

} // namespace
