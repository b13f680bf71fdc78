// Emission: where an emitter is, where on its shape a particle starts, and
// how many particles each step owes and with what they are born.

#include "particles/PIEffect.h"

#include "particles/PIDefinition.h"
#include "particles/PIMath.h"

#include "foundation/GlivTransform2D.h"
#include "graphics/MemoryImage.h"

#include <algorithm>
#include <cmath>

namespace Gliv {

namespace {

// Damaged data can ask for any number of particles in one step; beyond this
// the debt is dropped rather than hanging the game or exhausting memory.
constexpr float kMaxOwedPerStep = 65536.0f;

// Serials and counts may come from saved state: modulo and division in 64
// bits so no combination overflows.
int Mod(long long a, long long b)
{
    return static_cast<int>(a % b);
}

// Random angles on an ellipse crowd towards its long axis.
float CrowdEllipseAngle(float angle, float width, float height)
{
    constexpr double pi = 3.14159;
    constexpr double h = 1.570795;
    double m = angle;
    if (width > height) {
        const double e = (static_cast<double>(width) / height - 1.0) * 0.3 + 1.0;
        if (m < -h)
            m = std::pow((m + pi) / h, e) * pi * 0.5 + pi;
        else if (m < 0.0)
            m = std::pow(m / -h, e) * -pi * 0.5;
        else if (m < h)
            m = std::pow(m / h, e) * pi * 0.5;
        else
            m = std::pow((pi - m) / h, e) * -pi * 0.5 + pi;
    } else if (height > width) {
        const double e = (static_cast<double>(height) / width - 1.0) * 0.3 + 1.0;
        if (m < -h)
            m = std::pow((-m - h) / h, e) * -pi * 0.5 - h;
        else if (m < 0.0)
            m = std::pow((m + h) / h, e) * pi * 0.5 - h;
        else if (m < h)
            m = std::pow((h - m) / h, e) * -pi * 0.5 + h;
        else
            m = std::pow((m - h) / h, e) * pi * 0.5 + h;
    }
    return static_cast<float>(m);
}

double SquaredDistance(const TPoint<double>& a, const TPoint<double>& b)
{
    const double dx = b.mX - a.mX;
    const double dy = b.mY - a.mY;
    return dx * dx + dy * dy;
}

} // namespace

TPoint<double> PIEffect::GetEmitterPos(PIEmitterInstance* instance, bool transformed)
{
    TPoint<double> position = instance->mDef->mPosition.GetValueAt(mFrame);
    if (!transformed)
        return position;
    position = TransformPoint(mEmitterTransform, TransformPoint(instance->mTransform, position));
    return position + instance->mPosOffset;
}

TPoint<double> PIEffect::GetSpawnPoint(PIEmitterInstance* instance, PIParticle* particle, float* angle, bool* reject)
{
    PIEmitterInstanceDef& def = *instance->mDef;
    const float t = mFrame;
    const float width = def.mValues[EmitterInstanceValue_XRadius].GetValueAt(t, 0.0f);
    const float height = def.mValues[EmitterInstanceValue_YRadius].GetValueAt(t, 0.0f);
    const int across = def.mPointsAcross;
    const int serial = particle->mSerial;
    double x = 0.0;
    double y = 0.0;

    // Ellipses and circles emit outwards, or inwards (or either way) when flipped.
    auto turnFromRim = [&](float pointAngle) {
        if (!angle)
            return;
        float side = kPIHalfPi;
        if (def.mFlipEmitSide) {
            side = -kPIPi * 0.5f;
            if (def.mRandomEmitSide)
                side = (mRandom.Next() & 1u) ? -kPIPi * 0.5f : kPIPi * 0.5f;
        }
        *angle += pointAngle + side;
    };

    switch (def.mShape) {
    case EmitterShape_Ellipse: {
        float m;
        if (across != 0) {
            m = static_cast<float>(Mod(serial, across)) * kPIPi * 2.0f / static_cast<float>(across);
            if (m > kPIPi)
                m -= kPITwoPi;
        } else {
            m = RandPM1() * kPIPi;
        }
        m = CrowdEllipseAngle(m, width, height);
        x = width * std::cos(m);
        y = height * std::sin(m);
        turnFromRim(m);
        break;
    }
    case EmitterShape_Circle: {
        const float m = across != 0
                            ? static_cast<float>(Mod(serial, across)) * kPIPi * 2.0f / static_cast<float>(across)
                            : RandPM1() * kPIPi;
        x = width * std::cos(m);
        y = width * std::sin(m);
        turnFromRim(m);
        break;
    }
    case EmitterShape_Area: {
        const int down = def.mPointsDown;
        if (across != 0) {
            if (across >= 2)
                x = (static_cast<float>(Mod(serial, across)) / static_cast<float>(across - 1) - 0.5f) * width;
            if (down >= 2)
                y = (static_cast<float>(Mod(static_cast<long long>(serial) / across, down)) /
                         static_cast<float>(down - 1) -
                     0.5f) *
                    height;
        } else {
            y = RandPM1() * height * 0.5f;
            x = RandPM1() * width * 0.5f;
        }
        MemoryImage* mask = reject ? instance->mMask.GetMemoryImage() : nullptr;
        if (mask && mask->GetWidth() > 0 && mask->GetHeight() > 0) {
            const int maskWidth = mask->GetWidth();
            const int maskHeight = mask->GetHeight();
            const float u = static_cast<float>(x) / width + 0.5f;
            const float v = static_cast<float>(y) / height + 0.5f;
            const int px = std::clamp(TruncToInt(static_cast<float>(maskWidth) * u), 0, maskWidth - 1);
            const int py = std::clamp(TruncToInt(static_cast<float>(maskHeight) * v), 0, maskHeight - 1);
            const std::uint32_t pixel =
                mask->GetBits()[static_cast<size_t>(px) + static_cast<size_t>(py) * static_cast<size_t>(maskWidth)];
            const bool opaque = (pixel >> 24) >= 128;
            if (opaque == def.mMaskInverted)
                *reject = true;
        }
        break;
    }
    case EmitterShape_Path: {
        const size_t count = def.mPoints.size();
        if (count < 2)
            break;
        // Placement along the path is weighted by the squared segment lengths.
        int total = 0;
        for (size_t i = 1; i < count; ++i) {
            const double d2 = SquaredDistance(def.mPoints[i - 1].GetValueAt(t), def.mPoints[i].GetValueAt(t));
            total = TruncToInt(static_cast<float>(total) + static_cast<float>(d2));
        }
        float place;
        if (across == 1)
            place = 0.0f;
        else if (across != 0)
            place = static_cast<float>(static_cast<long long>(Mod(serial, across)) * total) /
                    static_cast<float>(across - 1);
        else
            place = Rand01() * static_cast<float>(total);

        size_t pair = count - 1;
        float fraction = 1.0f;
        int walked = 0;
        for (size_t i = 1; i < count; ++i) {
            const float q = static_cast<float>(
                SquaredDistance(def.mPoints[i - 1].GetValueAt(t), def.mPoints[i].GetValueAt(t)));
            if (static_cast<float>(walked) <= place && place <= static_cast<float>(walked) + q) {
                pair = i;
                fraction = q > 0.0f ? (place - static_cast<float>(walked)) / q : 0.0f;
                break;
            }
            walked = TruncToInt(static_cast<float>(walked) + q);
        }
        const TPoint<double> a = def.mPoints[pair - 1].GetValueAt(t);
        const TPoint<double> b = def.mPoints[pair].GetValueAt(t);
        x = a.mX + (b.mX - a.mX) * fraction;
        y = a.mY + (b.mY - a.mY) * fraction;

        float side = def.mFlipEmitSide ? -1.0f : 1.0f;
        if (def.mFlipEmitSide && def.mRandomEmitSide)
            side = (mRandom.Next() & 1u) ? -1.0f : 1.0f;
        if (angle)
            *angle += side * kPIPi * 0.5f + static_cast<float>(std::atan2(b.mY - a.mY, b.mX - a.mX)) + kPIHalfPi;
        break;
    }
    default:
        break;
    }

    const TPoint<double> local = TPoint<double>(x, y) + GetEmitterPos(instance, false) + instance->mPosOffset;
    return TransformPoint(mEmitterTransform, TransformPoint(instance->mTransform, local));
}

void PIEffect::SpawnParticles([[maybe_unused]] PILayer* layer, PIEmitter* emitter, PIEmitterInstance* instance, PIParticleDef* type,
                              PIParticleDefInstance* counters, PIParticleChain* chain, PISubEmitter* parent)
{
    const float t = mFrame;
    const float stepLength = 100.0f / mSpeed;
    PIEmitterInstanceDef& def = *instance->mDef;
    PIEmitter& e = *emitter;
    const bool holdsSub = chain->mHoldsSubEmitters;
    const bool inSub = chain->mInSubEmitter;
    const float parentLife = parent ? parent->mLifePct : 0.0f;
    auto at = [t](PIValue& value) { return value.GetValueAt(t, 0.0f); };
    auto atParentLife = [parentLife](PIValue& value) { return value.GetValueAt(parentLife, 1.0f); };
    auto ev = [&e](EmitterValue kind) -> PIValue& { return e.mValues[kind]; };
    auto iv = [&def](EmitterInstanceValue kind) -> PIValue& { return def.mValues[kind]; };

    if (!holdsSub && counters->mSpawnCalls % 25 == 0) {
        const float draw = RandPM1();
        counters->mRateVar = draw * (counters->mSpawnCalls == 0 ? 0.5f : 0.75f) *
                             at(type->mValues[ParticleValue_NumberVar]) * 0.5f;
    }
    ++counters->mSpawnCalls;

    const float width = at(iv(EmitterInstanceValue_XRadius));
    const float height = at(iv(EmitterInstanceValue_YRadius));
    const int across = def.mPointsAcross;
    const int down = def.mPointsDown;
    const float rateFactor = inSub ? at(ev(EmitterValue_Number)) : at(iv(EmitterInstanceValue_Number));
    float amount;
    if (holdsSub) {
        amount = at(ev(EmitterValue_SubEmitterNumber)) * rateFactor;
    } else {
        amount = (at(type->mValues[ParticleValue_Number]) + counters->mRateVar) * rateFactor;
        amount = std::max(0.0f, atParentLife(ev(EmitterValue_NumberOverLife)) * amount);
        if (inSub && parentLife >= 1.0f)
            amount = 0.0f;
    }
    amount *= instance->mEmissionScale;
    if (holdsSub) {
        amount *= 30.0f;
    } else if (!inSub) {
        switch (def.mShape) {
        case EmitterShape_Path:
            if (across != 0) {
                amount *= static_cast<float>(across);
            } else {
                int length = 0;
                for (size_t i = 1; i < def.mPoints.size(); ++i) {
                    const double d2 = SquaredDistance(def.mPoints[i - 1].GetValueAt(t), def.mPoints[i].GetValueAt(t));
                    length = TruncToInt(static_cast<double>(length) + std::sqrt(d2));
                }
                amount *= static_cast<float>(length) / 35.0f;
            }
            break;
        case EmitterShape_Ellipse:
            amount *= across != 0 ? static_cast<float>(across)
                                  : std::sqrt((width * width + height * height) * 0.5f) * kPITwoPi / 35.0f;
            break;
        case EmitterShape_Area:
            amount *= across != 0 ? static_cast<float>(static_cast<long long>(across) * down)
                                  : width * height / 900.0f * 0.25f + 1.0f;
            break;
        case EmitterShape_Circle:
            amount *= across != 0 ? static_cast<float>(across) : std::sqrt(width * width) * kPITwoPi / 35.0f;
            break;
        default:
            break;
        }
    }
    counters->mEmitAccum += amount / stepLength;

    if (!((def.mEmitsSubEmitters || instance->mWasActive) && instance->mEmitting))
        counters->mEmitAccum = 0.0f;

    bool unpositioned = false;
    if (!holdsSub && type->mFixedPerPoint) {
        long long slots = 1;
        if (def.mShape == EmitterShape_Path || def.mShape == EmitterShape_Circle)
            slots = across;
        else if (def.mShape == EmitterShape_Area)
            slots = static_cast<long long>(across) * down;
        if (slots == 0) {
            slots = 1;
            unpositioned = true;
        }
        long long alive = 0;
        for (const PIParticle* record = chain->mHead; record; record = record->mNext)
            if (record->mParticleDef == type)
                ++alive;
        counters->mEmitAccum = static_cast<float>(slots - alive);
    }

    if (counters->mEmitAccum > kMaxOwedPerStep)
        counters->mEmitAccum = kMaxOwedPerStep;
    while (counters->mEmitAccum >= 1.0f) {
        counters->mEmitAccum -= 1.0f;

        PISubEmitter* subEmitter = nullptr;
        PIParticle* p;
        if (holdsSub) {
            subEmitter = TakeSubEmitter();
            subEmitter->mParticles.mHoldsSubEmitters = false;
            subEmitter->mParticles.mInSubEmitter = true;
            subEmitter->mParticleDefInstances.assign(e.mParticleDefs.size(), PIParticleDefInstance());
            p = subEmitter;
        } else {
            p = TakeParticle();
        }
        p->mParticleDef = type;
        p->mEmitter = emitter;
        p->mParentEmitter = parent;
        p->mSerial = counters->mNextSerial++;

        float base;
        float range;
        if (holdsSub || (type->mUseEmitterDirection)) {
            base = inSub ? at(ev(EmitterValue_EmissionAngle)) : at(iv(EmitterInstanceValue_EmissionAngle));
            range = inSub ? at(ev(EmitterValue_EmissionRange)) : at(iv(EmitterInstanceValue_EmissionRange));
        } else {
            base = at(type->mValues[ParticleValue_EmissionAngle]);
            range = at(type->mValues[ParticleValue_EmissionRange]);
        }
        const float spread = base + range * RandPM1() * 0.5f;

        p->mEmitAngle = parent ? parent->mRotation : -at(iv(EmitterInstanceValue_Angle)) * kPIPi / 180.0f;
        p->mImageStartFrame = type && type->mRandomStartFrame ? static_cast<int>(mRandom.Next() & 0x7FFFu) : 0;
        p->mZoom = (inSub ? at(ev(EmitterValue_Zoom)) : at(iv(EmitterInstanceValue_Zoom))) *
                   atParentLife(ev(EmitterValue_Zoom));

        // Each variation is a product of two draws, drawn before its value.
        auto variation = [this, &at](PIValue& value) {
            const float r1 = RandPM1();
            const float r2 = RandPM1();
            return r1 * r2 * at(value);
        };
        if (holdsSub) {
            p->mLifeVar = variation(ev(EmitterValue_SubEmitterLifeVar));
            const float sizeDraw = RandPM1();
            p->mSizeXVar = sizeDraw * at(ev(EmitterValue_SubEmitterSizeVar));
            p->mSizeYVar = p->mSizeXVar;
            p->mVelocityVar = variation(ev(EmitterValue_SubEmitterVelocityVar));
            p->mWeightVar = variation(ev(EmitterValue_SubEmitterWeightVar));
            p->mSpinVar = variation(ev(EmitterValue_SubEmitterSpinVar));
            p->mMotionRandVar = variation(ev(EmitterValue_SubEmitterMotionRandVar));
            p->mBounceVar = variation(ev(EmitterValue_SubEmitterBounceVar));
            p->mZoomVar = variation(ev(EmitterValue_SubEmitterZoomVar));
        } else {
            p->mLifeVar = variation(type->mValues[ParticleValue_LifeVar]);
            p->mSizeXVar = variation(type->mValues[ParticleValue_SizeXVar]);
            p->mSizeYVar = type->mUniformSize ? p->mSizeXVar : variation(type->mValues[ParticleValue_SizeYVar]);
            p->mVelocityVar = variation(type->mValues[ParticleValue_VelocityVar]);
            p->mWeightVar = variation(type->mValues[ParticleValue_WeightVar]);
            p->mSpinVar = variation(type->mValues[ParticleValue_SpinVar]);
            p->mMotionRandVar = variation(type->mValues[ParticleValue_MotionRandVar]);
            p->mBounceVar = variation(type->mValues[ParticleValue_BounceVar]);

            p->mSizeX = (inSub ? at(ev(EmitterValue_SizeX)) : at(iv(EmitterInstanceValue_SizeX))) *
                        (at(type->mValues[ParticleValue_SizeX]) + p->mSizeXVar);
            p->mSizeY = (inSub ? at(ev(EmitterValue_SizeY)) : at(iv(EmitterInstanceValue_SizeY))) *
                        (at(type->mValues[ParticleValue_SizeY]) + p->mSizeYVar);
            if (inSub) {
                const float sizeOverLife = atParentLife(ev(EmitterValue_SizeOverLife));
                p->mSizeX *= (1.0f + parent->mSizeXVar) * sizeOverLife;
                p->mSizeY *= (1.0f + parent->mSizeYVar) * sizeOverLife;
                p->mZoom *= (1.0f + parent->mZoomVar) * atParentLife(ev(EmitterValue_ZoomOverLife));
            }
        }

        float angle = p->mEmitAngle - spread * kPIPi / 180.0f;
        p->mColorRand = Rand01();
        p->mAge = 0.0f;
        p->mThicknessRand = RandPM1();
        p->mRotation = 0.0f;

        const float lifeFactor = inSub ? at(ev(EmitterValue_Life)) : at(iv(EmitterInstanceValue_Life));
        if (holdsSub)
            p->mLife = (at(ev(EmitterValue_SubEmitterLife)) + p->mLifeVar) * 5.0f * lifeFactor;
        else
            p->mLife = lifeFactor * (at(type->mValues[ParticleValue_Life]) + p->mLifeVar);

        if (inSub) {
            p->mOrigin = parent->mAnchor + parent->mPos;
            p->mAnchor = p->mOrigin;
            p->mOffset = TPoint<double>();
        } else {
            const TPoint<double> emitterPos = GetEmitterPos(instance, true);
            p->mOrigin = emitterPos;
            p->mAnchor = emitterPos;
            if (unpositioned) {
                p->mOffset = TPoint<double>();
            } else {
                bool rejected = false;
                const TPoint<double> spawn = GetSpawnPoint(instance, p, &angle, &rejected);
                if (rejected) {
                    if (subEmitter)
                        ReleaseSubEmitter(subEmitter);
                    else
                        ReleaseParticle(p);
                    continue;
                }
                p->mOffset = spawn - emitterPos;
            }
        }

        const float velocityFactor = inSub ? at(ev(EmitterValue_Velocity)) : at(iv(EmitterInstanceValue_Velocity));
        const float ownVelocity =
            holdsSub ? at(ev(EmitterValue_SubEmitterVelocity)) : at(type->mValues[ParticleValue_Velocity]);
        const float speed = velocityFactor * (ownVelocity + p->mVelocityVar);
        p->mVel = TPoint<double>(speed * std::cos(angle), speed * std::sin(angle));
        if (holdsSub)
            p->mVel = p->mVel * 160.0;

        if (!holdsSub) {
            if (type->mAlignToMotion) {
                if (p->mVel.mX != 0.0 || p->mVel.mY != 0.0)
                    p->mRotation = -angle;
                else if (type->mFixedPerPoint && type->mKeepAligned && !type->mFollowEmitter)
                    p->mRotation = at(iv(EmitterInstanceValue_Angle)) * kPIPi / 180.0f;
                else
                    p->mRotation = 0.0f;
                p->mRotation -= static_cast<float>(type->mAlignOffset) * kPIPi / 180.0f;
            } else if (type->mRandomStartRotation) {
                const float draw = RandPM1();
                p->mRotation = -(static_cast<float>(type->mStartRotationCentre) +
                                 draw * static_cast<float>(type->mStartRotationRange) * 0.5f) *
                               kPIPi / 180.0f;
            } else {
                p->mRotation = -static_cast<float>(type->mStartRotation) * kPIPi / 180.0f;
            }
        }

        GlivTransform2D turn;
        turn.RotateDeg(at(iv(EmitterInstanceValue_Angle)));
        p->mOrigin += TransformPoint(turn, p->mOffset);

        if (e.mNewestFirst)
            chain->PushHead(p);
        else
            chain->PushTail(p);
    }
}

} // namespace Gliv
