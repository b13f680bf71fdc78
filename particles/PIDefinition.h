#pragma once

// The shared, loaded half of a particle effect: textures, emitter types with
// their particle types, and the layers of the scene with their emitter
// placements, forces, blockers and deflectors. Every copy of an effect points
// to one definition; nothing changes it after loading except the points of a
// path emitter, which game code may move.

#include "particles/IParticleApp.h"
#include "particles/PIValue.h"
#include "particles/PIValueKinds.h"

#include "foundation/Point.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Gliv {

enum EmitterShape {
    EmitterShape_Path = 1,
    EmitterShape_Ellipse = 2,
    EmitterShape_Area = 3,
    EmitterShape_Circle = 4,
};

struct PITexture {
    std::string mName;
    // One image per cel (tagged files).
    std::vector<SharedImageRef> mCelImages;
    // All cels in one image laid out as its cel grid (compact files).
    SharedImageRef mSheet;
    int mCelCount = 0;
    // Every cel of mSheet has a border of one pixel on each side.
    bool mBordered = false;
};

struct PIParticleDef {
    std::string mName;
    int mTextureIndex = 0;
    std::array<PIValue, ParticleValue_Count> mValues;
    // The point of the cel, as fractions of its size, that lies on the
    // particle's position.
    TPoint<double> mImageAnchor;
    bool mUniformSize = false;
    bool mAdditive = false;
    // One particle per emission point, alive while its emitter is switched on.
    bool mFixedPerPoint = false;
    // With mAdditive, a black normal-mode copy is drawn first.
    bool mDarkPass = false;
    bool mFollowEmitter = false;
    // Effect frames per image frame, minus one; -1: no image animation.
    int mFramesPerImage = -1;
    bool mRandomStartFrame = false;
    float mFollowAmount = 0.0f;
    bool mFlipX = false;
    bool mFlipY = false;
    int mColorRepeats = 0;
    int mAlphaRepeats = 0;
    bool mColorOncePerParticle = false;
    bool mColorBySerial = false;
    bool mImageRGBAtBirth = false;
    bool mImageRGBAlways = false;
    bool mImageAlphaAtBirth = false;
    bool mImageAlphaAlways = false;
    int mColorSerialStep = 0;
    bool mArchiveFlag = false;
    bool mColorPickKey = false;
    bool mUseEmitterDirection = false;
    bool mAlignToMotion = false;
    bool mKeepAligned = false;
    bool mRandomStartRotation = false;
    // Degrees.
    int mAlignOffset = 0;
    int mStartRotation = 0;
    int mStartRotationRange = 0;
    int mStartRotationCentre = 0;
    // Packed RGB with alpha 255.
    std::vector<PIInterpolatorPoint> mColorKeys;
    // 0-255 in the low byte.
    std::vector<PIInterpolatorPoint> mAlphaKeys;
};

// An emitter type: the particle types it emits, and how it behaves when it
// is itself emitted as a sub-emitter.
struct PIEmitter {
    std::string mName;
    std::array<PIValue, EmitterValue_Count> mValues;
    std::vector<PIParticleDef> mParticleDefs;
    bool mArchiveFlag = false;
    // New particles go to the head of their chain.
    bool mNewestFirst = false;
};

struct PIForce {
    std::string mName;
    // Outlined while active even without debug drawing.
    bool mShowOutline = false;
    PIValue2D mPosition;
    std::array<PIValue, ForceValue_Count> mValues;
    // The four corners of its area, then its centre, in scene coordinates;
    // refreshed by every update.
    std::array<TPoint<double>, 5> mCorners;
};

// A polygon that covers particles with the background colour.
struct PIBlocker {
    std::string mName;
    PIValue2D mPosition;
    PIValue mActive;
    // Degrees.
    PIValue mAngle;
    // At most 512 corners are used.
    std::vector<PIValue2D> mPoints;
};

// A polyline that bounces particles.
struct PIDeflector {
    std::string mName;
    float mBounce = 0.0f;
    // A crossing particle is deflected when a draw in [0, 1) is at most this.
    float mHitChance = 0.0f;
    // Each particle sees the line moved by its own fraction of this, either way.
    float mThickness = 0.0f;
    bool mShowOutline = false;
    PIValue2D mPosition;
    PIValue mActive;
    // Degrees.
    PIValue mAngle;
    std::vector<PIValue2D> mPoints;
    // mPoints in scene coordinates, refreshed by every update.
    std::vector<TPoint<double>> mWorldPoints;
};

// An emitter placed in a layer.
struct PIEmitterInstanceDef {
    std::string mName;
    // Frames of emission added at once when the instance switches on.
    int mWarmUpFrames = 0;
    int mEmitterTypeIdx = 0;
    // An EmitterShape; any other value emits from the position itself.
    int mShape = 0;
    bool mFlipEmitSide = false;
    // With mFlipEmitSide, the side is drawn per particle.
    bool mRandomEmitSide = false;
    // 0: random placement.
    int mPointsAcross = 0;
    int mPointsDown = 0;
    bool mEmitsSubEmitters = false;
    std::vector<int> mSubEmitterTypes;
    bool mMaskInverted = false;
    PIValue2D mPosition;
    std::array<PIValue, EmitterInstanceValue_Count> mValues;
    // The corners of a path shape.
    std::vector<PIValue2D> mPoints;
};

struct PILayerDef {
    std::string mName;
    std::vector<PIEmitterInstanceDef> mEmitterInstanceDefs;
    std::vector<PIDeflector> mDeflectors;
    std::vector<PIBlocker> mBlockers;
    std::vector<PIForce> mForces;
    PIValue2D mOffset;
    // mOffset at time 0.
    TPoint<double> mOrigin;
    // Degrees.
    PIValue mAngle;
};

class PIDefinition {
public:
    PIDefinition() = default;
    PIDefinition(const PIDefinition&) = delete;
    PIDefinition& operator=(const PIDefinition&) = delete;

    // Effects that point to it; copies may be made and dropped on the loading
    // thread while the main thread holds others.
    std::atomic<int> mShareCount{1};
    std::vector<std::unique_ptr<PIEmitter>> mEmitters;
    std::vector<std::unique_ptr<PITexture>> mTextures;
    std::vector<PILayerDef> mLayerDefs;
    // Archive object number to emitter type index, while a tagged file is read.
    std::map<int, int> mObjectIdMap;
};

} // namespace Gliv
