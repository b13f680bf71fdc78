/*
 * Builds six particle effects in memory, chosen by id in BuildBalanceEffect. The builders share
 * one path: paint small textures from functions of (u, v), add an emitter type, give it particle
 * types with values and colour keys, place the emitter as an instance in a layer, and call Finish
 * last. Fire and ice go through the same PanWeight and Trail code; a Look supplies the colours
 * while the ice flag switches texture, directions and speeds, so those two arguments have to
 * agree.
 */
#include "tools/media/MediaBalanceParticles.h"

#include "tools/media/MediaParticleBuilder.h"

#include <cmath>

namespace Gliv::Media {

namespace {

// A flame tongue: round at the bottom, tapering upwards.
double Tongue(double u, double v)
{
    // The width grows evenly with v, from 0.25 at v = -1 through 0.625 at 0 to 1 at v = 1, so the
    // division below cannot meet zero in that range.
    const double width = 0.25 + 0.75 * (v + 1.0) * 0.5;
    const double across = u / width;
    const double along = 1.0 - std::fabs(v);
    // Both halves fade away from v = 0, but the narrow half is also multiplied by 1 + v. On the
    // axis v = 0.5 gives 0.5 while v = -0.5 gives 0.25, which makes the tip fainter than the base.
    return std::max(0.0, 1.0 - across * across) * std::max(0.0, along) * (v > 0 ? 1.0 : (1.0 + v) * 1.0);
}

// A six-armed snow crystal.
double Flake(double u, double v)
{
    const double r = std::sqrt(u * u + v * v);
    if (r > 1)
        return 0;
    const double a = std::atan2(v, u);
    // This is zero at multiples of 60 degrees, which is where the six arms lie.
    const double arm = std::fabs(std::sin(3 * a));
    // On an arm the exponential is 1 and the full 1 - r remains; midway between two arms it is
    // almost 0 and 35 percent is left as a faint disc. The last term adds a bright core.
    return std::max(0.0, 1.0 - r) * (0.35 + 0.65 * std::exp(-arm * arm * 30)) + std::exp(-r * r * 20) * 0.5;
}

// The colours run from the start of a particle's life to its end; the haze uses just the last two.
struct Look {
    unsigned mColors[3];
    // The sign decides whether the haze is emitted at 90 degrees (up) or 270, and the size feeds
    // its speed. Trail does not read this value.
    float mRise;
};

constexpr Look kFire = {{0xFFFFF0B0u, 0xFFFF8A20u, 0xFFB01808u}, 60.0f};
constexpr Look kIce = {{0xFFFFFFFFu, 0xFFB8E8FFu, 0xFF4A90E0u}, -10.0f};

// The glow of a loaded pan: a broad haze behind it and licks of fire or
// glittering frost over it, both on emitter 0 of their layer.
void PanWeight(PIEffect& effect, const Look& look, bool ice)
{
    EffectBuilder b(effect);
    const int haze = b.AddTexture("haze", PaintCel(48, 48, SoftDot));
    const int front = ice ? b.AddTexture("flake", PaintCel(24, 24, Flake)) : b.AddTexture("tongue", PaintCel(32, 48, Tongue));
    PIEmitter& behind = b.AddEmitterType("behind");
    PIParticleDef& glow = b.AddParticleType(behind, "glow", haze);
    // The angle already carries the direction, so the speed is taken from the absolute rise: 60 *
    // 0.4 + 6 = 30 for fire, 10 * 0.4 + 6 = 10 for ice.
    SetValues(glow, {.number = 30.0f, .life = 0.9f, .lifeVar = 0.3f, .size = 2.2f, .sizeVar = 0.6f,
                     .velocity = std::fabs(look.mRise) * 0.4f + 6, .emissionAngle = look.mRise > 0 ? 90.0f : 270.0f,
                     .emissionRange = 120.0f});
    // Keys are value first, then time: the haze fades in to 120 by 30 percent of its life and back
    // to nothing, so particles neither pop in nor out.
    glow.mAlphaKeys = {{0u, 0.0f}, {120u, 0.3f}, {0u, 1.0f}};
    glow.mColorKeys = {{look.mColors[1], 0.0f}, {look.mColors[2], 1.0f}};
    PIEmitter& over = b.AddEmitterType("over");
    PIParticleDef& lick = b.AddParticleType(over, ice ? "frost" : "lick", front);
    // The fire branch takes its speed straight from mRise, so a look with a negative rise may only
    // be used with ice set.
    SetValues(lick, {.number = ice ? 24.0f : 40.0f, .life = ice ? 1.1f : 0.55f, .lifeVar = 0.25f,
                     .size = ice ? 0.8f : 1.2f, .sizeVar = 0.4f,
                     .sizeOverLife = Keys({{0.0f, 0.5f}, {0.3f, 1.0f}, {1.0f, 0.2f}}),
                     .velocity = ice ? 14.0f : look.mRise, .velocityVar = ice ? 8.0f : look.mRise * 0.4f,
                     .emissionAngle = ice ? 270.0f : 90.0f, .emissionRange = ice ? 360.0f : 25.0f});
    // Flakes may lie at any angle and turn. Tongues are left out of this because their tapered end
    // has to keep pointing up.
    if (ice) {
        lick.mValues[ParticleValue_Spin] = Constant(60.0f);
        lick.mRandomStartRotation = true;
        lick.mStartRotationRange = 360;
    }
    lick.mColorKeys = {{look.mColors[0], 0.0f}, {look.mColors[1], 0.4f}, {look.mColors[2], 1.0f}};
    // The index names the layer and also selects the emitter type, which works because "behind"
    // was added before "over". Swapping those two calls would put the flames behind the pan.
    for (int index = 0; index < 2; ++index) {
        PILayerDef& layer = b.AddLayer(index == 0 ? "back" : "front");
        PIEmitterInstanceDef& instance = b.AddInstance(layer, "pan", index, 0.0, 0.0);
        instance.mShape = EmitterShape_Area;
        instance.mValues[EmitterInstanceValue_XRadius] = Constant(110.0f);
        instance.mValues[EmitterInstanceValue_YRadius] = Constant(60.0f);
        instance.mWarmUpFrames = 10;
    }
    b.Finish(256, 256, 60);
}

// The trail of a gem flying into its pan.
void Trail(PIEffect& effect, const Look& look, bool ice)
{
    EffectBuilder b(effect);
    const int dot = b.AddTexture("dot", PaintCel(20, 20, SoftDot));
    const int bit = ice ? b.AddTexture("flake", PaintCel(20, 20, Flake)) : b.AddTexture("tongue", PaintCel(24, 36, Tongue));
    PIEmitter& emitter = b.AddEmitterType("trail");
    PIParticleDef& core = b.AddParticleType(emitter, "core", dot);
    SetValues(core, {.number = 60.0f, .life = 0.45f, .lifeVar = 0.15f, .size = 1.4f,
                     .sizeOverLife = Keys({{0.0f, 1.0f}, {1.0f, 0.2f}}), .velocity = 6.0f, .emissionRange = 360.0f});
    core.mColorKeys = {{look.mColors[0], 0.0f}, {look.mColors[1], 0.5f}, {look.mColors[2], 1.0f}};
    PIParticleDef& bits = b.AddParticleType(emitter, "bits", bit);
    // Fire bits leave in a 60 degree fan around straight up, ice bits in a full circle.
    SetValues(bits, {.number = 30.0f, .life = 0.7f, .lifeVar = 0.25f, .size = 0.8f, .sizeVar = 0.3f, .velocity = 18.0f,
                     .velocityVar = 10.0f, .motionRand = 5.0f, .emissionAngle = ice ? 270.0f : 90.0f,
                     .emissionRange = ice ? 360.0f : 60.0f});
    bits.mColorKeys = {{look.mColors[0], 0.0f}, {look.mColors[2], 1.0f}};
    PILayerDef& layer = b.AddLayer("trail");
    PIEmitterInstanceDef& instance = b.AddInstance(layer, "gem", 0, 0.0, 0.0);
    instance.mShape = EmitterShape_Circle;
    instance.mValues[EmitterInstanceValue_XRadius] = Constant(12.0f);
    instance.mValues[EmitterInstanceValue_YRadius] = Constant(12.0f);
    b.Finish(96, 96, 60);
}

// Snow driven from the right across the whole screen. An area emitter
// multiplies its number by its area, so the numbers here are small.
void BlowingSnow(PIEffect& effect)
{
    EffectBuilder b(effect);
    const int flake = b.AddTexture("flake", PaintCel(24, 24, Flake));
    const int dot = b.AddTexture("speck", PaintCel(12, 12, SoftDot));
    PIEmitter& emitter = b.AddEmitterType("snow");
    PIParticleDef& big = b.AddParticleType(emitter, "flake", flake);
    // With 90 as up, 180 points left, so 195 blows left and slightly down.
    SetValues(big, {.number = 2.5f, .life = 3.0f, .lifeVar = 0.8f, .size = 1.0f, .sizeVar = 0.5f, .velocity = 520.0f,
                    .velocityVar = 160.0f, .spin = 90.0f, .motionRand = 8.0f, .emissionAngle = 195.0f,
                    .emissionRange = 12.0f});
    big.mRandomStartRotation = true;
    big.mStartRotationRange = 360;
    // Flakes are blended normally instead of being added to the picture, so they stay visible as
    // white shapes over bright areas.
    big.mAdditive = false;
    big.mColorKeys = {{0xFFFFFFFFu, 0.0f}, {0xFFD8F0FFu, 1.0f}};
    PIParticleDef& speck = b.AddParticleType(emitter, "speck", dot);
    SetValues(speck, {.number = 5.0f, .life = 2.5f, .lifeVar = 0.6f, .size = 0.8f, .sizeVar = 0.4f, .velocity = 700.0f,
                      .velocityVar = 200.0f, .emissionAngle = 192.0f, .emissionRange = 10.0f});
    speck.mColorKeys = {{0xFFF0F8FFu, 0.0f}};
    PILayerDef& layer = b.AddLayer("snow");
    // A tall strip past the right edge of the screen, the wind's source.
    PIEmitterInstanceDef& instance = b.AddInstance(layer, "wind", 0, 1700.0, 500.0);
    instance.mShape = EmitterShape_Area;
    instance.mValues[EmitterInstanceValue_XRadius] = Constant(200.0f);
    // The radius is a half extent: around y = 500 the strip reaches from -900 to 1900, beyond the
    // 1200 height of the effect at both ends, so slanting snow still covers the top.
    instance.mValues[EmitterInstanceValue_YRadius] = Constant(1400.0f);
    instance.mWarmUpFrames = 30;
    b.Finish(1600, 1200, 90);
}

// Embers rising along the bottom edge of the board, centred on the origin.
void BoardEmbers(PIEffect& effect)
{
    EffectBuilder b(effect);
    const int dot = b.AddTexture("ember", PaintCel(16, 16, SoftDot));
    const int tongue = b.AddTexture("tongue", PaintCel(32, 48, Tongue));
    PIEmitter& emitter = b.AddEmitterType("embers");
    PIParticleDef& ember = b.AddParticleType(emitter, "ember", dot);
    SetValues(ember, {.number = 90.0f, .life = 1.6f, .lifeVar = 0.6f, .size = 0.5f, .sizeVar = 0.3f, .velocity = 160.0f,
                      .velocityVar = 70.0f, .motionRand = 10.0f, .emissionAngle = 90.0f, .emissionRange = 30.0f});
    ember.mColorKeys = {{0xFFFFF4C0u, 0.0f}, {0xFFFF9A30u, 0.4f}, {0xFFC02808u, 1.0f}};
    PIParticleDef& lick = b.AddParticleType(emitter, "lick", tongue);
    SetValues(lick, {.number = 120.0f, .life = 0.6f, .lifeVar = 0.2f, .size = 1.5f, .sizeVar = 0.5f,
                     .sizeOverLife = Keys({{0.0f, 0.5f}, {0.3f, 1.0f}, {1.0f, 0.2f}}), .velocity = 90.0f,
                     .velocityVar = 30.0f, .emissionAngle = 90.0f, .emissionRange = 12.0f});
    lick.mColorKeys = {{0xFFFFE8A0u, 0.0f}, {0xFFFF7020u, 0.5f}, {0xFF901008u, 1.0f}};
    PILayerDef& layer = b.AddLayer("embers");
    PIEmitterInstanceDef& instance = b.AddInstance(layer, "edge", 0, 0.0, 0.0);
    instance.mShape = EmitterShape_Area;
    instance.mValues[EmitterInstanceValue_XRadius] = Constant(1024.0f);
    instance.mValues[EmitterInstanceValue_YRadius] = Constant(20.0f);
    instance.mWarmUpFrames = 20;
    b.Finish(1100, 400, 60);
}

} // namespace

// Ids are matched exactly. For an unknown id the effect is left untouched and false is returned.
bool BuildBalanceEffect(const std::string& id, PIEffect& effect)
{
    if (id == "PIEFFECT_WEIGHT_FIRE")
        PanWeight(effect, kFire, false);
    else if (id == "PIEFFECT_WEIGHT_ICE")
        PanWeight(effect, kIce, true);
    else if (id == "PIEFFECT_FIRE_TRAIL")
        Trail(effect, kFire, false);
    else if (id == "PIEFFECT_ICE_TRAIL")
        Trail(effect, kIce, true);
    else if (id == "PIEFFECT_BLOWING_SNOW")
        BlowingSnow(effect);
    else if (id == "PIEFFECT_BOARD_FLAME_EMBERS")
        BoardEmbers(effect);
    else
        return false;
    return true;
}

} // namespace Gliv::Media
