// Smooth matrix and triangle blits, normal and additive, into memory images
// (with alpha, or forced opaque and so drawn as 0x888) and into device images
// drawn on 32-, 565- and 555-bit surfaces: every route reaches a filler that
// draws, and the middle of an opaque white source comes out white.

#include "foundation/GlivMatrix.h"
#include "graphics/DeviceImage.h"
#include "graphics/MemoryImage.h"
#include "graphics/RenderDevice.h"
#include "graphics/swraster/SoftwareTriangle.h"
#include "tests/graphics/SoftwareDrawingFixtures.h"
#include "tests/support/DeviceSurfaceTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>

namespace Gliv {
namespace {

using namespace Testing;

constexpr int kSize = 16;

// Draws an opaque white 8 x 8 source over the middle of a 16 x 16 image, by
// its matrix or as two triangles.
void DrawWhiteSquare(MemoryImage& target, MemoryImage& source, bool matrix, bool smooth, int drawMode)
{
    const Color white(255, 255, 255, 255);
    if (matrix) {
        target.BltMatrix(&source, 8.0f, 8.0f, GlivMatrix3(true), TRect<int>(0, 0, kSize, kSize), white, drawMode,
                         TRect<int>(0, 0, 8, 8), smooth);
        return;
    }
    GlivVertex2D triangles[2][3];
    const float corners[4][4] = {{4, 4, 0, 0}, {12, 4, 1, 0}, {4, 12, 0, 1}, {12, 12, 1, 1}};
    const int order[2][3] = {{0, 1, 2}, {1, 3, 2}};
    for (int t = 0; t < 2; ++t) {
        for (int v = 0; v < 3; ++v) {
            const float* c = corners[order[t][v]];
            triangles[t][v].mX = c[0];
            triangles[t][v].mY = c[1];
            triangles[t][v].mU = c[2];
            triangles[t][v].mV = c[3];
        }
    }
    target.BltTriangles(&source, triangles, 2, white, drawMode, 0.0f, 0.0f, smooth, nullptr);
}

struct Route {
    bool mMatrix;
    bool mSmooth;
    int mDrawMode;
};

const Route kRoutes[] = {
    {true, true, DrawMode_Normal},  {true, true, DrawMode_Additive},  {false, true, DrawMode_Normal},
    {false, true, DrawMode_Additive}, {true, false, DrawMode_Normal}, {true, false, DrawMode_Additive},
};

std::string Describe(const Route& r)
{
    return std::string(r.mMatrix ? "matrix" : "triangles") + (r.mSmooth ? " smooth" : " point") +
           (r.mDrawMode == DrawMode_Additive ? " additive" : " normal");
}

// Each channel of a 0x??RRGGBB word at least 240.
bool NearlyWhite(std::uint32_t argb)
{
    return ((argb >> 16) & 0xFF) >= 240 && ((argb >> 8) & 0xFF) >= 240 && (argb & 0xFF) >= 240;
}

TEST(TransformedBlit, MemoryImagesDrawEveryRoute)
{
    InitSoftwareTriangleTable();
    auto source = MakeImage(8, 8, Pixels(64, 0xFFFFFFFFu));
    for (bool forcedOpaque : {false, true}) {
        for (const Route& route : kRoutes) {
            SCOPED_TRACE(Describe(route) + (forcedOpaque ? " forced opaque" : ""));
            auto target = MakeImage(kSize, kSize, Pixels(kSize * kSize, 0xFF102030u));
            if (forcedOpaque)
                target->SetImageMode(false, false);
            DrawWhiteSquare(*target, *source, route.mMatrix, route.mSmooth, route.mDrawMode);
            EXPECT_TRUE(NearlyWhite(PixelAt(*target, 8, 8))) << std::hex << PixelAt(*target, 8, 8);
            EXPECT_EQ(PixelAt(*target, 1, 1), 0xFF102030u);
            EXPECT_EQ(PixelAt(*target, 14, 14), 0xFF102030u);
        }
    }
}

TEST(TransformedBlit, DeviceImagesOnSurfacesDrawEveryRoute)
{
    InitSoftwareTriangleTable();
    auto source = MakeImage(8, 8, Pixels(64, 0xFFFFFFFFu));
    for (SurfaceFormat format : {SurfaceFormat::Rgb888, SurfaceFormat::Rgb565, SurfaceFormat::Rgb555}) {
        for (const Route& route : kRoutes) {
            SCOPED_TRACE(testing::Message() << Describe(route) << " surface format " << static_cast<int>(format));
            SurfaceScene scene(format, kSize, kSize, 0xFF102030u);
            MemorySurface& surface = scene.MakeSurface(scene.mDriver.mDisplay.ToNative(0x102030));
            const std::uint32_t background = surface.GetPixel(1, 1);
            DrawWhiteSquare(scene.mImage, *source, route.mMatrix, route.mSmooth, route.mDrawMode);
            const std::uint32_t middle = scene.mDriver.mDisplay.ToArgb(surface.GetPixel(8, 8));
            EXPECT_TRUE(NearlyWhite(middle)) << std::hex << middle;
            EXPECT_EQ(surface.GetPixel(1, 1), background);
            EXPECT_EQ(surface.GetPixel(14, 14), background);
        }
    }
}

} // namespace
} // namespace Gliv
