#include "tools/media/MediaBalanceParticles.h"

#include "tools/media/MediaParticleBuilder.h"

#include <cmath>

namespace Gliv::Media {

namespace {

// A flame tongue: round at the bottom, tapering upwards.
double Tongue(double u, double v)
{
    const double width = 0.25 + 0.75 * (v + 1.0) * 0.5;
    const double across = u / width;
    const double along = 1.0 - std::fabs(v);
    return std::max(0.0, 1.0 - across * across) * std::max(0.0, along) * (v > 0 ? 1.0 : (1.0 + v) * 1.0);
}

// A six-armed snow crystal.
double Flake(double u, double v)
{
    const double r = std::sqrt(u * u + v * v);
    if (r > 1)
        return 0;
    const double a = std::atan2(v, u);
    const double arm = std::fabs(std::sin(3 * a));
    return std::max(0.0, 1.0 - r) * (0.35 + 0.65 * std::exp(-arm * arm * 30)) + std::exp(-r * r * 20) * 0.5;
}

struct Look {
    unsigned mColors[3];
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
    glow.mValues[ParticleValue_Life] = Constant(0.9f);
    glow.mValues[ParticleValue_LifeVar] = Constant(0.3f);
    glow.mValues[ParticleValue_Number] = Constant(30.0f);
    glow.mValues[ParticleValue_SizeX] = Constant(2.2f);
    glow.mValues[ParticleValue_SizeY] = Constant(2.2f);
    glow.mValues[ParticleValue_SizeXVar] = Constant(0.6f);
    glow.mValues[ParticleValue_Velocity] = Constant(std::fabs(look.mRise) * 0.4f + 6);
    glow.mValues[ParticleValue_EmissionAngle] = Constant(look.mRise > 0 ? 90.0f : 270.0f);
    glow.mValues[ParticleValue_EmissionRange] = Constant(120.0f);
    glow.mAlphaKeys = {{0u, 0.0f}, {120u, 0.3f}, {0u, 1.0f}};
    glow.mColorKeys = {{look.mColors[1], 0.0f}, {look.mColors[2], 1.0f}};
    PIEmitter& over = b.AddEmitterType("over");
    PIParticleDef& lick = b.AddParticleType(over, ice ? "frost" : "lick", front);
    lick.mValues[ParticleValue_Life] = Constant(ice ? 1.1f : 0.55f);
    lick.mValues[ParticleValue_LifeVar] = Constant(0.25f);
    lick.mValues[ParticleValue_Number] = Constant(ice ? 24.0f : 40.0f);
    lick.mValues[ParticleValue_SizeX] = Constant(ice ? 0.8f : 1.2f);
    lick.mValues[ParticleValue_SizeY] = Constant(ice ? 0.8f : 1.2f);
    lick.mValues[ParticleValue_SizeXVar] = Constant(0.4f);
    lick.mValues[ParticleValue_SizeXOverLife] = Keys({{0.0f, 0.5f}, {0.3f, 1.0f}, {1.0f, 0.2f}});
    lick.mValues[ParticleValue_SizeYOverLife] = lick.mValues[ParticleValue_SizeXOverLife];
    lick.mValues[ParticleValue_Velocity] = Constant(ice ? 14.0f : look.mRise);
    lick.mValues[ParticleValue_VelocityVar] = Constant(ice ? 8.0f : look.mRise * 0.4f);
    lick.mValues[ParticleValue_EmissionAngle] = Constant(ice ? 270.0f : 90.0f);
    lick.mValues[ParticleValue_EmissionRange] = Constant(ice ? 360.0f : 25.0f);
    if (ice) {
        lick.mValues[ParticleValue_Spin] = Constant(60.0f);
        lick.mRandomStartRotation = true;
        lick.mStartRotationRange = 360;
    }
    lick.mColorKeys = {{look.mColors[0], 0.0f}, {look.mColors[1], 0.4f}, {look.mColors[2], 1.0f}};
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
    core.mValues[ParticleValue_Life] = Constant(0.45f);
    core.mValues[ParticleValue_LifeVar] = Constant(0.15f);
    core.mValues[ParticleValue_Number] = Constant(60.0f);
    core.mValues[ParticleValue_SizeX] = Constant(1.4f);
    core.mValues[ParticleValue_SizeY] = Constant(1.4f);
    core.mValues[ParticleValue_SizeXOverLife] = Keys({{0.0f, 1.0f}, {1.0f, 0.2f}});
    core.mValues[ParticleValue_SizeYOverLife] = core.mValues[ParticleValue_SizeXOverLife];
    core.mValues[ParticleValue_Velocity] = Constant(6.0f);
    core.mValues[ParticleValue_EmissionRange] = Constant(360.0f);
    core.mColorKeys = {{look.mColors[0], 0.0f}, {look.mColors[1], 0.5f}, {look.mColors[2], 1.0f}};
    PIParticleDef& bits = b.AddParticleType(emitter, "bits", bit);
    bits.mValues[ParticleValue_Life] = Constant(0.7f);
    bits.mValues[ParticleValue_LifeVar] = Constant(0.25f);
    bits.mValues[ParticleValue_Number] = Constant(30.0f);
    bits.mValues[ParticleValue_SizeX] = Constant(0.8f);
    bits.mValues[ParticleValue_SizeY] = Constant(0.8f);
    bits.mValues[ParticleValue_SizeXVar] = Constant(0.3f);
    bits.mValues[ParticleValue_Velocity] = Constant(18.0f);
    bits.mValues[ParticleValue_VelocityVar] = Constant(10.0f);
    bits.mValues[ParticleValue_EmissionAngle] = Constant(ice ? 270.0f : 90.0f);
    bits.mValues[ParticleValue_EmissionRange] = Constant(ice ? 360.0f : 60.0f);
    bits.mValues[ParticleValue_MotionRand] = Constant(5.0f);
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
    big.mValues[ParticleValue_Life] = Constant(3.0f);
    big.mValues[ParticleValue_LifeVar] = Constant(0.8f);
    big.mValues[ParticleValue_Number] = Constant(2.5f);
    big.mValues[ParticleValue_SizeX] = Constant(1.0f);
    big.mValues[ParticleValue_SizeY] = Constant(1.0f);
    big.mValues[ParticleValue_SizeXVar] = Constant(0.5f);
    big.mValues[ParticleValue_Velocity] = Constant(520.0f);
    big.mValues[ParticleValue_VelocityVar] = Constant(160.0f);
    big.mValues[ParticleValue_EmissionAngle] = Constant(195.0f);
    big.mValues[ParticleValue_EmissionRange] = Constant(12.0f);
    big.mValues[ParticleValue_MotionRand] = Constant(8.0f);
    big.mValues[ParticleValue_Spin] = Constant(90.0f);
    big.mRandomStartRotation = true;
    big.mStartRotationRange = 360;
    big.mAdditive = false;
    big.mColorKeys = {{0xFFFFFFFFu, 0.0f}, {0xFFD8F0FFu, 1.0f}};
    PIParticleDef& speck = b.AddParticleType(emitter, "speck", dot);
    speck.mValues[ParticleValue_Life] = Constant(2.5f);
    speck.mValues[ParticleValue_LifeVar] = Constant(0.6f);
    speck.mValues[ParticleValue_Number] = Constant(5.0f);
    speck.mValues[ParticleValue_SizeX] = Constant(0.8f);
    speck.mValues[ParticleValue_SizeY] = Constant(0.8f);
    speck.mValues[ParticleValue_SizeXVar] = Constant(0.4f);
    speck.mValues[ParticleValue_Velocity] = Constant(700.0f);
    speck.mValues[ParticleValue_VelocityVar] = Constant(200.0f);
    speck.mValues[ParticleValue_EmissionAngle] = Constant(192.0f);
    speck.mValues[ParticleValue_EmissionRange] = Constant(10.0f);
    speck.mColorKeys = {{0xFFF0F8FFu, 0.0f}};
    PILayerDef& layer = b.AddLayer("snow");
    // A tall strip past the right edge of the screen, the wind's source.
    PIEmitterInstanceDef& instance = b.AddInstance(layer, "wind", 0, 1700.0, 500.0);
    instance.mShape = EmitterShape_Area;
    instance.mValues[EmitterInstanceValue_XRadius] = Constant(200.0f);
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
    ember.mValues[ParticleValue_Life] = Constant(1.6f);
    ember.mValues[ParticleValue_LifeVar] = Constant(0.6f);
    ember.mValues[ParticleValue_Number] = Constant(90.0f);
    ember.mValues[ParticleValue_SizeX] = Constant(0.5f);
    ember.mValues[ParticleValue_SizeY] = Constant(0.5f);
    ember.mValues[ParticleValue_SizeXVar] = Constant(0.3f);
    ember.mValues[ParticleValue_Velocity] = Constant(160.0f);
    ember.mValues[ParticleValue_VelocityVar] = Constant(70.0f);
    ember.mValues[ParticleValue_EmissionAngle] = Constant(90.0f);
    ember.mValues[ParticleValue_EmissionRange] = Constant(30.0f);
    ember.mValues[ParticleValue_MotionRand] = Constant(10.0f);
    ember.mColorKeys = {{0xFFFFF4C0u, 0.0f}, {0xFFFF9A30u, 0.4f}, {0xFFC02808u, 1.0f}};
    PIParticleDef& lick = b.AddParticleType(emitter, "lick", tongue);
    lick.mValues[ParticleValue_Life] = Constant(0.6f);
    lick.mValues[ParticleValue_LifeVar] = Constant(0.2f);
    lick.mValues[ParticleValue_Number] = Constant(120.0f);
    lick.mValues[ParticleValue_SizeX] = Constant(1.5f);
    lick.mValues[ParticleValue_SizeY] = Constant(1.5f);
    lick.mValues[ParticleValue_SizeXVar] = Constant(0.5f);
    lick.mValues[ParticleValue_SizeXOverLife] = Keys({{0.0f, 0.5f}, {0.3f, 1.0f}, {1.0f, 0.2f}});
    lick.mValues[ParticleValue_SizeYOverLife] = lick.mValues[ParticleValue_SizeXOverLife];
    lick.mValues[ParticleValue_Velocity] = Constant(90.0f);
    lick.mValues[ParticleValue_VelocityVar] = Constant(30.0f);
    lick.mValues[ParticleValue_EmissionAngle] = Constant(90.0f);
    lick.mValues[ParticleValue_EmissionRange] = Constant(12.0f);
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
