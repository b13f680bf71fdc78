/*
 * Keeps live effects in a multimap keyed by type code, so one walk of the map gives the type order
 * for both updating and drawing. A tick advances the shock waves, then moves each effect, applies
 * its type rule, checks its limits and deletes it once it is finished and unheld. Drawing walks
 * the map twice: first for normal effects, then, in a deferred pass, for overlay effects on top of
 * the shock waves. An effect belongs to the manager from the moment it is added.
 */
#include "game/effects/EffectsManager.h"

#include "framework/GlivAppBase.h"
#include "game/effects/Effect.h"
#include "game/effects/EffectTypes.h"
#include "game/effects/IEffectsBoard.h"
#include "graphics/Graphics.h"
#include "widgets/WidgetManager.h"

#include <algorithm>

namespace Gliv {

EffectsManager::EffectsManager(IEffectsBoard* board) : mBoard(board) {
    // The size stays empty until the first Update that finds an application and takes over its
    // width and height.
    Resize(0, 0, 0, 0);
    mSeeThrough = true;
    mClip = false;
    mAcceptsMouse = false;
}

EffectsManager::~EffectsManager() {
    Clear();
    mHeightImage.Unlock();
}

void EffectsManager::AddedToManager(WidgetManager* manager) { WidgetContainer::AddedToManager(manager); }

Effect* EffectsManager::AllocEffect(int type) { return new Effect(type); }

void EffectsManager::AddEffect(Effect* effect) {
    // The key is a copy of mType taken here, so changing an effect's type later does not move it
    // in the drawing order.
    effect->mFXManager = this;
    // An equal key goes after the keys already present.
    mEffectMap.insert({effect->mType, effect});
}

void EffectsManager::Clear() {
    // Type order: a butterfly (type 1) goes before the trail it stops. Each
    // effect leaves the map before it is deleted, so a holder's destructor
    // that looks its effects up finds only live ones.
    while (!mEffectMap.empty()) {
        Effect* effect = mEffectMap.begin()->second;
        mEffectMap.erase(mEffectMap.begin());
        delete effect;
    }
}

Effect* EffectsManager::FindEffect(unsigned serial) {
    // The map is ordered by type, not serial, so this is a linear search. Keeping a serial instead
    // of a pointer lets a caller find out that its effect is gone.
    for (auto& [type, effect] : mEffectMap)
        if (effect->mSerial == serial)
            return effect;
    return nullptr;
}

void EffectsManager::FreePieceEffects(int pieceId) {
    for (auto it = mEffectMap.begin(); it != mEffectMap.end();) {
        if (it->second->mPieceId == pieceId) {
            delete it->second;
            it = mEffectMap.erase(it);
        } else {
            ++it;
        }
    }
}

void EffectsManager::Update() {
    Widget::Update();
    // Only a complete pause stops the tick. It also stops mUpdateCnt, so effects timed by that
    // counter stand still; at a partial fade everything keeps moving.
    if (mBoard != nullptr && mBoard->GetEffectsPauseFade() == 1.0f)
        return;
    ++mUpdateCnt;
    mIs3D = IsEffect3D();
    if (gAppBase != nullptr)
        Resize(mX, mY, gAppBase->mWidth, gAppBase->mHeight);

    for (auto wave = mShockwaves.begin(); wave != mShockwaves.end();) {
        if (wave->Step())
            ++wave;
        else
            wave = mShockwaves.erase(wave);
    }

    // Effects added by a rule enter the map at once and are reached in this
    // walk when they sort after the current one.
    for (auto it = mEffectMap.begin(); it != mEffectMap.end();) {
        Effect* effect = it->second;
        UpdateEffect(*effect);
        // A finished effect that is still held stays in the map and keeps being updated, though no
        // longer drawn, until its count drops to 0.
        if (effect->mDeleteMe && effect->mRefCount == 0) {
            delete effect;
            it = mEffectMap.erase(it);
        } else {
            ++it;
        }
    }
}

void EffectsManager::UpdateEffect(Effect& e) {
    e.Update();
    // Only the effect's own Update runs twice; the common motion below still happens once.
    if (e.mDoubleUpdate)
        e.Update();

    // The interval spreads one motion step over n ticks. With n = 4 and mDX = 8 the effect moves 2
    // per tick, and damping, gravity, fading and scaling apply on every fourth tick only. An
    // interval of 0 counts as 1, which also avoids dividing by zero.
    const int n = e.mStepInterval == 0 ? 1 : e.mStepInterval;
    e.mX += e.mDX / n;
    e.mY += e.mDY / n;
    e.mZ += e.mDZ / n;
    if (mUpdateCnt % n == 0) {
        e.mDX *= e.mDXScale;
        e.mDY = (e.mDY + e.mGravity) * e.mDYScale;
        e.mDZ *= e.mDZScale;
        // The delay holds back alpha and scale but not movement. It loses 0.01 per step, so 0.5
        // lasts about 50 steps.
        if ((e.mFlags & EFFECT_FLAG_DELAY) && e.mDelay > 0) {
            e.mDelay -= 0.01f;
            if (e.mDelay <= 0)
                e.mDelay = 0;
        } else {
            e.mAlpha += e.mDAlpha;
            e.mScale += e.mDScale;
        }
    }

    // The rule runs before the limits, so values it sets are clamped in the same tick.
    if (e.mType >= TYPE_SPRITE && e.mType <= TYPE_HYPERCUBE_FLARE)
        ApplyEffectTypeRule(*this, e);

    // The two ends differ: shrinking below the minimum finishes the effect, while growing past the
    // maximum only clamps it or turns the scaling round.
    if (e.mScale < e.mMinScale) {
        e.mDeleteMe = true;
        e.mScale = e.mMinScale;
    } else if (e.mScale > e.mMaxScale) {
        e.mScale = e.mMaxScale;
        if (e.mFlags & EFFECT_FLAG_BOUNCE_SCALE)
            e.mDScale = -e.mDScale;
    }
    // Without the bounce flag, passing the maximum alpha ends the effect. With it, the fade
    // reverses and the effect ends on reaching 0.
    if (e.mAlpha > e.mMaxAlpha) {
        e.mAlpha = e.mMaxAlpha;
        if (e.mFlags & EFFECT_FLAG_BOUNCE_ALPHA)
            e.mDAlpha = -e.mDAlpha;
        else
            e.mDeleteMe = true;
    } else if (e.mAlpha <= 0) {
        e.mDeleteMe = true;
    }

    if (e.mCurve1.HasReachedEnd() || e.mCurve2.HasReachedEnd())
        e.mDeleteMe = true;
}

void EffectsManager::Draw(Graphics* g) {
    DrawEffects(g, false);
    if (mManager != nullptr)
        DeferOverlay(1);
}

void EffectsManager::DrawOverlay(Graphics* g) {
    if (mBoard != nullptr && mAlpha > 0 && !mBoard->IsBoardExiting()) {
        // With no wave active, a height image marked dirty is still applied, but only when drawing
        // to the screen image itself.
        const bool screenTarget = mManager != nullptr && g->mDestImage == mManager->mScreenImage;
        if (!mShockwaves.empty() || (mHeightImageDirty && screenTarget)) {
            DrawShockwaves(g);
            ClearHeightImage();
            mHeightImageDirty = false;
        }
    }
    DrawEffects(g, true);
}

void EffectsManager::DrawEffects(Graphics* g, bool overlay) {
    if (mAlpha == 0)
        return;
    if (mBoard != nullptr && mBoard->IsGameOverSlideDone())
        return;
    const float pauseFade = mBoard != nullptr ? mBoard->GetEffectsPauseFade() : 0.0f;
    const bool inPostLayer = mBoard != nullptr && mBoard->GetPostEffectsManager() == this;

    for (auto& [type, effect] : mEffectMap) {
        Effect& e = *effect;
        if (e.mOverlay != overlay || e.mDeleteMe)
            continue;
        float offsetX = 0;
        float offsetY = 0;
        if (e.mPieceId != -1 && mBoard != nullptr) {
            float pieceX = 0;
            float pieceY = 0;
            float pieceAlpha = 1;
            // A piece that is known but invisible hides its effects, including those that place
            // themselves. An unknown piece hides only the effects that need its position.
            const bool known = mBoard->GetEffectsPiece(e.mPieceId, pieceX, pieceY, pieceAlpha);
            if (known && pieceAlpha <= 0)
                continue;
            const bool placesItself = e.mType == TYPE_CUSTOM || e.mType >= TYPE_TIME_BONUS;
            if (!placesItself) {
                if (!known)
                    continue;
                offsetX = pieceX + (inPostLayer ? mBoard->GetHudSlideOffset() : 0.0f);
                offsetY = pieceY;
            }
        } else if (e.mPieceId != -1 && e.mType != TYPE_CUSTOM && e.mType < TYPE_TIME_BONUS) {
            // Without a board there is no piece position to add, so effects relying on one are
            // skipped.
            continue;
        }
        // The pause fade dims each effect once rather than compounding over
        // the frame; the custom type dims itself.
        const float managerAlpha = e.mType == TYPE_CUSTOM ? mAlpha : mAlpha * (1 - pauseFade);
        // The position is relative to the piece. The offset is added just for the draw call and
        // taken off again, so it does not build up from frame to frame.
        e.mX += offsetX;
        e.mY += offsetY;
        DrawEffect(e, g, managerAlpha);
        e.mX -= offsetX;
        e.mY -= offsetY;
    }
}

void EffectsManager::DrawEffect(Effect& e, Graphics* g, float managerAlpha) {
    const bool ownDraw = e.mType == TYPE_CUSTOM || e.mType == TYPE_POP || e.mType == TYPE_CUSTOM_STILL ||
                         e.mType >= TYPE_TIME_BONUS;
    if (!ownDraw) {
        DrawEffectByType(e, g, managerAlpha, mUpdateCnt);
        return;
    }
    // Subclasses read the manager's alpha themselves.
    const float saved = mAlpha;
    mAlpha = managerAlpha;
    e.Draw(g);
    mAlpha = saved;
}

} // namespace Gliv
