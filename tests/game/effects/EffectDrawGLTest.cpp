// A few effect types drawn by their type rules through the OpenGL device into
// a render target and read back.

#include "game/app/OrvoApp.h"
#include "game/effects/Effect.h"
#include "game/effects/EffectTypes.h"
#include "game/effects/EffectsManager.h"
#include "graphics/DeviceImage.h"
#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"
#include "support/GLRenderTargetFixture.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace Gliv {
namespace {

constexpr std::uint32_t kGrey = 0xFF646464u;

class EffectDrawGLTest : public Testing::GLRenderTargetFixture {
protected:
    // Art height 1200: design units are pixels.
    EffectDrawGLTest() : GLRenderTargetFixture(4) { mApp.mArtRes = 1200; }

    void SetUp() override {
        GLRenderTargetFixture::SetUp();
        if (!IsSkipped())
            mApp.mGraphicsDriver = &mDriver;
    }
    void TearDown() override {
        mManager.Clear();
        mApp.mGraphicsDriver = nullptr;
        GLRenderTargetFixture::TearDown();
        // The target took the application as its owner: it goes while the
        // application is still there.
        mTarget.reset();
    }

    Image* WhiteSquare(int size) {
        return MakeImage(size, size, [](int, int) { return 0xFFFFFFFFu; });
    }

    Effect* AddSprite(int type, float x, float y) {
        Effect* e = mManager.AllocEffect(type);
        e->mImage = WhiteSquare(8);
        e->mX = x;
        e->mY = y;
        e->mAngle = 0;
        e->mScale = 1;
        mManager.AddEffect(e);
        return e;
    }

    // Images are drawn through the application's recorder.
    OrvoApp mApp;
    EffectsManager mManager;
};

TEST_F(EffectDrawGLTest, SpriteIsAColorizedCelCentredOnItsPlace) {
    Effect* sprite = AddSprite(TYPE_SPRITE, 16, 16);
    sprite->mColor = Color(255, 0, 0);
    RenderWith([&](Graphics* g) { mManager.Draw(g); });
    ExpectNear(0xFFFF0000u, 16, 16, "sprite centre");
    ExpectNear(0xFFFF0000u, 13, 13, "sprite corner");
    ExpectNear(kGrey, 22, 16, "right of the sprite");
}

TEST_F(EffectDrawGLTest, DrawAlphaIsTheEffectsTimesTheManagers) {
    Effect* sprite = AddSprite(TYPE_SPRITE, 16, 16);
    // Above 1 the effect's alpha counts as 1.
    sprite->mAlpha = 1.5f;
    mManager.mAlpha = 0.5f;
    RenderWith([&](Graphics* g) { mManager.Draw(g); });
    const int half = 100 + (255 - 100) * 127 / 255;
    ExpectNear(0xFF000000u | half << 16 | half << 8 | half, 16, 16, "half-faded sprite");
}

TEST_F(EffectDrawGLTest, FlashImageSitsAtItsTopLeftWithItsOwnAlpha) {
    Effect* flash = AddSprite(TYPE_FLASH_IMAGE, 40, 8);
    flash->mAlpha = 0.5f;
    mManager.mAlpha = 0.25f; // not used by this type
    RenderWith([&](Graphics* g) { mManager.Draw(g); });
    const int half = 100 + (255 - 100) * 127 / 255;
    ExpectNear(0xFF000000u | half << 16 | half << 8 | half, 41, 9, "flash");
    ExpectNear(kGrey, 39, 9, "left of the flash");
}

TEST_F(EffectDrawGLTest, OverlayEffectsWaitForTheOverlayPassAndZeroAlphaDrawsNothing) {
    AddSprite(TYPE_SMOKE, 16, 16)->mOverlay = true;
    RenderWith([&](Graphics* g) { mManager.Draw(g); });
    ExpectNear(kGrey, 16, 16, "normal pass");
    RenderWith([&](Graphics* g) { mManager.DrawOverlay(g); });
    EXPECT_NE(Pixel(16, 16), kGrey);
    mManager.mAlpha = 0;
    RenderWith([&](Graphics* g) { mManager.DrawOverlay(g); });
    ExpectNear(kGrey, 16, 16, "manager alpha 0");
}

} // namespace
} // namespace Gliv
