/*
 * Runs the device's 2D operations against a recorded call table and inspects what they leave
 * behind: the vertices waiting in the batch, the values held by the state manager and, for lines,
 * the calls made. Each test draws, reads the batch with Batched and the states with Pending or
 * PendingRender, then calls StartOver before the next drawing so that only new vertices are
 * measured. One 10 by 10 image serves as the source of the blits.
 */
#include "foundation/GlivMatrix.h"
#include "graphics/MemoryImage.h"
#include "graphics/opengl/BaseOpenGLStateManager.h"
#include "graphics/opengl/MacosxRenderDevice.h"
#include "tests/graphics/opengl/GLCallRecorder.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace Gliv {
namespace {

using SM = BaseOpenGLStateManager;

// Where the batched vertices of one drawing landed.
struct Extent {
    float left, top, right, bottom;
    // Texture u of the leftmost vertex.
    float leftU;
};

// The 2D operations over a recording call table: what they batch, with which
// filter, blend and texture states.
class GLDevice2DTest : public ::testing::Test {
public:
    GLDevice2DTest() : mDevice(nullptr)
    {
        mDevice.mBackBufferWidth = 640;
        mDevice.mBackBufferHeight = 480;
        mImage.Create(10, 10);
        std::fill(mImage.GetBits(), mImage.GetBits() + 100, 0xFF336699u);
        mImage.mFlags |= ImageFlag_NoTriRep;
        mImage.BitsChanged();
        // Drops whatever was recorded during construction, so a test that expects no calls starts
        // from an empty list.
        mRecorder.Take();
    }
    // Runs before the members are destroyed, while both the image and the device that made its
    // render data still exist.
    ~GLDevice2DTest() override { mDevice.RemoveImageRenderData(&mImage); }

    Extent Batched() const
    {
        // The bounds start inside out, so an empty batch gives a left of 1e9 and a right of -1e9
        // and cannot pass for a real extent.
        Extent e{1e9f, 1e9f, -1e9f, -1e9f, 0.0f};
        for (int i = 0; i < mDevice.mBatchCount; ++i) {
            const MacosxGLVertex& v = mDevice.mBatchVertices[i];
            if (v.mX < e.left) {
                e.left = v.mX;
                e.leftU = v.mU;
            }
            e.top = std::min(e.top, v.mY);
            e.right = std::max(e.right, v.mX);
            e.bottom = std::max(e.bottom, v.mY);
        }
        return e;
    }
    static void ExpectExtent(const Extent& e, float left, float top, float right, float bottom)
    {
        EXPECT_NEAR(left, e.left, 1e-4f);
        EXPECT_NEAR(top, e.top, 1e-4f);
        EXPECT_NEAR(right, e.right, 1e-4f);
        EXPECT_NEAR(bottom, e.bottom, 1e-4f);
    }
    // Reads the value the state manager holds, so a test can check it while the drawing is still
    // waiting in the batch.
    int Pending(int item) { return mDevice.mStateManager->GetMiscState(item).GetInt(); }
    int PendingRender(int item) { return mDevice.mStateManager->GetRenderState(item).GetInt(); }
    void StartOver()
    {
        mDevice.FlushBatch();
        mRecorder.Take();
    }

    // Declared before mDevice so that the table is replaced before the device is constructed and
    // put back only after it is destroyed.
    GLTesting::GLCallRecorder mRecorder;
    MacosxRenderDevice mDevice;
    MemoryImage mImage;
    const TRect<int> mSource{0, 0, 10, 10};
    const TRect<int> mClip{0, 0, 100, 100};
};

TEST_F(GLDevice2DTest, BltIsNearestAndBltFLinearAtTheExactPosition)
{
    mDevice.Blt(&mImage, 3, 4, mSource, Color::White, 0);
    EXPECT_EQ(GL_NEAREST, Pending(SM::Misc_TextureMinFilter));
    EXPECT_EQ(GL_NEAREST, Pending(SM::Misc_TextureMagFilter));
    ExpectExtent(Batched(), 3, 4, 13, 14);
    EXPECT_NE(0, Pending(SM::Misc_Texture));

    StartOver();
    mDevice.BltF(&mImage, 2.25f, 3.5f, mSource, mClip, Color::White, 0);
    EXPECT_EQ(GL_LINEAR, Pending(SM::Misc_TextureMinFilter));
    ExpectExtent(Batched(), 2.25f, 3.5f, 12.25f, 13.5f);
}

TEST_F(GLDevice2DTest, BltFClipsOnlyWhatCrossesTheClip)
{
    mDevice.BltF(&mImage, -5.0f, 0.0f, mSource, mClip, Color::White, 0);
    const Extent half = Batched();
    // The image would span x from -5 to 5, so the clip leaves 0 to 5. The cut takes half of the
    // source, so u on the left is half of mMaxU: 0.5 * 10/16 = 0.3125.
    ExpectExtent(half, 0, 0, 5, 10);
    // The texture is padded to 16 texels: u runs to 10/16 across the image.
    EXPECT_NEAR(0.5f * mImage.mRenderData->mMaxU, half.leftU, 1e-4f);

    StartOver();
    // The image starts at x 200 and the clip ends at 100, so nothing may reach the batch.
    mDevice.BltF(&mImage, 200.0f, 0.0f, mSource, mClip, Color::White, 0);
    EXPECT_EQ(0, mDevice.mBatchCount);
}

TEST_F(GLDevice2DTest, TransformedBltsPlaceTheSourceAsTheirMatricesSay)
{
    // The lambdas capture nothing and so convert to a plain function pointer, with the fixture
    // passed in. leftU is given as a share of mMaxU: 0 means the source's left edge is on the
    // left, 1 that its right edge is.
    struct Case {
        const char* name;
        void (*draw)(GLDevice2DTest*);
        Extent expected;
    } cases[] = {
        {"mirror",
         [](GLDevice2DTest* t) { t->mDevice.BltMirror(&t->mImage, 100, 0, t->mSource, Color::White, 0); },
         {100, 0, 110, 10, 1.0f}},
        {"stretched",
         [](GLDevice2DTest* t) {
             t->mDevice.BltStretched(&t->mImage, {0, 0, 20, 30}, t->mSource, {0, 0, 640, 480}, Color::White, 0, true,
                                     false);
         },
         {0, 0, 20, 30, 0.0f}},
        {"stretched mirror",
         [](GLDevice2DTest* t) {
             t->mDevice.BltStretched(&t->mImage, {0, 0, 20, 30}, t->mSource, {0, 0, 640, 480}, Color::White, 0, true,
                                     true);
         },
         {0, 0, 20, 30, 1.0f}},
        {"rotated by 0",
         [](GLDevice2DTest* t) {
             t->mDevice.BltRotated(&t->mImage, 7, 8, t->mSource, {0, 0, 640, 480}, Color::White, 0, 0.0, 3, 4);
         },
         {7, 8, 17, 18, 0.0f}},
        {"rotated half a turn about its centre",
         [](GLDevice2DTest* t) {
             // The pivot (5, 5) lies at (12, 13) on the target and stays put, so half a turn
             // covers the same square, 7 to 17 by 8 to 18, with the source's right edge now on the
             // left.
             t->mDevice.BltRotated(&t->mImage, 7, 8, t->mSource, {0, 0, 640, 480}, Color::White, 0, M_PI, 5, 5);
         },
         {7, 8, 17, 18, 1.0f}},
        {"matrix centred",
         [](GLDevice2DTest* t) {
             // The position is the centre here: 50 and 60 less half of 10 give 45 and 55.
             t->mDevice.BltMatrix(&t->mImage, 50, 60, GlivMatrix3(true), {0, 0, 640, 480}, Color::White, 0,
                                  t->mSource, false);
         },
         {45, 55, 55, 65, 0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartOver();
        c.draw(this);
        const Extent e = Batched();
        ExpectExtent(e, c.expected.left, c.expected.top, c.expected.right, c.expected.bottom);
        EXPECT_NEAR(c.expected.leftU * mImage.mRenderData->mMaxU, e.leftU, 1e-4f);
    }
    // The last blit asked for no smoothing.
    EXPECT_EQ(GL_NEAREST, Pending(SM::Misc_TextureMinFilter));
}

TEST_F(GLDevice2DTest, StretchedFastIsNearestAndAnyTransformSmooths)
{
    mDevice.BltStretched(&mImage, {0, 0, 20, 30}, mSource, {0, 0, 640, 480}, Color::White, 0, true, false);
    EXPECT_EQ(GL_NEAREST, Pending(SM::Misc_TextureMinFilter));

    GlivMatrix3 shift(true);
    // Row 0, column 2 is the shift in x, so the blit at x 1 should land at 101.
    shift.m[0][2] = 100.0f;
    mDevice.PushTransform(shift, true);
    StartOver();
    mDevice.Blt(&mImage, 1, 2, mSource, Color::White, 0);
    EXPECT_EQ(GL_LINEAR, Pending(SM::Misc_TextureMinFilter));
    ExpectExtent(Batched(), 101, 2, 111, 12);

    StartOver();
    mDevice.BltMirror(&mImage, 0, 0, mSource, Color::White, 0);
    EXPECT_EQ(GL_LINEAR, Pending(SM::Misc_TextureMinFilter));
    ExpectExtent(Batched(), 100, 0, 110, 10);

    StartOver();
    mDevice.BltMatrix(&mImage, 50, 60, GlivMatrix3(true), {0, 0, 640, 480}, Color::White, 0, mSource, false);
    // Centring and the pushed shift add up: 50 - 5 + 100 = 145.
    ExpectExtent(Batched(), 145, 55, 155, 65);

    StartOver();
    mDevice.FillRect({0, 0, 4, 4}, Color::White, 0);
    ExpectExtent(Batched(), 100, 0, 104, 4);
    mDevice.PopTransform();
}

TEST_F(GLDevice2DTest, FillsAndLinesAreUntexturedAndBlitsBindAgain)
{
    mDevice.Blt(&mImage, 0, 0, mSource, Color::White, 0);
    // Kept to show that the blit after the fill selects the same texture again, not just some
    // texture.
    const int texture = Pending(SM::Misc_Texture);
    ASSERT_NE(0, texture);
    mDevice.FillRect({0, 0, 5, 5}, Color(255, 0, 0, 255), 0);
    EXPECT_EQ(0, Pending(SM::Misc_Texture));
    // Red is in the low byte and alpha in the high one. That the fill is at index 0 also shows
    // that the blit's vertices had left the batch when the texture changed.
    EXPECT_EQ(0xFF0000FFu, mDevice.mBatchVertices[0].mDiffuse);
    mDevice.Blt(&mImage, 0, 0, mSource, Color::White, 0);
    EXPECT_EQ(texture, Pending(SM::Misc_Texture));

    mDevice.DrawLine(0, 0, 10, 10, Color(0, 255, 0, 255), 0, false);
    EXPECT_EQ(0, Pending(SM::Misc_Texture));
    // Lines do not wait in the batch: the draw call is already in the recorder's list without a
    // flush.
    EXPECT_EQ(0, mDevice.mBatchCount);
    const std::vector<std::string> calls = mRecorder.Take();
    EXPECT_NE(calls.end(), std::find(calls.begin(), calls.end(), GLTesting::GLCall("DrawArrays", GL_LINE_STRIP, 0, 2)));

    // Puts a texture in force first; after the line it is 0 already, and the check on FillPoly
    // would prove nothing.
    mDevice.Blt(&mImage, 0, 0, mSource, Color::White, 0);
    const TPoint<int> triangle[3] = {{0, 0}, {10, 0}, {0, 10}};
    mDevice.FillPoly(triangle, 3, nullptr, Color::White, 0, 5, 5);
    EXPECT_EQ(0, Pending(SM::Misc_Texture));
}

TEST_F(GLDevice2DTest, FillPolyClipsToTheRectangleAndSkipsDegenerates)
{
    const TPoint<int> square[4] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    const TRect<int> clip{5, 0, 10, 10};
    // Must be the first drawing of the test, because it checks that a polygon of two points does
    // not even begin a scene.
    mDevice.FillPoly(square, 2, &clip, Color::White, 0, 0, 0);
    EXPECT_FALSE(mDevice.SceneBegun());
    mDevice.FillPoly(square, 4, &clip, Color::White, 0, 0, 0);
    ExpectExtent(Batched(), 5, 0, 10, 10);
    StartOver();
    // The last two arguments are added to each point, so 0 to 10 becomes 2 to 12 across and 3 to
    // 13 down.
    mDevice.FillPoly(square, 4, nullptr, Color::White, 0, 2, 3);
    ExpectExtent(Batched(), 2, 3, 12, 13);
}

TEST_F(GLDevice2DTest, DrawModeChoosesTheBlendUnlessOverridden)
{
    mDevice.FillRect({0, 0, 1, 1}, Color::White, 1);
    EXPECT_EQ(5, PendingRender(SM::Render_SrcBlend));
    // The expectations after SetBlend show that 2 stands for BlendMode_One and 1 for
    // BlendMode_Zero, so draw mode 1 adds to what is already there.
    EXPECT_EQ(2, PendingRender(SM::Render_DestBlend));
    mDevice.FillRect({0, 0, 1, 1}, Color::White, 0);
    EXPECT_EQ(6, PendingRender(SM::Render_DestBlend));
    mDevice.SetBlend(Graphics3D::BlendMode_One, Graphics3D::BlendMode_Zero);
    // Mode 0 gave a destination of 6 above; with a blend set, the same call must use that blend
    // instead.
    mDevice.FillRect({0, 0, 1, 1}, Color::White, 0);
    EXPECT_EQ(2, PendingRender(SM::Render_SrcBlend));
    EXPECT_EQ(1, PendingRender(SM::Render_DestBlend));
}

TEST_F(GLDevice2DTest, ClearRectAndCoverageFillsDoNothing)
{
    RenderDevice::Span span{1, 2, 3};
    const unsigned char coverage[3] = {255, 255, 255};
    mDevice.ClearRect({0, 0, 10, 10});
    mDevice.FillScanLinesWithCoverage(&span, 1, Color::White, 0, coverage, 2, 1, 3, 1);
    EXPECT_TRUE(mRecorder.Take().empty());
    EXPECT_FALSE(mDevice.SceneBegun());
}

} // namespace
} // namespace Gliv
