#include "tools/media/MediaParticles.h"

#include "tools/media/MediaBalanceParticles.h"
#include "tools/media/MediaIceStorm.h"
#include "tools/media/MediaLightningParticles.h"
#include "tools/media/MediaParticleBuilder.h"
#include "tools/media/MediaQuestMap.h"
#include "tools/media/MediaSandParticles.h"
#include "tools/media/MediaSparkleParticles.h"
#include "tools/media/MediaDigParticles.h"

#include "graphics/MemoryImage.h"
#include "particles/PIDefinition.h"
#include "particles/PIEffect.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>

namespace Gliv::Media {

namespace {

// An instance that emits over a shape with the given radii (for an area, its
// whole width and height).
PIEmitterInstanceDef& Spread(PIEmitterInstanceDef& instance, int shape, float xRadius, float yRadius)
{
    instance.mShape = shape;
    instance.mValues[EmitterInstanceValue_XRadius] = Constant(xRadius);
    instance.mValues[EmitterInstanceValue_YRadius] = Constant(yRadius);
    return instance;
}

// The next instance of a layer, on the emitter type of the same index, taking
// the colour the board gives the effect as its tint.
PIEmitterInstanceDef& AddTintedInstance(EffectBuilder& b, PILayerDef& layer, const char* name)
{
    PIEmitterInstanceDef& instance =
        b.AddInstance(layer, name, static_cast<int>(layer.mEmitterInstanceDefs.size()), 0.0, 0.0);
    instance.mValues[EmitterInstanceValue_TintStrength] = Constant(1.0f);
    return instance;
}

// A long soft ray, brightest near its left end (the centre it turns about).
double Ray(double u, double v)
{
    const double along = (u + 1.0) * 0.5;
    const double across = std::exp(-v * v * 10.0);
    return across * (1.0 - along) * std::min(1.0, along * 12.0);
}

// Sparkles twinkling over the face of the crystal ball, centred on (0, 0).
void CrystalBall(PIEffect& effect)
{
    EffectBuilder b(effect);
    const int twinkle = b.AddTexture("twinkle", PaintCel(32, 32, Twinkle));
    const int dot = b.AddTexture("dot", PaintCel(32, 32, SoftDot));
    PIEmitter& emitter = b.AddEmitterType("sparkles");
    PIParticleDef& sparkle = b.AddParticleType(emitter, "twinkle", twinkle);
    SetValues(sparkle, {.number = 6.0f, .life = 1.2f, .lifeVar = 0.6f, .size = 0.5f, .sizeVar = 0.3f,
                        .sizeOverLife = Keys({{0.0f, 0.3f}, {0.5f, 1.0f}, {1.0f, 0.2f}}), .velocity = 4.0f,
                        .emissionRange = 360.0f});
    sparkle.mColorKeys = {{0xFFFFFFFFu, 0.0f}, {0xFFC8E0FFu, 0.5f}, {0xFFE8C8FFu, 1.0f}};
    PIParticleDef& mist = b.AddParticleType(emitter, "mist", dot);
    SetValues(mist, {.number = 3.0f, .life = 2.0f, .size = 1.2f, .velocity = 3.0f, .emissionRange = 360.0f});
    mist.mAlphaKeys = {{0u, 0.0f}, {70u, 0.4f}, {0u, 1.0f}};
    mist.mColorKeys = {{0xFF8090FFu, 0.0f}, {0xFFC080FFu, 1.0f}};
    PILayerDef& layer = b.AddLayer("ball");
    PIEmitterInstanceDef& instance = b.AddInstance(layer, "face", 0, 0.0, 0.0);
    Spread(instance, EmitterShape_Area, 26.0f, 26.0f);
    instance.mWarmUpFrames = 30;
    b.Finish(64, 64, 90);
}

// Slow rays turning behind the ball.
void CrystalRays(PIEffect& effect)
{
    EffectBuilder b(effect);
    const int ray = b.AddTexture("ray", PaintCel(96, 16, Ray));
    PIEmitter& emitter = b.AddEmitterType("rays");
    PIParticleDef& type = b.AddParticleType(emitter, "ray", ray);
    type.mImageAnchor = TPoint<double>(0.0, 0.5);
    SetValues(type, {.number = 4.0f, .life = 3.0f, .lifeVar = 1.0f, .size = 0.6f, .sizeVar = 0.2f, .spin = 12.0f,
                     .spinVar = 10.0f});
    type.mRandomStartRotation = true;
    type.mStartRotationRange = 360;
    type.mAlphaKeys = {{0u, 0.0f}, {110u, 0.35f}, {110u, 0.65f}, {0u, 1.0f}};
    type.mColorKeys = {{0xFFFFF0C8u, 0.0f}, {0xFFD0B0FFu, 1.0f}};
    PILayerDef& layer = b.AddLayer("rays");
    PIEmitterInstanceDef& instance = b.AddInstance(layer, "centre", 0, 0.0, 0.0);
    instance.mWarmUpFrames = 60;
    b.Finish(128, 128, 120);
}

// Motes drifting up from a point that travels along a relic's outline; the
// top layer is brighter, and the completion is one bright burst.
// The relics' effects emit along the relic's outline: the map gives the
// instance one path point per outline point. Emission is spread over a fixed
// number of slots along the path, so the rate is the particle number times
// the slots whatever the outline's length, and the same when the effect
// runs on its own from its single point.
void OutlineInstance(PIEmitterInstanceDef& instance)
{
    instance.mShape = EmitterShape_Path;
    instance.mPointsAcross = 64;
    instance.mPoints = {Point(0.0, 0.0)};
}

void QuestObjectEmit(PIEffect& effect, bool top)
{
    EffectBuilder b(effect);
    const int dot = b.AddTexture("mote", PaintCel(24, 24, SoftDot));
    PIEmitter& emitter = b.AddEmitterType("motes");
    PIParticleDef& type = b.AddParticleType(emitter, "mote", dot);
    SetValues(type, {.number = top ? 1.6f : 1.2f, .life = top ? 0.8f : 1.4f, .lifeVar = 0.4f, .size = top ? 0.5f : 0.7f,
                     .sizeVar = 0.3f, .sizeOverLife = Keys({{0.0f, 1.0f}, {1.0f, 0.3f}}),
                     .velocity = top ? 24.0f : 16.0f, .velocityVar = 10.0f, .emissionRange = 360.0f});
    type.mColorKeys = top ? std::vector<PIInterpolatorPoint>{{0xFFFFFFFFu, 0.0f}, {0xFFE8B0FFu, 1.0f}}
                          : std::vector<PIInterpolatorPoint>{{0xFFE0B8FFu, 0.0f}, {0xFF9050FFu, 1.0f}};
    PILayerDef& layer = b.AddLayer("motes");
    OutlineInstance(b.AddInstance(layer, "outline", 0, 0.0, 0.0));
    b.Finish(64, 64, 60);
}

void QuestObjectComplete(PIEffect& effect)
{
    EffectBuilder b(effect);
    const int twinkle = b.AddTexture("twinkle", PaintCel(32, 32, Twinkle));
    PIEmitter& emitter = b.AddEmitterType("burst");
    PIParticleDef& type = b.AddParticleType(emitter, "spark", twinkle);
    SetValues(type, {.life = 1.0f, .lifeVar = 0.4f});
    // A burst in the first tenth of a second (three frames), then nothing.
    SetValues(type, {.number = Burst(12.0f, 3.0f), .size = 0.8f, .sizeVar = 0.4f, .velocity = 120.0f,
                     .velocityVar = 60.0f, .velocityOverLife = Keys({{0.0f, 1.0f}, {1.0f, 0.2f}}),
                     .emissionRange = 360.0f});
    type.mColorKeys = {{0xFFFFFFFFu, 0.0f}, {0xFFFFD070u, 0.5f}, {0xFFFF8030u, 1.0f}};
    PILayerDef& layer = b.AddLayer("burst");
    OutlineInstance(b.AddInstance(layer, "outline", 0, 0.0, 0.0));
    b.Finish(64, 64, 45);
}

// A badge landing in its slot: a burst of twinkles and a ring of soft light
// thrown outwards, gone within a second and a half.
void BadgeUpgrade(PIEffect& effect)
{
    EffectBuilder b(effect);
    const int twinkle = b.AddTexture("twinkle", PaintCel(32, 32, Twinkle));
    const int dot = b.AddTexture("glow", PaintCel(24, 24, SoftDot));
    PIEmitter& emitter = b.AddEmitterType("burst");
    PIParticleDef& spark = b.AddParticleType(emitter, "spark", twinkle);
    SetValues(spark, {.number = Burst(500.0f, 3.0f), .life = 0.9f, .lifeVar = 0.3f, .size = 1.0f, .sizeVar = 0.5f,
                      .velocity = 160.0f, .velocityVar = 80.0f, .velocityOverLife = Keys({{0.0f, 1.0f}, {1.0f, 0.1f}}),
                      .emissionRange = 360.0f});
    spark.mColorKeys = {{0xFFFFFFFFu, 0.0f}, {0xFFFFE8A0u, 0.5f}, {0xFFE0A0FFu, 1.0f}};
    PIParticleDef& ring = b.AddParticleType(emitter, "ring", dot);
    SetValues(ring, {.number = Burst(900.0f, 2.0f), .life = 0.6f, .size = 1.4f, .velocity = 260.0f,
                     .velocityOverLife = Keys({{0.0f, 1.0f}, {1.0f, 0.3f}}), .emissionRange = 360.0f});
    ring.mColorKeys = {{0xFFFFF0C0u, 0.0f}, {0xFFC080FFu, 1.0f}};
    PILayerDef& layer = b.AddLayer("burst");
    b.AddInstance(layer, "point", 0, 0.0, 0.0);
    b.Finish(128, 128, 45);
}

// The glittering dust a freed butterfly trails: emitters 0 and 1 of the one
// layer (dust and twinkles) take the gem colour as their tint.
void ButterflyTrail(PIEffect& effect)
{
    EffectBuilder b(effect);
    const int dot = b.AddTexture("dust", PaintCel(24, 24, SoftDot));
    const int twinkle = b.AddTexture("twinkle", PaintCel(32, 32, Twinkle));
    PIEmitter& dustEmitter = b.AddEmitterType("dust");
    PIParticleDef& dust = b.AddParticleType(dustEmitter, "dust", dot);
    SetValues(dust, {.number = 40.0f, .life = 0.9f, .lifeVar = 0.3f, .size = 0.5f, .sizeVar = 0.25f,
                     .sizeOverLife = Keys({{0.0f, 1.0f}, {1.0f, 0.2f}})});
    // Sinking slowly, spread in every direction.
    SetValues(dust, {.velocity = 12.0f, .velocityVar = 8.0f, .weight = 20.0f, .emissionRange = 360.0f});
    PIEmitter& glitterEmitter = b.AddEmitterType("glitter");
    PIParticleDef& glitter = b.AddParticleType(glitterEmitter, "glitter", twinkle);
    SetValues(glitter, {.number = 10.0f, .life = 0.6f, .lifeVar = 0.3f, .size = 0.6f, .sizeVar = 0.3f, .velocity = 6.0f,
                        .emissionRange = 360.0f});
    PILayerDef& layer = b.AddLayer("trail");
    for (const char* name : {"dust", "glitter"})
        Spread(AddTintedInstance(b, layer, name), EmitterShape_Area, 20.0f, 12.0f);
    b.Finish(64, 64, 60);
}


// The gem colours in the board's order (red, white, green, yellow, purple,
// orange, blue), as the light each gem's effects glow with.
constexpr std::uint32_t kGemGlow[7] = {0xFFFF4030u, 0xFFF0F4FFu, 0xFF40FF60u, 0xFFFFE040u,
                                       0xFFE050FFu, 0xFFFF9020u, 0xFF40A0FFu};
const char* const kGemNames[7] = {"red", "white", "green", "yellow", "purple", "orange", "blue"};

// A flame tongue: round at the bottom, tapering upwards, soft all round.
double Flame(double u, double v)
{
    const double up = (1.0 - v) * 0.5;
    const double width = 0.75 * (1.0 - up) + 0.05;
    const double across = std::exp(-(u * u) / (width * width) * 3.0);
    return across * std::min(1.0, (v + 1.0) * 3.0) * std::min(1.0, (1.0 - up) * 1.6);
}

// A thin ring of light.
double RingCel(double u, double v)
{
    const double d = std::sqrt(u * u + v * v);
    return std::exp(-std::pow((d - 0.75) * 9.0, 2.0));
}

// Glints of a gem colour, white when born; the star gem and the multiplier
// gem show one emitter of them per colour.
struct GemGlint {
    const char* mName;
    int mTexture;
    float mLife;
    float mNumber;
    float mSize;
    float mSizeVar;
    PIValue mSizeOverLife;
    float mSpin;
    float mSpinVar;
    float mVelocity;
    // Where in its life a glint has taken the gem's colour.
    float mColourAt;
};

void AddGemGlint(EffectBuilder& b, PIEmitter& emitter, const GemGlint& look, std::uint32_t color)
{
    PIParticleDef& glint = b.AddParticleType(emitter, look.mName, look.mTexture);
    SetValues(glint, {.number = look.mNumber, .life = look.mLife, .lifeVar = 0.3f, .size = look.mSize,
                      .sizeVar = look.mSizeVar, .sizeOverLife = look.mSizeOverLife, .velocity = look.mVelocity,
                      .spin = look.mSpin, .spinVar = look.mSpinVar, .emissionRange = 360.0f});
    glint.mColorKeys = {{0xFFFFFFFFu, 0.0f}, {color, look.mColourAt}, {color, 1.0f}};
}

// The star gem: one layer for everything the gem shows in every colour
// ("Top", a white glint), then one per gem colour with a soft "Glow" under
// the gem and "Stars" glinting over it. The board shows only the layer of
// the gem's colour, the glow below the gem and the stars above.
void StarGem(PIEffect& effect)
{
    EffectBuilder b(effect);
    const int twinkle = b.AddTexture("twinkle", PaintCel(32, 32, Twinkle));
    const int dot = b.AddTexture("glow", PaintCel(32, 32, SoftDot));
    const GemGlint glint{"star", twinkle, 0.7f, 5.0f, 0.9f, 0.4f, Keys({{0.0f, 0.2f}, {0.4f, 1.0f}, {1.0f, 0.1f}}),
                         90.0f, 60.0f, 3.0f, 0.6f};
    PIEmitter& topEmitter = b.AddEmitterType("top");
    AddGemGlint(b, topEmitter, glint, 0xFFFFFFFFu);
    PILayerDef& top = b.AddLayer("Top");
    PIEmitterInstanceDef& topInstance = b.AddInstance(top, "Stars", 0, 0.0, 0.0);
    Spread(topInstance, EmitterShape_Area, 80.0f, 80.0f);
    for (int color = 0; color < 7; ++color) {
        PIEmitter& glowEmitter = b.AddEmitterType(std::string("glow ") + kGemNames[color]);
        PIParticleDef& glow = b.AddParticleType(glowEmitter, "glow", dot);
        SetValues(glow, {.number = 4.0f, .life = 1.0f, .size = 3.2f,
                         .sizeOverLife = Keys({{0.0f, 0.8f}, {0.5f, 1.0f}, {1.0f, 0.8f}})});
        glow.mAlphaKeys = {{0u, 0.0f}, {70u, 0.5f}, {0u, 1.0f}};
        glow.mColorKeys = {{kGemGlow[color], 0.0f}};
        PIEmitter& starEmitter = b.AddEmitterType(std::string("stars ") + kGemNames[color]);
        AddGemGlint(b, starEmitter, glint, kGemGlow[color]);
        PILayerDef& layer = b.AddLayer(kGemNames[color]);
        PIEmitterInstanceDef& glowInstance = b.AddInstance(layer, "Glow", 1 + color * 2, 0.0, 0.0);
        glowInstance.mWarmUpFrames = 30;
        PIEmitterInstanceDef& stars = b.AddInstance(layer, "Stars", 2 + color * 2, 0.0, 0.0);
        Spread(stars, EmitterShape_Area, 80.0f, 80.0f);
        stars.mWarmUpFrames = 15;
    }
    b.Finish(128, 128, 60);
}

// The hypercube's swirl under it: motes of every gem colour circling out
// from a ring, and a slow turning halo.
void Hypercube(PIEffect& effect)
{
    EffectBuilder b(effect);
    const int twinkle = b.AddTexture("twinkle", PaintCel(32, 32, Twinkle));
    const int ring = b.AddTexture("ring", PaintCel(64, 64, RingCel));
    PIEmitter& emitter = b.AddEmitterType("swirl");
    PIParticleDef& mote = b.AddParticleType(emitter, "mote", twinkle);
    SetValues(mote, {.number = 24.0f, .life = 0.9f, .lifeVar = 0.3f, .size = 0.6f, .sizeVar = 0.3f,
                     .sizeOverLife = Keys({{0.0f, 1.0f}, {1.0f, 0.2f}}), .velocity = 18.0f, .velocityVar = 8.0f,
                     .spin = 180.0f, .emissionRange = 360.0f});
    mote.mColorKeys = {{0xFFFF6060u, 0.0f}, {0xFFFFE060u, 0.2f}, {0xFF60FF80u, 0.4f},
                       {0xFF60C0FFu, 0.6f}, {0xFFD070FFu, 0.8f}, {0xFFFF6060u, 1.0f}};
    PIEmitter& haloEmitter = b.AddEmitterType("halo");
    PIParticleDef& halo = b.AddParticleType(haloEmitter, "halo", ring);
    SetValues(halo, {.number = 2.0f, .life = 1.5f, .size = 1.3f, .sizeOverLife = Keys({{0.0f, 0.7f}, {1.0f, 1.2f}})});
    halo.mAlphaKeys = {{0u, 0.0f}, {140u, 0.3f}, {0u, 1.0f}};
    halo.mColorKeys = {{0xFFE0E8FFu, 0.0f}, {0xFFC0A0FFu, 1.0f}};
    PILayerDef& layer = b.AddLayer("swirl");
    PIEmitterInstanceDef& instance = b.AddInstance(layer, "ring", 0, 0.0, 0.0);
    Spread(instance, EmitterShape_Circle, 22.0f, 22.0f);
    instance.mWarmUpFrames = 30;
    b.AddInstance(layer, "halo", 1, 0.0, 0.0).mWarmUpFrames = 30;
    b.Finish(128, 128, 60);
}

// Embers and heat rising around a blast gem, under it.
void BlastGem(PIEffect& effect)
{
    EffectBuilder b(effect);
    const int dot = b.AddTexture("ember", PaintCel(24, 24, SoftDot));
    const int flame = b.AddTexture("flame", PaintCel(32, 48, Flame));
    PIEmitter& emitter = b.AddEmitterType("embers");
    PIParticleDef& ember = b.AddParticleType(emitter, "ember", dot);
    SetValues(ember, {.number = 14.0f, .life = 0.8f, .lifeVar = 0.3f, .size = 0.4f, .sizeVar = 0.2f, .velocity = 30.0f,
                      .velocityVar = 12.0f, .motionRand = 4.0f, .emissionAngle = 90.0f, .emissionRange = 50.0f});
    ember.mColorKeys = {{0xFFFFF0A0u, 0.0f}, {0xFFFF9030u, 0.5f}, {0xFFC02010u, 1.0f}};
    PIParticleDef& lick = b.AddParticleType(emitter, "lick", flame);
    SetValues(lick, {.number = 10.0f, .life = 0.5f, .lifeVar = 0.2f, .size = 0.9f, .sizeVar = 0.3f,
                     .sizeOverLife = Keys({{0.0f, 0.6f}, {0.3f, 1.0f}, {1.0f, 0.3f}}), .velocity = 20.0f,
                     .emissionAngle = 90.0f, .emissionRange = 20.0f});
    lick.mAlphaKeys = {{0u, 0.0f}, {150u, 0.25f}, {0u, 1.0f}};
    lick.mColorKeys = {{0xFFFFD060u, 0.0f}, {0xFFFF6020u, 1.0f}};
    PILayerDef& layer = b.AddLayer("embers");
    PIEmitterInstanceDef& instance = b.AddInstance(layer, "rim", 0, 0.0, 0.0);
    Spread(instance, EmitterShape_Circle, 26.0f, 26.0f);
    instance.mWarmUpFrames = 20;
    b.Finish(128, 128, 60);
}

// The multiplier gem's sparkle: a first layer the board never shows alone,
// then one per gem colour of glints orbiting the gem in its colour.
void Multiplier(PIEffect& effect)
{
    EffectBuilder b(effect);
    const int twinkle = b.AddTexture("twinkle", PaintCel(32, 32, Twinkle));
    const GemGlint sparkle{"sparkle", twinkle, 0.8f, 9.0f, 0.7f, 0.3f,
                           Keys({{0.0f, 0.3f}, {0.3f, 1.0f}, {1.0f, 0.2f}}), 0.0f, 0.0f, 10.0f, 0.4f};
    AddGemGlint(b, b.AddEmitterType("all"), sparkle, 0xFFFFFFFFu);
    PILayerDef& all = b.AddLayer("all");
    PIEmitterInstanceDef& allInstance = b.AddInstance(all, "sparkle", 0, 0.0, 0.0);
    Spread(allInstance, EmitterShape_Circle, 34.0f, 34.0f);
    for (int color = 0; color < 7; ++color) {
        AddGemGlint(b, b.AddEmitterType(kGemNames[color]), sparkle, kGemGlow[color]);
        PILayerDef& layer = b.AddLayer(kGemNames[color]);
        PIEmitterInstanceDef& instance = b.AddInstance(layer, "sparkle", 1 + color, 0.0, 0.0);
        Spread(instance, EmitterShape_Circle, 34.0f, 34.0f);
        instance.mWarmUpFrames = 20;
    }
    b.Finish(128, 128, 60);
}

// A butterfly's birth: one puff of dust, a flash of glints and a widening
// ring, all three tinted with the gem's colour by the board.
void ButterflyCreate(PIEffect& effect)
{
    EffectBuilder b(effect);
    const int dot = b.AddTexture("dust", PaintCel(24, 24, SoftDot));
    const int twinkle = b.AddTexture("twinkle", PaintCel(32, 32, Twinkle));
    const int ring = b.AddTexture("ring", PaintCel(64, 64, RingCel));
    // Everything is born in the first three frames.
    PIEmitter& dustEmitter = b.AddEmitterType("dust");
    PIParticleDef& dust = b.AddParticleType(dustEmitter, "dust", dot);
    SetValues(dust, {.number = Burst(400.0f, 3.0f), .life = 0.8f, .lifeVar = 0.3f, .size = 0.6f, .sizeVar = 0.3f,
                     .velocity = 60.0f, .velocityVar = 30.0f, .velocityOverLife = Keys({{0.0f, 1.0f}, {1.0f, 0.1f}}),
                     .weight = 15.0f, .emissionRange = 360.0f});
    PIEmitter& glintEmitter = b.AddEmitterType("glints");
    PIParticleDef& glint = b.AddParticleType(glintEmitter, "glint", twinkle);
    SetValues(glint, {.number = Burst(160.0f, 3.0f), .life = 0.6f, .lifeVar = 0.2f, .size = 0.8f, .sizeVar = 0.3f,
                      .velocity = 35.0f, .velocityVar = 15.0f, .emissionRange = 360.0f});
    PIEmitter& ringEmitter = b.AddEmitterType("ring");
    PIParticleDef& wave = b.AddParticleType(ringEmitter, "ring", ring);
    SetValues(wave, {.number = Burst(12.0f, 3.0f), .life = 0.5f, .size = 2.0f,
                     .sizeOverLife = Keys({{0.0f, 0.3f}, {1.0f, 1.4f}})});
    wave.mAlphaKeys = {{255u, 0.0f}, {0u, 1.0f}};
    PILayerDef& layer = b.AddLayer("birth");
    for (const char* name : {"dust", "glints", "ring"})
        AddTintedInstance(b, layer, name);
    b.Finish(128, 128, 30);
}

// Flames licking up along a line `width` long centred on the origin, in a
// thin band: the speed meter's small fire, the long fires of blazing speed
// and a flame gem's fire in hyperspace.
void FireLine(PIEffect& effect, float width, float height, float perSecond, float size, int warmUp)
{
    EffectBuilder b(effect);
    const int flame = b.AddTexture("flame", PaintCel(32, 48, Flame));
    const int dot = b.AddTexture("spark", PaintCel(16, 16, SoftDot));
    PIEmitter& emitter = b.AddEmitterType("fire");
    PIParticleDef& tongue = b.AddParticleType(emitter, "tongue", flame);
    SetValues(tongue, {.number = perSecond, .life = 0.5f, .lifeVar = 0.2f, .size = size, .sizeVar = size * 0.4f,
                       .sizeOverLife = Keys({{0.0f, 0.5f}, {0.3f, 1.0f}, {1.0f, 0.2f}}), .velocity = height,
                       .velocityVar = height * 0.4f, .emissionAngle = 90.0f, .emissionRange = 15.0f});
    tongue.mAlphaKeys = {{0u, 0.0f}, {200u, 0.15f}, {120u, 0.6f}, {0u, 1.0f}};
    tongue.mColorKeys = {{0xFFFFF0B0u, 0.0f}, {0xFFFFA030u, 0.35f}, {0xFFE03010u, 0.8f}, {0xFF801008u, 1.0f}};
    PIParticleDef& spark = b.AddParticleType(emitter, "spark", dot);
    SetValues(spark, {.number = perSecond * 0.25f, .life = 0.7f, .lifeVar = 0.3f, .size = 0.3f,
                      .velocity = height * 1.5f, .velocityVar = height * 0.5f, .motionRand = 6.0f,
                      .emissionAngle = 90.0f, .emissionRange = 40.0f});
    spark.mColorKeys = {{0xFFFFFFC0u, 0.0f}, {0xFFFF8020u, 1.0f}};
    PILayerDef& layer = b.AddLayer("fire");
    PIEmitterInstanceDef& instance = b.AddInstance(layer, "line", 0, 0.0, 0.0);
    Spread(instance, EmitterShape_Area, width, 8.0f);
    instance.mWarmUpFrames = warmUp;
    const int across = static_cast<int>(std::ceil(width)) + 64;
    b.Finish(across, across / 2, 60);
}

} // namespace

std::vector<NamedEffect> AllEffects()
{
    return {
        {"PIEFFECT_CRYSTALBALL", "particles/crystalball.pie"},
        {"PIEFFECT_CRYSTALRAYS", "particles/crystalrays.pie"},
        {"PIEFFECT_QUESTOBJ_EMIT", "particles/questobj_emit.pie"},
        {"PIEFFECT_QUESTOBJ_EMIT_TOP", "particles/questobj_emit_top.pie"},
        {"PIEFFECT_QUESTOBJ_EMIT_COMPLETE", "particles/questobj_emit_complete.pie"},
        {"PIEFFECT_QUESTOBJ_ORB", "particles/questobj_orb.pie"},
        {"PIEFFECT_QUESTOBJ_GEMGET", "particles/questobj_gemget.pie"},
        {"PIEFFECT_BUTTERFLY", "particles/butterfly.pie"},
        {"PIEFFECT_BUTTERFLY_CREATE", "particles/butterfly_create.pie"},
        {"PIEFFECT_STARGEM", "particles/stargem.pie"},
        {"PIEFFECT_HYPERCUBE", "particles/hypercube.pie"},
        {"PIEFFECT_BLASTGEM", "particles/blastgem.pie"},
        {"PIEFFECT_MULTIPLIER", "particles/multiplier.pie"},
        {"PIEFFECT_SPEEDMETER_FIRE", "particles/speedmeter_fire.pie"},
        {"PIEFFECT_SPEEDBOARD_FLAME", "particles/speedboard_flame.pie"},
        {"PIEFFECT_FIREGEM_HYPERSPACE", "particles/firegem_hyperspace.pie"},
        {"PIEFFECT_BOOST_GEM_APPEAR", "particles/boost_gem_appear.pie"},
        {"PIEFFECT_BADGE_UPGRADE", "particles/badge_upgrade.pie"},
        {"PIEFFECT_GEM_LANDING_FX", "particles/gem_landing.pie"},
        {"PIEFFECT_GEM_LANDING_ZEN_FX", "particles/gem_landing_zen.pie"},
        {"PIEFFECT_SANDSTORM_DIG", "particles/sandstorm_dig.pie"},
        {"PIEFFECT_LIGHTNING_POWERED_MEGASHARD", "particles/lightning_powered_megashard.pie"},
        {"PIEFFECT_LIGHTNING_POWERED_LEFTRIGHT", "particles/lightning_powered_leftright.pie"},
        {"PIEFFECT_COUNTDOWNBAR", "particles/countdownbar.pie"},
        {"PIEFFECT_LIGHTNING_STEAMPULSE", "particles/lightning_steampulse.pie"},
        {"PIEFFECT_CARD_GEM_SPARKLE", "particles/card_gem_sparkle.pie"},
        {"PIEFFECT_QUEST_DIG_COLLECT_GOLD", "particles/quest_dig_collect_gold.pie"},
        {"PIEFFECT_QUEST_DIG_COLLECT_GOLD_BASE", "particles/quest_dig_collect_gold_base.pie"},
        {"PIEFFECT_GOLD_BLING", "particles/gold_bling.pie"},
        {"PIEFFECT_DIAMOND_SPARKLES", "particles/diamond_sparkles.pie"},
        {"PIEFFECT_QUEST_DIG_DIG_LINE_HIT", "particles/quest_dig_dig_line_hit.pie"},
        {"PIEFFECT_QUEST_DIG_DIG_LINE_HIT_MEGA", "particles/quest_dig_dig_line_hit_mega.pie"},
        {"PIEFFECT_LEVELBAR", "particles/levelbar.pie"},
        {"PIEFFECT_WEIGHT_FIRE", "particles/weight_fire.pie"},
        {"PIEFFECT_WEIGHT_ICE", "particles/weight_ice.pie"},
        {"PIEFFECT_FIRE_TRAIL", "particles/fire_trail.pie"},
        {"PIEFFECT_ICE_TRAIL", "particles/ice_trail.pie"},
        {"PIEFFECT_BLOWING_SNOW", "particles/blowing_snow.pie"},
        {"PIEFFECT_BOARD_FLAME_EMBERS", "particles/board_flame_embers.pie"},
        {"PIEFFECT_DANGERSNOW_HARD_TOP", "particles/dangersnow_hard_top.pie"},
        {"PIEFFECT_DANGERSNOW_SOFT", "particles/dangersnow_soft.pie"},
        {"PIEFFECT_ICE_STORMY", "particles/ice_stormy.pie"},
    };
}

bool BuildEffect(const std::string& id, PIEffect& effect)
{
    if (id == "PIEFFECT_CRYSTALBALL")
        CrystalBall(effect);
    else if (id == "PIEFFECT_CRYSTALRAYS")
        CrystalRays(effect);
    else if (id == "PIEFFECT_QUESTOBJ_EMIT")
        QuestObjectEmit(effect, false);
    else if (id == "PIEFFECT_QUESTOBJ_EMIT_TOP")
        QuestObjectEmit(effect, true);
    else if (id == "PIEFFECT_QUESTOBJ_EMIT_COMPLETE")
        QuestObjectComplete(effect);
    else if (IsQuestMapEffect(id))
        BuildQuestMapEffect(id, effect);
    else if (id == "PIEFFECT_BUTTERFLY")
        ButterflyTrail(effect);
    else if (id == "PIEFFECT_BUTTERFLY_CREATE" || id == "PIEFFECT_GEM_LANDING_FX" || id == "PIEFFECT_GEM_LANDING_ZEN_FX" ||
             id == "PIEFFECT_BOOST_GEM_APPEAR")
        // A gem landing after the 3D flight, and a boost gem showing itself
        // as the game starts, throw the same tinted burst of light as a
        // freed butterfly.
        ButterflyCreate(effect);
    else if (id == "PIEFFECT_STARGEM")
        StarGem(effect);
    else if (id == "PIEFFECT_HYPERCUBE")
        Hypercube(effect);
    else if (id == "PIEFFECT_BLASTGEM")
        BlastGem(effect);
    else if (id == "PIEFFECT_MULTIPLIER")
        Multiplier(effect);
    else if (id == "PIEFFECT_SPEEDMETER_FIRE")
        FireLine(effect, 80.0f, 40.0f, 40.0f, 0.7f, 20);
    else if (id == "PIEFFECT_SPEEDBOARD_FLAME")
        FireLine(effect, 1024.0f, 70.0f, 400.0f, 1.6f, 20);
    else if (id == "PIEFFECT_FIREGEM_HYPERSPACE")
        FireLine(effect, 48.0f, 60.0f, 30.0f, 1.1f, 10);
    else if (id == "PIEFFECT_BADGE_UPGRADE")
        BadgeUpgrade(effect);
    else if (id == "PIEFFECT_SANDSTORM_DIG")
        SandDig(effect);
    else if (id == "PIEFFECT_CARD_GEM_SPARKLE")
        CardGemSparkle(effect);
    else if (id == "PIEFFECT_QUEST_DIG_COLLECT_GOLD")
        CollectGoldSparkle(effect);
    else if (IsDigEffect(id))
        BuildDigEffect(id, effect);
    else if (id == "PIEFFECT_LEVELBAR")
        LevelBarSparks(effect);
    else if (!BuildLightningPanelEffect(id, effect) && !BuildBalanceEffect(id, effect) &&
             !BuildIceStormEffect(id, effect))
        return false;
    return true;
}

} // namespace Gliv::Media
