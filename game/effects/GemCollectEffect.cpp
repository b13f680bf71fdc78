/*
 * Moves a particle system along a straight line with an arc added, both driven by one progress
 * curve, and stops it when that curve ends.
 */
#include "game/effects/GemCollectEffect.h"

#include "game/effects/IEffectsBoard.h"

namespace Gliv {

GemCollectEffect::GemCollectEffect(IEffectsBoard* board, int pieceId, PIEffect* effect, int x, int y)
    : ParticleEffect(effect), mStartX(x), mStartY(y)
{
    float screenX = 0;
    float screenY = 0;
    float alpha = 0;
    // For a target x of 500 and a piece at 200, the delta is 200 + 64 - 500 = -236, so the flight
    // starts at 264. Without a piece the deltas stay 0.
    if (board != nullptr && board->GetEffectsPiece(pieceId, screenX, screenY, alpha)) {
        mDeltaX = static_cast<int>(screenX + 64 - static_cast<float>(x));
        mDeltaY = static_cast<int>(screenY + 64 - static_cast<float>(y));
    }
    mProgress.SetCurve("b;0,1,0.013333,1,~###         ~#P##");
    mArc.SetCurve("b+0,200,0,1,#5j+     $~###    }#==]", &mProgress);
    SetEmitting(true);
}

void GemCollectEffect::Update()
{
    ParticleEffect::Update();
    const float p = static_cast<float>(mProgress.GetOutValue());
    const float a = static_cast<float>(mArc.GetOutValue());
    mX = static_cast<float>(mStartX) + static_cast<float>(mDeltaX) * p;
    // Screen y grows downwards, so subtracting the arc lifts the path.
    mY = static_cast<float>(mStartY) + static_cast<float>(mDeltaY) * p - a;
    // Landed: the trail fades out where it came down.
    if (mProgress.HasReachedEnd())
        Stop();
}

} // namespace Gliv
