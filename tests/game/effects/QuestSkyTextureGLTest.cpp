// The quest map's sky, the widest picture the game draws (3333 pixels at the
// 768-line art), drawn through an OpenGL device that takes its largest
// texture from the context as the game's does: one texture where the
// context allows it, and the very picture the device draws from the pieces
// a 2048 limit cuts it into, copied one to one as the map draws it and
// stretched, the cut in view.

#include "game/GameGLScene.h"
#include "graphics/opengl/TextureData.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace Gliv {
namespace {

class QuestSkyTextureGLTest : public Testing::GLSceneSuite<1024, 768> {
public:
    static constexpr int kWidth = 1024;
    static constexpr int kHeight = 768;

protected:
    void SetUp() override
    {
        SetUpScene({.width = kWidth, .height = kHeight, .backBufferHeight = kHeight, .artRes = 768,
                    .loadingThread = false});
        if (IsSkipped() || HasFatalFailure())
            return;
        mSky.reset(mApp.GetImage("images/768/backgrounds/quest/flattenedqam", true, false));
        ASSERT_NE(mSky, nullptr);
    }

    void TearDown() override
    {
        if (mSky && mDevice)
            mDevice->RemoveImageRenderData(mSky.get());
        mSky.reset();
        TearDownScene();
    }

    // The sky drawn with its column `column` at the screen's centre, one to
    // one, or stretched to three quarters of its size with smoothing.
    Testing::ScenePicture DrawSky(int column, bool stretched)
    {
        return RenderScene([&](Graphics& g) {
            const int x = kWidth / 2 - (stretched ? column * 3 / 4 : column);
            if (stretched) {
                g.SetFastStretch(false);
                g.DrawImage(mSky.get(), x, 0, mSky->GetWidth() * 3 / 4, mSky->GetHeight() * 3 / 4);
            } else {
                g.DrawImage(mSky.get(), x, 0);
            }
        });
    }

    int PiecesAcross() const { return mSky->mRenderData != nullptr ? mSky->mRenderData->mPiecesAcross : 0; }

    std::unique_ptr<DeviceImage> mSky;
};

TEST_F(QuestSkyTextureGLTest, TheSkyIsOneTextureAndDrawsAsThePiecesOfASmallerLimit)
{
    int largest = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    ASSERT_GT(mSky->GetWidth(), 2048);
    if (largest < mSky->GetWidth())
        GTEST_SKIP() << "this context's largest texture is " << largest;

    constexpr int kCut = 2048;
    // One to one the two pictures are the same; stretched with smoothing,
    // the cut shows no seam: one texture blends across it where each piece
    // repeats its edge, and the pictures differ by a colour step at most.
    for (const bool stretched : {false, true}) {
        SCOPED_TRACE(stretched ? "stretched" : "one to one");
        const Testing::ScenePicture whole = DrawSky(kCut, stretched);
        EXPECT_EQ(PiecesAcross(), 1);
        // The sky covers what it is drawn over, the cut's column too.
        const int top = stretched ? kHeight * 3 / 4 : kHeight;
        EXPECT_NE(whole.At(kWidth / 2, top / 2), 0xFF000000u);
        EXPECT_NE(whole.At(kWidth / 2, top - 1), 0xFF000000u);

        mDevice->RemoveImageRenderData(mSky.get());
        const int own = mDevice->mMaxTextureWidth;
        mDevice->mMaxTextureWidth = kCut;
        const Testing::ScenePicture cut = DrawSky(kCut, stretched);
        EXPECT_EQ(PiecesAcross(), 2);
        mDevice->RemoveImageRenderData(mSky.get());
        mDevice->mMaxTextureWidth = own;

        int differing = 0;
        int largestStep = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const std::uint32_t a = whole.At(x, y);
                const std::uint32_t b = cut.At(x, y);
                if (a == b)
                    continue;
                ++differing;
                for (int shift : {0, 8, 16})
                    largestStep = std::max(largestStep, std::abs(static_cast<int>(a >> shift & 0xFF) -
                                                                 static_cast<int>(b >> shift & 0xFF)));
            }
        // Stretched, the texture coordinates of one texture and of its
        // pieces round apart by a colour step here and there.
        EXPECT_LE(largestStep, stretched ? 1 : 0) << differing << " pixels differ";
    }
}

} // namespace
} // namespace Gliv
