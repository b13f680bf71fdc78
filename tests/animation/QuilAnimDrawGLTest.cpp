// An animation drawn through the OpenGL device under a real (hidden window)
// context at fixed frames, its pixels read back and compared with what the
// placement and blend give; particle effects attached by frame commands are
// drawn with it.

#include "AnimTestSupport.h"

#include "graphics/opengl/MacosxRenderDevice.h"
#include "particles/PIDefinition.h"
#include "particles/PIEffect.h"
#include "support/GLRenderTargetFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>

namespace Gliv {
namespace {

using namespace Testing;

constexpr std::uint32_t kGrey = 0x646464u;

// Supplies the live effect with its particles opaque white.
class VisibleEffectListener : public RecordingListener {
public:
    PIEffect* QuilAnimLoadParticleEffect(const std::string& name) override
    {
        PIEffect* effect = RecordingListener::QuilAnimLoadParticleEffect(name);
        if (effect) {
            PIParticleDef& type = effect->mDef->mEmitters[0]->mParticleDefs[0];
            type.mColorKeys = {{0xFFFFFFFFu, 0.0f}};
            type.mAlphaKeys = {{255u, 0.0f}};
        }
        return effect;
    }
};

class QuilAnimDrawGLTest : public GLRenderTargetFixture {
protected:
    QuilAnimDrawGLTest() : GLRenderTargetFixture(2) { mOtherImages.push_back(&mAnimApp.mImages); }

    TestAnimApp mAnimApp;
};

TEST_F(QuilAnimDrawGLTest, FramesPlaceAndBlendTheImageAsComputed)
{
    mAnimApp.AddImage("images/red.png", 4, 4, 0xFFFF0000u);
    struct Case {
        const char* label;
        bool additive;
        int updates;
        // Where the image's top-left corner lands, and where it no longer is.
        int x;
        int emptyX;
        std::uint32_t inside;
    };
    // Frame 0 shows the image opaque at (10, 4); frame 1 moves it to (30, 4)
    // at alpha 128, over grey 100: normal blending gives 255 / 2 + 100 / 2
    // in red and 50 elsewhere, additive 100 + 255 / 2 in red.
    const Case cases[] = {
        {"frame 0", false, 0, 10, 30, 0xFF0000u},
        {"frame 1", false, 1, 30, 10, 0xB23232u},
        {"additive frame 0", true, 0, 10, 30, 0xFF6464u},
        {"additive frame 1", true, 1, 30, 10, 0xE46464u},
    };
    for (const Case& c : cases) {
        QamFile file;
        file.mBounds = TRect<int>(0, 0, kWidth, kHeight);
        file.mImages = {QamImageEntry()};
        file.mImages[0].mName = "red.png";
        QamSprite main = StillSprite(10.0f, 4.0f);
        main.mFps = 100.0f;
        main.mFrames[0].mAdds[0].mAdditive = c.additive;
        QamFrame second;
        QamMove move;
        move.mX = 30.0f;
        move.mY = 4.0f;
        move.mHasColor = true;
        move.mColor = Color(255, 255, 255, 128);
        second.mMoves = {move};
        second.mStop = true;
        main.mFrames.push_back(second);
        file.mMainSprite = main;
        mAnimApp.AddQam("a.qam", file);

        QuilAnim anim(1, nullptr);
        ASSERT_TRUE(anim.LoadFile("a.qam", false)) << anim.mErrorText;
        ASSERT_TRUE(anim.Play(0, true));
        RunUpdates(anim, c.updates);
        Render(anim);

        for (int y = 4; y < 8; ++y)
            for (int x = c.x; x < c.x + 4; ++x)
                ExpectNear(c.inside, x, y, c.label);
        for (auto [x, y] : {std::pair{c.x - 1, 5}, {c.x + 4, 5}, {c.x + 1, 3}, {c.x + 1, 8}, {c.emptyX + 1, 5}})
            ExpectNear(kGrey, x, y, c.label);
    }
}

TEST_F(QuilAnimDrawGLTest, EffectsAttachedByFrameCommandsAreDrawnAroundTheirPlace)
{
    struct Case {
        const char* command;
        bool drawn;
    };
    const Case cases[] = {{"mine, x=40, y=16", true}, {"mine, x=40, y=16, behind", true}, {nullptr, false}};
    for (const Case& c : cases) {
        const char* label = c.command ? c.command : "none";
        QamFile file;
        file.mBounds = TRect<int>(0, 0, kWidth, kHeight);
        QamFrame frame;
        if (c.command)
            frame.mCommands = {{"addparticleeffect", c.command}};
        frame.mStop = true;
        file.mMainSprite.mName = "main";
        file.mMainSprite.mFrames = {frame};
        mAnimApp.AddQam("fx.qam", file);

        VisibleEffectListener listener;
        listener.mSuppliedEffects = {"mine"};
        QuilAnim anim(1, &listener);
        ASSERT_TRUE(anim.LoadFile("fx.qam", false)) << anim.mErrorText;
        ASSERT_TRUE(anim.Play(0, true));
        RunUpdates(anim, 10);
        Render(anim);
        // The effect's cel images go with the animation; the device lets their textures go first.
        mDevice->Flush(2);
        for (const QAParticleEffect& e : anim.mRootInstance->mEffects)
            for (const auto& texture : e.mEffect->mDef->mTextures)
                for (const SharedImageRef& cel : texture->mCelImages)
                    mDevice->RemoveImageRenderData(cel.GetMemoryImage());

        int lit = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const int red = static_cast<int>(Pixel(x, y) >> 16 & 0xFF);
                if (red <= 0x64 + 2)
                    continue;
                ++lit;
                // Ten updates at 20 pixels a second keep the particles near their emitter.
                EXPECT_LE(std::abs(x - 40), 6) << label << " at " << x << "," << y;
                EXPECT_LE(std::abs(y - 16), 6) << label << " at " << x << "," << y;
            }
        EXPECT_EQ(lit > 0, c.drawn) << label << ": " << lit;
    }
}

} // namespace
} // namespace Gliv
