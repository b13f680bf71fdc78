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
    streak.mValues[ParticleValue_Life] = Constant(0.18f);
    streak.mValues[ParticleValue_LifeVar] = Constant(0.08f);
    streak.mValues[ParticleValue_Number] = Constant(30.0f);
    streak.mValues[ParticleValue_SizeX] = Constant(0.9f);
    streak.mValues[ParticleValue_SizeY] = Constant(0.9f);
    streak.mValues[ParticleValue_SizeXVar] = Constant(0.3f);
    streak.mValues[ParticleValue_Velocity] = Constant(90.0f);
    streak.mValues[ParticleValue_EmissionRange] = Constant(70.0f);
    streak.mAlignToMotion = true;
    streak.mAlphaKeys = {{0u, 0.0f}, {255u, 0.1f}, {200u, 0.5f}, {0u, 1.0f}};
    streak.mColorKeys = {{0xFFFFFFFFu, 0.0f}, {0xFFA0D8FFu, 0.5f}, {0xFF6090FFu, 1.0f}};
    PIEmitter& spill = b.AddEmitterType("spill");
    PIParticleDef& spark = b.AddParticleType(spill, "spark", dot);
    spark.mValues[ParticleValue_Life] = Constant(0.6f);
    spark.mValues[ParticleValue_LifeVar] = Constant(0.3f);
    spark.mValues[ParticleValue_Number] = Constant(40.0f);
    spark.mValues[ParticleValue_SizeX] = Constant(0.45f);
    spark.mValues[ParticleValue_SizeY] = Constant(0.45f);
    spark.mValues[ParticleValue_SizeXVar] = Constant(0.2f);
    spark.mValues[ParticleValue_Velocity] = Constant(120.0f);
    spark.mValues[ParticleValue_VelocityVar] = Constant(50.0f);
    spark.mValues[ParticleValue_EmissionRange] = Constant(90.0f);
    spark.mValues[ParticleValue_MotionRand] = Constant(8.0f);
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
    arc.mValues[ParticleValue_Life] = Constant(0.3f);
    arc.mValues[ParticleValue_LifeVar] = Constant(0.12f);
    arc.mValues[ParticleValue_Number] = Constant(14.0f);
    arc.mValues[ParticleValue_SizeX] = Constant(0.8f);
    arc.mValues[ParticleValue_SizeY] = Constant(0.8f);
    arc.mValues[ParticleValue_SizeXVar] = Constant(0.25f);
    arc.mValues[ParticleValue_SizeXOverLife] = Keys({{0.0f, 0.6f}, {0.3f, 1.0f}, {1.0f, 0.8f}});
    arc.mValues[ParticleValue_SizeYOverLife] = arc.mValues[ParticleValue_SizeXOverLife];
    arc.mValues[ParticleValue_Velocity] = Constant(220.0f);
    arc.mValues[ParticleValue_VelocityVar] = Constant(60.0f);
    arc.mValues[ParticleValue_VelocityOverLife] = Keys({{0.0f, 1.0f}, {1.0f, 0.3f}});
    arc.mValues[ParticleValue_EmissionRange] = Constant(50.0f);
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
    streak.mValues[ParticleValue_Life] = Constant(0.5f);
    streak.mValues[ParticleValue_LifeVar] = Constant(0.2f);
    streak.mValues[ParticleValue_Number] = Constant(16.0f);
    streak.mValues[ParticleValue_SizeX] = Constant(1.0f);
    streak.mValues[ParticleValue_SizeY] = Constant(1.0f);
    streak.mValues[ParticleValue_SizeXVar] = Constant(0.4f);
    streak.mValues[ParticleValue_Velocity] = Constant(260.0f);
    streak.mValues[ParticleValue_VelocityVar] = Constant(80.0f);
    streak.mValues[ParticleValue_EmissionRange] = Constant(8.0f);
    streak.mAlignToMotion = true;
    streak.mAlphaKeys = {{0u, 0.0f}, {200u, 0.2f}, {140u, 0.7f}, {0u, 1.0f}};
    streak.mColorKeys = {{0xFFFFF0D0u, 0.0f}, {0xFFFFC070u, 1.0f}};
    PIParticleDef& spark = b.AddParticleType(current, "spark", dot);
    spark.mValues[ParticleValue_Life] = Constant(0.8f);
    spark.mValues[ParticleValue_LifeVar] = Constant(0.3f);
    spark.mValues[ParticleValue_Number] = Constant(10.0f);
    spark.mValues[ParticleValue_SizeX] = Constant(0.5f);
    spark.mValues[ParticleValue_SizeY] = Constant(0.5f);
    spark.mValues[ParticleValue_Velocity] = Constant(120.0f);
    spark.mValues[ParticleValue_VelocityVar] = Constant(60.0f);
    spark.mValues[ParticleValue_EmissionRange] = Constant(30.0f);
    spark.mValues[ParticleValue_MotionRand] = Constant(6.0f);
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
    auto once = [](PIParticleDef& type, float perSecond) {
        type.mValues[ParticleValue_Number] = Keys({{0.0f, perSecond}, {4.0f, perSecond}, {4.5f, 0.0f}});
    };
    PIEmitter& steamEmitter = b.AddEmitterType("steam");
    PIParticleDef& steam = b.AddParticleType(steamEmitter, "steam", puff);
    once(steam, 300.0f);
    steam.mAdditive = false;
    steam.mValues[ParticleValue_Life] = Constant(1.1f);
    steam.mValues[ParticleValue_LifeVar] = Constant(0.4f);
    steam.mValues[ParticleValue_SizeX] = Constant(1.0f);
    steam.mValues[ParticleValue_SizeY] = Constant(1.0f);
    steam.mValues[ParticleValue_SizeXVar] = Constant(0.4f);
    steam.mValues[ParticleValue_SizeXOverLife] = Keys({{0.0f, 0.5f}, {1.0f, 2.2f}});
    steam.mValues[ParticleValue_SizeYOverLife] = steam.mValues[ParticleValue_SizeXOverLife];
    steam.mValues[ParticleValue_Velocity] = Constant(110.0f);
    steam.mValues[ParticleValue_VelocityVar] = Constant(50.0f);
    steam.mValues[ParticleValue_VelocityOverLife] = Keys({{0.0f, 1.0f}, {1.0f, 0.15f}});
    steam.mValues[ParticleValue_EmissionAngle] = Constant(90.0f);
    steam.mValues[ParticleValue_EmissionRange] = Constant(80.0f);
    steam.mValues[ParticleValue_MotionRand] = Constant(5.0f);
    steam.mAlphaKeys = {{0u, 0.0f}, {170u, 0.1f}, {90u, 0.5f}, {0u, 1.0f}};
    steam.mColorKeys = {{0xFFF0F4FFu, 0.0f}, {0xFFB8C4E0u, 1.0f}};
    PIEmitter& glintEmitter = b.AddEmitterType("glints");
    PIParticleDef& glint = b.AddParticleType(glintEmitter, "glint", twinkle);
    once(glint, 120.0f);
    glint.mValues[ParticleValue_Life] = Constant(0.5f);
    glint.mValues[ParticleValue_LifeVar] = Constant(0.2f);
    glint.mValues[ParticleValue_SizeX] = Constant(0.7f);
    glint.mValues[ParticleValue_SizeY] = Constant(0.7f);
    glint.mValues[ParticleValue_Velocity] = Constant(160.0f);
    glint.mValues[ParticleValue_VelocityVar] = Constant(60.0f);
    glint.mValues[ParticleValue_EmissionAngle] = Constant(90.0f);
    glint.mValues[ParticleValue_EmissionRange] = Constant(120.0f);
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
