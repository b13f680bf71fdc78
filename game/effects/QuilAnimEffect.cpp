/*
 * Runs a private copy of an animation as an effect. On each tick Update rebuilds the copy's
 * placement from the effect's scale, angle and position, advances it, and marks the effect for
 * deletion once the copy is no longer active. Play has to start the animation, since the
 * constructor only makes the copy.
 */
#include "game/effects/QuilAnimEffect.h"

#include "animation/QuilAnim.h"
#include "foundation/GlivTransform2D.h"
#include "game/effects/EffectTypes.h"
#include "game/effects/EffectsManager.h"
#include "game/effects/IEffectsBoard.h"

namespace Gliv {

QuilAnimEffect::QuilAnimEffect(QuilAnim* anim) : Effect(TYPE_ANIM)
{
    mDAlpha = 0;
    // The copy belongs to this effect and is deleted with it, so several effects can play the same
    // source at different frames.
    if (anim != nullptr)
        mQuilAnim = anim->Duplicate();
}

QuilAnimEffect::~QuilAnimEffect() { delete mQuilAnim; }

void QuilAnimEffect::Update()
{
    Effect::Update();
    if (mQuilAnim == nullptr) {
        mDeleteMe = true;
        return;
    }

    // Whole scales only: an animation is drawn at 0, 1, 2... times its size.
    const int k = static_cast<int>(mScale);
    // Sizes are scaled from the 1200-high design before k is applied: bounds 400 wide at an art
    // height of 600 with k = 2 give 400.
    const int artHeight = GetEffectArtHeight();
    const int w = artHeight * mQuilAnim->mBounds.mWidth / 1200 * k;
    const int h = artHeight * mQuilAnim->mBounds.mHeight / 1200 * k;
    // The order matters: scale, move the middle to the origin, turn, move back. The last
    // translation then takes off the same half size, so the middle lands on the scaled mX, mY.
    GlivTransform2D transform;
    transform.Scale(static_cast<float>(k), static_cast<float>(k));
    transform.Translate(static_cast<float>(-w / 2), static_cast<float>(-h / 2));
    transform.RotateRad(mAngle);
    transform.Translate(static_cast<float>(w / 2), static_cast<float>(h / 2));

    // Once the gem is gone, the animation plays on where it is.
    if (mPieceId != -1)
        FollowPiece();

    // The position is read after FollowPiece, so that a move it makes counts in this tick.
    const float s = GetEffectArtScale();
    transform.Translate(s * mX - static_cast<float>(w / 2), s * mY - static_cast<float>(h / 2));
    mQuilAnim->mPlacement = transform;

    mQuilAnim->Update();
    if (mDoubleSpeed)
        mQuilAnim->Update();
    if (!mQuilAnim->IsActive())
        mDeleteMe = true;
}

void QuilAnimEffect::Draw(Graphics* g)
{
    if (mQuilAnim == nullptr)
        return;
    // The manager's alpha only: the effect's own alpha does not fade an animation.
    const float managerAlpha = mFXManager != nullptr ? mFXManager->mAlpha : 1.0f;
    mQuilAnim->SetTint(Color(255, 255, 255, static_cast<int>(255 * managerAlpha)));
    mQuilAnim->Draw(g);
}

void QuilAnimEffect::Play()
{
    if (mQuilAnim != nullptr)
        mQuilAnim->Play(0, true);
}

void QuilAnimEffect::Play(const std::string& label)
{
    if (mQuilAnim != nullptr)
        mQuilAnim->Play(label, true);
}

} // namespace Gliv
