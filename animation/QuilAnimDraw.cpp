/*
 * Draws the instance tree of an animation. Draw makes sure that the root instance and the poses
 * are current, then hands the root to the plain or the mirrored walk. Both walks draw the effects
 * behind a sprite, its placements in frame order and the effects in front, and recurse into nested
 * sprites with the combined matrix and colour. Images end in DrawImagePlacement, which picks the
 * picture and the simplest draw call its matrix allows. It changes the colorize flag and draw mode
 * of the Graphics, and the walks reset both when a sprite is finished.
 */
#include "animation/QuilAnim.h"
#include "animation/QuilAnimListener.h"

#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "particles/PIEffect.h"

#include <cmath>

namespace Gliv {

namespace {

QATransform Translation(float x, float y)
{
    QATransform t;
    t.mMatrix.m[0][2] = x;
    t.mMatrix.m[1][2] = y;
    return t;
}

// 65025 is 255 * 255, so full channels stay 255. Dividing once at the end rounds down once: 128 *
// 128 * 255 / 65025 gives 64.
Color MultiplyColors(const Color& a, const Color& b, const Color& c)
{
    return Color(a.mRed * b.mRed * c.mRed / 65025, a.mGreen * b.mGreen * c.mGreen / 65025,
                 a.mBlue * b.mBlue * c.mBlue / 65025, a.mAlpha * b.mAlpha * c.mAlpha / 65025);
}

Color MultiplyColors(const Color& a, const Color& b)
{
    return Color(a.mRed * b.mRed / 255, a.mGreen * b.mGreen / 255, a.mBlue * b.mBlue / 255, a.mAlpha * b.mAlpha / 255);
}

// The 0.001 tolerance absorbs float error from multiplied matrices.
bool Near(float value, float target)
{
    return std::fabs(static_cast<double>(value) - static_cast<double>(target)) <= static_cast<double>(0.001f);
}

} // namespace

void QuilAnim::Draw(Graphics* g)
{
    if (!mIsLoaded || !EnsureRootInstance(""))
        return;
    // Must come before the walk, which reads the stored pose and colour of nested sprites without
    // recomputing them.
    if (mPosesStale) {
        ComputeInstancePoses(mRootInstance, nullptr, mTint, false);
        mPosesStale = false;
    }
    if (mMirrored)
        DrawSpriteMirrored(g, mRootInstance, nullptr, mTint, false, false);
    else
        DrawSprite(g, mRootInstance, nullptr, mTint, false, false);
}

void QuilAnim::DrawSprite(Graphics* g, QASpriteInst* instance, const QATransform* parent, const Color& color,
                          bool additive, bool frozen)
{
    DrawInstanceEffects(g, instance, parent, color, false);
    const QAFrame& frame = instance->GetFrame();
    // Passed on to the nested sprites, so a held or stopped sprite holds everything below it.
    const bool held = frozen || instance->mHoldFrames > 0 || frame.mStop;
    // The scale acts before the placement and leaves its offset alone: with a scale of 2 and a
    // placement shifted by 100, an object at 10 lands at 2 * 10 + 100 = 120.
    QATransform scene = QATransform(mPlacement);
    if (mSceneScale != 1.0f) {
        QATransform scale;
        scale.mMatrix.m[0][0] = mSceneScale;
        scale.mMatrix.m[1][1] = mSceneScale;
        scene = scene * scale;
    }
    for (size_t k = 0; k < frame.mPlacements.size(); ++k) {
        const QAObjectPos& p = frame.mPlacements[k];
        QAObjectInst& object = instance->mObjectInstances[static_cast<size_t>(p.mObjectIndex)];
        if (p.mIsSprite && !object.mChildInstance)
            continue;
        // The hooks get a copy, so what they write there does not move the object. For the root's
        // objects they get null.
        QATransform hookTransform = parent ? *parent : QATransform();
        QATransform* hookArg = parent ? &hookTransform : nullptr;
        // The answer is stored: after false the hook is not called for this object again until the
        // flag is set anew.
        if (mListener && object.mWantsPredraw)
            object.mWantsPredraw = mListener->QuilAnimObjectPredraw(mAnimId, g, instance, &object, hookArg, color);
        QATransform m;
        Color c;
        if (p.mIsSprite) {
            m = object.mChildInstance->mPose;
            c = object.mChildInstance->mPoseColor;
        } else {
            ComputeObjectPose(instance, static_cast<int>(k), held, m, c);
        }
        // A nested sprite takes the scene matrix and its own pose at any depth, which relies on
        // the pose already containing its ancestors. An image below the root takes the matrix
        // handed down instead.
        const QATransform matrix = (!parent || p.mIsSprite) ? scene * m : *parent * m;
        // The colour factor is read after the pre-draw hook, so a hook can change it for this very
        // draw.
        const Color final = MultiplyColors(color, c, object.mColorFactor);
        // A fully transparent object skips its post-draw hook as well, and a nested sprite its
        // whole subtree, effects included.
        if (final.mAlpha == 0)
            continue;
        if (p.mIsSprite)
            DrawSprite(g, object.mChildInstance.get(), &matrix, final, p.mAdditive || additive, held);
        else
            DrawImagePlacement(g, instance, &object, p, matrix, final, additive, false);
        if (mListener && object.mWantsPostdraw)
            object.mWantsPostdraw = mListener->QuilAnimObjectPostdraw(mAnimId, g, instance, &object, hookArg, color);
    }
    DrawInstanceEffects(g, instance, parent, color, true);
    g->SetColorizeImages(false);
    g->SetDrawMode(0);
}

// Walks the tree as DrawSprite does but calls no listener hooks. The flip itself happens in
// DrawImagePlacement, on the finished matrix of each image.
void QuilAnim::DrawSpriteMirrored(Graphics* g, QASpriteInst* instance, const QATransform* parent,
                                  const Color& color, bool additive, bool frozen)
{
    DrawInstanceEffects(g, instance, parent, color, false);
    const QAFrame& frame = instance->GetFrame();
    const bool held = frozen || instance->mHoldFrames > 0 || frame.mStop;
    QATransform scale;
    if (mSceneScale != 1.0f) {
        scale.mMatrix.m[0][0] = mSceneScale;
        scale.mMatrix.m[1][1] = mSceneScale;
    }
    for (size_t k = 0; k < frame.mPlacements.size(); ++k) {
        const QAObjectPos& p = frame.mPlacements[k];
        QAObjectInst& object = instance->mObjectInstances[static_cast<size_t>(p.mObjectIndex)];
        if (p.mIsSprite && !object.mChildInstance)
            continue;
        QATransform m;
        Color c;
        if (p.mIsSprite) {
            m = object.mChildInstance->mPose;
            c = object.mChildInstance->mPoseColor;
        } else {
            ComputeObjectPose(instance, static_cast<int>(k), held, m, c);
        }
        QATransform matrix;
        if (!parent)
            matrix = scale * m;
        else if (p.mIsSprite)
            matrix = m;
        else
            matrix = *parent * m;
        const Color final = MultiplyColors(color, c);
        if (final.mAlpha == 0)
            continue;
        if (p.mIsSprite)
            DrawSpriteMirrored(g, object.mChildInstance.get(), &matrix, final, p.mAdditive || additive, held);
        else
            DrawImagePlacement(g, instance, &object, p, matrix, final, additive, true);
    }
    DrawInstanceEffects(g, instance, parent, color, true);
    g->SetColorizeImages(false);
    g->SetDrawMode(0);
}

void QuilAnim::DrawImagePlacement(Graphics* g, QASpriteInst* instance, QAObjectInst* object,
                                  const QAObjectPos& placement, QATransform matrix, const Color& color,
                                  bool additive, bool mirrored)
{
    if (placement.mSourceIndex < 0 || static_cast<size_t>(placement.mSourceIndex) >= mImageEntries.size())
        return;
    // Each copy the pre-draw hook asks for starts again from the entry's
    // transform, so the hook's moves do not add up.
    for (int drawCount = 0;; ++drawCount) {
        const QAImage& entry = mImageEntries[static_cast<size_t>(placement.mSourceIndex)];
        QATransform d = matrix * QATransform(entry.mTransform);
        g->SetColorizeImages(true);
        g->SetColor(color);
        g->SetDrawMode(additive || placement.mAdditive ? 1 : entry.mBlendMode);

        const int cel = placement.mCelIndex;
        Image* image = nullptr;
        TRect<int> src;
        // With several images the cel number picks the image and its first cel is used; with one
        // image it picks a cel inside it. Cel 3 is thus image 3 of five, or cel 3 of a single one.
        if (cel != 0 && entry.mImages.size() > 1) {
            // A negative cel turns into a huge size_t and is rejected here too.
            if (static_cast<size_t>(cel) >= entry.mImages.size())
                return;
            image = entry.mImages[static_cast<size_t>(cel)].GetImage();
            if (image)
                src = image->GetCelRect(0);
        } else {
            if (entry.mImages.empty())
                return;
            image = entry.mImages[0].GetImage();
            if (image)
                src = image->GetCelRect(cel);
        }
        if (!image)
            return;
        if (placement.mUseSourceRect)
            src = placement.mSourceRect;

        // A reference into d, so a transform written by the hook below is what the later tests and
        // draws see.
        auto& m = d.mMatrix.m;
        // Shrinks the picture about its own origin and leaves the offset alone: at an art scale of
        // 2, twice as large a picture covers the same area.
        if (mArtScale != 1.0f) {
            const float inverse = 1.0f / mArtScale;
            for (int r = 0; r < 2; ++r)
                for (int c = 0; c < 2; ++c)
                    m[r][c] *= inverse;
        }
        const float boundsWidth = static_cast<float>(mBounds.mWidth);
        // Turns the later flip about the full width into one about the scaled width. With a width
        // of 400 and a scale of 0.5, a centre at 50 becomes 250, and 400 - 250 gives 150, which is
        // 200 - 50.
        if (mirrored)
            m[0][2] += boundsWidth * (1.0f - mSceneScale);

        const float w = static_cast<float>(src.mWidth);
        const float h = static_cast<float>(src.mHeight);
        int answer = 1;
        // Answer 2 skips the image, 3 draws it and asks again with the next drawCount, and others
        // draw it once. 0 also ends the calls for this object, so a hook that keeps answering 3
        // never lets the loop end.
        if (!mirrored && mListener && object->mWantsImagePredraw) {
            answer = mListener->QuilAnimImagePredraw(instance, object, &d, image, g, drawCount);
            if (answer == 0)
                object->mWantsImagePredraw = false;
        }
        if (answer == 2)
            break;

        const bool axisAligned = mirrored ? (m[0][0] == 1.0f && m[0][1] == 0.0f && m[1][0] == 0.0f && m[1][1] == 1.0f)
                                          : (Near(m[0][0], 1.0f) && Near(m[0][1], 0.0f) && Near(m[1][0], 0.0f) &&
                                             Near(m[1][1], 1.0f));
        // From other file versions a matrix counts as a rotation if it has no scale or skew: 0.6
        // and 0.8 pass, as 0.36 + 0.64 is 1, while a scale of 0.5 gives 0.25 and takes the matrix
        // route.
        const bool rotation = mFileVersion == 1 ||
                              (m[0][0] == m[1][1] && m[0][1] == -m[1][0] &&
                               std::fabs(m[0][0] * m[0][0] + m[0][1] * m[0][1] - 1.0f) < 0.01f);
        if (axisAligned) {
            if (mirrored)
                g->DrawImageF(image, boundsWidth - w - m[0][2], m[1][2], src);
            else if (Near(m[0][2], std::trunc(m[0][2])) && Near(m[1][2], std::trunc(m[1][2])))
                g->DrawImage(image, static_cast<int>(m[0][2]), static_cast<int>(m[1][2]), src);
            else
                g->DrawImageF(image, m[0][2], m[1][2], src);
        } else if (rotation) {
            // The matrix turns about the top left corner; x and y are the corner of the unturned
            // picture with the same centre. For 40 by 20 at a quarter turn and no offset, the
            // centre falls on (10, -20), so the corner is (-10, -30).
            const float theta = std::atan2(m[0][1], m[0][0]);
            const float x = m[0][2] - w / 2 + (w / 2) * std::cos(-theta) - (h / 2) * std::sin(-theta);
            const float y = m[1][2] - h / 2 + (h / 2) * std::cos(-theta) + (w / 2) * std::sin(-theta);
            if (mirrored)
                g->DrawImageRotatedF(image, boundsWidth - w - x, y, -theta, &src);
            else
                g->DrawImageRotatedF(image, x, y, theta, &src);
        } else {
            // Moves the reference point to the centre of the picture, measured before the matrix
            // acts.
            QATransform placed = d * Translation(w / 2, h / 2);
            if (mirrored) {
                // Mirrors the centre's position, and negating the two off-diagonal terms reverses
                // the turn. The source rectangle is passed unchanged.
                placed.mMatrix.m[0][2] = boundsWidth - placed.mMatrix.m[0][2];
                placed.mMatrix.m[0][1] = -placed.mMatrix.m[0][1];
                placed.mMatrix.m[1][0] = -placed.mMatrix.m[1][0];
            }
            g->DrawImageMatrix(image, placed.mMatrix, src, 0.0f, 0.0f);
        }
        if (answer != 3)
            break;
    }
}

void QuilAnim::DrawInstanceEffects(Graphics* g, QASpriteInst* instance, const QATransform* parent,
                                   const Color& color, bool front)
{
    for (QAParticleEffect& e : instance->mEffects) {
        // Each walk calls this twice, with front false and then true, so an effect is drawn in
        // exactly one of the two passes.
        if (e.mDrawBehind != !front)
            continue;
        if (e.mUseSpriteTransform) {
            if (e.mFollowSprite) {
                e.mEffect->mDrawTransform.LoadIdentity();
            } else {
                // The root has no parent matrix: its objects' own (placement and scene scale) stands in.
                QATransform base = parent ? *parent : QATransform(mPlacement);
                if (!parent && mSceneScale != 1.0f) {
                    QATransform scale;
                    scale.mMatrix.m[0][0] = mSceneScale;
                    scale.mMatrix.m[1][1] = mSceneScale;
                    base = base * scale;
                }
                // Shifts by half the effect's size in its own space before the base acts: an
                // effect of 200 by 100 moves by (100, 50).
                e.mEffect->mDrawTransform =
                    (base * Translation(static_cast<float>(e.mEffect->mWidth) * 0.5f,
                                        static_cast<float>(e.mEffect->mHeight) * 0.5f))
                        .mMatrix;
            }
            // Effects without the sprite transform keep their own tint and draw transform.
            e.mEffect->mTint = color;
        }
        e.mEffect->Draw(g);
    }
}

} // namespace Gliv
