#include "tools/media/MediaSandParticles.h"

#include "tools/media/MediaParticleBuilder.h"

namespace Gliv::Media {

void SandDig(PIEffect& effect)
{
    EffectBuilder b(effect);
    const int grain = b.AddTexture("grain", PaintCel(12, 12, SoftDot));
    const int dust = b.AddTexture("dust", PaintCel(48, 48, SoftDot));
    // Everything leaves the hole in its first four frames.
    const PIValue burst = Keys({{0.0f, 1.0f}, {4.0f, 1.0f}, {4.5f, 0.0f}});
    auto once = [&](PIParticleDef& type, float perSecond) {
        type.mValues[ParticleValue_Number] = burst;
        for (PIValuePoint& key : type.mValues[ParticleValue_Number].mKeys)
            key.mValue *= perSecond;
    };

    // Grains flung up and out, falling back under their weight; sand is
    // drawn over the sand, not added to it, so it keeps its colour.
    PIEmitter& grainEmitter = b.AddEmitterType("grains");
    PIParticleDef& grains = b.AddParticleType(grainEmitter, "grain", grain);
    grains.mAdditive = false;
    once(grains, 500.0f);
    grains.mValues[ParticleValue_Life] = Constant(0.9f);
    grains.mValues[ParticleValue_LifeVar] = Constant(0.3f);
    grains.mValues[ParticleValue_SizeX] = Constant(0.7f);
    grains.mValues[ParticleValue_SizeY] = Constant(0.7f);
    grains.mValues[ParticleValue_SizeXVar] = Constant(0.4f);
    grains.mValues[ParticleValue_Velocity] = Constant(160.0f);
    grains.mValues[ParticleValue_VelocityVar] = Constant(80.0f);
    grains.mValues[ParticleValue_EmissionAngle] = Constant(90.0f);
    grains.mValues[ParticleValue_EmissionRange] = Constant(150.0f);
    grains.mValues[ParticleValue_Weight] = Constant(260.0f);
    grains.mAlphaKeys = {{255u, 0.0f}, {255u, 0.7f}, {0u, 1.0f}};
    grains.mColorKeys = {{0xFFE8C888u, 0.0f}, {0xFFB08850u, 1.0f}};

    // A soft cloud of dust that swells and settles.
    PIEmitter& dustEmitter = b.AddEmitterType("dust");
    PIParticleDef& cloud = b.AddParticleType(dustEmitter, "dust", dust);
    cloud.mAdditive = false;
    once(cloud, 60.0f);
    cloud.mValues[ParticleValue_Life] = Constant(1.2f);
    cloud.mValues[ParticleValue_LifeVar] = Constant(0.3f);
    cloud.mValues[ParticleValue_SizeX] = Constant(1.2f);
    cloud.mValues[ParticleValue_SizeY] = Constant(1.2f);
    cloud.mValues[ParticleValue_SizeXOverLife] = Keys({{0.0f, 0.5f}, {1.0f, 1.8f}});
    cloud.mValues[ParticleValue_SizeYOverLife] = cloud.mValues[ParticleValue_SizeXOverLife];
    cloud.mValues[ParticleValue_Velocity] = Constant(40.0f);
    cloud.mValues[ParticleValue_VelocityVar] = Constant(20.0f);
    cloud.mValues[ParticleValue_EmissionRange] = Constant(360.0f);
    cloud.mAlphaKeys = {{0u, 0.0f}, {150u, 0.15f}, {90u, 0.5f}, {0u, 1.0f}};
    cloud.mColorKeys = {{0xFFF0DCB0u, 0.0f}, {0xFFD0B080u, 1.0f}};

    PILayerDef& layer = b.AddLayer("dig");
    b.AddInstance(layer, "dust", 1, 0.0, 0.0);
    b.AddInstance(layer, "grains", 0, 0.0, 0.0);
    b.Finish(256, 256, 45);
}

} // namespace Gliv::Media
