// Effects built by the effect compiler drawing through the device under a
// real (hidden window) context, checked by reading the target back.

#include "graphics/DeviceImage.h"
#include "support/RequireGL.h"
#include "graphics/RenderEffectDefinition.h"
#include "graphics/opengl/MacosxRenderDevice.h"
#include "graphics/opengl/MacosxRenderEffect.h"
#include "platform/sdl/Displays.h"
#include "support/HiddenGLContext.h"
#include "tools/effects/EffectCompiler.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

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

} // namespace
} // namespace Gliv
