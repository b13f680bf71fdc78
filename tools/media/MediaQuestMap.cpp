#include "tools/media/MediaQuestMap.h"

#include "tools/media/MediaParticleBuilder.h"

#include <cmath>

namespace Gliv::Media {

namespace {

// A soft ring: the flash of an orb settling into its socket.
double Ring(double u, double v)
{
    const double r = std::sqrt(u * u + v * v);
    const double d = (r - 0.72) / 0.16;
    return r > 1.0 ? 0.0 : std::exp(-d * d);
}

// The quest orb in flight, drawn where the map moves it each update: a
// pulsing violet-white core, a halo, and twinkles thrown off all round that
// fade within half a second.
void QuestOrb(PIEffect& effect)
{
    EffectBuilder b(effect);
    const int dot = b.AddTexture("core", PaintCel(48, 48, SoftDot));
    const int twinkle = b.AddTexture("twinkle", PaintCel(32, 32, Twinkle));
    PIEmitter& emitter = b.AddEmitterType("orb");
    PIParticleDef& core = b.AddParticleType(emitter, "core", dot);
    core.mValues[ParticleValue_Life] = Constant(0.4f);
    core.mValues[ParticleValue_Number] = Constant(30.0f);
    core.mValues[ParticleValue_SizeX] = Constant(1.3f);
    core.mValues[ParticleValue_SizeY] = Constant(1.3f);
    core.mValues[ParticleValue_SizeXVar] = Constant(0.3f);
    core.mValues[ParticleValue_SizeXOverLife] = Keys({{0.0f, 0.6f}, {0.5f, 1.0f}, {1.0f, 0.8f}});
    core.mValues[ParticleValue_SizeYOverLife] = core.mValues[ParticleValue_SizeXOverLife];
    core.mColorKeys = {{0xFFFFFFFFu, 0.0f}, {0xFFE0B0FFu, 0.5f}, {0xFFA050FFu, 1.0f}};
    PIParticleDef& spark = b.AddParticleType(emitter, "spark", twinkle);
    spark.mValues[ParticleValue_Life] = Constant(0.5f);
    spark.mValues[ParticleValue_LifeVar] = Constant(0.2f);
    spark.mValues[ParticleValue_Number] = Constant(40.0f);
    spark.mValues[ParticleValue_SizeX] = Constant(0.6f);
    spark.mValues[ParticleValue_SizeY] = Constant(0.6f);
    spark.mValues[ParticleValue_SizeXVar] = Constant(0.3f);
    spark.mValues[ParticleValue_SizeXOverLife] = Keys({{0.0f, 1.0f}, {1.0f, 0.2f}});
    spark.mValues[ParticleValue_SizeYOverLife] = spark.mValues[ParticleValue_SizeXOverLife];
    spark.mValues[ParticleValue_Velocity] = Constant(70.0f);
    spark.mValues[ParticleValue_VelocityVar] = Constant(30.0f);
    spark.mValues[ParticleValue_VelocityOverLife] = Keys({{0.0f, 1.0f}, {1.0f, 0.2f}});
    spark.mValues[ParticleValue_EmissionRange] = Constant(360.0f);
    spark.mValues[ParticleValue_Spin] = Constant(90.0f);
    spark.mColorKeys = {{0xFFFFFFFFu, 0.0f}, {0xFFD8A0FFu, 0.6f}, {0xFF8040E0u, 1.0f}};
    PILayerDef& layer = b.AddLayer("orb");
    b.AddInstance(layer, "point", 0, 0.0, 0.0);
    b.Finish(128, 128, 60);
}

// An orb landing in its socket: a ring of light that widens and fades, and
// a burst of twinkles, gone within a second.
void QuestGemGet(PIEffect& effect)
{
    EffectBuilder b(effect);
    const int ring = b.AddTexture("ring", PaintCel(64, 64, Ring));
    const int twinkle = b.AddTexture("twinkle", PaintCel(32, 32, Twinkle));
    PIEmitter& emitter = b.AddEmitterType("landing");
    PIParticleDef& flash = b.AddParticleType(emitter, "ring", ring);
    flash.mValues[ParticleValue_Life] = Constant(0.6f);
    flash.mValues[ParticleValue_Number] = Keys({{0.0f, 60.0f}, {2.0f, 60.0f}, {2.5f, 0.0f}});
    flash.mValues[ParticleValue_SizeX] = Constant(1.0f);
    flash.mValues[ParticleValue_SizeY] = Constant(1.0f);
    flash.mValues[ParticleValue_SizeXOverLife] = Keys({{0.0f, 0.4f}, {1.0f, 2.4f}});
    flash.mValues[ParticleValue_SizeYOverLife] = flash.mValues[ParticleValue_SizeXOverLife];
    flash.mColorKeys = {{0xFFFFFFFFu, 0.0f}, {0xFFC890FFu, 1.0f}};
    PIParticleDef& spark = b.AddParticleType(emitter, "spark", twinkle);
    spark.mValues[ParticleValue_Life] = Constant(0.7f);
    spark.mValues[ParticleValue_LifeVar] = Constant(0.25f);
    spark.mValues[ParticleValue_Number] = Keys({{0.0f, 500.0f}, {3.0f, 500.0f}, {3.5f, 0.0f}});
    spark.mValues[ParticleValue_SizeX] = Constant(0.8f);
    spark.mValues[ParticleValue_SizeY] = Constant(0.8f);
    spark.mValues[ParticleValue_SizeXVar] = Constant(0.4f);
    spark.mValues[ParticleValue_Velocity] = Constant(150.0f);
    spark.mValues[ParticleValue_VelocityVar] = Constant(70.0f);
    spark.mValues[ParticleValue_VelocityOverLife] = Keys({{0.0f, 1.0f}, {1.0f, 0.15f}});
    spark.mValues[ParticleValue_EmissionRange] = Constant(360.0f);
    spark.mColorKeys = {{0xFFFFFFFFu, 0.0f}, {0xFFE8C0FFu, 0.5f}, {0xFFA060FFu, 1.0f}};
    PILayerDef& layer = b.AddLayer("landing");
    b.AddInstance(layer, "point", 0, 0.0, 0.0);
    b.Finish(128, 128, 30);
}

} // namespace

bool IsQuestMapEffect(const std::string& id)
{
    return id == "PIEFFECT_QUESTOBJ_ORB" || id == "PIEFFECT_QUESTOBJ_GEMGET";
}

bool BuildQuestMapEffect(const std::string& id, PIEffect& effect)
{
    if (id == "PIEFFECT_QUESTOBJ_ORB")
        QuestOrb(effect);
    else if (id == "PIEFFECT_QUESTOBJ_GEMGET")
        QuestGemGet(effect);
    else
        return false;
    return true;
}

} // namespace Gliv::Media
