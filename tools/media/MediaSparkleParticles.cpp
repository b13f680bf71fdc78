/*
 * Builds three small particle effects, each into the PIEffect its caller passes in. Each one
 * paints its textures first, because the index AddTexture returns ties a particle type to its
 * picture, then describes two particle types under a single emitter. A layer with one instance of
 * that emitter at the origin gives the shape the particles are born in, and Finish closes the
 * build.
 */
#include "tools/media/MediaSparkleParticles.h"

#include "tools/media/MediaParticleBuilder.h"

#include <cmath>

namespace Gliv::Media {

namespace {

// A short streak, brightest at its head on the right.
double Streak(double u, double v)
{
    // Maps u from -1..1 to 0..1. Squaring it keeps the tail dim: on the centre line the middle has
    // 0.25 of the head's brightness, and at v 0.5 the exponential leaves about 0.05 of that.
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
    // Each glint opens from 0.4 of its size to full at 30% of its life, then shrinks to 0.1, so it
    // seems to flash rather than just vanish.
    SetValues(glint, {.number = 40.0f, .life = 0.45f, .lifeVar = 0.2f, .size = 0.8f, .sizeVar = 0.4f,
                      .sizeOverLife = Keys({{0.0f, 0.4f}, {0.3f, 1.0f}, {1.0f, 0.1f}}), .velocity = 20.0f,
                      .velocityVar = 12.0f, .spin = 90.0f, .emissionRange = 360.0f});
    glint.mRandomStartRotation = true;
    glint.mStartRotationRange = 90;
    PIParticleDef& haze = b.AddParticleType(emitter, "haze", dot);
    SetValues(haze, {.number = 20.0f, .life = 0.35f, .size = 1.6f, .emissionRange = 360.0f});
    // Fades in as well as out, with a peak of 110 out of 255, so the haze stays a faint glow
    // behind the glints.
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
    SetValues(glint, {.number = 18.0f, .life = 0.6f, .lifeVar = 0.25f, .size = 0.9f, .sizeVar = 0.4f,
                      .sizeOverLife = Keys({{0.0f, 1.0f}, {1.0f, 0.2f}}), .velocity = 15.0f, .velocityVar = 10.0f,
                      .emissionRange = 360.0f});
    // Cools from near white through gold to a dark orange as the glint shrinks.
    glint.mColorKeys = {{0xFFFFFFE0u, 0.0f}, {0xFFFFD050u, 0.4f}, {0xFFE09020u, 1.0f}};
    PIParticleDef& dust = b.AddParticleType(emitter, "dust", dot);
    // Dust lives longer than the glints (0.9 against 0.6) and moves more slowly, so it lingers
    // after they have gone.
    SetValues(dust, {.number = 24.0f, .life = 0.9f, .lifeVar = 0.3f, .size = 0.5f, .sizeVar = 0.25f, .velocity = 8.0f,
                     .emissionRange = 360.0f});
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
    // The speed falls to a fifth over a spark's life, from 110 to 22 before variation, so sparks
    // burst out and then hang.
    SetValues(spark, {.number = 80.0f, .life = 0.6f, .lifeVar = 0.2f, .size = 1.0f, .sizeVar = 0.3f, .velocity = 110.0f,
                      .velocityVar = 40.0f, .velocityOverLife = Keys({{0.0f, 1.0f}, {1.0f, 0.2f}})});
    // Thrown back along the bar (leftwards), fanning up and down.
    SetValues(spark, {.emissionAngle = 180.0f, .emissionRange = 70.0f});
    // The streak picture has a bright head and a dim tail, so it has to turn with its flight;
    // unturned, every spark would lie level whatever its direction.
    spark.mAlignToMotion = true;
    spark.mColorKeys = {{0xFFFFFFD0u, 0.0f}, {0xFFFFC060u, 0.4f}, {0xFFFF7020u, 1.0f}};
    PIParticleDef& glint = b.AddParticleType(emitter, "glint", twinkle);
    SetValues(glint, {.number = 12.0f, .life = 0.3f, .size = 1.0f, .sizeVar = 0.5f, .emissionRange = 360.0f});
    // A single key holds one pale colour for the whole life.
    glint.mColorKeys = {{0xFFFFF4D0u, 0.0f}};
    PILayerDef& layer = b.AddLayer("sparks");
    PIEmitterInstanceDef& instance = b.AddInstance(layer, "end", 0, 0.0, 0.0);
    // A short upright line: the height of the bar's fill.
    instance.mShape = EmitterShape_Area;
    instance.mValues[EmitterInstanceValue_XRadius] = Constant(4.0f);
    instance.mValues[EmitterInstanceValue_YRadius] = Constant(24.0f);
    // Starts the emitter ahead of time, so the bar's end already has sparks in flight when the
    // effect first shows.
    instance.mWarmUpFrames = 15;
    b.Finish(160, 64, 60);
    // The board keeps one copy burning for as long as the bar shows.
    effect.mNotesText = "EmitAfter: yes";
    effect.mEmitPastEnd = true;
}

} // namespace Gliv::Media
