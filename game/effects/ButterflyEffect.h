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

// A butterfly of gem colour 0-6 in the colour and alpha the graphics hold:
// its shadow, two wings and body on a cel of 128 design units whose top-left
// is (x, y). Each wing folds toward its hinge beside the body to `spread` of
// its width; the whole is drawn `size` times its cel about the cel's centre.
void DrawButterfly(Graphics* g, float x, float y, int color, float spread, float size);

} // namespace Gliv
