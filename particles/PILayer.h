#pragma once

// The running state of a layer and of the emitter instances in it: what game
// code may change per copy of an effect (visibility, tints, emission scale,
// transforms, offsets), and the live particles.

#include "particles/IParticleApp.h"
#include "particles/PIParticle.h"

#include "foundation/Color.h"
#include "foundation/GlivMatrix.h"
#include "foundation/Point.h"

#include <string>
#include <vector>

namespace Gliv {

class MemoryImage;
struct PIEmitterInstanceDef;
struct PILayerDef;

struct PIEmitterInstance {
    PIEmitterInstance();

    PIEmitterInstanceDef* mDef = nullptr;
    // Switched on in the last pass.
    bool mWasActive = false;
    bool mEmitting = true;
    // One per entry of the definition's mSubEmitterTypes.
    std::vector<PIParticleDefInstance> mSubEmitterDefInstances;
    PIParticleChain mSubEmitters;
    // One per particle type of its emitter type.
    std::vector<PIParticleDefInstance> mParticleDefInstances;
    PIParticleChain mParticles;
    // From the file; mixed into particle colours by the tint-strength curves.
    Color mTint = Color::White;
    // Emission mask of an area emitter.
    SharedImageRef mMask;
    GlivMatrix3 mTransform{true};
    TPoint<double> mPosOffset;
    float mEmissionScale = 1.0f;
    bool mVisible = true;
};

class PILayer {
public:
    // Null outside 0 .. count - 1.
    PIEmitterInstance* GetEmitter(int index);
    // The first instance for an empty name, else the first whose definition
    // has the name, ignoring ASCII case; null when none.
    PIEmitterInstance* GetEmitter(const std::string& name);
    // An invisible layer is neither updated nor drawn and does not keep the
    // effect active.
    void SetVisible(bool visible);

    PILayerDef* mDef = nullptr;
    std::vector<PIEmitterInstance> mEmitterInstances;
    bool mVisible = true;
    Color mTint = Color::White;
    // Not owned: particles sample colour and alpha from it, blockers are
    // textured with it.
    MemoryImage* mSampleImage = nullptr;
    int mSampleOffsetX = 0;
    int mSampleOffsetY = 0;
};

// Byte-wise, ignoring the case of ASCII letters.
bool EqualsIgnoringCase(const std::string& a, const std::string& b);

} // namespace Gliv
