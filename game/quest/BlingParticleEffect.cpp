/*
 * Looks up its tile by piece id at each update and moves there before the particles advance, so no
 * pointer to a piece is held that could outlive it.
 */
#include "game/quest/BlingParticleEffect.h"

#include "game/effects/EffectsManager.h"
#include "game/effects/IEffectsBoard.h"
#include "particles/PIEffect.h"
#include "particles/PILayer.h"

namespace Gliv {

BlingParticleEffect::BlingParticleEffect(PIEffect* effect, int pieceId) : ParticleEffect(effect), mTilePieceId(pieceId) {
    SetEmitting(true);
}

BlingParticleEffect::~BlingParticleEffect() = default;

void BlingParticleEffect::Update() {
    IEffectsBoard* board = mFXManager != nullptr ? mFXManager->mBoard : nullptr;
    float x = 0;
    float y = 0;
    float alpha = 1;
    if (board != nullptr && board->GetEffectsPiece(mTilePieceId, x, y, alpha)) {
        mX = x + 64;
        mY = y + 64;
    } else {
        // Its tile has gone: the sparks die out rather than vanish.
        Stop();
    }
    ParticleEffect::Update();
}

// A scale of 0 stops new sparks but leaves those in flight to burn out, and 1 starts them again at
// full rate.
void BlingParticleEffect::SetVisible(bool visible) {
    if (visible == mVisible)
        return;
    mVisible = visible;
    if (mPIEffect == nullptr)
        return;
    for (PILayer& layer : mPIEffect->mLayers)
        for (PIEmitterInstance& emitter : layer.mEmitterInstances)
            emitter.mEmissionScale = visible ? 1.0f : 0.0f;
}

} // namespace Gliv
