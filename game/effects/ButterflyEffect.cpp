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

void DrawButterfly(Graphics* g, float x, float y, int color, float spread, float size)
{
    if (color < 0 || color >= 7)
        return;
    const float s = GetEffectArtScale();
    const float centerX = s * (x + 64);
    const float centerY = s * (y + 64);
    Transform2D whole;
    whole.Scale(size, size);
    for (int id : {IMAGE_BUTTERFLY_SHADOW, IMAGE_BUTTERFLY_WINGS, IMAGE_BUTTERFLY_BODY}) {
        Image* image = GetImageById(id);
        if (image == nullptr)
            continue;
        const TRect<int> cel = image->GetCelRect(color);
        if (id != IMAGE_BUTTERFLY_WINGS) {
            g->DrawImageTransform(image, whole, cel, centerX, centerY);
            continue;
        }
        // The wing cel is centred on its hinge, 33 units out, and the hinges
        // stand 8 units either side of the body.
        Transform2D wing;
        wing.Translate(static_cast<float>(GetEffectArtHeight() * -33 / 1200), 0);
        wing.Scale(spread * size, size);
        g->DrawImageTransform(image, wing, cel, centerX - s * 8 * size, centerY);
        wing.Scale(-1, 1);
        g->DrawImageTransform(image, wing, cel, centerX + s * 8 * size, centerY);
    }
}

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
    float a = 255 * static_cast<float>(mCurve1.GetOutValue());
    if (mBoard != nullptr)
        a *= mBoard->GetEffectsBoardAlpha();
    // A butterfly of no alpha is not drawn at all: its parts go through the
    // scaled drawing, and a smooth stretch onto a memory image takes no
    // colour, so they would show there in full.
    if (static_cast<int>(a) <= 0)
        return;
    g->SetColorizeImages(true);
    g->SetColor(Color(255, 255, 255, static_cast<int>(a)));

    DrawButterfly(g, mX, mY, mColorIdx, 0.75f + 0.25f * std::cos(mWingPhase), 1);
    g->SetColor(Color::White);
    g->SetColorizeImages(false);
}

} // namespace Gliv
