#pragma once

// The glitter on a buried treasure tile of the digging goal: a particle
// effect that follows its tile piece, can be hidden while the tile lies in
// the lower rows, and dies out once the piece has left the board.

#include "game/effects/ParticleEffect.h"

namespace Gliv {

class BlingParticleEffect : public ParticleEffect {
public:
    BlingParticleEffect(PIEffect* effect, int pieceId);
    ~BlingParticleEffect() override;

    void Update() override;
    // Shows or hides the emitters; the same value again changes nothing.
    void SetVisible(bool visible);

    int mTilePieceId;
    bool mVisible = true;
};

} // namespace Gliv
