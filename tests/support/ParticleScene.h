#pragma once

// Effects built in code for tests: values, key curves and small scenes.

#include "particles/PIDefinition.h"
#include "particles/PIEffect.h"

#include <initializer_list>

namespace Gliv::Testing {

// A reference that owns a new empty image.
SharedImageRef OwnedImage(int width, int height);

PIValue Constant(float value);
PIValue Keys(std::initializer_list<PIValuePoint> keys);
PIValue2D Point(double x, double y);
PIValue2D PointKeys(std::initializer_list<PIValuePoint2D> keys);

// A scene for tests: every factor 1, particles living one second at rest,
// sizes 1, over-life curves 1 (so weight and spin do nothing), one texture of
// one cel without images (a one-pixel cel).
class SceneBuilder {
public:
    explicit SceneBuilder(PIEffect& effect);

    PIEmitter& AddEmitterType();
    PIParticleDef& AddParticleType(PIEmitter& emitter);
    PILayerDef& AddLayer();
    // Switched on from frame 0.
    PIEmitterInstanceDef& AddInstance(PILayerDef& layer, int emitterTypeIndex);
    // 30 frames per second, end frame 1000; builds the layers.
    void Finish();

    PIEffect& mEffect;
    PIDefinition& mDef;
};

// One layer, one instance of one emitter type with one particle type; the
// caller adjusts them and then calls Finish.
struct SimpleScene {
    explicit SimpleScene(PIEffect& effect);
    void Finish();
    PIEmitterInstance& Instance();

    SceneBuilder mBuilder;
    PIEmitter* mEmitter;
    PIParticleDef* mType;
    PILayerDef* mLayerDef;
    PIEmitterInstanceDef* mInstanceDef;
    PIEffect& mEffect;
};

} // namespace Gliv::Testing
