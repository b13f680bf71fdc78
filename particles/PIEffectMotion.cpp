// One step of particle life: ageing and death, motion randomness, weight,
// deflectors, force fields, fixed slots, colour sampling, spin, and the
// drawing transform of every particle.

#include "particles/PIEffect.h"

#include "particles/PIDefinition.h"
#include "particles/PIMath.h"

#include "foundation/GlivTransform2D.h"
#include "graphics/MemoryImage.h"

#include <algorithm>
#include <cmath>

namespace Gliv {

namespace {

// The float just below 1.
constexpr float kDeadLifeFraction = 0.9999999f;

// Maps a raw random draw onto the range -1 to 1 by keeping its remainder below 20,000,000. A
// remainder of 0 gives -1, 10,000,000 gives 0 and 15,000,000 gives 0.5.
float CenteredDraw(std::uint32_t draw)
{
    return static_cast<float>(draw % 20000000u) / 1.0e7f - 1.0f;
}

// The place where a transform puts the local zero point. Deflectors, forces and colour sampling
// all use this as the particle's position.
TPoint<double> Origin(const Transform2D& transform)
{
    return TransformPoint(transform.GetMatrix(), TPoint<double>());
}

// Crossings of a ray to the right of the point over the edges c0-c3, c1-c0,
// c2-c1, c3-c2; odd means inside.
bool QuadContains(const std::array<TPoint<double>, 5>& corners, const TPoint<double>& point)
{
    static constexpr int kEdges[4][2] = {{0, 3}, {1, 0}, {2, 1}, {3, 2}};
    int crossings = 0;
    for (const auto& edge : kEdges) {
        const TPoint<double>& a = corners[static_cast<size_t>(edge[0])];
        const TPoint<double>& b = corners[static_cast<size_t>(edge[1])];
        // The range is half open, so a corner exactly level with the point counts for one of two
        // edges that continue past it, not both. A horizontal edge never spans, which keeps the
        // division below from having a zero divisor.
        const bool spans = (point.mY >= a.mY && point.mY < b.mY) || (point.mY >= b.mY && point.mY < a.mY);
        if (spans && a.mX + (b.mX - a.mX) * (point.mY - a.mY) / (b.mY - a.mY) > point.mX)
            ++crossings;
    }
    return (crossings & 1) != 0;
}

// Cel numbers wrap into 0 .. count - 1, also for negative frame arithmetic.
int WrapCel(long long cel, int count)
{
    // The remainder takes the sign of cel in C++, so -1 with 8 cels gives -1 and is lifted to 7.
    // count must not be zero; the caller handles an empty texture before it gets here.
    const long long wrapped = cel % count;
    return static_cast<int>(wrapped < 0 ? wrapped + count : wrapped);
}

// Tells whether a fixed particle has a numbered place to be put back on. For shapes that give
// false, the particle keeps the origin and offset it already has.
bool HasSlots(const PIEmitterInstanceDef& def)
{
    if (def.mShape == EmitterShape_Path || def.mShape == EmitterShape_Circle)
        return def.mPointsAcross != 0;
    // Widened before multiplying so that two large counts cannot overflow int.
    if (def.mShape == EmitterShape_Area)
        return static_cast<long long>(def.mPointsAcross) * def.mPointsDown != 0;
    return false;
}

} // namespace

// Runs one step for each particle of a chain, in an order that matters: age and death, image cel,
// motion, transform, colour sampling, spin. The cel must be known before the transform, which
// takes its size from it, and spin comes after, so it shows in the next transform. When the chain
// holds sub-emitters, its nodes are PISubEmitter objects and the particle type is not read here.
void PIEffect::UpdateParticleChain(PILayer* layer, PIEmitterInstance* instance, PIParticleChain* chain)
{
    const float t = mFrame;
    // Divisor that turns per-unit rates into per-step amounts. With mSpeed 1 it is 100, so a step
    // adds 0.01 to the age and a velocity of 300 moves the particle by 3.
    const float stepLength = 100.0f / mSpeed;
    PIEmitterInstanceDef& def = *instance->mDef;
    PILayerDef& layerDef = *layer->mDef;
    const bool holdsSub = chain->mHoldsSubEmitters;
    const bool inSub = chain->mInSubEmitter;
    auto at = [t](PIValue& value) { return value.GetValueAt(t, 0.0f); };
    auto iv = [&def](EmitterInstanceValue kind) -> PIValue& { return def.mValues[kind]; };

    PIParticle* p = chain->mHead;
    while (p) {
        // Read before anything can unlink or release p, since the walk continues from it.
        PIParticle* next = p->mNext;
        PIParticleDef* type = p->mParticleDef;
        PIEmitter& e = *p->mEmitter;
        auto ev = [&e](EmitterValue kind) -> PIValue& { return e.mValues[kind]; };
        const bool fixed = !holdsSub && type->mFixedPerPoint;

        // Kept because a zero age marks the particle's first step, in which deflectors are not
        // tested.
        const float oldAge = p->mAge;
        p->mAge += 1.0f / stepLength;
        if (fixed) {
            // Fixed particles follow the first switched-on span of the instance.
            const std::vector<PIValuePoint>& keys = iv(EmitterInstanceValue_Active).mKeys;
            // With the second key at 50 and no warm-up, frame 25 gives 0.5. Warm-up frames are
            // added to t, so the result can pass 1 and is capped. The lower bound of 1 on the
            // divisor covers a second key at or near time zero.
            if (keys.size() >= 2 && keys[0].mTime < t && keys[1].mTime >= t)
                p->mLifePct = std::min(1.0f, (t + static_cast<float>(def.mWarmUpFrames)) /
                                                 std::max(1.0f, keys[1].mTime));
            else
                p->mLifePct = 0.02f;
        } else {
            p->mLifePct = p->mAge / p->mLife;
        }
        const float lifePct = p->mLifePct;
        // A particle ends when its life fraction is used up, when its life is practically zero, or
        // when the instance was not active and does not emit sub-emitters. The negated test also
        // catches a NaN life, for which a plain comparison would be false.
        const bool dead = lifePct >= kDeadLifeFraction ||
                          !(p->mLife > 1e-8f && (instance->mWasActive || def.mEmitsSubEmitters));
        if (dead) {
            if (holdsSub) {
                auto* subEmitter = static_cast<PISubEmitter*>(p);
                // A dead sub-emitter stays, without moving, until its particles are gone.
                if (!subEmitter->mParticles.mHead) {
                    chain->Unlink(p);
                    ReleaseSubEmitter(subEmitter);
                }
                p = next;
                continue;
            }
            // A fixed particle whose fraction has run out is kept while its instance was active,
            // and falls through to the rest of the step. Others are unlinked first and then
            // released.
            if (!(fixed && instance->mWasActive)) {
                chain->Unlink(p);
                ReleaseParticle(p);
                p = next;
                continue;
            }
        }

        if (!holdsSub) {
            const PITexture* texture = GetTexture(type->mTextureIndex);
            const int cels = texture ? texture->mCelCount : 0;
            // Without cels there is nothing to wrap into, and the remainder in WrapCel would
            // divide by zero.
            if (cels <= 0) {
                p->mImageFrame = 0;
            } else if (type->mFramesPerImage == -1) {
                // A value of -1 holds the starting cel. It needs its own branch because the
                // formula below would divide by -1 + 1.
                p->mImageFrame = WrapCel(p->mImageStartFrame, cels);
            } else {
                // At 30 frames per second, age 0.5 and mFramesPerImage 4 this is 15 / 5 = 3.
                // Starting from cel 6 of 8, the particle then shows cel 9, wrapped to 1.
                const float frames = static_cast<float>(mFrameRate) * p->mAge /
                                     (static_cast<float>(type->mFramesPerImage) + 1.0f);
                p->mImageFrame = WrapCel(static_cast<long long>(TruncToInt(frames)) + p->mImageStartFrame, cels);
            }
        }

        if (!fixed) {
            // Four separate statements fix the order of the draws; inside one expression the
            // compiler could choose it. They are taken even if the strength turns out to be zero,
            // so the random sequence does not depend on the curves.
            if (mFrameChanged) {
                const std::uint32_t r1 = mRandom.Next();
                const std::uint32_t r2 = mRandom.Next();
                const std::uint32_t r3 = mRandom.Next();
                const std::uint32_t r4 = mRandom.Next();
                const float base = inSub ? at(ev(EmitterValue_MotionRand)) : at(iv(EmitterInstanceValue_MotionRand));
                float c;
                if (holdsSub) {
                    c = base * ev(EmitterValue_MotionRandOverLife).GetValueAt(lifePct, 1.0f) *
                        (at(ev(EmitterValue_SubEmitterMotionRand)) + p->mMotionRandVar);
                    c = c < 0.0f ? 0.0f : c * 30.0f;
                } else {
                    // The variation can push the sum below zero, so the strength is clamped. The
                    // sub-emitter branch does the same and then scales by 30.
                    c = std::max(0.0f, base * type->mValues[ParticleValue_MotionRandOverLife].GetValueAt(lifePct, 0.0f) *
                                           (at(type->mValues[ParticleValue_MotionRand]) + p->mMotionRandVar));
                }
                // The product of two draws stays within -1 to 1 but gathers near zero, so small
                // nudges are more frequent than large ones. Draws of 0.5 and 0.5 give a quarter of
                // c.
                p->mVel.mX += CenteredDraw(r2) * CenteredDraw(r1) * c;
                p->mVel.mY += CenteredDraw(r4) * CenteredDraw(r3) * c;
            }

            const float weightBase = inSub ? at(ev(EmitterValue_Weight)) : at(iv(EmitterInstanceValue_Weight));
            float weight;
            // The over-life curve is centred on 1: a value of 1 means no pull, and values below 1
            // reverse it.
            if (holdsSub)
                weight = (ev(EmitterValue_WeightOverLife).GetValueAt(lifePct, 1.0f) - 1.0f) * weightBase *
                         (at(ev(EmitterValue_SubEmitterWeight)) + p->mWeightVar) * 0.5f * 100.0f;
            else
                weight = (type->mValues[ParticleValue_WeightOverLife].GetValueAt(lifePct, 0.0f) - 1.0f) * weightBase *
                         (at(type->mValues[ParticleValue_Weight]) + p->mWeightVar) * 100.0f;
            // The frame rate factor is 1 at 100 frames per second and 0.965 at 30. Weight changes
            // the vertical velocity only, and does so before the move, so it already counts in
            // this step.
            p->mVel.mY += ((static_cast<float>(mFrameRate) - 100.0f) * 0.0005f + 1.0f) * weight / stepLength;

            const float velocityOverLife = holdsSub
                                               ? ev(EmitterValue_VelocityOverLife).GetValueAt(lifePct, 1.0f)
                                               : type->mValues[ParticleValue_VelocityOverLife].GetValueAt(lifePct, 0.0f);
            // The over-life curve scales this step's move and leaves mVel itself alone. The move
            // is kept for the bounce and for aligning to motion.
            const double dx = p->mVel.mX / stepLength * velocityOverLife;
            const double dy = p->mVel.mY / stepLength * velocityOverLife;

            TPoint<double> after;
            if (oldAge != 0.0f && !layerDef.mDeflectors.empty()) {
                // Must be read before ComputeParticleTransform overwrites mTransform, which still
                // holds the result of the previous step.
                const TPoint<double> before = Origin(p->mTransform);
                const TPoint<double> savedPos = p->mPos;
                p->mPos += TPoint<double>(dx, dy);
                ComputeParticleTransform(layer, instance, &e, type, chain, p);
                after = Origin(p->mTransform);

                // The particle transform does not include the drawing translation, so it is taken
                // out of the deflector points to compare both in the same space.
                const float drawX = mDrawTransform.m[0][2];
                const float drawY = mDrawTransform.m[1][2];
                for (PIDeflector& deflector : layerDef.mDeflectors) {
                    if (GetStepValue(deflector.mActive.mKeys, t) < 0.99f || deflector.mWorldPoints.size() < 2)
                        continue;
                    for (size_t k = 1; k < deflector.mWorldPoints.size(); ++k) {
                        TPoint<double> a = deflector.mWorldPoints[k - 1] - TPoint<double>(drawX, drawY);
                        TPoint<double> b = deflector.mWorldPoints[k] - TPoint<double>(drawX, drawY);
                        TPoint<double> d = b - a;
                        const double length = std::sqrt(d.mX * d.mX + d.mY * d.mY);
                        // Two equal points have no direction; d then stays zero and so does the
                        // normal.
                        if (length != 0.0)
                            d = d / length;
                        // The segment is moved sideways along its normal by its thickness times
                        // the particle's own random share. From (0,0) to (10,0) the normal is
                        // (0,1), so thickness 3 and share 0.5 move it by 1.5 in y.
                        const TPoint<double> normal(-d.mY, d.mX);
                        const TPoint<double> shift = normal * static_cast<double>(deflector.mThickness * p->mThicknessRand);
                        a += shift;
                        b += shift;
                        if (!IntersectSegments(before, after, a, b, nullptr, nullptr))
                            continue;
                        // Drawn only after a crossing is found. With mHitChance 0.25 about three
                        // quarters of the crossings let the particle through.
                        const float chance = static_cast<float>(mRandom.Next() % 10000000u) / 1.0e7f;
                        if (chance > deflector.mHitChance)
                            continue;
                        const float bounceBase = inSub ? at(ev(EmitterValue_Bounce)) : at(iv(EmitterInstanceValue_Bounce));
                        float overLife;
                        float ownBounce;
                        if (holdsSub) {
                            overLife = ev(EmitterValue_BounceOverLife).GetValueAt(lifePct, 1.0f);
                            ownBounce = at(ev(EmitterValue_SubEmitterBounce));
                        } else {
                            overLife = type->mValues[ParticleValue_BounceOverLife].GetValueAt(lifePct, 0.0f);
                            ownBounce = at(type->mValues[ParticleValue_Bounce]);
                        }
                        const float strength = overLife * bounceBase * (ownBounce + p->mBounceVar) * deflector.mBounce;
                        // Mirrors the move about the segment by taking away twice its part along
                        // the normal. A move of (3,4) against normal (0,1) gives k2 = 4 and
                        // becomes (3,-4).
                        const float k2 = static_cast<float>(normal.mX * dx + normal.mY * dy);
                        const float rx = static_cast<float>(dx - 2.0 * normal.mX * k2);
                        const float ry = static_cast<float>(dy - 2.0 * normal.mY * k2);
                        // Steepness decides how much the strength damps the vertical part. For
                        // (3,-4) q is above 1, so strength 0.25 applies in full and halves ry. For
                        // (4,-1) q is 0.25 and the factor is 0.75 + 0.25 * 0.5 = 0.875.
                        const float q = std::fabs(ry / rx);
                        const float wy = std::min(1.0f, q);
                        const float wx = q > 1.0f ? 0.0f : 1.0f - q;
                        // A negative strength (a variation below the base) bounces flat
                        // instead of giving the particle a NaN velocity.
                        p->mVel.mY = (wx + wy * std::sqrt(std::max(0.0f, strength))) * ry * 100.0f;
                        p->mVel.mX = rx * 100.0f;
                        // A real bounce starts again from the position before the step; a nearly
                        // dead one keeps the moved position.
                        if (strength > 0.001f)
                            p->mPos = savedPos;
                        // Rebuilt so that the following segments and the force fields see the
                        // position after the bounce.
                        ComputeParticleTransform(layer, instance, &e, type, chain, p);
                        after = Origin(p->mTransform);
                    }
                }
            } else {
                // On the first step, or without deflectors, one transform is enough. The resulting
                // position is looked up only if a force field will need it.
                p->mPos += TPoint<double>(dx, dy);
                ComputeParticleTransform(layer, instance, &e, type, chain, p);
                if (!layerDef.mForces.empty())
                    after = Origin(p->mTransform);
            }

            for (PIForce& force : layerDef.mForces) {
                // A field counts as off below 0.99 and acts only on particles inside its four
                // corners. It changes the velocity after the move, so its push is first felt in
                // the next step.
                if (GetStepValue(force.mValues[ForceValue_Active].mKeys, t) < 0.99f || !QuadContains(force.mCorners, after))
                    continue;
                const float direction = at(force.mValues[ForceValue_Direction]);
                const float angle = at(force.mValues[ForceValue_Angle]);
                // At 100 frames per second the factor is 0.085; at 30 it is 0.72 * 0.0255, about
                // 0.0184.
                const float magnitude = ((static_cast<float>(mFrameRate) - 100.0f) * 0.004f + 1.0f) *
                                        (0.085f * static_cast<float>(mFrameRate) / 100.0f) *
                                        at(force.mValues[ForceValue_Strength]);
                // Both angles are in degrees and negated, so a direction of 90 with angle 0 pushes
                // towards negative y.
                const float a = -direction * kPIPi / 180.0f - angle * kPIPi / 180.0f;
                p->mVel.mX += std::cos(a) * magnitude * 100.0f;
                p->mVel.mY += std::sin(a) * magnitude * 100.0f;
            }

            if (!holdsSub && type->mAlignToMotion && type->mKeepAligned)
                p->mRotation = -static_cast<float>(type->mAlignOffset) * kPIPi / 180.0f -
                               static_cast<float>(std::atan2(dy, dx));
        } else {
            // Put back on its slot every step.
            if (HasSlots(def)) {
                // mOffset keeps the slot relative to the emitter without the instance angle,
                // because ComputeParticleTransform turns it again. mOrigin receives the turned
                // place.
                const TPoint<double> slot = GetSpawnPoint(instance, p, nullptr, nullptr);
                const TPoint<double> emitterPos = GetEmitterPos(instance, true);
                p->mOrigin = emitterPos;
                p->mAnchor = emitterPos;
                p->mOffset = slot - emitterPos;
                GlivTransform2D turn;
                turn.RotateDeg(at(iv(EmitterInstanceValue_Angle)));
                p->mOrigin += TransformPoint(turn, p->mOffset);
            }
            if (type->mKeepAligned && !type->mFollowEmitter) {
                // Aligns with the emitter's own path, as a fixed particle has no motion of its
                // own. A resting emitter has no direction, so the base angle is then zero.
                const TPoint<double> v = def.mPosition.GetVelocityAt(t);
                p->mRotation = (v.mX != 0.0 || v.mY != 0.0) ? -static_cast<float>(std::atan2(v.mY, v.mX)) : 0.0f;
                p->mRotation -= static_cast<float>(type->mAlignOffset) * kPIPi / 180.0f;
            }
            ComputeParticleTransform(layer, instance, &e, type, chain, p);
        }

        if (!holdsSub) {
            // The at-birth options sample for as long as mDrawn is unset; the others sample on
            // each step.
            const bool sampleRGB = (!p->mDrawn && type->mImageRGBAtBirth) || type->mImageRGBAlways;
            const bool sampleAlpha = (!p->mDrawn && type->mImageAlphaAtBirth) || type->mImageAlphaAlways;
            if (sampleRGB || sampleAlpha) {
                const TPoint<double> at0 = Origin(p->mTransform);
                const long long ix = static_cast<long long>(TruncToInt(at0.mX)) + layer->mSampleOffsetX;
                const long long iy = static_cast<long long>(TruncToInt(at0.mY)) + layer->mSampleOffsetY;
                // Stays zero when there is no image or the position lies outside it, so the
                // sampled parts become zero too.
                std::uint32_t pixel = 0;
                MemoryImage* image = layer->mSampleImage;
                if (image && ix >= 0 && ix < image->GetWidth() && iy >= 0 && iy < image->GetHeight())
                    pixel = image->GetBits()[iy * image->GetWidth() + ix];
                // Colour and alpha are replaced separately. Sampling only RGB from 0x80AABBCC into
                // 0xFF102030 gives 0xFFAABBCC.
                if (sampleRGB)
                    p->mSampledColor = (p->mSampledColor & 0xFF000000u) | (pixel & 0x00FFFFFFu);
                if (sampleAlpha)
                    p->mSampledColor = (p->mSampledColor & 0x00FFFFFFu) | (pixel & 0xFF000000u);
            }
        }

        const float spinBase = inSub ? at(ev(EmitterValue_Spin)) : at(iv(EmitterInstanceValue_Spin));
        // The spin curve is centred on 1 as well, and the sign turns degrees into the rotation
        // sense of mRotation. Base 1, curve 2, spin 90 and stepLength 100 give -0.9 degrees for a
        // particle. Types that stay aligned are left out, since spin would disturb the angle set
        // for them.
        if (holdsSub)
            p->mRotation += spinBase * (ev(EmitterValue_SpinOverLife).GetValueAt(lifePct, 1.0f) - 1.0f) *
                            (at(ev(EmitterValue_SubEmitterSpin)) + p->mSpinVar) * (-kPIPi / 180.0f) / stepLength *
                            160.0f;
        else if (!type->mKeepAligned)
            p->mRotation += spinBase * (type->mValues[ParticleValue_SpinOverLife].GetValueAt(lifePct, 0.0f) - 1.0f) *
                            (at(type->mValues[ParticleValue_Spin]) + p->mSpinVar) * (-kPIPi / 180.0f) / stepLength;

        p = next;
    }
}

// Builds mTransform from scratch out of the particle's state, working outwards from image to
// particle, emitter and layer. It leaves mPos, mVel and mRotation alone, so the deflector code can
// call it several times in one step. For fixed particles it also refreshes size and zoom from the
// current frame. A null type skips the image part and uses unit scale.
void PIEffect::ComputeParticleTransform(PILayer* layer, PIEmitterInstance* instance, PIEmitter* emitter,
                                        PIParticleDef* type, PIParticleChain* chain, PIParticle* p)
{
    const float t = mFrame;
    PIEmitterInstanceDef& def = *instance->mDef;
    PILayerDef& layerDef = *layer->mDef;
    PIEmitter& e = *emitter;
    const bool inSub = chain->mInSubEmitter;
    const bool fixed = type && type->mFixedPerPoint;
    auto at = [t](PIValue& value) { return value.GetValueAt(t, 0.0f); };

    float width = 1.0f;
    float height = 1.0f;
    if (type) {
        if (const PITexture* texture = GetTexture(type->mTextureIndex)) {
            const size_t cel = static_cast<size_t>(p->mImageFrame);
            if (!texture->mCelImages.empty()) {
                // A cel that is out of range or has no image leaves the size at one pixel.
                if (cel < texture->mCelImages.size() && texture->mCelImages[cel].GetImage()) {
                    width = static_cast<float>(texture->mCelImages[cel].GetImage()->GetWidth());
                    height = static_cast<float>(texture->mCelImages[cel].GetImage()->GetHeight());
                }
            } else if (texture->mSheet.GetImage()) {
                const TRect<int> rect = texture->mSheet.GetImage()->GetCelRect(p->mImageFrame);
                // A bordered sheet has two pixels of each cel's width and height that do not count
                // towards the picture.
                const int border = texture->mBordered ? 2 : 0;
                width = static_cast<float>(rect.mWidth - border);
                height = static_cast<float>(rect.mHeight - border);
            }
        }
        // A missing or empty image counts as one pixel so the scales stay finite.
        width = std::max(width, 1.0f);
        height = std::max(height, 1.0f);
    }

    if (fixed) {
        // A fixed particle follows the size curves on every call; for others the stored size is
        // used as it stands.
        p->mSizeX = (inSub ? at(e.mValues[EmitterValue_SizeX]) : at(def.mValues[EmitterInstanceValue_SizeX])) *
                    (at(type->mValues[ParticleValue_SizeX]) + p->mSizeXVar);
        p->mSizeY = (inSub ? at(e.mValues[EmitterValue_SizeY]) : at(def.mValues[EmitterInstanceValue_SizeY])) *
                    (at(type->mValues[ParticleValue_SizeY]) + p->mSizeYVar);
    }

    float scaleX = 1.0f;
    float scaleY = 1.0f;
    float kx = 1.0f;
    float ky = 1.0f;
    float areaFactor = 1.0f;
    if (type) {
        // The floor of 0.1 keeps a shrinking particle from reaching zero or a negative scale.
        const float sx = std::max(0.1f, type->mValues[ParticleValue_SizeXOverLife].GetValueAt(p->mLifePct, 0.0f) * p->mSizeX);
        const float sy = std::max(0.1f, type->mValues[ParticleValue_SizeYOverLife].GetValueAt(p->mLifePct, 0.0f) * p->mSizeY);
        const float largest = std::max(width, height);
        // Both axes are scaled by the longer side, which keeps the image's proportions. A 64 by 32
        // image with sizes of 16 gets 16 / 64 * 2 = 0.5 on each axis.
        kx = largest / width;
        ky = largest / height;
        scaleX = sx / largest * 2.0f;
        scaleY = sy / largest * 2.0f;
        areaFactor = scaleX * scaleY;
    }

    const float instanceAngle = at(def.mValues[EmitterInstanceValue_Angle]);
    GlivTransform2D turn;
    if (instanceAngle != 0.0f)
        turn.RotateDeg(instanceAngle);
    const PISubEmitter* parent = p->mParentEmitter;
    // The parent's rotation is in radians and has the opposite sense to the instance angle, hence
    // the minus.
    if (parent && parent->mRotation != 0.0f)
        turn.RotateRad(-parent->mRotation);

    Transform2D transform;
    if (type) {
        // Moving the anchor to zero first makes it the pivot for the flips, scale and rotation
        // below. kx * width and ky * height both equal the longer side, so the anchor is measured
        // in that on either axis.
        transform.Translate(static_cast<float>(-type->mImageAnchor.mX * kx * width),
                            static_cast<float>(-type->mImageAnchor.mY * ky * height));
        if (type->mFlipX)
            transform.Scale(-1.0f, 1.0f);
        if (type->mFlipY)
            transform.Scale(1.0f, -1.0f);
    }
    if (!(scaleX == 1.0f && scaleY == 1.0f))
        transform.Scale(scaleX, scaleY);
    if (p->mRotation != 0.0f)
        transform.RotateRad(p->mRotation);
    const bool follows = type && type->mFollowEmitter;
    if (follows) {
        // Only a share of the emitter's turn is taken over: an instance angle of 90 with
        // mFollowAmount 0.5 adds 45 degrees. Under a parent, the turn is counted from the angle at
        // which the particle was emitted.
        const float follow = parent ? (parent->mRotation - p->mEmitAngle) * type->mFollowAmount
                                    : instanceAngle * kPIPi / 180.0f * type->mFollowAmount;
        if (follow != 0.0f)
            transform.RotateRad(follow);
    }
    // Fixed particles aligned with the emitter's path are left out, as their rotation already
    // comes from its direction of travel.
    if (fixed && !(type->mKeepAligned && !type->mFollowEmitter))
        transform.RotateDeg(instanceAngle);

    TPoint<double> position = p->mPos;
    if (follows) {
        GlivTransform2D emitTurn;
        emitTurn.RotateRad(p->mEmitAngle);
        const TPoint<double> turned = TransformPoint(turn, TransformPoint(emitTurn, p->mPos));
        // Blends the turned and the unturned position. With mFollowAmount 0.25, a turned (0,8) and
        // an mPos of (8,0) give (6,2).
        position = turned * static_cast<double>(type->mFollowAmount) + p->mPos * (1.0 - type->mFollowAmount);
    }
    transform.Translate(static_cast<float>(position.mX), static_cast<float>(position.mY));

    if (fixed)
        p->mZoom = (inSub ? at(e.mValues[EmitterValue_Zoom]) : at(def.mValues[EmitterInstanceValue_Zoom])) *
                   e.mValues[EmitterValue_Zoom].GetValueAt(t, 1.0f);
    // Applied after the position but before the anchor, so zoom scales the image and the distance
    // travelled, but not the emitter's place.
    if (p->mZoom != 1.0f)
        transform.Scale(p->mZoom, p->mZoom);

    TPoint<double> anchor = p->mOrigin;
    if (fixed) {
        // Fixed particles recompute their place from the current emitter position, so they move
        // with it in full.
        anchor = TransformPoint(turn, p->mOffset) + GetEmitterPos(instance, !inSub);
    } else if (follows) {
        // Under a parent the followed place is where the sub-emitter is now. mFollowAmount then
        // blends it with the particle's own origin, 0 meaning it stays behind.
        const TPoint<double> followed = parent ? parent->mAnchor + parent->mOffset + parent->mPos
                                               : TransformPoint(turn, p->mOffset) + GetEmitterPos(instance, !inSub);
        anchor = followed * static_cast<double>(type->mFollowAmount) + p->mOrigin * (1.0 - type->mFollowAmount);
    }
    // Stored without the layer's movement, because particles of a sub-emitter read it from their
    // parent and add the layer shift themselves.
    p->mAnchor = anchor;
    transform.Translate(static_cast<float>(anchor.mX), static_cast<float>(anchor.mY));

    // The layer angle comes after this shift, so it also swings the shifted position around zero.
    // An offset of (30,0) with origin (10,0) shifts by (20,0) before the turn.
    const TPoint<double> layerShift = layerDef.mOffset.GetValueAt(t) - layerDef.mOrigin;
    transform.Translate(static_cast<float>(layerShift.mX), static_cast<float>(layerShift.mY));
    const float layerAngle = layerDef.mAngle.GetValueAt(t, 0.0f);
    if (layerAngle != 0.0f)
        transform.RotateDeg(layerAngle);

    p->mTransform = transform;
    // Zoom counts twice because it scales both axes: zoom 2 with scales of 0.5 gives 4 * 0.25 = 1.
    p->mArea = p->mZoom * p->mZoom * areaFactor;
}

} // namespace Gliv
