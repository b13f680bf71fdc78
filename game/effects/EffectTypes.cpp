/*
 * Defines how the effect types behave, through three switches on mType: one sets starting values
 * when an effect is constructed, one applies the type's rule per tick, and one draws. They talk
 * through the effect's own fields, so the meaning of mAlpha, mScale or mValue depends on the type,
 * and a change in one switch usually needs a matching look at the other two. Two rules also spawn
 * further effects through the manager. Positions stay in units of a 1200-high layout and are
 * scaled to the art when drawn. A type without a case keeps the defaults or is skipped.
 */
#include "game/effects/EffectTypes.h"

#include "foundation/MathConstants.h"
#include "foundation/StringUtils.h"
#include "foundation/Transform2D.h"
#include "framework/GlivAppBase.h"
#include "game/app/GraphicsRecorder.h"
#include "game/app/OrvoApp.h"
#include "game/app/Utils.h"
#include "game/effects/Effect.h"
#include "game/effects/EffectsManager.h"
#include "game/resources/ResourceTable.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Gliv {

namespace {

float R() { return Utils::RandFloatSigned(); }

// Ids in the order of EffectImage.
const int kImageIds[EFFECT_IMAGE_COUNT] = {
    IMAGE_FIREPARTICLE,    IMAGE_SMOKE,           IMAGE_DRIP,          IMAGE_FX_STEAM,
    IMAGE_GEM_FRUIT_SPARK, IMAGE_SM_SHARDS,       IMAGE_SM_SHARDS_OUTLINE, IMAGE_GEMSHARD,
    IMAGE_COUNTDOWNSHARDS, IMAGE_SPARKLE,         IMAGE_HYPERFLARELINE, IMAGE_HYPERFLARERING,
    IMAGE_HEATWAVE,
};

// A null image counts as one cel, so the result can serve as a divisor without a check.
int CelCount(Image* image) { return image != nullptr ? std::max(1, image->GetCelCount()) : 1; }

// Clamps the index to the sheet: cel 20 of a 12-cel image gives cel 11, and a negative one gives
// cel 0. The image itself must not be null.
TRect<int> CelRect(Image* image, int cel) {
    const int count = CelCount(image);
    return image->GetCelRect(std::clamp(cel, 0, count - 1));
}

int Channel(float value) { return std::clamp(static_cast<int>(value), 0, 255); }

// Through the application's recorder when there is one, so replays keep it.
void DrawTransformed(Graphics* g, Image* image, const Transform2D& transform, const TRect<int>& src, float x, float y,
                     bool subPixel) {
    if (gGraphicsRecorder != nullptr) {
        if (subPixel)
            gGraphicsRecorder->DrawImageTransformF(g, image, transform, src, x, y);
        else
            gGraphicsRecorder->DrawImageTransform(g, image, transform, src, x, y);
        return;
    }
    // A local recorder offers the same two transform calls, so drawing works without the
    // application's one.
    GraphicsRecorder direct;
    if (subPixel)
        direct.DrawImageTransformF(g, image, transform, src, x, y);
    else
        direct.DrawImageTransform(g, image, transform, src, x, y);
}

// Utils draws rotated images through the application's recorder; without an
// application there is nothing to draw them with.
void DrawRotated(Graphics* g, Image* image, const TRect<int>& src, float x, float y, double angle, float sx, float sy) {
    if (gGraphicsRecorder != nullptr)
        Utils::DrawImageRotated(g, image, src, x, y, angle, sx, sy);
}

void DrawStretched(Graphics* g, Image* image, const TRect<int>& dest, const TRect<int>& src) {
    if (gGraphicsRecorder != nullptr)
        gGraphicsRecorder->DrawImage(g, image, dest, src);
    else
        g->DrawImage(image, dest, src);
}

// The caller chooses the draw mode beforehand. Opacity comes from drawAlpha alone; the alpha
// stored in mColor is not used.
void DrawColorizedRotated(Graphics* g, const Effect& e, Image* image, int cel, float drawAlpha, float scaleX,
                          float scaleY) {
    if (image == nullptr)
        return;
    const float s = GetEffectArtScale();
    g->SetColorizeImages(true);
    g->SetColor(Color(e.mColor.mRed, e.mColor.mGreen, e.mColor.mBlue, Channel(drawAlpha * 255)));
    DrawRotated(g, image, CelRect(image, cel), e.mX * s, e.mY * s, e.mAngle, scaleX, scaleY);
    g->SetColorizeImages(false);
}

// Draws a tumbling shard in up to three layers: the tinted body, a white outline and a sparkle.
// mValue[0] and mValue[1] are tumble angles whose sines squash the shard along its two axes, and
// the same sines decide how strongly the two upper layers flash.
void DrawGemShard(Effect& e, Graphics* g, float managerAlpha, int count) {
    Image* shards = GetEffectImage(EFFECT_IMAGE_SM_SHARDS);
    Image* outline = GetEffectImage(EFFECT_IMAGE_SM_SHARDS_OUTLINE);
    Image* sparkle = GetEffectImage(EFFECT_IMAGE_SPARKLE);
    const float s = GetEffectArtScale();
    const float qx = static_cast<float>(static_cast<int>(e.mX * s));
    const float qy = static_cast<float>(static_cast<int>(e.mY * s));
    float a = managerAlpha * e.mAlpha;
    // The root holds the shard visible for longer while it fades: 0.25 becomes 0.5. The test keeps
    // a negative product out of sqrt.
    if (a > 0)
        a = std::sqrt(a);
    // Edge-on shards keep a sliver of width instead of vanishing.
    auto facing = [](float angle) {
        const float sa = std::sin(angle);
        if (sa > 0 && sa < 0.25f)
            return 0.35f;
        if (sa > -0.25f && sa < 0)
            return -0.35f;
        return 1.4f * sa;
    };
    const float fx = facing(e.mValue[0]);
    const float fy = facing(e.mValue[1]);
    Transform2D transform;
    transform.RotateRad(e.mAngle);
    transform.Scale(fx * e.mScale, fy * e.mScale);
    // mScale enters a second time here, so the drawn size goes with its square: at mScale 0.5 the
    // factor is 1.15 x 0.25, about 0.29, before the facing.
    transform.Scale(1.15f * e.mScale, 1.15f * e.mScale);
    // The column moves on by the seed modulo 8 per update: seed 3 gives 3, 6, 1 for counts 1, 2,
    // 3. The product is taken in 64 bits so that a large seed can't overflow it.
    const int column = static_cast<int>((static_cast<std::uint64_t>(e.mShardSeed) * static_cast<std::uint64_t>(count)) % 8);
    if (shards != nullptr) {
        const int celW = shards->GetCelWidth();
        const int celH = shards->GetCelHeight();
        const TRect<int> src(column * celW, 0, celW, celH);
        g->SetDrawMode(0);
        g->SetColorizeImages(true);
        g->SetColor(Color(e.mColor.mRed, e.mColor.mGreen, e.mColor.mBlue, Channel(255 * a)));
        DrawTransformed(g, shards, transform, src, qx, qy, false);
        // 1 when both sines are at full size. The high powers below make the flash brief: a glint
        // of 0.5 leaves about 0.03 for the outline and under 0.01 for the sparkle.
        const float glint = std::abs(std::sin(e.mValue[1]) * std::sin(e.mValue[0]));
        // Large shards get a dimmer outline: full brightness up to mScale 1, half at 1.5, and a
        // floor of a fifth from 1.8 on.
        const float bright = 255 * std::min(1.0f, std::max(0.2f, 2 - e.mScale));
        if (outline != nullptr) {
            g->SetDrawMode(1);
            g->SetColor(Color(255, 255, 255, Channel(std::pow(glint, 5.0f) * bright * a)));
            DrawTransformed(g, outline, transform, src, qx, qy, false);
        }
        if (sparkle != nullptr) {
            g->SetColor(Color(255, 255, 255, Channel(a * std::pow(glint, 7.5f) * 255)));
            const int sw = sparkle->GetCelWidth();
            const int sh = sparkle->GetCelHeight();
            const TRect<int> dest(static_cast<int>(qx - (sw / 2) * e.mScale), static_cast<int>(qy - (sh / 2) * e.mScale),
                                  static_cast<int>(sw * e.mScale), static_cast<int>(sh * e.mScale));
            DrawStretched(g, sparkle, dest, CelRect(sparkle, column));
        }
    }
    g->SetDrawMode(0);
    g->SetColorizeImages(false);
}

// Draws three crossed bars and a ring, added to the picture. The first curve sets both the
// brightness and the length of the bars, so its values are on a scale of 0 to 255; the second
// sizes the ring and drives the twist of the bars.
void DrawFlare(Effect& e, Graphics* g, float managerAlpha) {
    const float s = GetEffectArtScale();
    const float px = e.mX * s;
    const float py = e.mY * s;
    const float c = static_cast<float>(e.mCurve1.GetOutValue());
    const float ring = static_cast<float>(e.mCurve2.GetOutValue());
    const float p = std::pow(ring, 2.5f);
    // The fade goes into a grey colour instead of the alpha: with additive drawing a darker grey
    // adds less light.
    const int v = Channel(managerAlpha * c);
    g->SetDrawMode(1);
    g->SetColorizeImages(true);
    g->SetColor(Color(v, v, v));
    if (Image* line = GetEffectImage(EFFECT_IMAGE_HYPERFLARELINE)) {
        const TRect<int> whole(0, 0, line->GetWidth(), line->GetHeight());
        const struct {
            float sx, sy, turn, degrees;
        } bars[3] = {{160, 320, 0.1f, 15}, {250, 500, -0.2f, -45}, {300, 600, 0.05f, 60}};
        // With the curve at 160 the first bar is drawn at 1 by 0.5 of its image. At ring 0 the
        // twist vanishes and the bars rest at 15, -45 and 60 degrees; mAngle counts in degrees
        // here.
        for (const auto& bar : bars) {
            Transform2D transform;
            transform.Scale(c / bar.sx, c / bar.sy);
            transform.RotateDeg(bar.turn * e.mAngle * p + bar.degrees);
            DrawTransformed(g, line, transform, whole, px, py, true);
        }
    }
    if (Image* ringImage = GetEffectImage(EFFECT_IMAGE_HYPERFLARERING)) {
        Transform2D transform;
        transform.Scale(0.6f * ring, 0.6f * ring);
        DrawTransformed(g, ringImage, transform, TRect<int>(0, 0, ringImage->GetWidth(), ringImage->GetHeight()), px, py,
                        true);
    }
    g->SetColorizeImages(false);
    g->SetDrawMode(0);
}

} // namespace

Image* GetEffectImage(EffectImage which) { return GetImageById(kImageIds[which]); }

int GetEffectArtHeight() { return gOrvoApp != nullptr ? gOrvoApp->mArtRes : 1200; }

// 1 at an art height of 1200 and 0.5 at 600. Without an application the height is taken as 1200.
float GetEffectArtScale() { return GetEffectArtHeight() / 1200.0f; }

bool IsEffect3D() { return gAppBase != nullptr && gAppBase->Is3DAccelerated(); }

// Runs inside the Effect constructor, when mFXManager is still null, which is why 3D is asked of
// the application and not of the manager. Creators can overwrite these values afterwards.
void SetupEffectType(Effect& e) {
    const float s = GetEffectArtScale();
    switch (e.mType) {
    case TYPE_FIRE_SPARK_SOLID:
    case TYPE_FIRE_PUFF_SOLID:
    case TYPE_FIRE_SPARK:
    case TYPE_FIRE_PUFF: {
        e.mImage = GetEffectImage(EFFECT_IMAGE_FIREPARTICLE);
        const int blue = 30 + Rand() % 32;
        const int green = 64 + Rand() % 64;
        e.mColor = Color(255, green, blue);
        e.mGravity = 0;
        e.mScale = 0.75f;
        e.mDScale = 0.005f;
        e.mAngle = R() * kPiF;
        e.mDAngle = 0.01f;
        // For puffs alpha is a clock rather than an opacity: it climbs from near 0, picks the cel
        // when drawn, and ends the puff on reaching 1.
        if (e.mType == TYPE_FIRE_PUFF_SOLID || e.mType == TYPE_FIRE_PUFF) {
            e.mAlpha = 0.01f;
            e.mDAlpha = 0.02f;
        }
        break;
    }
    case TYPE_SMOKE:
        e.mImage = GetEffectImage(EFFECT_IMAGE_SMOKE);
        // y grows downward, so a negative gravity makes the smoke rise.
        e.mGravity = -0.005f * s;
        e.mAlpha = 0.5f;
        e.mDAlpha = -0.005f;
        break;
    case TYPE_DRIP:
        e.mImage = GetEffectImage(EFFECT_IMAGE_DRIP);
        e.mDAlpha = 0;
        e.mGravity = 0.05f * s;
        break;
    case TYPE_STEAM_SOURCE:
    case TYPE_STEAM:
        e.mImage = GetEffectImage(EFFECT_IMAGE_FX_STEAM);
        e.mGravity = -0.005f * s;
        e.mAngle = R() * kPiF;
        e.mDAngle = R() * 0.04f;
        e.mAlpha = 0.85f;
        e.mDAlpha = 0;
        // Read by the steam rule: the speed below which fading starts, the alpha step of that
        // fade, and the drag factor.
        if (e.mType == TYPE_STEAM) {
            e.mValue[0] = 0.5f;
            e.mValue[1] = -0.02f;
            e.mValue[2] = 0.95f;
        }
        break;
    case TYPE_FRUIT_SPARK:
        e.mGravity = 0.005f * s;
        e.mDX = s * R();
        e.mDY = s * R();
        e.mScale = 0.2f;
        e.mAlpha = 1;
        e.mDAlpha = -0.005f;
        e.mAngle = IsEffect3D() ? R() * kPiF : 0;
        break;
    case TYPE_GEM_SHARD:
        e.mFrame = Rand() % 40;
        e.mStepInterval = 0;
        e.mAlpha = 1;
        e.mDAlpha = -0.01f * std::abs(R()) - 0.005f;
        // The rule multiplies the speed by mFriction, and the default of 0 would stop the shard on
        // its first tick.
        e.mFriction = 1;
        e.mShardSeed = static_cast<unsigned>(Rand());
        break;
    case TYPE_FLYING_SHARD: {
        const int a = Rand();
        const int b = Rand();
        // b picks the right (0) or left (pi) side and the random part tilts the direction. With
        // R() at 0.5 for the speed, that is (0.025 + 0.02) x 128 = 5.76; thrown straight left, mDX
        // is -7.2. The negated absolute value in mDY makes shards start upward or level.
        const float theta = (b % 2) * kPiF + R() * kPiF * 0.3f;
        const float speed = (std::abs(R()) * 0.05f + 0.02f) * 128;
        if (a % 2 == 0) {
            e.mImage = GetEffectImage(EFFECT_IMAGE_GEMSHARD);
            e.mAngle = 0;
        } else {
            e.mImage = GetEffectImage(EFFECT_IMAGE_COUNTDOWNSHARDS);
            e.mAngle = theta;
            e.mDAngle = R() * kPiF * 0.01f;
        }
        // In 3D a random angle and spin replace those chosen for either sheet above.
        if (IsEffect3D()) {
            e.mAngle = R() * kPiF;
            e.mDAngle = R() * 0.2f;
        }
        e.mFrame = Rand() % CelCount(e.mImage);
        e.mColor = Color(255, 255, 255);
        e.mDX = std::cos(theta) * speed * 1.25f;
        e.mDY = -std::abs(speed * std::sin(theta)) * 1.5f;
        e.mGravity = 0.15f * s;
        e.mDAlpha = 0;
        e.mAlpha = 1;
        e.mScale = std::abs(R()) * 0.2f + 0.5f;
        e.mDScale = -0.01f * std::abs(R());
        break;
    }
    case TYPE_SPARKLE:
        // Ticks per animation frame. The rule removes the sparkle at frame 14, so an interval of 4
        // lets it run for about 56 ticks.
        e.mStepInterval = Rand() % 4 + 3;
        e.mDX = ((Rand() % 20) * 0.1f - 1) * s;
        e.mDY = (Rand() % 50) * 0.1f * s;
        e.mColor = Color(255, 255, 255);
        break;
    case TYPE_TWINKLE:
        e.mImage = GetEffectImage(EFFECT_IMAGE_GEM_FRUIT_SPARK);
        e.mAdditive = true;
        e.mGravity = 0.01f * s;
        e.mAlpha = 1;
        e.mDAlpha = 0;
        e.mScale = 0.5f;
        e.mDScale = -0.005f;
        break;
    default:
        break;
    }
}

void ApplyEffectTypeRule(EffectsManager& manager, Effect& e) {
    const int count = manager.mUpdateCnt;
    // Zero is a legal interval, meaning each tick, and must not reach the modulo.
    const int interval = e.mStepInterval == 0 ? 1 : e.mStepInterval;
    switch (e.mType) {
    case TYPE_SPRITE:
        if (e.mStepInterval != 0 && count % e.mStepInterval != 0)
            break;
        if (e.mCycleHue) {
            // The hue runs round a wheel of 256 in steps of 8, so a full round takes 32 steps; 250
            // goes on to 2.
            e.mHue = (e.mHue + 8) % 256;
            Color rgb = Color::FromARGB(GlivAppBase::HSLToRGB(e.mHue, 255, 128));
            rgb.mAlpha = 255;
            e.mColor = rgb;
        }
        e.mAngle += e.mDAngle;
        break;
    case TYPE_POP:
        e.mScale += 0.8f;
        e.mAlpha -= 0.02f;
        break;
    case TYPE_FIRE_SPARK_SOLID:
    case TYPE_FIRE_SPARK:
        e.mScale += e.mDScale;
        e.mAngle += e.mDAngle;
        // Blue isn't tested: a spark without red and green counts as burnt out, then swells faster
        // and fades until it is deleted.
        if (e.mColor.mRed + e.mColor.mGreen == 0) {
            e.mScale += 0.02f;
            e.mAlpha -= 0.01f;
            if (e.mAlpha <= 0)
                e.mDeleteMe = true;
        }
        break;
    case TYPE_FIRE_PUFF_SOLID:
    case TYPE_FIRE_PUFF:
        e.mScale += e.mDScale;
        e.mAngle += e.mDAngle;
        e.mAlpha += e.mDAlpha;
        if (e.mAlpha >= 1)
            e.mDeleteMe = true;
        e.mFrame = static_cast<int>(e.mAlpha * 12);
        break;
    case TYPE_SMOKE:
        e.mDX *= 0.95f;
        break;
    case TYPE_DRIP:
        if (e.mScale < 0)
            e.mAlpha = 0;
        // The arguments are x before y, so an angle of 0 means straight down and a drip with equal
        // mDX and mDY leans by an eighth of a turn.
        e.mAngle = std::atan2(e.mDX, e.mDY);
        break;
    // While it is at least 0.1 in scale, the source changes its velocity at random every tenth
    // count and leaves a motionless puff of its own size on odd counts, so the puffs mark its
    // path. Below that its alpha drops to 0 and it emits nothing more.
    case TYPE_STEAM_SOURCE:
        if (e.mScale >= 0.1f) {
            if (count % 10 == 9) {
                e.mDX += R() * 1.3f;
                e.mDY += R() * 1.3f;
            }
            if (count % 2 != 0) {
                Effect* puff = manager.AllocEffect(TYPE_STEAM);
                puff->mX = e.mX;
                puff->mY = e.mY;
                puff->mDX = 0;
                puff->mDY = 0;
                puff->mDZ = 0;
                puff->mAdditive = false;
                puff->mScale = e.mScale;
                puff->mDScale = 0;
                manager.AddEffect(puff);
            }
        } else {
            e.mAlpha = 0;
        }
        break;
    case TYPE_FRUIT_SPARK:
        e.mDY += e.mGravity;
        // The spin follows the vertical speed, so a spark turns one way while rising and the other
        // way while falling.
        if (manager.mIs3D)
            e.mAngle += 0.02f * e.mDY;
        e.mScale = std::min(0.5f, e.mScale + 0.05f);
        break;
    case TYPE_GEM_SHARD:
        e.mDX *= e.mFriction;
        e.mDY *= e.mFriction;
        e.mAngle += e.mDAngle;
        // The last two values are the tumble speeds of the first two, which DrawGemShard reads as
        // angles.
        e.mValue[0] += e.mValue[2];
        e.mValue[1] += e.mValue[3];
        break;
    case TYPE_FLYING_SHARD: {
        e.mAngle += e.mDAngle;
        // A shard leaves one puff per tick, sized and faded with the shard so the trail thins as
        // it shrinks. At mScale 0.5 and R() of 0.5 the puff has scale 0.1125. Gravity is cleared
        // since the puff gets a fixed upward speed instead.
        Effect* smoke = manager.AllocEffect(TYPE_SMOKE);
        smoke->mX = e.mX;
        smoke->mY = e.mY;
        smoke->mScale = 1 * (std::abs(R()) * 0.45f) * e.mScale;
        smoke->mAlpha = 0.5f * (std::abs(R()) * 0.05f + 0.3f) * e.mAlpha;
        smoke->mAngle = R() * kPiF;
        smoke->mDAngle = R() * kPiF * 0.1f;
        smoke->mAdditive = false;
        smoke->mGravity = 0;
        smoke->mDY = -GetEffectArtScale();
        manager.AddEffect(smoke);
        if (e.mScale < 0.02f)
            e.mDeleteMe = true;
        break;
    }
    case TYPE_SPARKLE:
        e.mDX *= 0.98f;
        e.mDY *= 0.98f;
        if (count % interval == 0)
            e.mFrame = (e.mFrame + 1) % 40;
        if (e.mFrame == 14)
            e.mDeleteMe = true;
        break;
    case TYPE_STEAM: {
        // Measured before the drag. Above the threshold both axes slow down; at or below it the
        // vertical speed is left alone and the fade begins. With mDX and mDY both 0.3 the speed is
        // about 0.42, under 0.5, so it fades. Puffs from a steam source start motionless and fade
        // from the outset.
        const float speed = std::sqrt(e.mDX * e.mDX + e.mDY * e.mDY);
        e.mDX *= e.mValue[2];
        if (speed > e.mValue[0])
            e.mDY *= e.mValue[2];
        else
            e.mDAlpha = e.mValue[1];
        e.mAngle += e.mDAngle;
        e.mScale += e.mDScale;
        break;
    }
    case TYPE_TWINKLE:
        // Overwrites alpha on each tick, so a twinkle flickers rather than fades. The drawing also
        // multiplies its size by alpha, so the dim state is a quarter as large.
        e.mAlpha = Rand() % 5 == 0 ? 1.0f : 0.25f;
        break;
    case TYPE_LIGHT:
        // A light has no drawing here; its scale and alpha are handed on as radius and intensity,
        // so whatever animates those two animates the light.
        e.mLightRadius = e.mScale;
        e.mLightIntensity = e.mAlpha;
        break;
    case TYPE_FALLING_CEL:
        // No setup case exists for this type, so a creator must set mFriction to keep sideways
        // motion: the default 0 ends it at once.
        e.mDX *= e.mFriction;
        // 100 units past the bottom of the 1200-high layout.
        if (e.mY > 1300)
            e.mDeleteMe = true;
        break;
    case TYPE_FLASH_IMAGE:
        // The turning point: a flash that brightens to 1 is sent back down. One left at the
        // default alpha of 1 starts fading at once.
        if (e.mAlpha >= 1) {
            e.mAlpha = 1;
            e.mDAlpha = -0.01f;
        }
        break;
    case TYPE_HYPERCUBE_FLARE:
        e.mAngle += e.mDAngle;
        break;
    default:
        break;
    }
}

void DrawEffectByType(Effect& e, Graphics* g, float managerAlpha, int updateCount) {
    const float s = GetEffectArtScale();
    // Capping before the multiplication lets an alpha above 1 delay a fade without outshining the
    // manager: 1.5 under a manager alpha of 0.5 gives 0.5.
    const float drawAlpha = std::min(1.0f, e.mAlpha) * managerAlpha;
    switch (e.mType) {
    case TYPE_SPRITE:
    case TYPE_FLYING_SHARD:
        g->SetDrawMode(e.mAdditive ? 1 : 0);
        DrawColorizedRotated(g, e, e.mImage, e.mFrame, drawAlpha, e.mScale, e.mScale);
        break;
    case TYPE_FIRE_SPARK_SOLID:
    case TYPE_FIRE_SPARK:
        if (e.mImage == nullptr)
            break;
        g->SetDrawMode(e.mType == TYPE_FIRE_SPARK ? 1 : 0);
        g->SetColorizeImages(true);
        g->SetColor(Color(e.mColor.mRed, e.mColor.mGreen, e.mColor.mBlue, Channel(drawAlpha * 200)));
        DrawRotated(g, e.mImage, TRect<int>(0, 0, e.mImage->GetWidth(), e.mImage->GetHeight()), e.mX * s, e.mY * s,
                    e.mAngle, e.mScale, e.mScale);
        g->SetColorizeImages(false);
        break;
    case TYPE_FIRE_PUFF_SOLID:
    case TYPE_FIRE_PUFF: {
        if (e.mImage == nullptr)
            break;
        g->SetDrawMode(e.mType == TYPE_FIRE_PUFF ? 1 : 0);
        // Our puff art may have fewer than 64 cels; CelRect keeps the index on the sheet.
        const TRect<int> src = CelRect(e.mImage, std::min(static_cast<int>(64 * e.mAlpha), 63));
        g->SetColorizeImages(true);
        // Opacity comes from mColor here because mAlpha is the puff's clock and has already chosen
        // the cel.
        g->SetColor(Color(e.mColor.mRed, e.mColor.mGreen, e.mColor.mBlue, Channel(e.mColor.mAlpha * managerAlpha)));
        Transform2D transform;
        // Scale and rotation are applied just with a 3D device; otherwise the cel is drawn
        // untransformed through the whole-pixel call.
        if (g->Get3D() != nullptr) {
            transform.Scale(e.mScale, e.mScale);
            if (e.mAngle != 0)
                transform.RotateRad(e.mAngle);
            DrawTransformed(g, e.mImage, transform, src, e.mX * s, e.mY * s, true);
        } else {
            DrawTransformed(g, e.mImage, transform, src, e.mX * s, e.mY * s, false);
        }
        g->SetColorizeImages(false);
        break;
    }
    case TYPE_SMOKE:
    case TYPE_STEAM_SOURCE:
    case TYPE_STEAM:
        g->SetDrawMode(e.mAdditive ? 1 : 0);
        DrawColorizedRotated(g, e, e.mImage, e.mFrame, drawAlpha, e.mScale, e.mScale);
        break;
    case TYPE_DRIP: {
        g->SetDrawMode(e.mAdditive ? 1 : 0);
        // The root makes the area, not the side, follow mScale: 0.25 gives half the width and
        // height. A negative scale is held at 0 before the root.
        const float root = std::sqrt(std::max(0.0f, e.mScale));
        DrawColorizedRotated(g, e, e.mImage, 0, drawAlpha, root, root);
        break;
    }
    case TYPE_FRUIT_SPARK:
    case TYPE_TWINKLE:
        if (Image* spark = GetEffectImage(EFFECT_IMAGE_GEM_FRUIT_SPARK)) {
            g->SetDrawMode(1);
            g->SetColorizeImages(true);
            const int blue = e.mType == TYPE_TWINKLE ? 128 : 255;
            g->SetColor(Color(255, 255, blue, Channel(drawAlpha * 255)));
            // Alpha also multiplies the size, so these sparks shrink as they dim.
            DrawRotated(g, spark, TRect<int>(0, 0, spark->GetWidth(), spark->GetHeight()), e.mX * s, e.mY * s,
                        e.mAngle, drawAlpha * e.mScale, drawAlpha * e.mScale);
            g->SetColorizeImages(false);
        }
        break;
    case TYPE_GEM_SHARD:
        // Gets the manager's alpha alone, since DrawGemShard multiplies in mAlpha itself.
        DrawGemShard(e, g, managerAlpha, updateCount);
        break;
    case TYPE_SPARKLE:
        if (Image* sparkle = GetEffectImage(EFFECT_IMAGE_SPARKLE)) {
            g->SetDrawMode(1);
            g->SetColorizeImages(true);
            // Writes into the effect, but the value is computed afresh on each draw, so nothing
            // builds up.
            e.mColor.mAlpha = Channel(drawAlpha * 255);
            g->SetColor(e.mColor);
            const int w = static_cast<int>(sparkle->GetCelWidth() * e.mScale);
            const int h = static_cast<int>(sparkle->GetCelHeight() * e.mScale);
            const TRect<int> dest(static_cast<int>(e.mX * s) - w / 2, static_cast<int>(e.mY * s) - h / 2, w, h);
            DrawStretched(g, sparkle, dest, CelRect(sparkle, e.mFrame));
            g->SetColorizeImages(false);
        }
        break;
    case TYPE_FALLING_CEL: {
        if (e.mImage == nullptr)
            break;
        const TRect<int> src = CelRect(e.mImage, e.mFrame);
        const TRect<int> dest(static_cast<int>(e.mX * s - src.mWidth / 2), static_cast<int>(e.mY * s - src.mHeight / 2),
                              src.mWidth, src.mHeight);
        g->SetDrawMode(0);
        g->SetColor(Color(255, 255, 255));
        DrawStretched(g, e.mImage, dest, src);
        const Color& c = e.mColor;
        // The cel is drawn plain first; a colour other than opaque white adds a second, tinted
        // pass of light on top. Default white therefore costs one draw.
        if (c.mRed != 255 || c.mGreen != 255 || c.mBlue != 255 || c.mAlpha != 255) {
            g->SetDrawMode(1);
            g->SetColorizeImages(true);
            g->SetColor(c);
            DrawStretched(g, e.mImage, dest, src);
            g->SetColorizeImages(false);
        }
        break;
    }
    case TYPE_FLASH_IMAGE: {
        if (e.mImage == nullptr)
            break;
        g->SetColor(Color(255, 255, 255));
        g->SetDrawMode(0);
        g->SetColorizeImages(true);
        Color flash = g->GetColor();
        flash.mAlpha = Channel(255 * e.mAlpha);
        g->SetColor(flash);
        // mX and mY are the image's top-left corner here, not its centre as for the other types
        // that draw an image.
        g->DrawImage(e.mImage, static_cast<int>(e.mX * s), static_cast<int>(e.mY * s));
        g->SetColorizeImages(false);
        break;
    }
    case TYPE_HYPERCUBE_FLARE:
        DrawFlare(e, g, managerAlpha);
        break;
    default:
        break;
    }
    // Several cases leave additive mode on; the next drawing must start from normal mode.
    g->SetDrawMode(0);
}

} // namespace Gliv
