/*
 * Builds a tree of sprite instances from sprite definitions and works out where each placed
 * instance sits and how it is coloured at the current frame position. EnsureRootInstance picks a
 * definition and BindInstance creates the children. ComputeInstancePoses walks down through the
 * objects on the current frame, gets interpolated transforms from ComputeObjectPose and stores
 * them in mPose and mPoseColor. StepInstanceEffects reads those poses, so they must be computed
 * first, and stamps the effects it reaches with mTickCount. PruneEffects compares that stamp to
 * drop effects that were not reached.
 */
#include "animation/AnimStrings.h"
#include "animation/AnimTiming.h"
#include "animation/QuilAnim.h"

#include "particles/PIEffect.h"

#include <algorithm>
#include <cmath>

namespace Gliv {

namespace {

// Finds the same object on another frame, or null when it is absent there. Slot k is tried first
// because an object often keeps its slot; the fallback binary search needs placements in ascending
// object order.
const QAObjectPos* FindNeighbour(const QAFrame& frame, size_t k, int objectIndex)
{
    const auto& placements = frame.mPlacements;
    if (k < placements.size() && placements[k].mObjectIndex == objectIndex)
        return &placements[k];
    auto found = std::lower_bound(placements.begin(), placements.end(), objectIndex,
                                  [](const QAObjectPos& p, int index) { return p.mObjectIndex < index; });
    if (found != placements.end() && found->mObjectIndex == objectIndex)
        return &*found;
    return nullptr;
}

float Distance(float x, float y)
{
    return std::sqrt(x * x + y * y);
}

// Expects w and t to add up to 1. Adding 0.5 before the cast rounds to nearest: halfway from 0 to
// 255 gives 127.5 + 0.5 = 128.
int BlendChannel(float w, int from, float t, int to)
{
    return static_cast<int>(w * static_cast<float>(from) + t * static_cast<float>(to) + 0.5f);
}

} // namespace

bool QuilAnim::EnsureRootInstance(const std::string& spriteName)
{
    if (!mRootInstance || !mDefinition)
        return false;
    // An empty name keeps whatever sprite is already bound.
    if (mRootInstance->mSprite && spriteName.empty())
        return true;
    // A definition with its own root sprite uses that one, whatever name was asked for.
    if (mDefinition->mRootSprite) {
        BindInstance(mRootInstance, mDefinition->mRootSprite.get());
        return true;
    }
    std::vector<QASpriteDef>& sprites = mDefinition->mSprites;
    if (sprites.empty())
        return false;
    // The first sprite is the fallback when no name matches. The loop runs on after a match, so of
    // several equal names the last wins.
    const std::string wanted = spriteName.empty() ? "main" : spriteName;
    QASpriteDef* chosen = &sprites.front();
    for (QASpriteDef& sprite : sprites)
        if (sprite.mName && EqualsNoCase(sprite.mName, wanted))
            chosen = &sprite;
    if (mRootInstance->mSprite != chosen) {
        // A fresh instance for the other sprite; the object stays the same so
        // that callers holding the root keep a valid pointer.
        if (mRootInstance->mSprite)
            PruneEffects(mRootInstance, true);
        BindInstance(mRootInstance, chosen);
        mPosesStale = true;
    }
    return true;
}

// Resets playback and rebuilds the children recursively. Clearing mObjectInstances destroys the
// old children, so pointers to them end here. The recursion stops because CheckLoadedStructure
// refuses sprites that contain themselves.
void QuilAnim::BindInstance(QASpriteInst* instance, QASpriteDef* sprite)
{
    instance->mWrapCount = 0;
    instance->mHoldFrames = 0;
    instance->mSprite = sprite;
    instance->mSeenAtParentFrame = -1;
    instance->mEnteredFrame = true;
    instance->mFramePos = 0.0f;
    instance->mObjectInstances.clear();
    instance->mObjectInstances.resize(sprite->mObjects.size());
    for (size_t i = 0; i < sprite->mObjects.size(); ++i) {
        const QAObjectDef& def = sprite->mObjects[i];
        QAObjectInst& object = instance->mObjectInstances[i];
        object.mName = def.mName;
        if (def.mSprite) {
            object.mChildInstance = std::make_unique<QASpriteInst>();
            object.mChildInstance->mParent = instance;
            BindInstance(object.mChildInstance.get(), def.mSprite);
        }
    }
    // The position was just set to 0, so this runs only for a root whose loop begins after frame
    // 0.
    if (instance == mRootInstance && instance->mFramePos < static_cast<float>(sprite->mLoopStart))
        RunToLoopStart();
}

// Restarts the instance and its children without rebuilding the tree as BindInstance does: effects
// are reset, not removed.
void QuilAnim::RewindInstance(QASpriteInst* instance)
{
    instance->mFramePos = 0.0f;
    instance->mWrapCount = 0;
    instance->mHoldFrames = 0;
    instance->mSeenAtParentFrame = -1;
    instance->mEnteredFrame = true;
    for (QAParticleEffect& effect : instance->mEffects)
        effect.mEffect->ResetAnim();
    for (QAObjectInst& object : instance->mObjectInstances)
        if (object.mChildInstance)
            RewindInstance(object.mChildInstance.get());
    mPosesStale = true;
}

// Blends the object's placement on this frame with the one on the next by the fraction in
// mFramePos: at 3.25, frame 3 weighs 0.75 and frame 4 weighs 0.25. When frozen, or when the object
// is gone from the next frame, the placement is used unblended. placementIndex must be valid for
// the current frame.
void QuilAnim::ComputeObjectPose(QASpriteInst* instance, int placementIndex, bool frozen, QATransform& transform,
                                 Color& color)
{
    const QASpriteDef& sprite = *instance->mSprite;
    const float cur = instance->mFramePos;
    const int index = static_cast<int>(cur);
    const QAFrame& frame = sprite.mFrames[static_cast<size_t>(index)];
    const size_t k = static_cast<size_t>(placementIndex);
    const QAObjectPos& p = frame.mPlacements[k];
    QAObjectInst& object = instance->mObjectInstances[static_cast<size_t>(p.mObjectIndex)];

    const int frameCount = static_cast<int>(sprite.mFrames.size());
    const bool inLoop = instance == mRootInstance && cur >= static_cast<float>(sprite.mLoopStart);
    // Wraps at the end of the range. In a root loop with start 10 and span 4, frame 14 is followed
    // by (14 + 1 - 10) % 5 + 10 = 10; otherwise the whole sprite wraps. A stop frame is its own
    // neighbour, so nothing moves.
    auto neighbour = [&](int offset) -> const QAObjectPos* {
        int other = index;
        if (!frame.mStop) {
            if (inLoop)
                other = (index + offset - sprite.mLoopStart) % (sprite.mLoopSpan + 1) + sprite.mLoopStart;
            else
                other = (index + offset) % frameCount;
        }
        return FindNeighbour(sprite.mFrames[static_cast<size_t>(other)], k, p.mObjectIndex);
    };

    QATransform local;
    Color localColor;
    const QAObjectPos* next = frozen ? nullptr : neighbour(1);
    if (next) {
        float t = cur - static_cast<float>(index);
        float w = 1.0f - t;
        // One frame back is written as a full period less one, which keeps the operand of % from
        // going negative.
        const QAObjectPos* previous = neighbour(inLoop ? sprite.mLoopSpan : frameCount - 1);
        const QAObjectPos* afterNext = neighbour(2);
        if (previous && afterNext) {
            const auto& a = p.mTransform.m;
            const auto& b = next->mTransform.m;
            const auto& pv = previous->mTransform.m;
            const auto& n = afterNext->mTransform.m;
            const float d0 = Distance(a[0][2] - pv[0][2], a[1][2] - pv[1][2]);
            const float d2 = Distance(n[0][2] - b[0][2], n[1][2] - b[1][2]);
            const float j = Distance((n[0][2] - b[0][2]) - (b[0][2] - a[0][2]), (n[1][2] - b[1][2]) - (b[1][2] - a[1][2]));
            // Detects a jump: j is how much the step to the next frame differs from the step after
            // it. With d0 and d2 both 2 the limit is 8, so a step of 100 between them gives j = 98
            // and snaps to the nearer frame instead of sliding across.
            if (j > 4.0f * (0.5f * std::max(d0, d2) + 0.25f * d0 + 0.25f * d2)) {
                t = t < 0.5f ? 0.0f : 1.0f;
                w = 1.0f - t;
            }
        }
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 3; ++c)
                local.mMatrix.m[r][c] = w * p.mTransform.m[r][c] + t * next->mTransform.m[r][c];
        localColor = Color(BlendChannel(w, p.mColor.mRed, t, next->mColor.mRed),
                           BlendChannel(w, p.mColor.mGreen, t, next->mColor.mGreen),
                           BlendChannel(w, p.mColor.mBlue, t, next->mColor.mBlue),
                           BlendChannel(w, p.mColor.mAlpha, t, next->mColor.mAlpha));
    } else {
        local.mMatrix = p.mTransform;
        localColor = p.mColor;
    }

    const QATransform pose = QATransform(object.mExtraTransform) * local;
    // Only objects of the root blend from a saved pose. The length test prevents a division by
    // zero; 5 elapsed of 20 gives b = 0.25, so the saved colour still weighs 0.75.
    if (object.mBlending && mBlendLength != 0.0f && instance == mRootInstance) {
        const float b = mBlendElapsed / mBlendLength;
        transform = object.mBlendFromPose.Lerp(pose, b);
        const Color& from = object.mBlendFromColor;
        color = Color(BlendChannel(1.0f - b, from.mRed, b, localColor.mRed),
                      BlendChannel(1.0f - b, from.mGreen, b, localColor.mGreen),
                      BlendChannel(1.0f - b, from.mBlue, b, localColor.mBlue),
                      BlendChannel(1.0f - b, from.mAlpha, b, localColor.mAlpha));
    } else {
        transform = pose;
        color = localColor;
    }
}

void QuilAnim::ComputeInstancePoses(QASpriteInst* instance, const QATransform* parent, const Color& color,
                                    bool frozen)
{
    instance->mPose = parent ? *parent : QATransform(mPlacement);
    instance->mPoseColor = color;
    const QAFrame& frame = instance->GetFrame();
    // Holding is passed down, so children of a held instance are not interpolated either.
    const bool held = frozen || instance->mHoldFrames > 0 || frame.mStop;
    for (size_t k = 0; k < frame.mPlacements.size(); ++k) {
        const QAObjectPos& p = frame.mPlacements[k];
        if (!p.mIsSprite)
            continue;
        QASpriteInst* child = instance->mObjectInstances[static_cast<size_t>(p.mObjectIndex)].mChildInstance.get();
        if (!child)
            continue;
        QATransform m;
        Color c;
        ComputeObjectPose(instance, static_cast<int>(k), held, m, c);
        if (parent)
            m = *parent * m;
        ComputeInstancePoses(child, &m, c, held);
    }
    for (QAParticleEffect& e : instance->mEffects) {
        if (!e.mFollowSprite)
            continue;
        // With the sprite transform the effect turns and scales with the sprite, shifted by half
        // its own size. Otherwise only the offset point goes through the pose and the effect keeps
        // its own orientation.
        if (e.mUseSpriteTransform) {
            GlivMatrix3 centre(true);
            centre.m[0][2] = static_cast<float>(e.mEffect->mWidth) * 0.5f;
            centre.m[1][2] = static_cast<float>(e.mEffect->mHeight) * 0.5f;
            e.mEffect->mEmitterTransform = instance->mPose.mMatrix * centre;
        } else {
            const GlivVector2 at = instance->mPose.mMatrix *
                                   GlivVector2(static_cast<float>(e.mOffsetX), static_cast<float>(e.mOffsetY));
            GlivMatrix3 moved(true);
            moved.m[0][2] = at.x;
            moved.m[1][2] = at.y;
            e.mEffect->mEmitterTransform = moved;
        }
    }
}

// placement is the entry through which the parent shows this instance. Effects that follow the
// sprite were already positioned through mEmitterTransform, so pos stays zero for them; otherwise
// the offset would count twice.
void QuilAnim::StepInstanceEffects(QASpriteInst* instance, const QAObjectPos* placement)
{
    for (size_t i = 0; i < instance->mEffects.size();) {
        QAParticleEffect& e = instance->mEffects[i];
        GlivVector2 pos(0.0f, 0.0f);
        if (!e.mFollowSprite)
            pos = instance->mPose.mMatrix * GlivVector2(static_cast<float>(e.mOffsetX), static_cast<float>(e.mOffsetY));
        GlivTransform2D draw;
        draw.Translate(pos.x, pos.y);
        // Flips about the middle of the bounds: with width 100, x = 30 goes to 70.
        if (mMirrored) {
            const float half = static_cast<float>(mBounds.mWidth / 2);
            draw.Translate(-half, 0.0f);
            draw.Scale(-1.0f, 1.0f);
            draw.Translate(half, 0.0f);
        }
        draw.Scale(mSceneScale, mSceneScale);
        e.mEffect->mDrawTransform = draw;
        // A time stretch of 2 runs the effect at half speed.
        if (e.mUseSpriteTransform && placement)
            e.mEffect->mSpeed = 1.0f / GetTimeStretch(placement);
        e.mEffect->Update();
        e.mLastUpdate = mTickCount;
        // Removal moves the next effect into slot i, so i stays put, and e must not be used
        // afterwards.
        if (!e.mEffect->IsActive())
            instance->RemoveEffect(i);
        else
            ++i;
    }
    // Children not on this frame are skipped, so their effects keep an old stamp.
    const QAFrame& frame = instance->GetFrame();
    for (const QAObjectPos& p : frame.mPlacements) {
        if (!p.mIsSprite)
            continue;
        if (QASpriteInst* child = instance->mObjectInstances[static_cast<size_t>(p.mObjectIndex)].mChildInstance.get())
            StepInstanceEffects(child, &p);
    }
}

// Without force this belongs after StepInstanceEffects in the same tick, or effects still in use
// would be removed. It visits every child, placed or not, since the unplaced ones hold the stale
// effects.
void QuilAnim::PruneEffects(QASpriteInst* instance, bool force)
{
    for (size_t i = 0; i < instance->mEffects.size();) {
        if (force || instance->mEffects[i].mLastUpdate != mTickCount)
            instance->RemoveEffect(i);
        else
            ++i;
    }
    for (QAObjectInst& object : instance->mObjectInstances)
        if (object.mChildInstance)
            PruneEffects(object.mChildInstance.get(), force);
}

} // namespace Gliv
