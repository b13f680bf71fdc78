/*
 * Builds explosions out of particles and bends the picture around shock waves. AddExplosion
 * prepares a batch of effects, hands them to the manager and may add a wave; Step moves a wave's
 * four curves on together. DrawShockwaves works in two stages: it draws a ring for each wave into
 * a height map half the screen's size, then draws a copy of the screen back through a distortion
 * shader with that map bound beside it. With waves present the whole screen is redrawn, otherwise
 * just the quads the board names. Without a height map or pixel shaders nothing is drawn.
 */
#include "game/effects/Shockwave.h"

#include "foundation/MathConstants.h"
#include "foundation/StringUtils.h"
#include "framework/GlivAppBase.h"
#include "game/app/Utils.h"
#include "game/effects/Effect.h"
#include "game/effects/EffectTypes.h"
#include "game/effects/EffectsManager.h"
#include "game/effects/IEffectsBoard.h"
#include "game/resources/ResourceTable.h"
#include "graphics/DeviceImage.h"
#include "graphics/Graphics.h"
#include "graphics/Graphics3D.h"
#include "graphics/Image.h"
#include "graphics/RenderDevice.h"
#include "graphics/RenderEffectPasses.h"
#include "widgets/WidgetManager.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace Gliv {

namespace {

constexpr unsigned kHeightImageFlags = 8;

float R() { return Utils::RandFloatSigned(); }

// The field order has to match kScreenVertexFormat: four position floats, a packed colour, one
// texture pair. The vertices are handed over through a cast, so the compiler does not notice a
// mismatch.
struct ScreenVertex {
    float mX, mY, mZ, mRhw;
    std::uint32_t mDiffuse;
    float mU, mV;
};
constexpr unsigned long kScreenVertexFormat = VertexFormat_XYZRHW | VertexFormat_Diffuse | VertexFormat_Tex1;

// The same layout with a second texture pair, to be kept in step with kDualVertexFormat.
struct DualVertex {
    float mX, mY, mZ, mRhw;
    std::uint32_t mDiffuse;
    float mU0, mV0, mU1, mV1;
};
constexpr unsigned long kDualVertexFormat = VertexFormat_XYZRHW | VertexFormat_Diffuse | VertexFormat_Tex2;

// Packs alpha, red, green and blue from the top byte down: white with alpha 64 becomes 0x40FFFFFF.
// The channels must lie in 0 to 255, as a larger one would spill into its neighbour.
std::uint32_t Packed(const Color& c) {
    return static_cast<std::uint32_t>(c.mAlpha) << 24 | static_cast<std::uint32_t>(c.mRed) << 16 |
           static_cast<std::uint32_t>(c.mGreen) << 8 | static_cast<std::uint32_t>(c.mBlue);
}

// Gives 0 without an application. The quad helpers raise that to 1 before dividing, and
// CheckHeightImage makes no map for it.
int ScreenWidth() { return gAppBase != nullptr ? gAppBase->mWidth : 0; }
int ScreenHeight() { return gAppBase != nullptr ? gAppBase->mHeight : 0; }

// By name, so that data without the distortion shaders draws no distortion
// rather than failing to build.
RenderEffectDefinition* EffectByName(const char* name) {
    const int id = GetResourceIdByName(name);
    return id >= 0 ? GetRenderEffectById(id) : nullptr;
}

// The image on stage 0 spread over the rectangle; k maps the screen to the
// target's texture space (2 on the half-size height map).
void DrawScreenQuad(Graphics* g, Graphics3D* device, Image* image, float left, float top, float right, float bottom,
                    float k, const Color& color) {
    const float sw = static_cast<float>(std::max(1, ScreenWidth()));
    const float sh = static_cast<float>(std::max(1, ScreenHeight()));
    // The corners run top left, top right, bottom left, bottom right, the order in which a strip
    // of two triangles covers the rectangle.
    const float xs[4] = {left, right, left, right};
    const float ys[4] = {top, top, bottom, bottom};
    ScreenVertex strip[4];
    // The half-pixel shift lines texels up with pixels for vertices already in screen space. The
    // texture pair comes from the unshifted corner: x = 960 on a screen 1920 wide gives 0.5 with k
    // = 1.
    for (int i = 0; i < 4; ++i)
        strip[i] = {xs[i] - 0.5f, ys[i] - 0.5f, 0, 1, Packed(color), xs[i] / sw * k, ys[i] / sh * k};
    device->SetTexture(0, image);
    device->DrawPrimitiveEx(kScreenVertexFormat, Graphics3D::PrimitiveType_TriangleStrip,
                            reinterpret_cast<const GlivVertex*>(strip), 2, color, 0, g->mTransX, g->mTransY, true, 0);
}

// The image spread once over the rectangle: the ring art must sit centred on
// its wave, wherever the wave is on the screen.
void DrawImageQuad(Graphics* g, Graphics3D* device, Image* image, float left, float top, float right, float bottom,
                   const Color& color) {
    const float xs[4] = {left, right, left, right};
    const float ys[4] = {top, top, bottom, bottom};
    const float us[4] = {0, 1, 0, 1};
    const float vs[4] = {0, 0, 1, 1};
    ScreenVertex strip[4];
    for (int i = 0; i < 4; ++i)
        strip[i] = {xs[i] - 0.5f, ys[i] - 0.5f, 0, 1, Packed(color), us[i], vs[i]};
    device->SetTexture(0, image);
    device->DrawPrimitiveEx(kScreenVertexFormat, Graphics3D::PrimitiveType_TriangleStrip,
                            reinterpret_cast<const GlivVertex*>(strip), 2, color, 0, g->mTransX, g->mTransY, true, 0);
}

void DrawDualQuad(Graphics* g, Graphics3D* device, Image* image, const EffectsDistortionQuad& quad, float widgetWidth,
                  float widgetHeight, const Color& color) {
    const float sw = static_cast<float>(std::max(1, ScreenWidth()));
    const float sh = static_cast<float>(std::max(1, ScreenHeight()));
    const float xs[4] = {quad.mLeft, quad.mRight, quad.mLeft, quad.mRight};
    const float ys[4] = {quad.mTop, quad.mTop, quad.mBottom, quad.mBottom};
    DualVertex strip[4];
    // The first pair is the place within the widget, the second the place on the screen. With a
    // left edge of 100, a translation of 200, a widget 800 wide and a screen 1600 wide, they start
    // at 0.125 and 0.1875.
    for (int i = 0; i < 4; ++i) {
        const float x = xs[i] + g->mTransX;
        strip[i] = {x, ys[i], 0, 1, Packed(color), xs[i] / widgetWidth, ys[i] / widgetHeight, x / sw, ys[i] / sh};
    }
    device->SetTexture(0, image);
    device->DrawPrimitiveEx(kDualVertexFormat, Graphics3D::PrimitiveType_TriangleStrip,
                            reinterpret_cast<const GlivVertex*>(strip), 2, color, 0, g->mTransX, g->mTransY, true, 0);
}

} // namespace

Shockwave::Shockwave(double centerX, double centerY, double amplitude)
    : mCenterX(centerX),
      mCenterY(centerY),
      mProgress("b+0,1,0.013333,1,#.<_         ~~Vf2"),
      mFade("b+0,1,0.013333,1,####  >~###       c####"),
      mRadius("b+0,175,0.013333,1,#59{         ~~###") {
    // With the drift curve held at 0 the wave stays on its centre, whatever mDriftX and mDriftY
    // hold, until someone sets another curve.
    mDriftCurve.SetConstant(0);
    // The amplitude stretches the end of the radius curve, so it changes how far the ring spreads
    // but not its timing or its fade.
    mRadius.mOutMax *= amplitude;
}

// The curves are moved on before the test, so the short-circuiting || cannot leave one behind.
// False means that all four have ended.
bool Shockwave::Step() {
    mProgress.IncInValue();
    mDriftCurve.IncInValue();
    mFade.IncInValue();
    mRadius.IncInValue();
    return mProgress.IsRunning() || mDriftCurve.IsRunning() || mFade.IsRunning() || mRadius.IsRunning();
}

// Returns the stored wave itself, so that the caller can still adjust its curves, as AddExplosion
// does.
Shockwave& EffectsManager::AddShockwave(float x, float y, float amplitude) {
    mShockwaves.emplace_back(x, y, amplitude);
    return mShockwaves.back();
}

// Makes 30 + 30 + 6 + 50 = 116 effects, the number reserved below. They are collected first and
// added in one go at the end, in the order they were made.
void EffectsManager::AddExplosion(float x, float y, Color color) {
    const float s = GetEffectArtScale();
    std::vector<Effect*> made;
    made.reserve(116);

    for (int i = 0; i < 30; ++i) {
        Effect* e = AllocEffect(TYPE_STEAM);
        const float a = R() * kPiF;
        const float v = 4 * s * std::abs(R());
        e->mDX = std::cos(a) * v;
        e->mDY = std::sin(a) * v;
        // The starting point uses the same angle as the velocity, so the steam begins on a ring of
        // 25 around the centre and flies straight outwards.
        e->mX = x + 25 * std::cos(a);
        e->mY = y + 25 * std::sin(a);
        e->mAdditive = false;
        e->mScale = std::abs(R()) + 0.1f;
        e->mDScale = 0.02f;
        made.push_back(e);
    }
    for (int i = 0; i < 30; ++i) {
        Effect* e = AllocEffect(TYPE_DRIP);
        const float a = R() * kPiF;
        const float v = s + 5 * s * std::abs(R());
        e->mDX = std::cos(a) * v;
        // Y grows downwards, so the subtraction gives the drips a kick upwards.
        e->mDY = std::sin(a) * v - 1.5f;
        e->mX = x + 25 * std::cos(a);
        e->mY = y + 25 * std::sin(a);
        e->mAdditive = false;
        e->mScale = std::abs(R()) * 0.2f + 0.6f;
        e->mDScale = -0.01f;
        e->mAlpha = 0.6f;
        e->mColor = Color(170, 170, 204, 255);
        made.push_back(e);
    }
    for (int i = 0; i < 6; ++i) {
        Effect* e = AllocEffect(TYPE_STEAM_SOURCE);
        const float jitter = R() * 0.2f;
        const float v = 6 * s + 2 * s * std::abs(R());
        // Six directions 60 degrees apart, each slightly off: i = 2 points at 120 degrees plus the
        // jitter.
        const float a = i * kPiF / 3 + jitter;
        e->mDX = std::cos(a) * v;
        e->mDY = std::sin(a) * v;
        e->mX = x + 25 * std::cos(a);
        e->mY = y + 25 * std::sin(a);
        e->mAdditive = false;
        e->mScale = std::abs(R()) * 0.1f + 2.5f;
        e->mDScale = -0.08f;
        made.push_back(e);
    }
    // The shards start within a distance that follows the art height: 48 at 1200, 24 at 600.
    const int spread = GetEffectArtHeight() * 48 / 1200;
    for (int i = 0; i < 50; ++i) {
        Effect* e = AllocEffect(TYPE_GEM_SHARD);
        e->mColor = color;
        // Both results are dropped, yet the calls move the random sequence on; removing them would
        // change the values drawn after them.
        Rand();
        R();
        // A negative distance simply puts the shard on the opposite side. Distance and offsets are
        // cut to whole units, so several shards may share a spot.
        const int d = static_cast<int>(spread * R());
        const float b = R() * 3.14159f;
        e->mX = static_cast<float>(static_cast<int>(std::cos(b) * d)) + x;
        e->mY = static_cast<float>(static_cast<int>(d * std::sin(b))) + y;
        // The shard flies away from the centre, give or take the jitter. One that starts exactly
        // on the centre gets atan2(0, 0) = 0 and heads to the right.
        const float heading = std::atan2(e->mY - y, e->mX - x) + R() * 0.3f;
        const float v = 4.5f * s + std::abs(R()) * 1.5f * s;
        e->mDX = std::cos(heading) * v;
        e->mDY = std::sin(heading) * v - 2 * s;
        e->mFriction = R() * 0.005f + 0.99f;
        e->mAngle = heading;
        e->mDAngle = R() * 0.05f;
        e->mGravity = 0.06f;
        e->mValue[0] = 2 * kPiF * R();
        e->mValue[1] = 2 * kPiF * R();
        e->mValue[2] = (std::abs(R()) * 3 + 1) * 0.045f;
        e->mValue[3] = (std::abs(R()) * 3 + 1) * 0.045f;
        // The result is -0.01 or steeper: a random size of 0.5 gives 5 * -0.0025 = -0.0125.
        e->mDAlpha = (2 * std::abs(R()) + 4) * -0.0025f;
        made.push_back(e);
    }
    for (Effect* e : made)
        AddEffect(e);

    // The particles appear in any case; the wave is left out without a board or while a level
    // transition runs.
    if (mBoard != nullptr && !mBoard->IsLevelTransitionRunning()) {
        Shockwave& wave = AddShockwave(x, y, 0.5f);
        // Doubling the steps makes the wave run in half the time. The three curves have to change
        // together, or the ring would fade out of step with its growth; the drift curve is
        // constant and needs no change.
        for (CurvedVal* curve : {&wave.mProgress, &wave.mRadius, &wave.mFade})
            curve->mIncrement *= 2;
    }
}

// Checks the map first, so the caller gets one that fits the present screen size, or null without
// 3D.
Image* EffectsManager::GetHeightImage() {
    CheckHeightImage();
    return IsEffect3D() ? mHeightImage.GetImage() : nullptr;
}

void EffectsManager::CheckHeightImage() {
    const int width = ScreenWidth() / 2;
    const int height = ScreenHeight() / 2;
    // After a change of screen size the old map is given up here, and the test below then makes
    // one of the new size.
    if (DeviceImage* image = mHeightImage.GetImage()) {
        if (image->GetWidth() != width || image->GetHeight() != height)
            mHeightImage.Unlock();
    }
    if (IsEffect3D() && mHeightImage.GetImage() == nullptr && width > 0 && height > 0) {
        mHeightImage.Lock(width, height, kHeightImageFlags, "HeightImage");
        // A new target's contents are undefined, so it is cleared before anyone reads it.
        ClearHeightImage();
    }
}

// Fills the map with one even mid-grey, which has no slopes. DrawShockwaves does not do this
// itself: it draws its rings onto whatever the map already holds.
void EffectsManager::ClearHeightImage() {
    DeviceImage* image = mHeightImage.GetImage();
    if (image == nullptr || !IsEffect3D())
        return;
    Graphics hg(image);
    if (Graphics3D* device = hg.Get3D())
        device->ClearColorBuffer(Color(128, 128, 128, 255));
}

void EffectsManager::DrawShockwaves(Graphics* g) {
    CheckHeightImage();
    DeviceImage* heightImage = mHeightImage.GetImage();
    if (heightImage == nullptr)
        return;
    Graphics3D* screenDevice = g->Get3D();
    if (screenDevice == nullptr || !screenDevice->SupportsPixelShaders())
        return;

    Graphics hg(heightImage);
    Graphics3D* mapDevice = hg.Get3D();
    if (mapDevice == nullptr)
        return;
    // Linear filtering smooths the half-size map when it is spread over the full screen.
    for (int stage = 0; stage < 2; ++stage) {
        mapDevice->SetTextureLinearFilter(stage, true);
        mapDevice->SetTextureWrap(stage, true);
        screenDevice->SetTextureLinearFilter(stage, true);
    }

    const float artHeight = static_cast<float>(GetEffectArtHeight());
    // Declared outside the loop because the distortion below reads the last two values again. They
    // are those of the last wave in the list, or 0 when no ring was drawn.
    float params[4] = {0, 0, 0, 0};
    RenderEffectDefinition* waveDefinition = EffectByName("EFFECT_WAVE");
    RenderEffect* wave = waveDefinition != nullptr ? mapDevice->GetEffect(waveDefinition) : nullptr;
    if (wave != nullptr) {
        Image* heatwave = GetEffectImage(EFFECT_IMAGE_HEATWAVE);
        if (heatwave != nullptr)
            heatwave->mFlags = 8;
        ForEachRenderPass(mapDevice, wave, [&] {
            for (Shockwave& w : mShockwaves) {
                const float t = mAlpha * static_cast<float>(w.mFade.GetOutValue());
                const float m = static_cast<float>(w.mProgress.GetOutValue());
                // Four weights peak at thirds of the progress and fall to 0 a third away, so
                // neighbours cross-fade. At m = 0.5 the middle two are about 0.5 and the outer two
                // 0, each then multiplied by the fade.
                const float centres[4] = {0, 0.333f, 0.667f, 1};
                for (int i = 0; i < 4; ++i)
                    params[i] = std::max(0.0f, 1 - 3 * std::abs(m - centres[i])) * t;
                wave->SetFloatArray("Params", params, 4);
                const double radius = w.mRadius.GetOutValue();
                const double drift = w.mDriftCurve.GetOutValue();
                // The ring is twice the radius wide, and halving for the map leaves the radius
                // itself. At art height 1200, with centre 400 and radius 80, left is 160 and side
                // 80, so the middle falls on 200, half of 400.
                const float side = static_cast<float>(artHeight * radius / 1200);
                const float left = static_cast<float>(artHeight * (w.mCenterX + w.mDriftX * drift - radius) / 1200 * 0.5);
                const float top = static_cast<float>(artHeight * (w.mCenterY + w.mDriftY * drift - radius) / 1200 * 0.5);
                DrawImageQuad(&hg, mapDevice, heatwave, left, top, left + side, top + side, Color(255, 255, 255));
            }
        });
    }

    RenderEffectDefinition* distortDefinition = EffectByName("EFFECT_SCREEN_DISTORT");
    RenderEffect* distort = distortDefinition != nullptr ? screenDevice->GetEffect(distortDefinition) : nullptr;
    if (distort == nullptr)
        return;
    const float distortParams[4] = {0.02f, 0.02f, params[2], params[3]};
    distort->SetFloatArray("Params", distortParams, 4);
    const Color faint(255, 255, 255, 64);
    if (!mShockwaves.empty()) {
        // The map goes on stage 1, while the quad helper puts the screen copy on stage 0. A copy
        // is needed because the screen cannot be read while it is being drawn to.
        screenDevice->SetTexture(1, heightImage);
        SharedRenderTarget copy;
        if (DeviceImage* screen = copy.LockScreenImage("DistortFull")) {
            ForEachRenderPass(screenDevice, distort, [&] {
                DrawScreenQuad(g, screenDevice, screen, 0, 0, static_cast<float>(ScreenWidth()),
                               static_cast<float>(ScreenHeight()), 1, faint);
            });
        }
        // The map is taken off the stage so that it is not still bound as a texture when rings are
        // next drawn into it.
        screenDevice->SetTexture(1, nullptr);
        copy.Unlock();
        return;
    }

    std::vector<EffectsDistortionQuad> quads;
    mBoard->GetEffectsDistortionQuads(quads);
    const float widgetWidth = static_cast<float>(std::max(1, mWidth));
    const float widgetHeight = static_cast<float>(std::max(1, mHeight));
    {
        // The inner block ends this copy's life before the second one is taken.
        SharedRenderTarget copy;
        DeviceImage* screen = copy.LockScreenImage("DistortQuadA");
        screenDevice->SetTexture(1, heightImage);
        if (screen != nullptr) {
            ForEachRenderPass(screenDevice, distort, [&] {
                for (const EffectsDistortionQuad& quad : quads)
                    DrawDualQuad(g, screenDevice, screen, quad, widgetWidth, widgetHeight, faint);
            });
        }
        copy.Unlock();
        screenDevice->SetTexture(1, nullptr);
    }
    // Taken after the shader pass, this copy already contains its result. The quads are drawn from
    // it at full alpha and without the distortion effect.
    SharedRenderTarget copy;
    if (DeviceImage* screen = copy.LockScreenImage("DistortQuadB")) {
        for (const EffectsDistortionQuad& quad : quads)
            DrawDualQuad(g, screenDevice, screen, quad, widgetWidth, widgetHeight, Color(255, 255, 255, 255));
    }
    copy.Unlock();
}

} // namespace Gliv
