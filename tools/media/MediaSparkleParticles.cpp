#include "tools/media/MediaSparkleParticles.h"

#include "tools/media/MediaParticleBuilder.h"

#include <cmath>

namespace Gliv::Media {

namespace {

// A short streak, brightest at its head on the right.
double Streak(double u, double v)
{
    const double along = (u + 1.0) * 0.5;
    return std::exp(-v * v * 12.0) * along * along;
}

} // namespace

void CardGemSparkle(PIEffect& effect)
{
    EffectBuilder b(effect);
    const int twinkle = b.AddTexture("twinkle", PaintCel(32, 32, Twinkle));
    const int dot = b.AddTexture("glow", PaintCel(24, 24, SoftDot));
    PIEmitter& emitter = b.AddEmitterType("glints");
    PIParticleDef& glint = b.AddParticleType(emitter, "glint", twinkle);
    glint.mValues[ParticleValue_Life] = Constant(0.45f);
    glint.mValues[ParticleValue_LifeVar] = Constant(0.2f);
    glint.mValues[ParticleValue_Number] = Constant(40.0f);
    glint.mValues[ParticleValue_SizeX] = Constant(0.8f);
    glint.mValues[ParticleValue_SizeY] = Constant(0.8f);
    glint.mValues[ParticleValue_SizeXVar] = Constant(0.4f);
    glint.mValues[ParticleValue_SizeXOverLife] = Keys({{0.0f, 0.4f}, {0.3f, 1.0f}, {1.0f, 0.1f}});
    glint.mValues[ParticleValue_SizeYOverLife] = glint.mValues[ParticleValue_SizeXOverLife];
    glint.mValues[ParticleValue_Velocity] = Constant(20.0f);
    glint.mValues[ParticleValue_VelocityVar] = Constant(12.0f);
    glint.mValues[ParticleValue_EmissionRange] = Constant(360.0f);
    glint.mValues[ParticleValue_Spin] = Constant(90.0f);
    glint.mRandomStartRotation = true;
    glint.mStartRotationRange = 90;
    PIParticleDef& haze = b.AddParticleType(emitter, "haze", dot);
    haze.mValues[ParticleValue_Life] = Constant(0.35f);
    haze.mValues[ParticleValue_Number] = Constant(20.0f);
    haze.mValues[ParticleValue_SizeX] = Constant(1.6f);
    haze.mValues[ParticleValue_SizeY] = Constant(1.6f);
    haze.mValues[ParticleValue_EmissionRange] = Constant(360.0f);
    haze.mAlphaKeys = {{0u, 0.0f}, {110u, 0.3f}, {0u, 1.0f}};
    PILayerDef& layer = b.AddLayer("sparkle");
    PIEmitterInstanceDef& instance = b.AddInstance(layer, "gem", 0, 0.0, 0.0);
    instance.mShape = EmitterShape_Circle;
    instance.mValues[EmitterInstanceValue_XRadius] = Constant(18.0f);
    instance.mValues[EmitterInstanceValue_YRadius] = Constant(18.0f);
    // The game's tint replaces the particles' white: the gem's own colour.
    instance.mValues[EmitterInstanceValue_TintStrength] = Constant(1.0f);
    b.Finish(96, 96, 60);
}

void CollectGoldSparkle(PIEffect& effect)
{
    EffectBuilder b(effect);
    const int twinkle = b.AddTexture("twinkle", PaintCel(32, 32, Twinkle));
    const int dot = b.AddTexture("dust", PaintCel(16, 16, SoftDot));
    PIEmitter& emitter = b.AddEmitterType("gold");
    PIParticleDef& glint = b.AddParticleType(emitter, "glint", twinkle);
    glint.mValues[ParticleValue_Life] = Constant(0.6f);
    glint.mValues[ParticleValue_LifeVar] = Constant(0.25f);
    glint.mValues[ParticleValue_Number] = Constant(18.0f);
    glint.mValues[ParticleValue_SizeX] = Constant(0.9f);
    glint.mValues[ParticleValue_SizeY] = Constant(0.9f);
    glint.mValues[ParticleValue_SizeXVar] = Constant(0.4f);
    glint.mValues[ParticleValue_SizeXOverLife] = Keys({{0.0f, 1.0f}, {1.0f, 0.2f}});
    glint.mValues[ParticleValue_SizeYOverLife] = glint.mValues[ParticleValue_SizeXOverLife];
    glint.mValues[ParticleValue_Velocity] = Constant(15.0f);
    glint.mValues[ParticleValue_VelocityVar] = Constant(10.0f);
    glint.mValues[ParticleValue_EmissionRange] = Constant(360.0f);
    glint.mColorKeys = {{0xFFFFFFE0u, 0.0f}, {0xFFFFD050u, 0.4f}, {0xFFE09020u, 1.0f}};
    PIParticleDef& dust = b.AddParticleType(emitter, "dust", dot);
    dust.mValues[ParticleValue_Life] = Constant(0.9f);
    dust.mValues[ParticleValue_LifeVar] = Constant(0.3f);
    dust.mValues[ParticleValue_Number] = Constant(24.0f);
    dust.mValues[ParticleValue_SizeX] = Constant(0.5f);
    dust.mValues[ParticleValue_SizeY] = Constant(0.5f);
    dust.mValues[ParticleValue_SizeXVar] = Constant(0.25f);
    dust.mValues[ParticleValue_Velocity] = Constant(8.0f);
    dust.mValues[ParticleValue_EmissionRange] = Constant(360.0f);
    // Falling a little as it fades, so the path shows as a trail of dust.
    dust.mValues[ParticleValue_Weight] = Constant(25.0f);
    dust.mColorKeys = {{0xFFFFE890u, 0.0f}, {0xFFFFA030u, 1.0f}};
    PILayerDef& layer = b.AddLayer("gold");
    PIEmitterInstanceDef& instance = b.AddInstance(layer, "trail", 0, 0.0, 0.0);
    instance.mShape = EmitterShape_Circle;
    instance.mValues[EmitterInstanceValue_XRadius] = Constant(14.0f);
    instance.mValues[EmitterInstanceValue_YRadius] = Constant(14.0f);
    b.Finish(96, 96, 60);
}

void LevelBarSparks(PIEffect& effect)
{
    EffectBuilder b(effect);
    const int streak = b.AddTexture("streak", PaintCel(32, 8, Streak));
    const int twinkle = b.AddTexture("twinkle", PaintCel(24, 24, Twinkle));
    PIEmitter& emitter = b.AddEmitterType("sparks");
    PIParticleDef& spark = b.AddParticleType(emitter, "spark", streak);
    spark.mValues[ParticleValue_Life] = Constant(0.6f);
    spark.mValues[ParticleValue_LifeVar] = Constant(0.2f);
    spark.mValues[ParticleValue_Number] = Constant(80.0f);
    spark.mValues[ParticleValue_SizeX] = Constant(1.0f);
    spark.mValues[ParticleValue_SizeY] = Constant(1.0f);
    spark.mValues[ParticleValue_SizeXVar] = Constant(0.3f);
    spark.mValues[ParticleValue_Velocity] = Constant(110.0f);
    spark.mValues[ParticleValue_VelocityVar] = Constant(40.0f);
    spark.mValues[ParticleValue_VelocityOverLife] = Keys({{0.0f, 1.0f}, {1.0f, 0.2f}});
    // Thrown back along the bar (leftwards), fanning up and down.
    spark.mValues[ParticleValue_EmissionAngle] = Constant(180.0f);
    spark.mValues[ParticleValue_EmissionRange] = Constant(70.0f);
    spark.mAlignToMotion = true;
    spark.mColorKeys = {{0xFFFFFFD0u, 0.0f}, {0xFFFFC060u, 0.4f}, {0xFFFF7020u, 1.0f}};
    PIParticleDef& glint = b.AddParticleType(emitter, "glint", twinkle);
    glint.mValues[ParticleValue_Life] = Constant(0.3f);
    glint.mValues[ParticleValue_Number] = Constant(12.0f);
    glint.mValues[ParticleValue_SizeX] = Constant(1.0f);
    glint.mValues[ParticleValue_SizeY] = Constant(1.0f);
    glint.mValues[ParticleValue_SizeXVar] = Constant(0.5f);
    glint.mValues[ParticleValue_EmissionRange] = Constant(360.0f);
    glint.mColorKeys = {{0xFFFFF4D0u, 0.0f}};
    PILayerDef& layer = b.AddLayer("sparks");
    PIEmitterInstanceDef& instance = b.AddInstance(layer, "end", 0, 0.0, 0.0);
    // A short upright line: the height of the bar's fill.
    instance.mShape = EmitterShape_Area;
    instance.mValues[EmitterInstanceValue_XRadius] = Constant(4.0f);
    instance.mValues[EmitterInstanceValue_YRadius] = Constant(24.0f);
    instance.mWarmUpFrames = 15;
    b.Finish(160, 64, 60);
    // The board keeps one copy burning for as long as the bar shows.
    effect.mNotesText = "EmitAfter: yes";
    effect.mEmitPastEnd = true;
}

} // namespace Gliv::Media
