#include "tools/media/MediaLightningParticles.h"

#include "tools/media/MediaParticleBuilder.h"

#include <cmath>

namespace Gliv::Media {

namespace {

// A jagged streak of lightning along the cel, thinning towards its ends.
double Bolt(double u, double v)
{
    const double centre = 0.38 * std::sin(u * 9.0 + 0.4) + 0.22 * std::sin(u * 23.0 + 1.3);
    const double across = (v - centre) * 7.0;
    const double taper = 1.0 - u * u;
    return std::exp(-across * across) * taper + 0.25 * std::exp(-across * across * 0.15) * taper;
}

// A soft cloud, lumpy at its edge.
double Puff(double u, double v)
{
    const double d = std::sqrt(u * u + v * v);
    const double lumps = 0.85 + 0.15 * std::sin(std::atan2(v, u) * 5.0);
    return std::exp(-d * d * 3.0 / lumps) * (d < 1.0 ? 1.0 : 0.0);
}

// The panel's steady effects run for as long as the board shows them.
void EmitForever(PIEffect& effect)
{
    effect.mNotesText = "EmitAfter: yes";
    effect.mEmitPastEnd = true;
}

// Switched on with no particles of its own yet; the board sets the factors
// of the two powered instances every frame.
PIEmitterInstanceDef& PoweredInstance(EffectBuilder& b, PILayerDef& layer, const std::string& name, int type,
                                      double x, double y, float angle)
{
    PIEmitterInstanceDef& instance = b.AddInstance(layer, name, type, x, y);
    instance.mValues[EmitterInstanceValue_Angle] = Constant(angle);
    instance.mValues[EmitterInstanceValue_Number] = Constant(0.0f);
    return instance;
}

// Crackle where the tube's top collar meets the glass, centred on the
// tube: bolts lash down into the tube, sparks spill after them. Drawn from
// (170, 300) and clipped to the top of the tube.
void Megashard(PIEffect& effect)
{
    EffectBuilder b(effect);
    const int bolt = b.AddTexture("bolt", PaintCel(64, 24, Bolt));
    const int dot = b.AddTexture("spark", PaintCel(16, 16, SoftDot));
    PIEmitter& lash = b.AddEmitterType("lash");
    PIParticleDef& streak = b.AddParticleType(lash, "bolt", bolt);
    SetValues(streak, {.number = 30.0f, .life = 0.18f, .lifeVar = 0.08f, .size = 0.9f, .sizeVar = 0.3f,
                       .velocity = 90.0f, .emissionRange = 70.0f});
    streak.mAlignToMotion = true;
    streak.mAlphaKeys = {{0u, 0.0f}, {255u, 0.1f}, {200u, 0.5f}, {0u, 1.0f}};
    streak.mColorKeys = {{0xFFFFFFFFu, 0.0f}, {0xFFA0D8FFu, 0.5f}, {0xFF6090FFu, 1.0f}};
    PIEmitter& spill = b.AddEmitterType("spill");
    PIParticleDef& spark = b.AddParticleType(spill, "spark", dot);
    SetValues(spark, {.number = 40.0f, .life = 0.6f, .lifeVar = 0.3f, .size = 0.45f, .sizeVar = 0.2f,
                      .velocity = 120.0f, .velocityVar = 50.0f, .motionRand = 8.0f, .emissionRange = 90.0f});
    spark.mColorKeys = {{0xFFFFFFFFu, 0.0f}, {0xFF80C0FFu, 1.0f}};
    PILayerDef& layer = b.AddLayer("crackle");
    for (int i = 0; i < kLightningPoweredInstances; ++i) {
        PIEmitterInstanceDef& instance =
            PoweredInstance(b, layer, i == 0 ? "lash" : "spill", i, 16.0, 8.0, 270.0f);
        instance.mShape = EmitterShape_Area;
        instance.mValues[EmitterInstanceValue_XRadius] = Constant(80.0f);
        instance.mValues[EmitterInstanceValue_YRadius] = Constant(4.0f);
    }
    b.Finish(240, 100, 60);
    EmitForever(effect);
}

// Arcs leaping out to either side of the score; the left instance is the
// right one turned about. Drawn from (240, 240).
void PoweredLeftRight(PIEffect& effect)
{
    EffectBuilder b(effect);
    const int bolt = b.AddTexture("bolt", PaintCel(96, 24, Bolt));
    PIEmitter& arcs = b.AddEmitterType("arcs");
    PIParticleDef& arc = b.AddParticleType(arcs, "arc", bolt);
    SetValues(arc, {.number = 14.0f, .life = 0.3f, .lifeVar = 0.12f, .size = 0.8f, .sizeVar = 0.25f,
                    .sizeOverLife = Keys({{0.0f, 0.6f}, {0.3f, 1.0f}, {1.0f, 0.8f}}), .velocity = 220.0f,
                    .velocityVar = 60.0f, .velocityOverLife = Keys({{0.0f, 1.0f}, {1.0f, 0.3f}}),
                    .emissionRange = 50.0f});
    arc.mAlignToMotion = true;
    arc.mAlphaKeys = {{0u, 0.0f}, {255u, 0.12f}, {160u, 0.6f}, {0u, 1.0f}};
    arc.mColorKeys = {{0xFFFFFFFFu, 0.0f}, {0xFFB0E0FFu, 0.4f}, {0xFF5080FFu, 1.0f}};
    PILayerDef& layer = b.AddLayer("arcs");
    for (int i = 0; i < kLightningPoweredInstances; ++i) {
        PIEmitterInstanceDef& instance =
            PoweredInstance(b, layer, i == 0 ? "right" : "left", 0, i == 0 ? 90.0 : -90.0, -30.0, i == 0 ? 0.0f : 180.0f);
        instance.mShape = EmitterShape_Area;
        instance.mValues[EmitterInstanceValue_XRadius] = Constant(10.0f);
        instance.mValues[EmitterInstanceValue_YRadius] = Constant(60.0f);
    }
    b.Finish(480, 200, 60);
    EmitForever(effect);
}

// Current running along the bar over the board, in design units of the
// screen: the board clips it to the bar's fill, so it spans the whole bar.
void CountdownBar(PIEffect& effect)
{
    EffectBuilder b(effect);
    const int bolt = b.AddTexture("bolt", PaintCel(64, 16, Bolt));
    const int dot = b.AddTexture("spark", PaintCel(16, 16, SoftDot));
    PIEmitter& current = b.AddEmitterType("current");
    PIParticleDef& streak = b.AddParticleType(current, "streak", bolt);
    SetValues(streak, {.number = 16.0f, .life = 0.5f, .lifeVar = 0.2f, .size = 1.0f, .sizeVar = 0.4f,
                       .velocity = 260.0f, .velocityVar = 80.0f, .emissionRange = 8.0f});
    streak.mAlignToMotion = true;
    streak.mAlphaKeys = {{0u, 0.0f}, {200u, 0.2f}, {140u, 0.7f}, {0u, 1.0f}};
    streak.mColorKeys = {{0xFFFFF0D0u, 0.0f}, {0xFFFFC070u, 1.0f}};
    PIParticleDef& spark = b.AddParticleType(current, "spark", dot);
    SetValues(spark, {.number = 10.0f, .life = 0.8f, .lifeVar = 0.3f, .size = 0.5f, .velocity = 120.0f,
                      .velocityVar = 60.0f, .motionRand = 6.0f, .emissionRange = 30.0f});
    spark.mColorKeys = {{0xFFFFFFFFu, 0.0f}, {0xFFFFD090u, 1.0f}};
    PILayerDef& layer = b.AddLayer("current");
    // The bar's trough runs from 463 to 1607 across and 47 to 103 down.
    PIEmitterInstanceDef& instance = b.AddInstance(layer, "bar", 0, 1035.0, 75.0);
    instance.mShape = EmitterShape_Area;
    instance.mValues[EmitterInstanceValue_XRadius] = Constant(1144.0f);
    instance.mValues[EmitterInstanceValue_YRadius] = Constant(36.0f);
    instance.mWarmUpFrames = 30;
    b.Finish(1700, 160, 60);
    EmitForever(effect);
}

// One puff of steam with a few glints, blown up out of the tube's top when
// it takes its first seconds; it ends when the last wisp has gone.
void SteamPulse(PIEffect& effect)
{
    EffectBuilder b(effect);
    const int puff = b.AddTexture("puff", PaintCel(48, 48, Puff));
    const int twinkle = b.AddTexture("twinkle", PaintCel(32, 32, Twinkle));
    // Everything is born in the first four frames.
    PIEmitter& steamEmitter = b.AddEmitterType("steam");
    PIParticleDef& steam = b.AddParticleType(steamEmitter, "steam", puff);
    steam.mValues[ParticleValue_Number] = Burst(300.0f, 4.0f);
    steam.mAdditive = false;
    SetValues(steam, {.life = 1.1f, .lifeVar = 0.4f, .size = 1.0f, .sizeVar = 0.4f,
                      .sizeOverLife = Keys({{0.0f, 0.5f}, {1.0f, 2.2f}}), .velocity = 110.0f, .velocityVar = 50.0f,
                      .velocityOverLife = Keys({{0.0f, 1.0f}, {1.0f, 0.15f}}), .motionRand = 5.0f,
                      .emissionAngle = 90.0f, .emissionRange = 80.0f});
    steam.mAlphaKeys = {{0u, 0.0f}, {170u, 0.1f}, {90u, 0.5f}, {0u, 1.0f}};
    steam.mColorKeys = {{0xFFF0F4FFu, 0.0f}, {0xFFB8C4E0u, 1.0f}};
    PIEmitter& glintEmitter = b.AddEmitterType("glints");
    PIParticleDef& glint = b.AddParticleType(glintEmitter, "glint", twinkle);
    SetValues(glint, {.number = Burst(120.0f, 4.0f), .life = 0.5f, .lifeVar = 0.2f, .size = 0.7f, .velocity = 160.0f,
                      .velocityVar = 60.0f, .emissionAngle = 90.0f, .emissionRange = 120.0f});
    glint.mColorKeys = {{0xFFFFFFFFu, 0.0f}, {0xFF90D0FFu, 1.0f}};
    PILayerDef& layer = b.AddLayer("steam");
    for (int i = 0; i < 2; ++i) {
        PIEmitterInstanceDef& instance = b.AddInstance(layer, i == 0 ? "steam" : "glints", i, 0.0, 0.0);
        instance.mShape = EmitterShape_Area;
        instance.mValues[EmitterInstanceValue_XRadius] = Constant(90.0f);
        instance.mValues[EmitterInstanceValue_YRadius] = Constant(10.0f);
    }
    b.Finish(300, 300, 30);
}

} // namespace

bool BuildLightningPanelEffect(const std::string& id, PIEffect& effect)
{
    if (id == "PIEFFECT_LIGHTNING_POWERED_MEGASHARD")
        Megashard(effect);
    else if (id == "PIEFFECT_LIGHTNING_POWERED_LEFTRIGHT")
        PoweredLeftRight(effect);
    else if (id == "PIEFFECT_COUNTDOWNBAR")
        CountdownBar(effect);
    else if (id == "PIEFFECT_LIGHTNING_STEAMPULSE")
        SteamPulse(effect);
    else
        return false;
    return true;
}

} // namespace Gliv::Media
