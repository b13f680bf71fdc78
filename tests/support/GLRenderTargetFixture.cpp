/*
 * Draws into an off-screen target 64 pixels wide and 32 high and checks the result on the CPU. One
 * context serves the whole suite, while each test gets its own device and target. RenderWith
 * brings the drawn pixels back into the target's bits, which Pixel and ExpectNear read, so a
 * render must come first.
 */
#include "support/GLRenderTargetFixture.h"
#include "support/RequireGL.h"

#include "graphics/DeviceImage.h"
#include "graphics/Graphics.h"
#include "graphics/opengl/MacosxRenderDevice.h"
#include "platform/sdl/Displays.h"
#include "support/HiddenGLContext.h"

#include <cstdlib>

namespace Gliv::Testing {

std::unique_ptr<HiddenGLContext> GLRenderTargetFixture::sGL;

GLRenderTargetFixture::GLRenderTargetFixture(int channelTolerance) : mChannelTolerance(channelTolerance) {}

// Defined here because the header only forward-declares types that its unique_ptr members delete.
GLRenderTargetFixture::~GLRenderTargetFixture() = default;

void GLRenderTargetFixture::SetUpTestSuite()
{
    // The window is square so the back buffer covers the target.
    sGL = std::make_unique<HiddenGLContext>("drawing test", kWidth, kWidth);
}

void GLRenderTargetFixture::TearDownTestSuite()
{
    sGL.reset();
}

void GLRenderTargetFixture::SetUp()
{
    if (!sGL->MakeCurrent()) {
        GLIV_SKIP_WITHOUT_GL("no OpenGL context on this host");
    }
    mDevice = std::make_unique<MacosxRenderDevice>(nullptr);
    mDevice->mBackBufferWidth = kWidth;
    mDevice->mBackBufferHeight = kWidth;
    mDriver.mDevice3D = mDevice.get();
    mGraphicsApp.mDriver = &mDriver;
    mTarget = std::make_unique<DeviceImage>(static_cast<IGraphicsDriver*>(nullptr));
    mTarget->mFlags |= ImageFlag_RenderTarget | ImageFlag_NoTriRep;
    mTarget->Create(kWidth, kHeight);
    mTarget->SetImageMode(true, true);
}

void GLRenderTargetFixture::TearDown()
{
    // TearDown runs even when SetUp stopped early for want of a context, which leaves no device.
    if (!mDevice)
        return;
    mDevice->Flush(2);
    mDevice->SetCurrentContext(0);
    for (const auto& image : mImages)
        mDevice->RemoveImageRenderData(image.get());
    // These vectors are read here, so they must outlive the test body: members of a derived
    // fixture do, locals of a test don't.
    for (const auto* images : mOtherImages)
        for (const auto& image : *images)
            mDevice->RemoveImageRenderData(image.get());
    mDevice->RemoveImageRenderData(mTarget.get());
    mGraphicsApp.mDriver = nullptr;
    mDevice.reset();
}

void GLRenderTargetFixture::RenderWith(const std::function<void(Graphics*)>& draw)
{
    Graphics g(mTarget.get());
    g.SetColor(Color(100, 100, 100, 255));
    g.FillRect(0, 0, kWidth, kHeight);
    draw(&g);
    mDevice->Flush(2);
    // A failure here returns from this function only; the calling test carries on.
    ASSERT_TRUE(mDevice->RecoverImageBitsFromRenderData(mTarget.get()));
}

std::uint32_t GLRenderTargetFixture::Pixel(int x, int y) const
{
    // Rows are kWidth words apart, so (3, 2) is word 2 * 64 + 3 = 131.
    return mTarget->mBits[static_cast<size_t>(y * kWidth + x)];
}

void GLRenderTargetFixture::ExpectNear(std::uint32_t expected, int x, int y, const std::string& label) const
{
    const std::uint32_t actual = Pixel(x, y);
    // Shifts 0, 8 and 16 take blue, green and red; alpha is not compared. With a tolerance of 2,
    // 0x64 against 0x66 passes and against 0x67 fails.
    for (int shift = 0; shift < 24; shift += 8) {
        const int e = static_cast<int>(expected >> shift & 0xFF);
        const int a = static_cast<int>(actual >> shift & 0xFF);
        EXPECT_LE(std::abs(e - a), mChannelTolerance)
            << label << (label.empty() ? "" : ": ") << std::hex << expected << " vs " << actual << std::dec << " at "
            << x << "," << y;
    }
}

MemoryImage* GLRenderTargetFixture::MakeImage(int width, int height,
                                              const std::function<std::uint32_t(int x, int y)>& pixelAt)
{
    // Each image has its own allocation, so pointers returned earlier stay good when the vector
    // grows.
    mImages.push_back(std::make_unique<MemoryImage>(nullptr));
    MemoryImage* image = mImages.back().get();
    image->Create(width, height);
    std::uint32_t* bits = image->GetBits();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bits[y * width + x] = pixelAt(x, y);
    image->BitsChanged();
    return image;
}

} // namespace Gliv::Testing
