#pragma once

// An effect that plays its own copy of a particle system: it can follow a
// gem, is drawn in type order with its manager's alpha, and is finished once
// the system has no live particles left.

#include "game/effects/Effect.h"

#include <string>

namespace Gliv {

class PIEffect;
class PILayer;

class ParticleEffect : public Effect {
public:
    // Plays a copy of the effect; without one (resources not loaded) it shows
    // nothing and is finished at its first update.
    explicit ParticleEffect(PIEffect* effect);
    ~ParticleEffect() override;

    void Update() override;
    void Draw(Graphics* g) override;

    // Whether the emitters go on past the system's last frame.
    void SetEmitting(bool emitting);
    // No new particles: the live ones die out, then the effect is finished.
    void Stop();
    // By name (ignoring case; empty for the first) or by index; null when none.
    PILayer* GetLayer(const std::string& name);
    PILayer* GetLayer(int index);
    // False when the layer or the emitter does not exist.
    bool SetEmitterColor(int layer, int emitter, const Color& color);
    // Recolours key `key` of the colour track of particle type `track` of the
    // emitter, when that type takes its colour from its keys. The keys belong
    // to the loaded definition, so every copy of the effect sees the change.
    // False when any of them does not exist or the type samples an image.
    bool SetEmitterColorKey(int layer, int emitter, int track, int key, const Color& color);

    PIEffect* mPIEffect = nullptr;
    // Nothing is drawn before the first update.
    bool mFirstUpdate = true;
    // False: particles stay where they were born; true: the whole system
    // moves, turns and scales with the effect.
    bool mParticlesFollow = false;
};

} // namespace Gliv
