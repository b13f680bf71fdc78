/*
 * Compares the text log of a recording device with the exact calls expected from the 3D facade,
 * and checks the perspective camera against numbers worked by hand. The fixture links device,
 * driver and app; CallsOf then gets the facade from a Graphics, empties the log and runs the
 * test's lambda. Whole lists are compared, so an extra, missing or reordered call fails. The
 * camera tests need neither device nor fixture.
 */
#include "graphics/Graphics3D.h"

#include "foundation/GlivMatrix.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "support/GraphicsTestDoubles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

using namespace Gliv;
using Gliv::Testing::RecordingRenderDevice;

namespace {

using Calls = std::vector<std::string>;

class Graphics3DTest : public testing::Test {
protected:
    Graphics3DTest()
    {
        mTarget.mWidth = 64;
        mTarget.mHeight = 48;
        mTarget.mFlags = ImageFlag_RenderTarget;
        mDriver.mDevice3D = &mDevice;
        mApp.mDriver = &mDriver;
    }

    // The calls made by f on a fresh Graphics's facade, without the context
    // creation.
    template <typename F>
    Calls CallsOf(F f)
    {
        // Reset on each run, so the context reads as 100 in the log even when one test calls
        // CallsOf several times.
        mDevice.mNextContext = 100;
        Graphics g(&mTarget);
        Graphics3D* g3d = g.Get3D();
        EXPECT_NE(g3d, nullptr);
        mDevice.mCalls.clear();
        // A failed expectation does not stop the function, so this guard avoids a null dereference
        // and lets an empty list come back.
        if (g3d)
            f(g, *g3d);
        // The log is copied before g is destroyed, so nothing its destructor might log can appear
        // in the result.
        return mDevice.mCalls;
    }

    RecordingRenderDevice mDevice;
    Testing::TestGraphicsDriver mDriver;
    Testing::RecordingGraphicsApp mApp;
    Image mTarget;
};

// Pairs a masking mode with the complete log it should produce for the fixed arguments used in the
// test below.
struct MaskCase {
    int mMode;
    Calls mCalls;
};

class Graphics3DMasking : public Graphics3DTest, public testing::WithParamInterface<MaskCase> {};

TEST_P(Graphics3DMasking, SetsAlphaTestDepthBltDepthAndBlendInOrder)
{
    const MaskCase& c = GetParam();
    // The three arguments differ so that the log reveals which one was used: modes 1 and 2 log 7
    // and 0.25, while modes 0, 3 and 4 log 0 and 0.5.
    const Calls calls = CallsOf([&](Graphics&, Graphics3D& g3d) { g3d.SetMasking(c.mMode, 7, 0.25f, 0.5f); });
    EXPECT_EQ(calls, c.mCalls);
}

// Modes 1 and 2 differ only in their SetBlend call. Modes 5 and -1 are outside the handled range
// and leave just the context selection.
INSTANTIATE_TEST_SUITE_P(
    Modes, Graphics3DMasking,
    testing::Values(MaskCase{0,
                             {"SetCurrentContext 100", "SetAlphaTest 8 0", "SetDepthState 8 0",
                              "SetBltDepth 0.500000", "SetBlend 65535 65535"}},
                    MaskCase{1,
                             {"SetCurrentContext 100", "SetAlphaTest 5 7", "SetDepthState 8 1",
                              "SetBltDepth 0.250000", "SetBlend 1 2"}},
                    MaskCase{2,
                             {"SetCurrentContext 100", "SetAlphaTest 5 7", "SetDepthState 8 1",
                              "SetBltDepth 0.250000", "SetBlend 65535 65535"}},
                    MaskCase{3,
                             {"SetCurrentContext 100", "SetAlphaTest 5 0", "SetDepthState 7 0",
                              "SetBltDepth 0.500000", "SetBlend 65535 65535"}},
                    MaskCase{4,
                             {"SetCurrentContext 100", "SetAlphaTest 5 0", "SetDepthState 4 0",
                              "SetBltDepth 0.500000", "SetBlend 65535 65535"}},
                    MaskCase{5, {"SetCurrentContext 100"}}, MaskCase{-1, {"SetCurrentContext 100"}}));

TEST_F(Graphics3DTest, ViewportFollowsTheGraphicsTranslation)
{
    const Calls calls = CallsOf([](Graphics& g, Graphics3D& g3d) {
        // The translation is added to the position alone, so (0, 0) becomes (10, 20) and the size
        // stays 100 by 100. The depth range is not part of the logged text, so it goes unchecked
        // here.
        g.Translate(10, 20);
        g3d.SetViewport(0, 0, 100, 100, 0.0f, 1.0f);
    });
    EXPECT_EQ(calls, (Calls{"SetCurrentContext 100", "SetViewport 10 20 100 100"}));
}

TEST_F(Graphics3DTest, EveryForwardedCallSelectsTheContextFirst)
{
    const Calls calls = CallsOf([](Graphics&, Graphics3D& g3d) {
        // With two arguments the one flag serves both directions and logs 0 1 1; the next call
        // passes them separately and logs 1 0 1.
        g3d.SetTextureWrap(0, true);
        g3d.SetTextureWrap(1, false, true);
        g3d.ClearMask();
        g3d.SetBltDepth(0.75f);
    });
    EXPECT_EQ(calls, (Calls{"SetCurrentContext 100", "SetTextureWrap 0 1 1", "SetCurrentContext 100",
                            "SetTextureWrap 1 0 1", "SetCurrentContext 100", "ClearDepthBuffer",
                            "SetCurrentContext 100", "SetBltDepth 0.750000"}));
}

TEST_F(Graphics3DTest, LightingSetsTheDefaultMaterialOnlyWhenTurnedOnAndAsked)
{
    // One facade call becomes five device calls, the switch and four material settings, each
    // preceded by its own context selection.
    const Calls bothOn = CallsOf([](Graphics&, Graphics3D& g3d) { g3d.SetLightingEnabled(true, true); });
    EXPECT_EQ(bothOn, (Calls{"SetCurrentContext 100", "SetLightingEnabled 1", "SetCurrentContext 100",
                             "SetMaterialAmbient 255,255,255,255 -1", "SetCurrentContext 100",
                             "SetMaterialDiffuse 255,255,255,255 0", "SetCurrentContext 100",
                             "SetMaterialSpecular 255,255,255,255 -1 0.000000", "SetCurrentContext 100",
                             "SetMaterialEmissive 0,0,0,255 -1"}));

    // With either flag off, just the switch is logged, so the material flag has no effect while
    // lighting is being turned off.
    for (const auto& setting : {std::pair{false, true}, std::pair{true, false}}) {
        // Plain variables, not a structured binding: clang lets a lambda
        // capture a binding only from version 16.
        const bool enable = setting.first;
        const bool material = setting.second;
        const Calls calls =
            CallsOf([&](Graphics&, Graphics3D& g3d) { g3d.SetLightingEnabled(enable, material); });
        EXPECT_EQ(calls, (Calls{"SetCurrentContext 100", "SetLightingEnabled " + std::to_string(enable)}));
    }
}

TEST(PerspectiveCamera, StartsWithUnitFrameAndDefaultClipDistances)
{
    Graphics3D::PerspectiveCamera camera;
    EXPECT_EQ(camera.mNear, 1.0f);
    EXPECT_EQ(camera.mFar, 10000.0f);
    // The scale and offset start at zero, so the projection values must be filled in before the
    // camera can project anything.
    EXPECT_EQ(camera.mXScale, 0.0f);
    EXPECT_EQ(camera.mZOffset, 0.0f);
    EXPECT_TRUE(camera.IsPerspective());
    EXPECT_FALSE(camera.IsOrtho());
}

TEST(PerspectiveCamera, ProjectionMatrixHoldsTheFourValues)
{
    Graphics3D::PerspectiveCamera camera;
    camera.mXScale = 2.0f;
    camera.mYScale = 3.0f;
    camera.mZScale = 1.5f;
    camera.mZOffset = -150.0f;
    GlivMatrix4 m;
    // Filling the matrix with 9 first proves that the zeros are written too, not left over from
    // construction.
    for (auto& row : m.m)
        for (float& element : row)
            element = 9.0f;
    camera.GetProjectionMatrix(&m);
    const float expected[4][4] = {{2, 0, 0, 0}, {0, 3, 0, 0}, {0, 0, 1.5f, 1}, {0, 0, -150, 0}};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(m.m[r][c], expected[r][c]) << r << "," << c;
    // A null output is accepted; this passes simply by returning.
    camera.GetProjectionMatrix(nullptr);
}

TEST(PerspectiveCamera, EyeToScreenMapsTheAxisToTheCentreAndYDownward)
{
    Graphics3D::PerspectiveCamera camera;
    camera.mXScale = 1.0f;
    camera.mYScale = 1.0f;
    camera.mZScale = 2.0f;
    camera.mZOffset = -100.0f;
    camera.mFar = 1000.0f;

    // The eye looks along -z, so this point is 100 units ahead. Its depth is (100 * 2 - 100) /
    // 1000 = 0.1, divided by the far distance and not by the point's own.
    const GlivVector3 centre = camera.EyeToScreen(GlivVector3(0.0f, 0.0f, -100.0f));
    EXPECT_FLOAT_EQ(centre.x, 0.5f);
    EXPECT_FLOAT_EQ(centre.y, 0.5f);
    EXPECT_FLOAT_EQ(centre.z, (100.0f * 2.0f - 100.0f) / 1000.0f);

    // Here x over distance is 1, and 0.5 + 0.5 * 1 reaches the right edge at 1.0.
    EXPECT_FLOAT_EQ(camera.EyeToScreen(GlivVector3(100.0f, 0.0f, -100.0f)).x, 1.0f);
    // Up in eye space is towards the top edge of the screen.
    EXPECT_FLOAT_EQ(camera.EyeToScreen(GlivVector3(0.0f, 50.0f, -100.0f)).y, 0.25f);
}

TEST(PerspectiveCamera, FieldOfViewFillsTheProjectionValues)
{
    Graphics3D::PerspectiveCamera camera;
    const float fov = 19.9f * std::numbers::pi_v<float> / 180.0f;
    camera.SetFieldOfView(fov, 4.0f / 3.0f, 100.0f, 30000.0f);
    // The angle is the vertical one: half of it, 9.95 degrees, gives a y scale of about 5.70, and
    // dividing by the 4:3 aspect gives an x scale of about 4.28.
    const float yScale = 1.0f / std::tan(fov / 2.0f);
    EXPECT_NEAR(camera.mYScale, yScale, 1e-4f);
    EXPECT_NEAR(camera.mXScale, yScale * 0.75f, 1e-4f);
    EXPECT_FLOAT_EQ(camera.mZScale, 30000.0f / 29900.0f);
    // The offset is minus the near distance times the z scale, about -100.33, which cancels the
    // scaled depth of a point on the near plane.
    EXPECT_FLOAT_EQ(camera.mZOffset, -100.0f * 30000.0f / 29900.0f);
    EXPECT_EQ(camera.mNear, 100.0f);
    EXPECT_EQ(camera.mFar, 30000.0f);
    // A point on the near plane lands at depth 0, one on the far plane at 1.
    EXPECT_NEAR(camera.EyeToScreen(GlivVector3(0, 0, -100.0f)).z, 0.0f, 1e-6f);
    EXPECT_NEAR(camera.EyeToScreen(GlivVector3(0, 0, -30000.0f)).z, 1.0f, 1e-5f);
}

} // namespace
