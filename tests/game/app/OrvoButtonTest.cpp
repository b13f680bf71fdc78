/*
 * Draws a button with one face image onto a recording target at several opacities, then reads the
 * recorded calls to see whether the image was drawn and in what colour.
 */
#include "game/app/OrvoButton.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "support/GraphicsTestDoubles.h"
#include "support/RecordingRenderTarget.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Gliv {
namespace {

TEST(OrvoButton, DrawsItsImagesAtItsOpacity)
{
    Testing::RecordingRenderTarget recording(640, 480);
    Testing::RecordingRenderDevice& device = recording.mDevice;
    Image& target = recording.mTarget;
    Image face;
    face.mWidth = 30;
    face.mHeight = 10;

    OrvoButton button(3, nullptr);
    button.mFaceImage = &face;
    button.Resize(0, 0, 30, 10);
    ModalFlags flags;
    flags.mBelowFlags = kFlagDraw;
    // An opacity that rounds to clear draws nothing at all.
    const std::pair<float, std::string> cases[] = {
        {1.0f, "255,255,255,255"}, {0.5f, "255,255,255,127"}, {0.003f, ""}, {0.0f, ""}};
    // The alpha is cut down to a whole number, not rounded to the nearest: 0.5 * 255 = 127.5 gives
    // 127, and 0.003 * 255 = 0.765 gives 0.
    for (const auto& [alpha, color] : cases) {
        button.mAlpha = alpha;
        Graphics g(&target);
        g.SetColor(Color(1, 2, 3));
        button.DrawAll(&flags, &g);
        std::vector<std::string> blits;
        for (const std::string& call : device.mCalls)
            if (call.rfind("Blt", 0) == 0)
                blits.push_back(call);
        device.mCalls.clear();
        if (color.empty()) {
            EXPECT_TRUE(blits.empty()) << alpha;
            continue;
        }
        ASSERT_EQ(blits.size(), 1u) << alpha;
        // White is expected although the drawing colour was set to 1,2,3, so that colour must not
        // tint the image.
        EXPECT_NE(blits[0].find(" " + color + " mode 0"), std::string::npos) << blits[0];
        // The multiplier is gone again.
        EXPECT_TRUE(g.mColorMultStack.empty());
    }
}

} // namespace
} // namespace Gliv
