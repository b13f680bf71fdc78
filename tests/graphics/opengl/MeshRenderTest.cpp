// Models made by the .p3d writer, loaded through the graphics driver and drawn
// with RenderMesh into an off-screen render target on a real OpenGL context,
// checked by reading the pixels back.

#include "foundation/GlivMatrix.h"
#include "support/RequireGL.h"
#include "graphics/DeviceImage.h"
#include "graphics/Mesh.h"
#include "graphics/opengl/MacosxGraphicsDriver.h"
#include "support/GLDriverTestSupport.h"
#include "support/HiddenGLContext.h"
#include "tools/meshes/P3DWriter.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace Gliv {
namespace {

constexpr int kSize = 64;
constexpr std::uint32_t kClear = 0xFF000000u;
constexpr std::uint32_t kRed = 0xFFFF0000u;
constexpr std::uint32_t kGreen = 0xFF00FF00u;
constexpr std::uint32_t kBlue = 0xFF0000FFu;

class MeshRenderTest : public testing::Test {
protected:
    static void SetUpTestSuite() { sGL = std::make_unique<Testing::HiddenGLContext>("mesh render test", kSize, kSize); }
    static void TearDownTestSuite() { sGL.reset(); }

    void SetUp() override
    {
        if (!sGL->MakeCurrent()) {
            GLIV_SKIP_WITHOUT_GL("no OpenGL context (no display)");
        }
        mHost.mContext = sGL->GetContext();
        mDriver = std::make_unique<MacosxGraphicsDriver>(&mHost);
        mApp.mDriver = mDriver.get();
        mDriver->Init();

        // A near quad (red) in front of a larger far one (green), the near one
        // listed first so that only the depth test keeps it in front.
        P3DFile file;
        file.mObjects.push_back({"quads",
                                 {MakeTexturedQuad("near", "red.png", 0, 0, -0.5f, 0.4f),
                                  MakeTexturedQuad("far", "../art/green.png", 0, 0, 0.5f, 0.8f)}});
        ASSERT_TRUE(WriteP3D(file, mApp.mFiles["models/quads.p3d"]));
        mApp.AddImage("models/red.png", 4, 4, kRed);
        mApp.AddImage("art/green.png", 4, 4, kGreen);
        mMesh.reset(mDriver->LoadMesh("models/quads.p3d", nullptr));
        ASSERT_NE(nullptr, mMesh);

        mTarget = std::make_unique<DeviceImage>();
        mTarget->mFlags |= ImageFlag_RenderTarget | ImageFlag_NoTriRep;
        mTarget->Create(kSize, kSize);
        mTarget->SetImageMode(true, true);
        mContext = Device().CreateContext(mTarget.get(), 0);
        ASSERT_NE(0u, mContext);
        Device().SetCurrentContext(mContext);
        const GlivMatrix4 identity(true);
        Device().SetViewTransform(&identity);
        Device().SetProjectionTransform(&identity);
        Device().ClearColorBuffer(Color::FromARGB(kClear));
        Device().ClearDepthBuffer();
    }
    void TearDown() override
    {
        if (!mDriver)
            return;
        Device().Flush(2);
        Device().SetCurrentContext(0);
        Device().DeleteContext(mContext);
        mMesh.reset();
        mTarget.reset();
        mApp.ReleaseImages();
        mDriver.reset();
        mApp.mDriver = nullptr;
    }

    MacosxRenderDevice& Device() { return mDriver->mRenderDevice; }
    // Column x of the middle row, read back from the target.
    std::uint32_t PixelAt(int x)
    {
        EXPECT_TRUE(Device().RecoverImageBitsFromRenderData(mTarget.get()));
        return mTarget->mBits[static_cast<std::size_t>(kSize / 2 * kSize + x)];
    }

    static inline std::unique_ptr<Testing::HiddenGLContext> sGL;
    Testing::RecordingDriverHost mHost;
    Testing::MemoryDataApp mApp;
    std::unique_ptr<MacosxGraphicsDriver> mDriver;
    std::unique_ptr<Mesh> mMesh;
    std::unique_ptr<DeviceImage> mTarget;
    HRenderContext mContext = 0;
};

TEST_F(MeshRenderTest, NearerTexelShowsThroughTheDepthTest)
{
    Device().RenderMesh(mMesh.get(), GlivMatrix4(true), Color::White, true);
    EXPECT_EQ(kRed, PixelAt(kSize / 2));
    EXPECT_EQ(kGreen, PixelAt(8));
    EXPECT_EQ(kClear, PixelAt(1));
}

TEST_F(MeshRenderTest, WorldMatrixMovesTheMesh)
{
    GlivMatrix4 world(true);
    world.Translate(0.5f, 0.0f, 0.0f);
    Device().RenderMesh(mMesh.get(), world, Color::White, true);
    EXPECT_EQ(kGreen, PixelAt(kSize / 2 - 4));
    EXPECT_EQ(kRed, PixelAt(48));
}

TEST_F(MeshRenderTest, WithoutItsOwnStatesTheMeshDrawsWithTheCallersDepthTest)
{
    // The scene's default leaves depth testing off: the far quad, drawn last,
    // covers the near one.
    Device().RenderMesh(mMesh.get(), GlivMatrix4(true), Color::White, false);
    EXPECT_EQ(kGreen, PixelAt(kSize / 2));

    Device().ClearColorBuffer(Color::FromARGB(kClear));
    Device().ClearDepthBuffer();
    Device().SetDepthState(Graphics3D::CompareFunc_LessEqual, true);
    Device().RenderMesh(mMesh.get(), GlivMatrix4(true), Color::White, false);
    EXPECT_EQ(kRed, PixelAt(kSize / 2));
}

TEST_F(MeshRenderTest, TwoDimensionalDrawingAfterAMeshIsUnaffected)
{
    Device().RenderMesh(mMesh.get(), GlivMatrix4(true), Color::White, true);
    // Pixel positions again, no depth test and no texture: the fill covers the
    // quads exactly where it is asked to.
    Device().FillRect({28, 28, 8, 8}, Color::FromARGB(kBlue), 0);
    Device().Flush(1);
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_EQ(kBlue, PixelAt(kSize / 2));
    EXPECT_EQ(kRed, PixelAt(kSize / 2 - 6));
}

} // namespace
} // namespace Gliv
