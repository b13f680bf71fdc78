#pragma once

// The live records of a running effect: particles and sub-emitters (particles
// that emit), the chains that hold them and the emission counters.

#include "foundation/Point.h"
#include "foundation/Transform2D.h"

#include <cstdint>
#include <vector>

namespace Gliv {

struct PIEmitter;
struct PIParticleDef;
struct PISubEmitter;

// Emission counters of one particle type (or sub-emitter type) at one
// emitter instance or sub-emitter.
struct PIParticleDefInstance {
    // Particles owed, carried to the next step.
    float mEmitAccum = 0.0f;
    float mRateVar = 0.0f;
    int mNextSerial = 0;
    int mSpawnCalls = 0;
};

// Lives in a ParticlePool block; a fresh record has these defaults, the rest
// is set when it is emitted.
struct PIParticle {
    PIParticle* mPrev = nullptr;
    PIParticle* mNext = nullptr;
    // Null in a sub-emitter.
    PIParticleDef* mParticleDef = nullptr;
    PIEmitter* mEmitter = nullptr;
    int mSerial = 0;
    PISubEmitter* mParentEmitter = nullptr;
    // Movement since birth.
    TPoint<double> mPos;
    // Spawn point minus emitter position, not rotated.
    TPoint<double> mOffset;
    // Emitter position at birth plus the rotated offset.
    TPoint<double> mOrigin;
    TPoint<double> mAnchor;
    TPoint<double> mVel;
    // Radians.
    float mRotation = 0.0f;
    float mLifeVar = 0.0f;
    float mSizeXVar = 0.0f;
    float mSizeYVar = 0.0f;
    float mVelocityVar = 0.0f;
    float mWeightVar = 0.0f;
    float mSpinVar = 0.0f;
    float mMotionRandVar = 0.0f;
    float mBounceVar = 0.0f;
    // Sub-emitters only.
    float mZoomVar = 0.0f;
    float mZoom = 0.0f;
    float mSizeX = 1.0f;
    float mSizeY = 1.0f;
    float mColorRand = 0.0f;
    // Radians: the emission angle before the spread.
    float mEmitAngle = 0.0f;
    int mImageStartFrame = 0;
    Transform2D mTransform;
    float mArea = 1.0f;
    int mImageFrame = 0;
    float mThicknessRand = 0.0f;
    float mAge = 0.0f;
    float mLife = 0.0f;
    float mLifePct = 0.0f;
    bool mDrawn = false;
    std::uint32_t mSampledColor = 0xFFFFFFFF;
};

// A doubly linked list of pool records; it does not own them.
struct PIParticleChain {
    PIParticle* mHead = nullptr;
    PIParticle* mTail = nullptr;
    int mCount = 0;
    bool mHoldsSubEmitters = false;
    // The chain holds the particles of a sub-emitter.
    bool mInSubEmitter = false;

    void PushHead(PIParticle* record);
    void PushTail(PIParticle* record);
    void Unlink(PIParticle* record);
    // Forgets the records (they stay in their pool); the flags stay.
    void Empty();
};

struct PISubEmitter : PIParticle {
    // One per particle type of its emitter type.
    std::vector<PIParticleDefInstance> mParticleDefInstances;
    PIParticleChain mParticles;
};

// Records reached from record through mNext; 0 for null.
int CountChain(const PIParticle* record);

} // namespace Gliv
