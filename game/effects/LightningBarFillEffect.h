#pragma once

// The bolt that strikes from the Lightning side panel to the end of its level
// bar when a new round starts. It jitters every third board update and fades
// over its last eighth.

#include "game/effects/Effect.h"

namespace Gliv {

class LightningBarFillEffect : public Effect {
public:
    static constexpr int kPointCount = 8;

    struct BoltPoint {
        float mX0 = 0;
        float mY0 = 0;
        float mX1 = 0;
        float mY1 = 0;
    };

    LightningBarFillEffect();

    void Update() override;
    void Draw(Graphics* g) override;

    // The strength of the glow at a progress, 0..1 before the board's alpha.
    static float GlowAt(float progress);

    BoltPoint mBoltPoints[kPointCount];
    float mProgress = 0;

private:
    void PlacePoints(float barPct, bool accelerated);
};

} // namespace Gliv
