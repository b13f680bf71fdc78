#include "tools/media/MediaSandParticles.h"

#include "tools/media/MediaParticleBuilder.h"

namespace Gliv::Media {

void SandDig(PIEffect& effect)
{
    EffectBuilder b(effect);
    const int grain = b.AddTexture("grain", PaintCel(12, 12, SoftDot));
    const int dust = b.AddTexture("dust", PaintCel(48, 48, SoftDot));
    // Everything leaves the hole in its first four frames.

    // Grains flung up and out, falling back under their weight; sand is
    // drawn over the sand, not added to it, so it keeps its colour.
    PIEmitter& grainEmitter = b.AddEmitterType("grains");
    PIParticleDef& grains = b.AddParticleType(grainEmitter, "grain", grain);
    grains.mAdditive = false;
    SetValues(grains, {.number = Burst(500.0f, 4.0f), .life = 0.9f, .lifeVar = 0.3f, .size = 0.7f, .sizeVar = 0.4f,
                       .velocity = 160.0f, .velocityVar = 80.0f, .weight = 260.0f, .emissionAngle = 90.0f,
                       .emissionRange = 150.0f});
    grains.mAlphaKeys = {{255u, 0.0f}, {255u, 0.7f}, {0u, 1.0f}};
    grains.mColorKeys = {{0xFFE8C888u, 0.0f}, {0xFFB08850u, 1.0f}};

    // A soft cloud of dust that swells and settles.
    PIEmitter& dustEmitter = b.AddEmitterType("dust");
    PIParticleDef& cloud = b.AddParticleType(dustEmitter, "dust", dust);
    cloud.mAdditive = false;
    SetValues(cloud, {.number = Burst(60.0f, 4.0f), .life = 1.2f, .lifeVar = 0.3f, .size = 1.2f,
                      .sizeOverLife = Keys({{0.0f, 0.5f}, {1.0f, 1.8f}}), .velocity = 40.0f, .velocityVar = 20.0f,
                      .emissionRange = 360.0f});
    cloud.mAlphaKeys = {{0u, 0.0f}, {150u, 0.15f}, {90u, 0.5f}, {0u, 1.0f}};
    cloud.mColorKeys = {{0xFFF0DCB0u, 0.0f}, {0xFFD0B080u, 1.0f}};

    PILayerDef& layer = b.AddLayer("dig");
    b.AddInstance(layer, "dust", 1, 0.0, 0.0);
    b.AddInstance(layer, "grains", 0, 0.0, 0.0);
    b.Finish(256, 256, 45);
}

} // namespace Gliv::Media
