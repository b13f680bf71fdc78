// An effect drawn through the OpenGL device under a real (hidden window)
// context, its pixels read back and compared with what the blend gives.

#include "ParticleTestSupport.h"

#include "foundation/GlivTransform2D.h"
#include "support/GLRenderTargetFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <cstdint>
#include <utility>

namespace Gliv {
namespace {

using namespace Testing;

class PIEffectDrawGLTest : public GLRenderTargetFixture {
protected:
    PIEffectDrawGLTest() : GLRenderTargetFixture(1) {}

    // One particle of a white 4 x 4 cel, centred on (20, 10), in the given
    // colour and alpha.
    void MakeScene(PIEffect& effect, SimpleScene& scene, std::uint32_t rgb, unsigned alpha)
    {
        scene.mType->mValues[ParticleValue_Number] = Keys({{0, 100}, {0.0001f, 100}, {0.2f, 0}});
        scene.mInstanceDef->mValues[EmitterInstanceValue_Number] = Constant(1.0f);
        scene.mType->mColorKeys = {{0xFF000000u | rgb, 0.0f}};
        scene.mType->mAlphaKeys = {{alpha, 0.0f}};
        // The instance's own tint stays out of it.
        scene.mInstanceDef->mValues[EmitterInstanceValue_TintStrength] = Constant(0.0f);
        SharedImageRef cel;
        cel = MakeImage(4, 4, [](int, int) { return 0xFFFFFFFFu; });
        effect.mDef->mTextures[0]->mCelImages.push_back(cel);
        scene.Finish();
        effect.Update();
        PIParticle* p = scene.Instance().mParticles.mHead;
        ASSERT_NE(p, nullptr);
        GlivTransform2D at;
        at.Translate(20.0f, 10.0f);
        p->mTransform = Transform2D(at);
    }
};

TEST_F(PIEffectDrawGLTest, AdditiveParticleAndItsDarkCopyBlendAsComputed)
{
    struct Case {
        bool darkPass;
        std::uint32_t inside;
    };
    // Colour (100, 50, 0) at alpha 128 over grey 100: added it gives
    // 100 + c / 2; the dark copy first halves the grey to 50.
    const Case cases[] = {{false, 0x967D64u}, {true, 0x644B32u}};
    for (const Case& c : cases) {
        PIEffect effect;
        SimpleScene scene(effect);
        scene.mType->mAdditive = true;
        scene.mType->mDarkPass = c.darkPass;
        MakeScene(effect, scene, 0x643200u, 128);
        Render(effect);
        for (int y = 8; y < 12; ++y)
            for (int x = 18; x < 22; ++x)
                ExpectNear(c.inside, x, y);
        for (auto [x, y] : {std::pair{17, 9}, {22, 9}, {19, 7}, {19, 12}, {40, 20}})
            ExpectNear(0x646464u, x, y);
    }
}

TEST_F(PIEffectDrawGLTest, AddedParticlesOfTwoPicturesSumToTheSameLightWhateverTheirOrder)
{
    // Two additive types, each with a white picture of its own, born
    // together each update, so the chain interleaves the two pictures;
    // every particle is moved onto (20, 10). Added light is each particle's
    // colour times its alpha, summed and capped, in whatever order it is laid.
    PIEffect effect;
    SimpleScene scene(effect);
    scene.mType->mValues[ParticleValue_Number] = Constant(30.0f);
    scene.mType->mValues[ParticleValue_Life] = Constant(10.0f);
    scene.mInstanceDef->mValues[EmitterInstanceValue_Number] = Constant(1.0f);
    scene.mInstanceDef->mValues[EmitterInstanceValue_TintStrength] = Constant(0.0f);
    scene.mType->mAdditive = true;
    scene.mType->mColorKeys = {{0xFF201008u, 0.0f}};
    scene.mType->mAlphaKeys = {{128u, 0.0f}};
    const PIParticleDef first = *scene.mType;
    PIParticleDef& second = scene.mBuilder.AddParticleType(*scene.mEmitter);
    second = first;
    second.mColorKeys = {{0xFF002010u, 0.0f}};
    second.mAlphaKeys = {{255u, 0.0f}};
    second.mTextureIndex = 1;
    SharedImageRef white;
    white = MakeImage(4, 4, [](int, int) { return 0xFFFFFFFFu; });
    SharedImageRef otherWhite;
    otherWhite = MakeImage(4, 4, [](int, int) { return 0xFFFFFFFFu; });
    effect.mDef->mTextures[0]->mCelImages.push_back(white);
    auto texture = std::make_unique<PITexture>();
    texture->mCelCount = 1;
    texture->mCelImages.push_back(otherWhite);
    effect.mDef->mTextures.push_back(std::move(texture));
    scene.Finish();
    RunUpdates(effect, 8);

    int ofFirst = 0;
    int ofSecond = 0;
    GlivTransform2D at;
    at.Translate(20.0f, 10.0f);
    for (PIParticle* p = scene.Instance().mParticles.mHead; p != nullptr; p = p->mNext) {
        p->mTransform = Transform2D(at);
        (p->mParticleDef->mTextureIndex == 0 ? ofFirst : ofSecond) += 1;
    }
    ASSERT_GE(ofFirst, 2);
    ASSERT_GE(ofSecond, 2);
    Render(effect);
    // (32, 16, 8) at 128 adds (16, 8, 4); (0, 32, 16) at 255 adds itself.
    const auto channel = [&](int fromFirst, int fromSecond) {
        return static_cast<std::uint32_t>(std::min(255, 100 + ofFirst * fromFirst + ofSecond * fromSecond));
    };
    const std::uint32_t expected = channel(16, 0) << 16 | channel(8, 32) << 8 | channel(4, 16);
    for (int y = 8; y < 12; ++y)
        for (int x = 18; x < 22; ++x)
            ExpectNear(expected, x, y);
}

TEST_F(PIEffectDrawGLTest, BlockerCoversTheParticleWithTheBackground)
{
    // The background image: red on its left half, green on its right.
    MemoryImage* background = MakeImage(40, 10, [](int x, int) { return x < 20 ? 0xFFFF0000u : 0xFF00FF00u; });

    struct Case {
        bool withImage;
        int offsetX;
        std::uint32_t covered;
    };
    // Blocker pixels at x 20..29 sample the image at x + offset.
    const Case cases[] = {{false, 0, 0x0000FFu}, {true, -18, 0xFF0000u}, {true, 2, 0x00FF00u}};
    for (const Case& c : cases) {
        PIEffect effect;
        SimpleScene scene(effect);
        PIBlocker blocker;
        blocker.mActive = Constant(1.0f);
        blocker.mPosition = Point(0.0, 0.0);
        blocker.mPoints = {Point(20, 0), Point(30, 0), Point(30, 10), Point(20, 10)};
        scene.mLayerDef->mBlockers.push_back(blocker);
        effect.mBackgroundColor = Color(0, 0, 255, 255);
        MakeScene(effect, scene, 0xFFFF00u, 255);
        if (c.withImage) {
            effect.mLayers[0].mSampleImage = background;
            effect.mLayers[0].mSampleOffsetX = c.offsetX;
        }
        Render(effect);
        // The particle spans x 18..21: its left half stays, its right half is covered.
        ExpectNear(0xFFFF00u, 19, 9);
        ExpectNear(c.covered, 20, 9);
        ExpectNear(c.covered, 25, 5);
        ExpectNear(0x646464u, 31, 5);
        ExpectNear(0x646464u, 25, 11);
    }
}

} // namespace
} // namespace Gliv
