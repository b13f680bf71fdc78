// Saving and restoring the running state of an effect: the frame, the
// generator, the transforms and every live particle and sub-emitter.

#include "particles/PIEffect.h"

#include "particles/PIDefinition.h"
#include "particles/PIMath.h"

#include "foundation/PathUtils.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

namespace Gliv {

namespace {

constexpr short kStateVersion = 1;
// The smallest particle entry: type index and the fields every record has.
constexpr size_t kMinParticleBytes = 2 + 16 + 48 + 4 + 2 + 8;

bool HasDeflectors(const PILayerDef& layerDef)
{
    return !layerDef.mDeflectors.empty();
}

float* Variation(PIParticle& p, int bit)
{
    float* fields[] = {&p.mLifeVar,   &p.mSizeXVar,      &p.mSizeYVar,   &p.mVelocityVar, &p.mWeightVar,
                       &p.mSpinVar,   &p.mMotionRandVar, &p.mBounceVar,  &p.mZoomVar};
    return fields[bit];
}

} // namespace

class PIStateWriter {
public:
    explicit PIStateWriter(Buffer& buffer) : mBuffer(buffer) {}

    void Float(float v)
    {
        std::uint32_t u;
        std::memcpy(&u, &v, sizeof(u));
        mBuffer.WriteLong(static_cast<int>(u));
    }
    void Double(double v)
    {
        std::uint64_t u;
        std::memcpy(&u, &v, sizeof(u));
        mBuffer.WriteLong(static_cast<int>(static_cast<std::uint32_t>(u)));
        mBuffer.WriteLong(static_cast<int>(static_cast<std::uint32_t>(u >> 32)));
    }
    void Point(const TPoint<double>& p)
    {
        Double(p.mX);
        Double(p.mY);
    }
    void Matrix(const GlivMatrix3& m)
    {
        for (const auto& row : m.m)
            for (float v : row)
                Float(v);
    }
    void Counters(const PIParticleDefInstance& c)
    {
        Float(c.mEmitAccum);
        Float(c.mRateVar);
        mBuffer.WriteLong(c.mNextSerial);
        mBuffer.WriteLong(c.mSpawnCalls);
    }
    void Particle(PIParticle& p, bool deflectors)
    {
        const PIParticleDef* type = p.mParticleDef;
        Float(p.mAge);
        Float(p.mLife);
        Float(p.mLifePct);
        Float(p.mZoom);
        Point(p.mPos);
        Point(p.mVel);
        Point(p.mOrigin);
        if (type && type->mFollowEmitter) {
            Point(p.mOffset);
            Float(p.mEmitAngle);
        }
        Float(p.mRotation);
        int mask = 0;
        for (int bit = 0; bit < 9; ++bit)
            if (std::fabs(*Variation(p, bit)) >= 1e-5f)
                mask |= 1 << bit;
        mBuffer.WriteShort(static_cast<short>(mask));
        for (int bit = 0; bit < 9; ++bit)
            if (mask & (1 << bit))
                Float(*Variation(p, bit));
        Float(p.mSizeX);
        Float(p.mSizeY);
        if (type && type->mColorOncePerParticle)
            Float(p.mColorRand);
        if (type && type->mRandomStartFrame)
            mBuffer.WriteShort(static_cast<short>(p.mImageStartFrame));
        if (deflectors)
            Float(p.mThicknessRand);
    }

    Buffer& mBuffer;
};

namespace {

short TypeIndexOf(const PIEmitter* emitter, const PIParticleDef* type)
{
    if (!emitter || !type)
        return 0;
    return static_cast<short>(type - emitter->mParticleDefs.data());
}

} // namespace

bool PIEffect::SaveState(Buffer& buffer, bool headerLess)
{
    if (!mError.empty())
        return false;
    if (buffer.GetDataLenBits() % 8 != 0)
        buffer.WriteNumBits(0, 8 - buffer.GetDataLenBits() % 8);
    const int sizeAt = buffer.GetDataLen();
    PIStateWriter w(buffer);
    buffer.WriteLong(0);
    buffer.WriteShort(kStateVersion);
    if (headerLess) {
        w.Float(mFrame);
    } else {
        buffer.WriteString(mFileName);
        buffer.WriteLong(static_cast<int>(mChecksum));
        w.Float(mFrame);
        const std::string state = mRandom.GetState();
        buffer.WriteString(state);
        buffer.WriteByte(mEmitPastEnd ? 1 : 0);
        w.Matrix(mEmitterTransform);
        w.Matrix(mDrawTransform);
    }

    if (mFrame > 0.0f && mDef) {
        const size_t layerCount = std::min(mLayers.size(), mDef->mLayerDefs.size());
        for (size_t li = 0; li < layerCount; ++li) {
            PILayer& layer = mLayers[li];
            const bool deflectors = HasDeflectors(mDef->mLayerDefs[li]);
            for (PIEmitterInstance& instance : layer.mEmitterInstances) {
                const PIEmitterInstanceDef* def = instance.mDef;
                const PIEmitter* emitter = def ? GetEmitterType(def->mEmitterTypeIdx) : nullptr;
                const bool hasTransform = !IsIdentityMatrix(instance.mTransform);
                buffer.WriteByte(hasTransform ? 1 : 0);
                if (hasTransform)
                    w.Matrix(instance.mTransform);
                buffer.WriteByte(instance.mWasActive ? 1 : 0);
                buffer.WriteByte(instance.mEmitting ? 1 : 0);
                const size_t typeCount = emitter ? emitter->mParticleDefs.size() : 0;
                for (size_t i = 0; i < typeCount; ++i)
                    w.Counters(i < instance.mParticleDefInstances.size() ? instance.mParticleDefInstances[i]
                                                                         : PIParticleDefInstance());
                const size_t subTypeCount = def ? def->mSubEmitterTypes.size() : 0;
                for (size_t i = 0; i < subTypeCount; ++i)
                    w.Counters(i < instance.mSubEmitterDefInstances.size() ? instance.mSubEmitterDefInstances[i]
                                                                           : PIParticleDefInstance());

                std::map<const PIEmitter*, short> subIndex;
                for (size_t i = 0; i < subTypeCount; ++i)
                    subIndex.emplace(GetEmitterType(def->mSubEmitterTypes[i]), static_cast<short>(i));
                buffer.WriteLong(CountChain(instance.mSubEmitters.mHead));
                for (PIParticle* r = instance.mSubEmitters.mHead; r; r = r->mNext) {
                    auto* sub = static_cast<PISubEmitter*>(r);
                    auto found = subIndex.find(sub->mEmitter);
                    buffer.WriteShort(found == subIndex.end() ? 0 : found->second);
                    w.Particle(*sub, deflectors);
                    const size_t subTypes = sub->mEmitter ? sub->mEmitter->mParticleDefs.size() : 0;
                    for (size_t i = 0; i < subTypes; ++i)
                        w.Counters(i < sub->mParticleDefInstances.size() ? sub->mParticleDefInstances[i]
                                                                         : PIParticleDefInstance());
                    buffer.WriteLong(CountChain(sub->mParticles.mHead));
                    for (PIParticle* p = sub->mParticles.mHead; p; p = p->mNext) {
                        buffer.WriteShort(TypeIndexOf(sub->mEmitter, p->mParticleDef));
                        w.Particle(*p, deflectors);
                    }
                }
                buffer.WriteLong(CountChain(instance.mParticles.mHead));
                for (PIParticle* p = instance.mParticles.mHead; p; p = p->mNext) {
                    buffer.WriteShort(TypeIndexOf(emitter, p->mParticleDef));
                    w.Particle(*p, deflectors);
                }
            }
        }
    }

    const auto size = static_cast<std::uint32_t>(buffer.GetDataLen() - sizeAt - 4);
    unsigned char* bytes = buffer.GetDataPtr() + sizeAt;
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<unsigned char>(size >> (8 * i));
    return true;
}

// Reads one record, counting its bytes so that it can always stop at the
// record's end; every index and count is checked against the tables and the
// bytes the record can still hold.
class PIStateReader {
public:
    PIStateReader(PIEffect& effect, Buffer& buffer) : mEffect(effect), mBuffer(buffer) {}

    size_t Left() const { return mLimit > mConsumed ? mLimit - mConsumed : 0; }
    int Long()
    {
        mConsumed += 4;
        return mBuffer.ReadLong();
    }
    short Short()
    {
        mConsumed += 2;
        return mBuffer.ReadShort();
    }
    bool Bool()
    {
        mConsumed += 1;
        return mBuffer.ReadByte() != 0;
    }
    float Float()
    {
        const auto u = static_cast<std::uint32_t>(Long());
        float v;
        std::memcpy(&v, &u, sizeof(v));
        return v;
    }
    double Double()
    {
        const std::uint64_t low = static_cast<std::uint32_t>(Long());
        const std::uint64_t high = static_cast<std::uint32_t>(Long());
        const std::uint64_t u = low | (high << 32);
        double v;
        std::memcpy(&v, &u, sizeof(v));
        return v;
    }
    TPoint<double> Point()
    {
        const double x = Double();
        return TPoint<double>(x, Double());
    }
    void Matrix(GlivMatrix3& m)
    {
        for (auto& row : m.m)
            for (float& v : row)
                v = Float();
    }
    std::string String()
    {
        const std::string text = mBuffer.ReadString();
        mConsumed += 2 + text.size();
        return text;
    }
    void Counters(PIParticleDefInstance& c)
    {
        c.mEmitAccum = Float();
        c.mRateVar = Float();
        c.mNextSerial = Long();
        c.mSpawnCalls = Long();
    }
    // A count of entries of at least minBytes each; false when the record
    // cannot hold them.
    bool Count(size_t minBytes, size_t* count)
    {
        *count = static_cast<std::uint32_t>(Long());
        return *count <= Left() / minBytes;
    }
    void SkipToEnd()
    {
        unsigned char scratch[256];
        while (mConsumed < mEnd && !mBuffer.AtEnd()) {
            const size_t n = std::min(sizeof(scratch), mEnd - mConsumed);
            mBuffer.ReadBytes(scratch, static_cast<int>(n));
            mConsumed += n;
        }
    }
    void Particle(PIParticle& p, bool deflectors)
    {
        const PIParticleDef* type = p.mParticleDef;
        p.mAge = Float();
        p.mLife = Float();
        p.mLifePct = Float();
        p.mZoom = Float();
        p.mPos = Point();
        p.mVel = Point();
        p.mOrigin = Point();
        if (type && type->mFollowEmitter) {
            p.mOffset = Point();
            p.mEmitAngle = Float();
        }
        p.mRotation = Float();
        const int mask = Short();
        for (int bit = 0; bit < 9; ++bit)
            *Variation(p, bit) = (mask & (1 << bit)) ? Float() : 0.0f;
        p.mSizeX = Float();
        p.mSizeY = Float();
        if (type && type->mColorOncePerParticle)
            p.mColorRand = Float();
        // The saved start frame is kept: a fresh draw would both change the
        // particle's image and move the generator off its saved sequence.
        p.mImageStartFrame = type && type->mRandomStartFrame ? Short() : 0;
        if (deflectors)
            p.mThicknessRand = Float();
    }
    bool ReadParticles(PILayer& layer, PIEmitterInstance& instance, PIEmitter* emitter, PISubEmitter* parent,
                       PIParticleChain& chain, bool deflectors)
    {
        size_t count = 0;
        if (!Count(kMinParticleBytes, &count))
            return false;
        for (size_t i = 0; i < count; ++i) {
            const int typeIndex = Short();
            if (!emitter || typeIndex < 0 || static_cast<size_t>(typeIndex) >= emitter->mParticleDefs.size())
                return false;
            PIParticle* p = mEffect.TakeParticle();
            p->mEmitter = emitter;
            p->mParentEmitter = parent;
            p->mParticleDef = &emitter->mParticleDefs[static_cast<size_t>(typeIndex)];
            p->mSerial = static_cast<int>(i);
            chain.PushTail(p);
            Particle(*p, deflectors);
            mEffect.ComputeParticleTransform(&layer, &instance, emitter, p->mParticleDef, &chain, p);
        }
        return true;
    }
    bool ReadInstance(PILayer& layer, PIEmitterInstance& instance, bool deflectors)
    {
        const PIEmitterInstanceDef* def = instance.mDef;
        PIEmitter* emitter = def ? mEffect.GetEmitterType(def->mEmitterTypeIdx) : nullptr;
        if (Bool())
            Matrix(instance.mTransform);
        instance.mWasActive = Bool();
        instance.mEmitting = Bool();
        const size_t typeCount = emitter ? emitter->mParticleDefs.size() : 0;
        instance.mParticleDefInstances.resize(typeCount);
        for (PIParticleDefInstance& c : instance.mParticleDefInstances)
            Counters(c);
        const size_t subTypeCount = def ? def->mSubEmitterTypes.size() : 0;
        instance.mSubEmitterDefInstances.resize(subTypeCount);
        for (PIParticleDefInstance& c : instance.mSubEmitterDefInstances)
            Counters(c);

        size_t subCount = 0;
        if (!Count(kMinParticleBytes, &subCount))
            return false;
        for (size_t i = 0; i < subCount; ++i) {
            const int subIndex = Short();
            if (subIndex < 0 || static_cast<size_t>(subIndex) >= subTypeCount)
                return false;
            PIEmitter* subType = mEffect.GetEmitterType(def->mSubEmitterTypes[static_cast<size_t>(subIndex)]);
            if (!subType)
                return false;
            PISubEmitter* sub = mEffect.TakeSubEmitter();
            sub->mParticles.mHoldsSubEmitters = false;
            sub->mParticles.mInSubEmitter = true;
            sub->mEmitter = subType;
            sub->mSerial = static_cast<int>(i);
            instance.mSubEmitters.PushTail(sub);
            Particle(*sub, deflectors);
            sub->mParticleDefInstances.resize(subType->mParticleDefs.size());
            for (PIParticleDefInstance& c : sub->mParticleDefInstances)
                Counters(c);
            if (!ReadParticles(layer, instance, subType, sub, sub->mParticles, deflectors))
                return false;
        }
        return ReadParticles(layer, instance, emitter, nullptr, instance.mParticles, deflectors);
    }

    PIEffect& mEffect;
    Buffer& mBuffer;
    size_t mConsumed = 0;
    size_t mEnd = 0;
    size_t mLimit = 0;
};

bool PIEffect::LoadState(Buffer& buffer, bool headerLess)
{
    if (!mError.empty())
        return false;
    ResetAnim();
    PIStateReader r(*this, buffer);
    const auto size = static_cast<std::uint32_t>(buffer.ReadLong());
    r.mEnd = static_cast<size_t>(size);
    // The buffer cannot hold more than its whole length.
    r.mLimit = std::min(r.mEnd, static_cast<size_t>(buffer.GetDataLen()));
    const int version = r.Short();

    if (headerLess) {
        mFrame = r.Float();
        if (version == 0) {
            GlivMatrix3 ignored;
            r.Bool();
            r.Matrix(ignored);
            r.Matrix(ignored);
        }
    } else {
        const std::string fileName = r.String();
        if (!mLoaded) {
            // The name comes from saved data: it may only name a file below
            // the data folder.
            if (!IsConfinedPath(fileName)) {
                r.SkipToEnd();
                return false;
            }
            LoadEffect(fileName);
        }
        const auto checksum = static_cast<std::uint32_t>(r.Long());
        if (checksum != mChecksum || !mError.empty()) {
            r.SkipToEnd();
            return false;
        }
        mFrame = r.Float();
        mRandom.SetState(r.String());
        mReseedPending = false;
        mEmitPastEnd = r.Bool();
        r.Matrix(mEmitterTransform);
        r.Matrix(mDrawTransform);
    }

    if (!(mFrame > 0.0f) || !mDef) {
        r.SkipToEnd();
        return true;
    }
    const size_t layerCount = std::min(mLayers.size(), mDef->mLayerDefs.size());
    for (size_t li = 0; li < layerCount; ++li) {
        const bool deflectors = HasDeflectors(mDef->mLayerDefs[li]);
        for (PIEmitterInstance& instance : mLayers[li].mEmitterInstances) {
            if (!r.ReadInstance(mLayers[li], instance, deflectors)) {
                // A record that does not fit this effect is damaged.
                ResetAnim();
                r.SkipToEnd();
                return false;
            }
        }
    }
    r.SkipToEnd();
    return true;
}

} // namespace Gliv
