#pragma once

// A fixture for tests that draw through the OpenGL device into a render
// target under a hidden window's context and read the pixels back. Tests skip
// on a host without a display or OpenGL.

#include "support/GraphicsTestDoubles.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Gliv {
class DeviceImage;
class Graphics;
class MacosxRenderDevice;
class MemoryImage;
} // namespace Gliv

namespace Gliv::Testing {

class HiddenGLContext;

class GLRenderTargetFixture : public testing::Test {
public:
    static constexpr int kWidth = 64;
    static constexpr int kHeight = 32;

protected:
    // A channel of a pixel may stray this far from what the blend gives.
    explicit GLRenderTargetFixture(int channelTolerance);
    ~GLRenderTargetFixture() override;

    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    // Fills the target grey (100, 100, 100), draws, and reads the target back.
    template <typename Drawable>
    void Render(Drawable& drawable)
    {
        RenderWith([&drawable](Graphics* g) { drawable.Draw(g); });
    }
    void RenderWith(const std::function<void(Graphics*)>& draw);
    std::uint32_t Pixel(int x, int y) const;
    // Compares red, green and blue; label leads the message when given.
    void ExpectNear(std::uint32_t expected, int x, int y, const std::string& label = {}) const;

    // An image kept until the device has dropped its texture.
    MemoryImage* MakeImage(int width, int height, const std::function<std::uint32_t(int x, int y)>& pixelAt);

    std::unique_ptr<MacosxRenderDevice> mDevice;
    TestGraphicsDriver mDriver;
    RecordingGraphicsApp mGraphicsApp;
    std::unique_ptr<DeviceImage> mTarget;
    std::vector<std::unique_ptr<MemoryImage>> mImages;
    // Images owned elsewhere that the device may have made textures of; their
    // textures go with the fixture's own before the device does.
    std::vector<const std::vector<std::unique_ptr<MemoryImage>>*> mOtherImages;

private:
    static std::unique_ptr<HiddenGLContext> sGL;
    const int mChannelTolerance;
};

} // namespace Gliv::Testing
