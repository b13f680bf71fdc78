/*
 * Runs the timeline of one effect and owns the memory of its live records. Each update advances
 * mFrame, places the layer geometry for the new frame, then lets the emitter instances emit and
 * age their chains. The definition is shared between copies through a count, while layers, chains
 * and pools belong to a single effect. Layers hold pointers into that definition, so live records
 * must be released and the chains emptied before the share is dropped.
 */
#include "particles/PIEffect.h"

#include "particles/PIDefinition.h"
#include "particles/PIMath.h"

#include "foundation/GlivTransform2D.h"
#include "foundation/StringUtils.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace Gliv {

namespace {

// Scans to the end without an early exit, so the last matching key in list order wins. With keys
// at 0, 10 and 10, t = 10 gives the third. The result is null for an empty list or when no key is
// as early as t.
const PIValuePoint* LastKeyAtOrBefore(const std::vector<PIValuePoint>& keys, float t)
{
    const PIValuePoint* found = nullptr;
    for (const PIValuePoint& key : keys)
        if (key.mTime <= t)
            found = &key;
    return found;
}

} // namespace

// Starts with an empty definition, so mDef is set from the outset and becomes null only through
// ReleaseDef.
PIEffect::PIEffect() : mParticlePool(sizeof(PIParticle)), mSubEmitterPool(sizeof(PISubEmitter))
{
    RegisterEffect();
    mDef = new PIDefinition();
}

// The members not listed, among them mFrame, mRandom and mUpdateCount, keep their defaults. The
// pools are built new because a record must go back to the pool it came from. A copied
// mStateBuffer is applied by the copy's own first update.
PIEffect::PIEffect(const PIEffect& other)
    : mChecksum(other.mChecksum),
      mVersion(other.mVersion),
      mFileName(other.mFileName),
      mStateBuffer(other.mStateBuffer),
      mNotesText(other.mNotesText),
      mWidth(other.mWidth),
      mHeight(other.mHeight),
      mBackgroundColor(other.mBackgroundColor),
      mFrameRate(other.mFrameRate),
      mStartFrame(other.mStartFrame),
      mEndFrame(other.mEndFrame),
      mNotes(other.mNotes),
      mError(other.mError),
      mLoaded(other.mLoaded),
      mParticlePool(sizeof(PIParticle)),
      mSubEmitterPool(sizeof(PISubEmitter)),
      mSpeed(other.mSpeed),
      mTint(other.mTint),
      mDebugDraw(other.mDebugDraw),
      mEmitPastEnd(other.mEmitPastEnd),
      mSeeds(other.mSeeds),
      mReseedPending(other.mReseedPending),
      mDrawTransform(other.mDrawTransform),
      mEmitterTransform(other.mEmitterTransform)
{
    RegisterEffect();
    if (other.mDef) {
        mDef = other.mDef;
        // Pairs with the decrement in ReleaseDef. Without it the first of the two effects to go
        // would delete a definition the other still points into.
        ++mDef->mShareCount;
    } else {
        mDef = new PIDefinition();
    }
    // Needs mDef, which is why the share is taken first. The layers built here hold empty chains.
    BuildLayers(&other);
    ResetAnim();
}

// ResetAnim has to run before ReleaseDef: it reads each instance's definition and looks up emitter
// types in mDef. It also needs the pools, which as members outlive this body.
PIEffect::~PIEffect()
{
    UnregisterEffect();
    ResetAnim();
    ReleaseDef();
}

void PIEffect::RegisterEffect()
{
    if (gParticleApp)
        gParticleApp->AddPIEffect(this);
}

void PIEffect::UnregisterEffect()
{
    if (gParticleApp)
        gParticleApp->RemovePIEffect(this);
}

PIEffect* PIEffect::Duplicate()
{
    return new PIEffect(*this);
}

void PIEffect::ReleaseDef()
{
    if (!mDef)
        return;
    // fetch_sub returns the count before the subtraction, so taking 1 off gives what is left. From
    // 2 one share remains and the definition stays; from 1 none remains and it is deleted here.
    if (mDef->mShareCount.fetch_sub(1) - 1 <= 0)
        delete mDef;
    mDef = nullptr;
}

void PIEffect::BuildLayers(const PIEffect* source)
{
    mLayers.clear();
    if (!mDef)
        return;
    mLayers.resize(mDef->mLayerDefs.size());
    for (size_t i = 0; i < mLayers.size(); ++i) {
        PILayer& layer = mLayers[i];
        // Points into the definition's own storage, as instance.mDef does below. Adding or
        // removing layer or instance definitions afterwards would leave these pointers dangling
        // until the layers are rebuilt.
        layer.mDef = &mDef->mLayerDefs[i];
        const PILayer* sourceLayer = source && i < source->mLayers.size() ? &source->mLayers[i] : nullptr;
        std::vector<PIEmitterInstanceDef>& instanceDefs = layer.mDef->mEmitterInstanceDefs;
        layer.mEmitterInstances.resize(instanceDefs.size());
        for (size_t j = 0; j < instanceDefs.size(); ++j) {
            PIEmitterInstance& instance = layer.mEmitterInstances[j];
            instance.mDef = &instanceDefs[j];
            const PIEmitter* type = GetEmitterType(instance.mDef->mEmitterTypeIdx);
            // One fresh counter per particle type, matched by index with the type's mParticleDefs.
            // An emitter index that resolves to nothing gives an empty list, and UpdateInstance
            // then spawns nothing for it.
            instance.mParticleDefInstances.assign(type ? type->mParticleDefs.size() : 0, PIParticleDefInstance());
            const PIEmitterInstance* sourceInstance =
                sourceLayer && j < sourceLayer->mEmitterInstances.size() ? &sourceLayer->mEmitterInstances[j] : nullptr;
            if (sourceInstance) {
                instance.mTint = sourceInstance->mTint;
                // Only the number of counters comes from the source; their contents start fresh.
                // UpdateInstance pairs them with mSubEmitterTypes up to the shorter length, so
                // types beyond this count emit nothing.
                instance.mSubEmitterDefInstances.assign(sourceInstance->mSubEmitterDefInstances.size(),
                                                        PIParticleDefInstance());
            } else {
                instance.mSubEmitterDefInstances.assign(instance.mDef->mSubEmitterTypes.size(),
                                                        PIParticleDefInstance());
            }
        }
    }
}

// Returns null for an index outside the list or when there is no definition, so callers test the
// result. The definition keeps ownership of the emitter.
PIEmitter* PIEffect::GetEmitterType(int index) const
{
    if (!mDef || index < 0 || static_cast<size_t>(index) >= mDef->mEmitters.size())
        return nullptr;
    return mDef->mEmitters[static_cast<size_t>(index)].get();
}

PITexture* PIEffect::GetTexture(int index) const
{
    if (!mDef || index < 0 || static_cast<size_t>(index) >= mDef->mTextures.size())
        return nullptr;
    return mDef->mTextures[static_cast<size_t>(index)].get();
}

PIParticle* PIEffect::TakeParticle()
{
    // The pool hands out a bare block, so the record is constructed in place and each field starts
    // at its default. The matching destructor call is made by hand in ReleaseParticle.
    return new (mParticlePool.Take()) PIParticle();
}

PISubEmitter* PIEffect::TakeSubEmitter()
{
    return new (mSubEmitterPool.Take()) PISubEmitter();
}

void PIEffect::ReleaseParticle(PIParticle* particle)
{
    particle->~PIParticle();
    mParticlePool.Release(particle);
}

// Does not touch the particles the sub-emitter still holds. Its mParticles chain has to be
// released first, as ResetAnim does, or the only pointer to those records is lost.
void PIEffect::ReleaseSubEmitter(PISubEmitter* subEmitter)
{
    subEmitter->~PISubEmitter();
    mSubEmitterPool.Release(subEmitter);
}

// For chains of plain particles only: each record goes back to mParticlePool, which is the wrong
// pool for a sub-emitter.
void PIEffect::ReleaseChain(PIParticleChain& chain)
{
    PIParticle* record = chain.mHead;
    while (record) {
        // Read before the release, because the record no longer exists after it.
        PIParticle* next = record->mNext;
        ReleaseParticle(record);
        record = next;
    }
    chain.Empty();
}

bool PIEffect::Fail(const std::string& text)
{
    if (mError.empty())
        mError = text;
    return false;
}

// Keeps the remainder below ten million and scales it: a draw of 25,000,000 leaves 5,000,000 and
// gives 0.5.
float PIEffect::Rand01()
{
    return static_cast<float>(mRandom.Next() % 10000000u) / 1.0e7f;
}

// Same method over twice the range, shifted down by 1: a remainder of 5,000,000 gives 0.5 - 1 =
// -0.5.
float PIEffect::RandPM1()
{
    return static_cast<float>(mRandom.Next() % 20000000u) / 1.0e7f - 1.0f;
}

float PIEffect::RandSign()
{
    return (mRandom.Next() & 1u) ? -1.0f : 1.0f;
}

// Uses up two draws and favours small values, with a mean of about 0.25. Swapping it for a single
// draw would shift every later number of the sequence.
float PIEffect::RandProduct01()
{
    const float a = Rand01();
    const float b = Rand01();
    return a * b;
}

float PIEffect::RandProductPM1()
{
    const float a = RandPM1();
    const float b = RandPM1();
    return a * b;
}

void PIEffect::Update()
{
    if (!mError.empty())
        return;
    ++mUpdateCount;
    const bool startsAtZero = mFrame == 0.0f;
    if (mReseedPending) {
        // This draw comes from outside mRandom, which is about to be seeded. With seeds 7, 11 and
        // 13 a draw of 8 picks index 8 % 3 = 2, so 13. A single entry in mSeeds makes every run
        // use the same seed.
        const int draw = Rand();
        const unsigned seed = mSeeds.empty() ? static_cast<unsigned>(draw)
                                             : static_cast<unsigned>(mSeeds[static_cast<size_t>(draw) % mSeeds.size()]);
        mRandom.Seed(seed);
        mReseedPending = false;
    }
    if (startsAtZero && mStateBuffer.GetDataLen() > 0) {
        mStateBuffer.SeekFront();
        // A state that does not move the effect off frame 0 would be applied
        // again by every update and freeze the effect: it is dropped.
        if (!LoadState(mStateBuffer, true) || !(mFrame > 0.0f))
            mStateBuffer.Clear();
        // The seed chosen above stands whatever LoadState did to the flag. This update is spent on
        // restoring and takes no step; the next one runs normally, whether the state was kept or
        // dropped.
        mReseedPending = false;
        return;
    }

    // With a start frame of 30, a rate of 30 and speed 1, a step adds 0.3, so the first update
    // goes on to run about a hundred steps in the loop below.
    RunStep(startsAtZero);
    // The pre-roll to the first frame. A frame rate or speed that does not
    // move the timeline forward (0, negative, or too small for the float to
    // change) leaves the effect still instead of stepping for ever.
    while (static_cast<float>(mStartFrame) > mFrame) {
        const float before = mFrame;
        RunStep(false);
        if (!(mFrame > before))
            break;
    }
}

// Moves the frame first, so geometry and instances both work at the new time. The two counts are
// rebuilt from zero by UpdateInstance.
void PIEffect::RunStep(bool firstStepAtZero)
{
    mParticleCount = 0;
    mEmitterCount = 0;
    // Updates per effect frame at a rate of 1. Speed 2 gives 50, so a rate of 30 adds 30 / 50 =
    // 0.6 frames; speed 0 gives infinity and the frame stands still.
    const float stepLength = 100.0f / mSpeed;
    const float oldFrame = mFrame;
    // The tiny first step shows the effect practically at frame 0 yet leaves mFrame above 0, so
    // the next update no longer counts as a start.
    if (firstStepAtZero)
        mFrame += 0.0001f;
    else
        mFrame += static_cast<float>(mFrameRate) / stepLength;
    // Compares whole frames: 0.9 to 1.2 is a change, 1.2 to 1.5 is not.
    mFrameChanged = std::trunc(mFrame) != std::trunc(oldFrame);

    if (!mDef)
        return;
    const size_t layerCount = std::min(mLayers.size(), mDef->mLayerDefs.size());
    for (size_t i = 0; i < layerCount; ++i) {
        PILayer& layer = mLayers[i];
        // A hidden layer is frozen rather than emptied: its records neither age nor count until it
        // is shown again.
        if (!layer.mVisible)
            continue;
        UpdateLayerGeometry(mDef->mLayerDefs[i]);
        for (PIEmitterInstance& instance : layer.mEmitterInstances)
            UpdateInstance(layer, instance);
    }
}

// Stores the results in the layer definition with mDrawTransform already applied. DrawLayer reads
// them from there, so outlines show the transform and frame of the last step.
void PIEffect::UpdateLayerGeometry(PILayerDef& layerDef)
{
    const float t = mFrame;
    const TPoint<double> layerOffset = layerDef.mOffset.GetValueAt(t);
    const float layerAngle = layerDef.mAngle.GetValueAt(t, 0.0f);

    for (PIDeflector& deflector : layerDef.mDeflectors) {
        GlivTransform2D transform;
        PlaceInLayer(transform, deflector.mAngle.GetValueAt(t, 0.0f), deflector.mPosition.GetValueAt(t), layerOffset,
                     layerAngle);
        const GlivMatrix3 world = mDrawTransform * transform;
        deflector.mWorldPoints.resize(deflector.mPoints.size());
        for (size_t k = 0; k < deflector.mPoints.size(); ++k)
            deflector.mWorldPoints[k] = TransformPoint(world, deflector.mPoints[k].GetValueAt(t));
    }

    for (PIForce& force : layerDef.mForces) {
        GlivTransform2D transform;
        // Halved because the corner table runs from -1 to 1: a width of 100 scales by 50 and spans
        // -50 to 50.
        transform.Scale(0.5f * force.mValues[ForceValue_Width].GetValueAt(t, 0.0f),
                        0.5f * force.mValues[ForceValue_Height].GetValueAt(t, 0.0f));
        PlaceInLayer(transform, force.mValues[ForceValue_Angle].GetValueAt(t, 0.0f), force.mPosition.GetValueAt(t),
                     layerOffset, layerAngle);
        const GlivMatrix3 world = mDrawTransform * transform;
        // The fifth point is the centre, where DrawLayer puts the direction arrow.
        static constexpr double kCorners[5][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}, {0, 0}};
        for (int k = 0; k < 5; ++k)
            force.mCorners[static_cast<size_t>(k)] =
                TransformPoint(world, TPoint<double>(kCorners[k][0], kCorners[k][1]));
    }
}

// Normally makes one pass per step, and more when the instance has just been switched on and has
// to warm up. A hidden instance makes none and adds nothing to the counts.
void PIEffect::UpdateInstance(PILayer& layer, PIEmitterInstance& instance)
{
    PIEmitterInstanceDef* def = instance.mDef;
    if (!def)
        return;
    const float stepLength = 100.0f / mSpeed;
    const std::vector<PIValuePoint>& activeKeys = def->mValues[EmitterInstanceValue_Active].mKeys;
    int passes = 1;
    int emitters = 0;
    int particles = 0;
    while (instance.mVisible && passes > 0) {
        const PIValuePoint* key = LastKeyAtOrBefore(activeKeys, mFrame);
        bool switchedOn = false;
        if (key && key->mValue > 0.99f) {
            switchedOn = true;
            --passes;
            // Warm-up passes run at this same frame. A timeline that does not
            // advance has nothing to warm up, and its count would not be finite.
            const bool advances = mFrameRate > 0 && stepLength > 0.0f && std::isfinite(stepLength);
            // This pass is already taken off, so passes is 0 here. Warming up 30 frames at speed 1
            // and rate 30 gives 0 + 30 x 100 / 30 = 100 further passes.
            if (!instance.mWasActive && advances)
                passes = TruncToInt(static_cast<float>(passes) + static_cast<float>(def->mWarmUpFrames) * stepLength /
                                                                     static_cast<float>(mFrameRate));
        } else {
            // Ends the loop after this pass. The rest of the body still runs once, so living
            // records go on ageing while the instance is off.
            passes = 0;
        }
        // Set after the warm-up test, which needs the previous value. From the second pass on it
        // is true, so the warm-up is not added again.
        instance.mWasActive = switchedOn;

        const float first = GetNextKeyTime(activeKeys, 0.0f);
        const float lastLimit = static_cast<float>(mEndFrame) + 1.0f;
        const float lastTime = GetStepKeyTime(activeKeys, lastLimit);
        const float lastValue = GetStepValue(activeKeys, lastLimit);
        // Separate from switchedOn, and read by IsActive. The end frame itself is excluded unless
        // mEmitPastEnd is set: with an end of 100, frame 100 no longer emits.
        instance.mEmitting = mFrame >= first && (lastTime > mFrame || lastValue > 0.99f) &&
                             (mEmitPastEnd || static_cast<float>(mEndFrame) > mFrame);

        if (!def->mEmitsSubEmitters) {
            emitters = switchedOn ? 1 : 0;
            if (PIEmitter* type = GetEmitterType(def->mEmitterTypeIdx)) {
                const size_t count = std::min(type->mParticleDefs.size(), instance.mParticleDefInstances.size());
                for (size_t j = 0; j < count; ++j)
                    SpawnParticles(&layer, type, &instance, &type->mParticleDefs[j],
                                   &instance.mParticleDefInstances[j], &instance.mParticles, nullptr);
            }
            // Runs after spawning, so new records are in the chain it works on, and before the
            // count is read, so removed ones are left out.
            UpdateParticleChain(&layer, &instance, &instance.mParticles);
            particles = instance.mParticles.mCount;
        } else {
            emitters = (switchedOn || instance.mEmitting) ? 1 : 0;
            const size_t count = std::min(def->mSubEmitterTypes.size(), instance.mSubEmitterDefInstances.size());
            for (size_t q = 0; q < count; ++q)
                if (PIEmitter* type = GetEmitterType(def->mSubEmitterTypes[q]))
                    SpawnParticles(&layer, type, &instance, nullptr, &instance.mSubEmitterDefInstances[q],
                                   &instance.mSubEmitters, nullptr);
            // The sub-emitters are updated before the walk below, which then meets only those
            // still in the chain. Each survivor emits into its own chain and is passed along as
            // the parent.
            UpdateParticleChain(&layer, &instance, &instance.mSubEmitters);
            particles = 0;
            for (PIParticle* record = instance.mSubEmitters.mHead; record; record = record->mNext) {
                // The cast holds because mSubEmitters is filled only with sub-emitter records, the
                // ones spawned above without a particle type.
                auto* subEmitter = static_cast<PISubEmitter*>(record);
                PIEmitter* type = subEmitter->mEmitter;
                const size_t typeCount =
                    std::min(type->mParticleDefs.size(), subEmitter->mParticleDefInstances.size());
                for (size_t j = 0; j < typeCount; ++j)
                    SpawnParticles(&layer, type, &instance, &type->mParticleDefs[j],
                                   &subEmitter->mParticleDefInstances[j], &subEmitter->mParticles, subEmitter);
                UpdateParticleChain(&layer, &instance, &subEmitter->mParticles);
                particles += subEmitter->mParticles.mCount;
                // Counted on top of the instance itself: three living sub-emitters under a
                // switched-on instance make 4. Both counts are set anew in each pass, so warm-up
                // does not inflate them.
                ++emitters;
            }
        }
    }
    mEmitterCount += emitters;
    mParticleCount += particles;
}

// Looks at the frame alone; particles may still be alive, which IsActive tells.
bool PIEffect::IsDone() const
{
    return mFrame >= static_cast<float>(mEndFrame);
}

bool PIEffect::IsActive()
{
    for (PILayer& layer : mLayers) {
        if (!layer.mVisible)
            continue;
        for (PIEmitterInstance& instance : layer.mEmitterInstances) {
            if (!instance.mVisible || !instance.mDef)
                continue;
            if (GetNextKeyIndex(instance.mDef->mValues[EmitterInstanceValue_Active].mKeys, mFrame) >= 0)
                return true;
            // Frame 0 counts as active because nothing has had a chance to emit yet.
            if (mFrame <= 0.0f || instance.mEmitting || instance.mSubEmitters.mHead || instance.mParticles.mHead)
                return true;
        }
    }
    return false;
}

void PIEffect::ResetAnim()
{
    mFrame = 0.0f;
    for (PILayer& layer : mLayers) {
        for (PIEmitterInstance& instance : layer.mEmitterInstances) {
            PIParticle* record = instance.mSubEmitters.mHead;
            while (record) {
                PIParticle* next = record->mNext;
                auto* subEmitter = static_cast<PISubEmitter*>(record);
                // The inner particles go first, while the sub-emitter that holds their chain still
                // exists.
                ReleaseChain(subEmitter->mParticles);
                ReleaseSubEmitter(subEmitter);
                record = next;
            }
            instance.mSubEmitters.Empty();
            ReleaseChain(instance.mParticles);

            if (const PIEmitterInstanceDef* def = instance.mDef) {
                const size_t subCount = std::min(def->mSubEmitterTypes.size(), instance.mSubEmitterDefInstances.size());
                std::fill_n(instance.mSubEmitterDefInstances.begin(), subCount, PIParticleDefInstance());
                const PIEmitter* type = GetEmitterType(def->mEmitterTypeIdx);
                const size_t typeCount =
                    std::min(type ? type->mParticleDefs.size() : 0, instance.mParticleDefInstances.size());
                std::fill_n(instance.mParticleDefInstances.begin(), typeCount, PIParticleDefInstance());
            }
            // Clearing mWasActive makes the next switch-on warm up again.
            instance.mEmitting = true;
            instance.mWasActive = false;
        }
    }
    mEmitterCount = 0;
    mParticleCount = 0;
    mDrawnArea = 0;
    // A header-less state still in mStateBuffer is not cleared here, so the next update from frame
    // 0 applies it again.
    mReseedPending = true;
}

PILayer* PIEffect::GetLayer(int index)
{
    if (index < 0 || static_cast<size_t>(index) >= mLayers.size())
        return nullptr;
    return &mLayers[static_cast<size_t>(index)];
}

// The pointer goes into mLayers and is good only until BuildLayers makes the list afresh.
PILayer* PIEffect::GetLayer(const std::string& name)
{
    if (mLayers.empty())
        return nullptr;
    if (name.empty())
        return &mLayers.front();
    for (PILayer& layer : mLayers)
        if (layer.mDef && EqualsIgnoringCase(layer.mDef->mName, name))
            return &layer;
    return nullptr;
}

} // namespace Gliv
