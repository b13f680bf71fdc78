/*
 * Plays a private copy of a particle system. Update places the effect, on its gem if it has one,
 * hands the resulting transforms to the copy and then starts or steps it; Draw sets the tint and
 * shows it. A missing or inactive copy marks the effect for deletion, and the remaining methods
 * reach into the copy, reporting failure or doing nothing when it is absent.
 */
#include "game/effects/ParticleEffect.h"

#include "foundation/GlivTransform2D.h"
#include "game/effects/EffectTypes.h"
#include "game/effects/EffectsManager.h"
#include "game/effects/IEffectsBoard.h"
#include "particles/PIDefinition.h"
#include "particles/PIEffect.h"

#include <algorithm>

namespace Gliv {

ParticleEffect::ParticleEffect(PIEffect* effect) : Effect(TYPE_PARTICLE)
{
    mDAlpha = 0;
    // The duplicate belongs to this object and is deleted in the destructor; the effect passed in
    // is neither kept nor deleted.
    if (effect != nullptr)
        mPIEffect = effect->Duplicate();
}

ParticleEffect::~ParticleEffect() { delete mPIEffect; }

void ParticleEffect::Update()
{
    Effect::Update();
    if (mPIEffect == nullptr) {
        mDeleteMe = true;
        return;
    }

    // Scaling and turning come before the move, so they act about the effect's own origin and
    // leave its position alone.
    GlivTransform2D transform;
    transform.Scale(mScale, mScale);
    transform.RotateRad(mAngle);

    if (mPieceId != -1) {
        if (IEffectsBoard* board = FollowPiece()) {
            if (mFXManager == board->GetPostEffectsManager())
                mX += board->GetHudSlideOffset();
            int color = -1;
            float overlay = 0;
            if (board->GetEffectsPieceLook(mPieceId, color, overlay) && overlay > 0)
                mPIEffect->mTint.mAlpha = static_cast<int>(255 - 255 * overlay);
        } else {
            // The gem is gone: let the particles die out where they are.
            Stop();
        }
    }

    transform.Translate(mX, mY);
    // The position is in design units, so the art scale comes last: at a scale of 0.5, x = 100
    // lands on 50. When the particles don't follow, that scale goes to drawing alone and the
    // emitter keeps design units.
    const float s = GetEffectArtScale();
    if (mParticlesFollow) {
        transform.Scale(s, s);
        mPIEffect->mDrawTransform = transform;
    } else {
        GlivTransform2D scale;
        scale.Scale(s, s);
        mPIEffect->mDrawTransform = scale;
        mPIEffect->mEmitterTransform = transform;
    }

    // The first update resets the animation with the transforms already set and lets Draw begin;
    // stepping starts with the second.
    if (mFirstUpdate) {
        mPIEffect->ResetAnim();
        mFirstUpdate = false;
    } else {
        mPIEffect->Update();
    }
    if (!mPIEffect->IsActive())
        mDeleteMe = true;
}

void ParticleEffect::Draw(Graphics* g)
{
    if (mFirstUpdate || mPIEffect == nullptr)
        return;
    const float managerAlpha = mFXManager != nullptr ? mFXManager->mAlpha : 1.0f;
    // Both alphas multiply: 0.5 and 0.5 give 63 after truncation.
    mPIEffect->mTint = Color(255, 255, 255, static_cast<int>(255 * managerAlpha * mAlpha));
    mPIEffect->Draw(g);
}

void ParticleEffect::SetEmitting(bool emitting)
{
    if (mPIEffect != nullptr)
        mPIEffect->mEmitPastEnd = emitting;
}

void ParticleEffect::Stop()
{
    if (mPIEffect == nullptr)
        return;
    mPIEffect->mEmitPastEnd = false;
    // Jumps to one frame before the end but never back: with an end frame of 100, frame 30 becomes
    // 99 and frame 120 stays, so repeated calls don't rewind the system.
    mPIEffect->mFrame = std::max(mPIEffect->mFrame, static_cast<float>(mPIEffect->mEndFrame - 1));
}

PILayer* ParticleEffect::GetLayer(const std::string& name)
{
    return mPIEffect != nullptr ? mPIEffect->GetLayer(name) : nullptr;
}

PILayer* ParticleEffect::GetLayer(int index) { return mPIEffect != nullptr ? mPIEffect->GetLayer(index) : nullptr; }

bool ParticleEffect::SetEmitterColor(int layer, int emitter, const Color& color)
{
    PILayer* found = GetLayer(layer);
    PIEmitterInstance* instance = found != nullptr ? found->GetEmitter(emitter) : nullptr;
    if (instance == nullptr)
        return false;
    instance->mTint = color;
    return true;
}

// Goes from the emitter instance to its definition by type index, checking each index before it is
// used; nothing is written unless all of them hold.
bool ParticleEffect::SetEmitterColorKey(int layer, int emitter, int track, int key, const Color& color)
{
    PILayer* found = GetLayer(layer);
    PIEmitterInstance* instance = found != nullptr ? found->GetEmitter(emitter) : nullptr;
    if (instance == nullptr || instance->mDef == nullptr || mPIEffect->mDef == nullptr)
        return false;
    const auto& emitters = mPIEffect->mDef->mEmitters;
    const int typeIndex = instance->mDef->mEmitterTypeIdx;
    if (typeIndex < 0 || typeIndex >= static_cast<int>(emitters.size()) || !emitters[typeIndex])
        return false;
    auto& types = emitters[typeIndex]->mParticleDefs;
    if (track < 0 || track >= static_cast<int>(types.size()))
        return false;
    PIParticleDef& type = types[track];
    if (type.mImageRGBAtBirth || type.mImageRGBAlways)
        return false;
    if (key < 0 || key >= static_cast<int>(type.mColorKeys.size()))
        return false;
    // Packed as opaque alpha, red, green, blue, ignoring the colour's own alpha: (255, 128, 0)
    // becomes 0xFFFF8000. The masks keep a channel above 255 from spilling into its neighbour.
    type.mColorKeys[key].mValue = 0xFF000000u | (static_cast<std::uint32_t>(color.mRed & 0xFF) << 16) |
                                  (static_cast<std::uint32_t>(color.mGreen & 0xFF) << 8) |
                                  static_cast<std::uint32_t>(color.mBlue & 0xFF);
    return true;
}

} // namespace Gliv
