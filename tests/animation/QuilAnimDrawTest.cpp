/*
 * Draws small animations into a memory image and checks the resulting pixels, the matrix handed to
 * the listener and the number of hook calls. Scene keeps the application, listener, animation and
 * target together: a test edits its file description, calls Load to register and read it, then
 * Draw, and reads the result through Pixel or CountDrawn. Edits to the file belong before Load,
 * while tint, placement and listener answers may change between draws.
 */
#include "AnimTestSupport.h"

#include "graphics/Graphics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace Gliv {
namespace {

using namespace Testing;

constexpr uint32_t kRed = 0xFFFF0000u;

// Colourised software drawing may lose one level per channel.
bool IsRed(uint32_t pixel)
{
    // Alpha and red may be 0xFE or 0xFF, but green and blue must be exactly zero.
    return (pixel >> 24) >= 0xFE && ((pixel >> 16) & 0xFF) >= 0xFE && (pixel & 0xFFFF) == 0;
}

struct Scene {
    // One 4x4 red image placed by the given move at frame 0.
    explicit Scene(const QamMove& move, int width = 4, int height = 4) : mAnim(1, &mListener)
    {
        mApp.AddImage("images/red.png", width, height, kRed);
        QamFile file;
        file.mBounds = TRect<int>(0, 0, 100, 50);
        file.mImages = {QamImageEntry()};
        file.mImages[0].mName = "red.png";
        file.mMainSprite = StillSprite(0, 0);
        file.mMainSprite.mFrames[0].mMoves = {move};
        file.mMainSprite.mFrames[0].mStop = true;
        // Kept unregistered until Load, so a test can still change it.
        mFile = file;
    }
    bool Load(bool mirror = false)
    {
        mApp.AddQam("a.qam", mFile);
        const bool loaded = mAnim.LoadFile("a.qam", mirror);
        for (QAImage& entry : mAnim.mImageEntries)
            for (SharedImageRef& image : entry.mImages)
                image.GetMemoryImage()->GetBits();
        return loaded;
    }
    uint32_t Pixel(int x, int y) { return mTarget.GetBits()[y * mTarget.mWidth + x]; }
    void Draw()
    {
        // Creating the target anew lets a later draw be counted alone, since some tests draw
        // several times on one scene.
        mTarget.Create(100, 50);
        Graphics g(&mTarget);
        mAnim.Draw(&g);
        // Drawing has to leave the graphics state with colouring off and draw mode 0.
        EXPECT_FALSE(g.GetColorizeImages());
        EXPECT_EQ(g.GetDrawMode(), 0);
    }
    // Drawn pixels, and the columns and rows they span.
    int CountDrawn(TRect<int>* span = nullptr)
    {
        int count = 0;
        // The starting values lie outside the image, so the first drawn pixel replaces them. With
        // nothing drawn the span would come out as -100 by -50, so the count has to be checked
        // before the span is used.
        int left = 100, top = 50, right = -1, bottom = -1;
        for (int y = 0; y < 50; ++y)
            for (int x = 0; x < 100; ++x)
                if (Pixel(x, y) >> 24) {
                    ++count;
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        if (span)
            *span = TRect<int>(left, top, right - left + 1, bottom - top + 1);
        return count;
    }

    // The order matters: the application and the listener are built before the animation that uses
    // them and destroyed after it.
    TestAnimApp mApp;
    RecordingListener mListener;
    QuilAnim mAnim;
    QamFile mFile;
    MemoryImage mTarget{nullptr};
};

QamMove At(float x, float y)
{
    QamMove move;
    move.mX = x;
    move.mY = y;
    return move;
}

TEST(QuilAnimDrawTest, WholePixelPlacementDrawsAtThatPixel)
{
    Scene s(At(10.0004f, 20.0f));
    s.mFile.mMainSprite.mFrames[0].mMoves[0].mX = 10.0f;
    ASSERT_TRUE(s.Load()) << s.mAnim.mErrorText;
    s.Draw();
    // A 4x4 image at (10, 20) fills columns 10 to 13 and rows 20 to 23, so columns 9 and 14 stay
    // empty and 16 pixels are drawn.
    EXPECT_TRUE(IsRed(s.Pixel(10, 20)));
    EXPECT_TRUE(IsRed(s.Pixel(13, 23)));
    EXPECT_EQ(s.Pixel(9, 20) >> 24, 0u);
    EXPECT_EQ(s.Pixel(14, 20) >> 24, 0u);
    EXPECT_EQ(s.CountDrawn(), 16);
}

TEST(QuilAnimDrawTest, ImageHookSeesTheFinalMatrix)
{
    QamMove wide = At(10.0f, 10.0f);
    wide.mHasMatrix = true;
    wide.mMatrix[0][0] = 2.0f;
    Scene s(wide);
    ASSERT_TRUE(s.Load());
    s.mAnim.mPlacement.Translate(1.0f, 2.0f);
    s.mAnim.mArtScale = 2.0f;
    struct Capture : RecordingListener {
        int QuilAnimImagePredraw(QASpriteInst*, QAObjectInst*, QATransform* t, Image*, Graphics*, int) override
        {
            mSeen = *t;
            return 1;
        }
        QATransform mSeen;
    } capture;
    s.mAnim.mListener = &capture;
    s.Draw();
    // The art scale halves the linear part and keeps the translation.
    EXPECT_FLOAT_EQ(capture.mSeen.mMatrix.m[0][0], 1.0f);
    // With an art scale of 2 the diagonal entries 2 and 1 become 1 and 0.5, while the placement's
    // (1, 2) is added to the move's (10, 10) unscaled.
    EXPECT_FLOAT_EQ(capture.mSeen.mMatrix.m[1][1], 0.5f);
    EXPECT_FLOAT_EQ(capture.mSeen.mMatrix.m[0][2], 11.0f);
    EXPECT_FLOAT_EQ(capture.mSeen.mMatrix.m[1][2], 12.0f);
}

TEST(QuilAnimDrawTest, MirroredAnimationDrawsFromTheRightEdge)
{
    Scene s(At(0.0f, 5.0f));
    ASSERT_TRUE(s.Load(true)) << s.mAnim.mErrorText;
    EXPECT_EQ(s.mApp.mImageRequests.front(), "images\\red.png|MIRRORED");
    s.Draw();
    TRect<int> span;
    ASSERT_GT(s.CountDrawn(&span), 0);
    // Four columns mirrored in a file 100 pixels wide belong at 96 to 99; the bounds leave one
    // column of slack.
    EXPECT_GE(span.mX, 95);
    EXPECT_GE(span.mX + span.mWidth, 99);
}

TEST(QuilAnimDrawTest, ColoursMultiplyDownTheTree)
{
    Scene s(At(0.0f, 0.0f));
    // Registered again before Load, so white replaces the scene's red, and white times the tint is
    // the tint itself.
    s.mApp.AddImage("images/red.png", 4, 4, 0xFFFFFFFFu);
    ASSERT_TRUE(s.Load());
    s.mAnim.SetTint(Color(128, 128, 128, 255));
    s.Draw();
    const uint32_t grey = s.Pixel(0, 0);
    EXPECT_EQ(grey >> 24, 0xFFu);
    for (int shift : {0, 8, 16})
        EXPECT_NEAR(static_cast<int>((grey >> shift) & 0xFF), 128, 2);

    // Fully transparent objects are skipped with their post-draw hook.
    s.mAnim.SetTint(Color(255, 255, 255, 0));
    s.mListener.mPostdraws = 0;
    s.Draw();
    EXPECT_EQ(s.CountDrawn(), 0);
    EXPECT_EQ(s.mListener.mPostdraws, 0);
}

TEST(QuilAnimDrawTest, DrawHooksControlTheirOwnCalls)
{
    Scene s(At(0.0f, 0.0f));
    ASSERT_TRUE(s.Load());
    // An answer of 3 draws and asks again with the next count, while 1 draws and ends the asking,
    // so three copies of 16 pixels give 48.
    s.mListener.mImageAnswers = {3, 3, 1};
    s.mListener.mShiftPerCopy = 10.0f;
    // After a false answer the predraw hook is not asked again: its count is still 1 after the
    // three later draws.
    s.mListener.mPredrawAnswer = false;
    s.Draw();
    EXPECT_EQ(s.mListener.mDrawCounts, (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(IsRed(s.Pixel(0, 0)));
    // Each copy is moved from the entry's own place: 0, 10, then 20.
    EXPECT_TRUE(IsRed(s.Pixel(10, 0)));
    EXPECT_TRUE(IsRed(s.Pixel(20, 0)));
    EXPECT_FALSE(IsRed(s.Pixel(30, 0)));
    EXPECT_EQ(s.CountDrawn(), 48);
    EXPECT_EQ(s.mListener.mPredraws, 1);
    EXPECT_EQ(s.mListener.mPostdraws, 1);

    // 2 skips the draw; 0 draws and is not asked again.
    s.mListener.mImageAnswers = {2};
    s.Draw();
    EXPECT_EQ(s.CountDrawn(), 0);
    s.mListener.mImageAnswers = {0};
    s.Draw();
    // Emptied after the draw that was answered with 0, so a further call of the hook would show up
    // here.
    s.mListener.mDrawCounts.clear();
    s.Draw();
    EXPECT_TRUE(s.mListener.mDrawCounts.empty());
    EXPECT_EQ(s.CountDrawn(), 16);
    EXPECT_EQ(s.mListener.mPredraws, 1);
}

TEST(QuilAnimDrawTest, SpritesDrawTheirChildrenAtTheirPose)
{
    TestAnimApp app;
    app.AddImage("images/red.png", 2, 2, kRed);
    QamFile file;
    file.mImages = {QamImageEntry()};
    file.mImages[0].mName = "red.png";
    QamSprite child = StillSprite(1.0f, 1.0f);
    child.mName = "child";
    file.mSprites = {child};
    QamSprite& main = file.mMainSprite;
    QamFrame frame;
    QamAdd add;
    add.mObject = 0;
    add.mIsSprite = true;
    frame.mAdds = {add};
    frame.mMoves = {At(20.0f, 10.0f)};
    frame.mStop = true;
    main.mFrames = {frame};
    app.AddQam("a.qam", file);
    QuilAnim anim(0, nullptr);
    ASSERT_TRUE(anim.LoadQam("a.qam")) << anim.mErrorText;
    anim.mPlacement.Translate(5.0f, 0.0f);
    MemoryImage target(nullptr);
    target.Create(40, 20);
    Graphics g(&target);
    anim.Draw(&g);
    // The placement's 5, the move's (20, 10) and the child's own (1, 1) add up to (26, 11), and
    // the 2x2 image ends at (27, 12).
    EXPECT_TRUE(IsRed(target.GetBits()[11 * 40 + 26]));
    EXPECT_TRUE(IsRed(target.GetBits()[12 * 40 + 27]));
    EXPECT_EQ(target.GetBits()[11 * 40 + 25] >> 24, 0u);
}

} // namespace
} // namespace Gliv
