#pragma once

// A freed butterfly: it flutters off along a looping path from the gem it
// was, trailed by a particle system in its colour, and fades.

#include "foundation/CurvedVal.h"
#include "game/effects/Effect.h"

namespace Gliv {

class IEffectsBoard;
class ParticleEffect;

class ButterflyEffect : public Effect {
public:
    // Starts on the board's piece and adds its trail to the board's
    // post-effects layer; the caller adds the butterfly itself.
    ButterflyEffect(IEffectsBoard* board, int pieceId);
    // Stops the trail, which then dies out in its own layer.
    ~ButterflyEffect() override;

    void Update() override;
    void Draw(Graphics* g) override;

    CurvedVal mPathX;
    CurvedVal mPathY;
    // Lives in the board's post-effects layer; held, not owned.
    ParticleEffect* mTrail = nullptr;
    int mColorIdx = 0;
    float mWingPhase = 0;
    // How closely the butterfly follows its path, growing from 0.
    float mBlend = 0;
    IEffectsBoard* mBoard;
};

// The gem colours as the butterflies' trails and wings take them, by gem
// colour 0-6.
extern const Color kButterflyGemColors[7];

} // namespace Gliv
