// Effects built by the effect compiler drawing through the device under a
// real (hidden window) context, checked by reading the target back.

#include "foundation/GlivMatrix.h"
#include "graphics/DeviceImage.h"
#include "graphics/MemoryImage.h"
#include "support/RequireGL.h"
#include "graphics/RenderEffectDefinition.h"
#include "graphics/opengl/BaseOpenGLStateManager.h"
#include "graphics/opengl/MacosxRenderDevice.h"
#include "graphics/opengl/MacosxRenderEffect.h"
#include "platform/sdl/Displays.h"
#include "support/HiddenGLContext.h"
#include "tools/effects/EffectCompiler.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace Gliv {
namespace {

class RenderEffectDrawTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { sGL = std::make_unique<Testing::HiddenGLContext>("effect test", 64, 64); }
    static void TearDownTestSuite() { sGL.reset(); }

    void SetUp() override
    {
        if (!sGL->MakeCurrent()) {
            GLIV_SKIP_WITHOUT_GL("no OpenGL context on this host");
        }
        if (epoxy_gl_version() < 20)
            GTEST_SKIP() << "no GLSL on this host";
        mDevice = std::make_unique<MacosxRenderDevice>(nullptr);
        mDevice->mBackBufferWidth = 64;
        mDevice->mBackBufferHeight = 64;
        mDevice->mHasVertexShader = true;
        mDevice->mHasFragmentShader = true;
        mTarget = std::make_unique<DeviceImage>(static_cast<IGraphicsDriver*>(nullptr));
        mTarget->mFlags |= ImageFlag_RenderTarget | ImageFlag_NoTriRep;
        mTarget->Create(64, 32);
        mTarget->SetImageMode(true, true);
        mContext = mDevice->CreateContext(mTarget.get(), 0);
        ASSERT_NE(0u, mContext);
        mDevice->SetCurrentContext(mContext);
        mDevice->ClearColorBuffer(Color(0, 0, 0, 255));
    }
    void TearDown() override
    {
        if (!mDevice)
            return;
        mDevice->Flush(2);
        mDevice->SetCurrentContext(0);
        mDevice->DeleteContext(mContext);
        mDevice->RemoveImageRenderData(mTarget.get());
        mDevice.reset();
    }

    RenderEffect* MakeEffect(const std::string& source)
    {
        EffectCompiler compiler;
        std::vector<unsigned char> blob;
        EXPECT_TRUE(compiler.Compile(source, blob)) << compiler.GetError();
        mDefinition.LoadFromData(static_cast<unsigned>(blob.size()), blob.data(), "", "quilfx");
        return mDevice->GetEffect(&mDefinition);
    }
    std::uint32_t Pixel(int x, int y)
    {
        if (!mRead)
            mRead = mDevice->RecoverImageBitsFromRenderData(mTarget.get());
        EXPECT_TRUE(mRead);
        return mTarget->mBits[static_cast<std::size_t>(y * mTarget->mWidth + x)];
    }
    static void ExpectNear(std::uint32_t expected, std::uint32_t actual)
    {
        for (int shift = 0; shift < 32; shift += 8) {
            const int e = static_cast<int>(expected >> shift & 0xFF);
            const int a = static_cast<int>(actual >> shift & 0xFF);
            EXPECT_LE(std::abs(e - a), 1) << std::hex << expected << " vs " << actual << " at bit " << std::dec
                                          << shift;
        }
    }

    static std::unique_ptr<Testing::HiddenGLContext> sGL;
    // Declared before the device: the device is gone when it dies.
    RenderEffectDefinition mDefinition;
    std::unique_ptr<MacosxRenderDevice> mDevice;
    std::unique_ptr<DeviceImage> mTarget;
    HRenderContext mContext = 0;
    bool mRead = false;
};

std::unique_ptr<Testing::HiddenGLContext> RenderEffectDrawTest::sGL;

TEST_F(RenderEffectDrawTest, ConstantColourShaderColoursWhatThePassDrawsFromTheSceneStart)
{
    RenderEffect* effect = MakeEffect("technique Default\n"
                                      "pass\n"
                                      "pixel\n"
                                      "void main() { gl_FragColor = vec4(0.25, 0.5, 1.0, 1.0); }\n"
                                      "end\n");
    // The pass's drawing begins the next scene.
    mDevice->Flush(2);
    HRenderContext context = 0;
    ASSERT_EQ(effect->Begin(context, mContext), 1);
    ASSERT_EQ(effect->GetCurrentTechniqueName(), "Default") << "the technique compiled and linked";
    effect->BeginPass(context, 0);
    mDevice->FillRect({4, 4, 8, 8}, Color(255, 0, 0, 255), 0);
    effect->EndPass(context, 0);
    effect->End(context);
    // After the pass the fixed-function pipeline draws the call's colour again.
    mDevice->FillRect({20, 4, 8, 8}, Color(255, 0, 0, 255), 0);

    ExpectNear(0xFF4080FFu, Pixel(8, 8));
    EXPECT_EQ(0xFF000000u, Pixel(13, 8));
    EXPECT_EQ(0xFFFF0000u, Pixel(24, 8));
}

TEST_F(RenderEffectDrawTest, UniformSetWithSetFloatArrayShowsInTheDrawing)
{
    RenderEffect* effect = MakeEffect("technique Default\n"
                                      "pass\n"
                                      "pixel\n"
                                      "uniform vec4 tint;\n"
                                      "void main() { gl_FragColor = vec4(tint.rgb, 1.0); }\n"
                                      "end\n");
    const float green[3] = {0.0f, 1.0f, 0.0f};
    const float blue[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    effect->SetFloatArray("tint", green, 3);
    HRenderContext context = 0;
    effect->Begin(context, mContext);
    effect->BeginPass(context, 0);
    mDevice->FillRect({0, 0, 8, 8}, Color::White, 0);
    // A change inside the pass applies to what is drawn afterwards only.
    effect->SetFloatArray("tint", blue, 4);
    mDevice->FillRect({16, 0, 8, 8}, Color::White, 0);
    effect->EndPass(context, 0);
    effect->End(context);

    EXPECT_EQ(0xFF00FF00u, Pixel(4, 4));
    EXPECT_EQ(0xFF0000FFu, Pixel(20, 4));
}

// A picture whose every texel tells where it lies: red its column, green its
// row (times step), blue fixed.
void FillWithPlaces(MemoryImage& image, int width, int height, int step, std::uint32_t blue)
{
    image.Create(width, height);
    image.mFlags |= ImageFlag_NoTriRep;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.GetBits()[y * width + x] = 0xFF000000u | static_cast<std::uint32_t>(x * step) << 16 |
                                            static_cast<std::uint32_t>(y * step) << 8 | blue;
    image.BitsChanged();
}

// Reads both stages: red and green from the first, the second's red and
// green summed into blue.
const char* const kPairPlaces = "technique Default\n"
                                "pass\n"
                                "pixel\n"
                                "uniform sampler2D Tex0;\n"
                                "uniform sampler2D Tex1;\n"
                                "void main() {\n"
                                "  vec4 a = texture2D(Tex0, gl_TexCoord[0].xy);\n"
                                "  vec4 b = texture2D(Tex1, gl_TexCoord[1].xy);\n"
                                "  gl_FragColor = vec4(a.r, a.g, b.r + b.g, 1.0);\n"
                                "}\n"
                                "end\n";

// Two pictures laid in one pass: each pixel of the rectangle shows, through
// a shader that reads both stages, the texel each picture's map gives for
// the pixel's centre (nearest texels, worked out here from the maps); after
// the pair the second stage is gone, so the fixed pipeline lays a picture
// with its own colours again.
TEST_F(RenderEffectDrawTest, ImagePairReadsEachPictureThroughItsOwnMapInOnePass)
{
    RenderEffect* effect = MakeEffect(kPairPlaces);
    MemoryImage first;
    FillWithPlaces(first, 16, 8, 16, 0);
    MemoryImage second;
    FillWithPlaces(second, 4, 4, 32, 0);
    // The first picture laid at (10, 12); the second at (6.5, 9), twice as large.
    const TRect<float> rect(10.0f, 12.0f, 16.0f, 8.0f);
    GlivMatrix3 firstTexels(true);
    firstTexels.m[0][2] = -10.0f;
    firstTexels.m[1][2] = -12.0f;
    GlivMatrix3 secondTexels(true);
    secondTexels.m[0][0] = 0.5f;
    secondTexels.m[1][1] = 0.5f;
    secondTexels.m[0][2] = -6.5f * 0.5f;
    secondTexels.m[1][2] = -9.0f * 0.5f;

    HRenderContext context = 0;
    ASSERT_EQ(effect->Begin(context, mContext), 1);
    effect->BeginPass(context, 0);
    EXPECT_TRUE(mDevice->DrawImagePair(rect, &first, firstTexels, &second, secondTexels, Color::White, 0, 0.0f,
                                       0.0f, false, false));
    effect->EndPass(context, 0);
    effect->End(context);
    // Laid again with no program, the pair itself lets the second stage go.
    EXPECT_TRUE(mDevice->DrawImagePair(TRect<float>(40.0f, 24.0f, 16.0f, 8.0f), &first, firstTexels, &second,
                                       secondTexels, Color::White, 0, 0.0f, 0.0f, false, false));
    EXPECT_EQ(0, mDevice->mStateManager->GetMiscState(BaseOpenGLStateManager::Misc_Texture, 1).GetInt());
    mDevice->Blt(&first, 40, 12, TRect<int>(0, 0, 16, 8), Color::White, 0);

    for (int y = 10; y < 22; ++y) {
        for (int x = 8; x < 28; ++x) {
            std::uint32_t expected = 0xFF000000u;
            if (x >= 10 && x < 26 && y >= 12 && y < 20) {
                const int column = x - 10;
                const int row = y - 12;
                const int lightColumn = std::clamp(static_cast<int>(std::floor((x + 0.5f - 6.5f) * 0.5f)), 0, 3);
                const int lightRow = std::clamp(static_cast<int>(std::floor((y + 0.5f - 9.0f) * 0.5f)), 0, 3);
                expected |= static_cast<std::uint32_t>(column * 16) << 16 | static_cast<std::uint32_t>(row * 16) << 8 |
                            static_cast<std::uint32_t>(lightColumn * 32 + lightRow * 32);
            }
            ExpectNear(expected, Pixel(x, y));
        }
    }
    // Its own colours: nothing of the second stage multiplies them.
    for (int x = 0; x < 16; ++x)
        EXPECT_EQ(first.GetBits()[3 * 16 + x], Pixel(40 + x, 15)) << x;
    mDevice->RemoveImageRenderData(&first);
    mDevice->RemoveImageRenderData(&second);
}

// Smoothly filtered, a picture laid at whole pixels through the pair reads
// its texels' very centres: the pixels are those of the plain copy of it.
TEST_F(RenderEffectDrawTest, ImagePairAtWholePixelsReadsTexelCentresWhenSmooth)
{
    RenderEffect* effect = MakeEffect(kPairPlaces);
    MemoryImage first;
    FillWithPlaces(first, 16, 8, 16, 0);
    MemoryImage second;
    FillWithPlaces(second, 4, 4, 0, 0);
    GlivMatrix3 firstTexels(true);
    firstTexels.m[0][2] = -3.0f;
    firstTexels.m[1][2] = -2.0f;
    HRenderContext context = 0;
    ASSERT_EQ(effect->Begin(context, mContext), 1);
    effect->BeginPass(context, 0);
    EXPECT_TRUE(mDevice->DrawImagePair(TRect<float>(3.0f, 2.0f, 16.0f, 8.0f), &first, firstTexels, &second,
                                       GlivMatrix3(true), Color::White, 0, 30.0f, 4.0f, true, true));
    effect->EndPass(context, 0);
    effect->End(context);
    mDevice->Blt(&first, 33, 20, TRect<int>(0, 0, 16, 8), Color::White, 0);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x)
            EXPECT_EQ(Pixel(33 + x, 20 + y), Pixel(33 + x, 6 + y)) << x << "," << y;
    mDevice->RemoveImageRenderData(&first);
    mDevice->RemoveImageRenderData(&second);
}

// A picture cut into texture pieces is laid cell by cell where its pieces
// meet, each cell reading its own piece: the pixels are those of the picture
// whole. A rotated map would bend the pieces' edges: the pair is then refused
// and nothing is drawn, so that the caller lays the pictures one by one.
TEST_F(RenderEffectDrawTest, ImagePairCutsAPictureInPiecesAlongItsPiecesEdges)
{
    RenderEffect* effect = MakeEffect(kPairPlaces);
    mDevice->mMaxTextureWidth = 16;
    MemoryImage wide;
    FillWithPlaces(wide, 40, 8, 4, 0);
    MemoryImage small;
    FillWithPlaces(small, 4, 4, 32, 0);
    GlivMatrix3 wideTexels(true);
    wideTexels.m[0][2] = -2.0f;
    wideTexels.m[1][2] = -20.0f;
    GlivMatrix3 smallTexels(true);
    smallTexels.m[0][0] = 0.1f;
    smallTexels.m[1][1] = 0.1f;
    smallTexels.m[1][2] = -2.0f;
    GlivMatrix3 turned = wideTexels;
    turned.m[0][1] = 0.01f;

    HRenderContext context = 0;
    ASSERT_EQ(effect->Begin(context, mContext), 1);
    effect->BeginPass(context, 0);
    EXPECT_FALSE(mDevice->DrawImagePair(TRect<float>(2.0f, 4.0f, 40.0f, 8.0f), &wide, turned, &small, smallTexels,
                                        Color::White, 0, 0.0f, 0.0f, false, false));
    EXPECT_TRUE(mDevice->DrawImagePair(TRect<float>(2.0f, 20.0f, 40.0f, 8.0f), &wide, wideTexels, &small,
                                       smallTexels, Color::White, 0, 0.0f, 0.0f, false, false));
    effect->EndPass(context, 0);
    effect->End(context);
    ASSERT_GT(wide.mRenderData->mPieces.size(), 1u);

    for (int x = 0; x < 44; ++x) {
        EXPECT_EQ(0xFF000000u, Pixel(x, 8)) << x;
        for (int y = 20; y < 28; ++y) {
            std::uint32_t expected = 0xFF000000u;
            if (x >= 2 && x < 42) {
                const int lightColumn = std::clamp(static_cast<int>(std::floor((x + 0.5f) * 0.1f)), 0, 3);
                const int lightRow = std::clamp(static_cast<int>(std::floor((y + 0.5f) * 0.1f - 2.0f)), 0, 3);
                expected |= static_cast<std::uint32_t>((x - 2) * 4) << 16 | static_cast<std::uint32_t>((y - 20) * 4) << 8 |
                            static_cast<std::uint32_t>(lightColumn * 32 + lightRow * 32);
            }
            ExpectNear(expected, Pixel(x, y));
        }
    }
    mDevice->RemoveImageRenderData(&wide);
    mDevice->RemoveImageRenderData(&small);
}

} // namespace
} // namespace Gliv
