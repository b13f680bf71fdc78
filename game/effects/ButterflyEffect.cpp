#include "game/effects/ButterflyEffect.h"

#include "foundation/Transform2D.h"
#include "game/effects/EffectTypes.h"
#include "game/effects/EffectsManager.h"
#include "game/effects/IEffectsBoard.h"
#include "game/effects/ParticleEffect.h"
#include "game/resources/ResourceTable.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"

#include <cmath>
#include <numbers>

namespace Gliv {

const Color kButterflyGemColors[7] = {
    Color(255, 0, 0), Color(255, 255, 255), Color(0, 255, 0), Color(255, 255, 0),
    Color(255, 0, 255), Color(255, 128, 0), Color(0, 128, 255),
};

ButterflyEffect::ButterflyEffect(IEffectsBoard* board, int pieceId)
    : Effect(TYPE_CUSTOM), mPathX("b+180,1200,0.003333,1,g###    @~### b<k=] X$###  G$P##"),
      mPathY("b+768,0,0.003333,1,P###   B####  :Y4xY  Xx### mD###"), mBoard(board)
{
    mCurve1.SetCurve("b+0,1,0.0025,1,~###        j~### 7####");
    mDAlpha = 0;

    float screenX = 0;
    float screenY = 0;
    float alpha = 0;
    if (board != nullptr && board->GetEffectsPiece(pieceId, screenX, screenY, alpha)) {
        mX = screenX;
        mY = screenY;
        int color = 0;
        float overlay = 0;
        if (board->GetEffectsPieceLook(pieceId, color, overlay) && color >= 0 && color < 7)
            mColorIdx = color;
    }

    EffectsManager* layer = board != nullptr ? board->GetPostEffectsManager() : nullptr;
    // Without resources (a headless board) there is no trail.
    PIEffect* trail = GetPIEffectById(PIEFFECT_BUTTERFLY);
    if (layer != nullptr && trail != nullptr) {
        mTrail = new ParticleEffect(trail);
        mTrail->SetEmitting(true);
        mTrail->mDoubleUpdate = true;
        mTrail->SetEmitterColor(0, 0, kButterflyGemColors[mColorIdx]);
        mTrail->SetEmitterColor(0, 1, kButterflyGemColors[mColorIdx]);
        mTrail->mX = mX + 64;
        mTrail->mY = mY + 64;
        // Held so that it outlives the butterfly even if its particles run out first.
        ++mTrail->mRefCount;
        layer->AddEffect(mTrail);
    }
}

ButterflyEffect::~ButterflyEffect()
{
    if (mTrail != nullptr) {
        mTrail->Stop();
        --mTrail->mRefCount;
    }
}

void ButterflyEffect::Update()
{
    Effect::Update();
    const float pathX = static_cast<float>(mPathX.GetOutValue());
    const float pathY = static_cast<float>(mPathY.GetOutValue());
    mX += mBlend * (pathX - mX);
    mY += mBlend * (pathY - mY);
    // The wings slow to a rest while it sits exactly on its path.
    const bool resting = static_cast<int>(mX) == static_cast<int>(pathX) && static_cast<int>(mY) == static_cast<int>(pathY);
    mWingPhase += resting ? 0.05f : 0.4f;
    const float turn = 2 * std::numbers::pi_v<float>;
    if (mWingPhase >= turn)
        mWingPhase -= turn;
    mBlend = std::min(1.0f, mBlend + 0.0002f);
    if (mTrail != nullptr) {
        mTrail->mX = mX + 64;
        mTrail->mY = mY + 64;
    }
    if (mX > 1900 || mCurve1.HasReachedEnd())
        mDeleteMe = true;
    mPathX.IncInValue();
    mPathY.IncInValue();
}

void ButterflyEffect::Draw(Graphics* g)
{
    g->SetColorizeImages(true);
    float a = 255 * static_cast<float>(mCurve1.GetOutValue());
    if (mBoard != nullptr)
        a *= mBoard->GetEffectsBoardAlpha();
    g->SetColor(Color(255, 255, 255, static_cast<int>(a)));

    const float s = GetEffectArtScale();
    if (Image* shadow = GetImageById(IMAGE_BUTTERFLY_SHADOW))
        g->DrawImageCel(shadow, static_cast<int>(s * mX), static_cast<int>(s * mY), mColorIdx);
    if (Image* wings = GetImageById(IMAGE_BUTTERFLY_WINGS)) {
        const TRect<int> cel = wings->GetCelRect(mColorIdx);
        Transform2D transform;
        transform.Translate(static_cast<float>(GetEffectArtHeight() * -33 / 1200), 0);
        transform.Scale(0.75f + 0.25f * std::cos(mWingPhase), 1);
        g->DrawImageTransform(wings, transform, cel, s * (mX + 56), s * (mY + 64));
        transform.Scale(-1, 1);
        g->DrawImageTransform(wings, transform, cel, s * (mX + 72), s * (mY + 64));
    }
    if (Image* body = GetImageById(IMAGE_BUTTERFLY_BODY))
        g->DrawImageCel(body, static_cast<int>(s * mX), static_cast<int>(s * mY), mColorIdx);
    g->SetColor(Color::White);
    g->SetColorizeImages(false);
}

} // namespace Gliv
