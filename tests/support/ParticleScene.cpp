/*
 * Builds particle effects in code: each Add method fills a new definition with neutral constant
 * curves, stores it and hands back a reference for the test to adjust. Emitter types go into the
 * effect's definition, particle types into an emitter type and instances into a layer. Finish then
 * has the effect build its layers from all of this, so adjustments belong between the Add calls
 * and Finish, and Instance is for use after it. SceneBuilder works through references to the
 * effect and its definition, so both must outlive it.
 */
#include "support/ParticleScene.h"

#include "graphics/MemoryImage.h"

#include <memory>
#include <string>

namespace Gliv::Testing {

SharedImageRef OwnedImage(int width, int height)
{
    SharedImageRef result;
    result = new MemoryImage(nullptr);
    // The image is made here and entered in no table of shared images, so this reference is marked
    // as its owner.
    result.mOwnsUnshared = true;
    result.GetMemoryImage()->Create(width, height);
    return result;
}

PIValue Constant(float value)
{
    PIValue result;
    result.mKeys = {{0.0f, value}};
    return result;
}

PIValue Keys(std::initializer_list<PIValuePoint> keys)
{
    // The keys are stored in the order given, without sorting or checks.
    PIValue result;
    result.mKeys = keys;
    return result;
}

PIValue2D Point(double x, double y)
{
    PIValue2D result;
    result.mKeys = {{0.0f, TPoint<double>(x, y)}};
    return result;
}

PIValue2D PointKeys(std::initializer_list<PIValuePoint2D> keys)
{
    PIValue2D result;
    result.mKeys = keys;
    return result;
}

// The effect must already have its definition, as it is dereferenced here.
SceneBuilder::SceneBuilder(PIEffect& effect) : mEffect(effect), mDef(*effect.mDef)
{
    auto texture = std::make_unique<PITexture>();
    texture->mName = "dot";
    texture->mCelCount = 1;
    // The texture is appended, so it has index 0 only when the definition held no textures before.
    mDef.mTextures.push_back(std::move(texture));
}

PIEmitter& SceneBuilder::AddEmitterType()
{
    auto emitter = std::make_unique<PIEmitter>();
    emitter->mName = "type" + std::to_string(mDef.mEmitters.size());
    for (PIValue& value : emitter->mValues)
        value = Constant(1.0f);
    // Factors stay at 1, while angles, ranges, variations and the sub-emitter velocity go back to
    // 0, where they add nothing.
    for (EmitterValue zero : {EmitterValue_EmissionAngle, EmitterValue_EmissionRange, EmitterValue_SubEmitterLifeVar,
                              EmitterValue_SubEmitterSizeVar, EmitterValue_SubEmitterVelocityVar,
                              EmitterValue_SubEmitterWeightVar, EmitterValue_SubEmitterSpinVar,
                              EmitterValue_SubEmitterMotionRandVar, EmitterValue_SubEmitterBounceVar,
                              EmitterValue_SubEmitterZoomVar, EmitterValue_SubEmitterVelocity})
        emitter->mValues[zero] = Constant(0.0f);
    mDef.mEmitters.push_back(std::move(emitter));
    // Emitter types live on the heap, so this reference stays good when more of them are added.
    return *mDef.mEmitters.back();
}

PIParticleDef& SceneBuilder::AddParticleType(PIEmitter& emitter)
{
    PIParticleDef type;
    type.mName = "particle" + std::to_string(emitter.mParticleDefs.size());
    for (PIValue& value : type.mValues)
        value = Constant(0.0f);
    // The reverse of the emitter's defaults: everything is 0 unless listed here, so a value
    // missing from this list, such as the velocity, has no effect.
    for (ParticleValue one : {ParticleValue_Life, ParticleValue_SizeX, ParticleValue_SizeY, ParticleValue_Weight,
                              ParticleValue_Spin, ParticleValue_Bounce, ParticleValue_SizeXOverLife,
                              ParticleValue_VelocityOverLife, ParticleValue_WeightOverLife, ParticleValue_SpinOverLife,
                              ParticleValue_MotionRandOverLife, ParticleValue_BounceOverLife,
                              ParticleValue_Visibility, ParticleValue_SizeYOverLife})
        type.mValues[one] = Constant(1.0f);
    type.mValues[ParticleValue_Number] = Constant(30.0f);
    emitter.mParticleDefs.push_back(type);
    // The reference points into the emitter's own list, not at a separate heap object, so finish
    // adjusting one type before adding the next.
    return emitter.mParticleDefs.back();
}

PILayerDef& SceneBuilder::AddLayer()
{
    PILayerDef layer;
    layer.mName = "Layer" + std::to_string(mDef.mLayerDefs.size());
    mDef.mLayerDefs.push_back(layer);
    return mDef.mLayerDefs.back();
}

PIEmitterInstanceDef& SceneBuilder::AddInstance(PILayerDef& layer, int emitterTypeIndex)
{
    PIEmitterInstanceDef instance;
    instance.mName = "Emitter" + std::to_string(layer.mEmitterInstanceDefs.size());
    // Emitter types are numbered from 0 in the order they were added; the index is stored
    // unchecked.
    instance.mEmitterTypeIdx = emitterTypeIndex;
    for (PIValue& value : instance.mValues)
        value = Constant(1.0f);
    for (EmitterInstanceValue zero : {EmitterInstanceValue_EmissionAngle, EmitterInstanceValue_EmissionRange,
                                      EmitterInstanceValue_Angle, EmitterInstanceValue_XRadius,
                                      EmitterInstanceValue_YRadius, EmitterInstanceValue_MotionRand})
        instance.mValues[zero] = Constant(0.0f);
    instance.mPosition = Point(0.0, 0.0);
    layer.mEmitterInstanceDefs.push_back(instance);
    return layer.mEmitterInstanceDefs.back();
}

void SceneBuilder::Finish()
{
    mEffect.mFrameRate = 30;
    mEffect.mEndFrame = 1000;
    // This comes last, so that the layers are built with the frame rate, the end frame and the
    // adjusted definitions in place.
    mEffect.BuildLayers(nullptr);
}

SimpleScene::SimpleScene(PIEffect& effect) : mBuilder(effect), mEffect(effect)
{
    mEmitter = &mBuilder.AddEmitterType();
    mType = &mBuilder.AddParticleType(*mEmitter);
    mLayerDef = &mBuilder.AddLayer();
    // Index 0 is the emitter type added above only if the definition had none before.
    mInstanceDef = &mBuilder.AddInstance(*mLayerDef, 0);
}

void SimpleScene::Finish()
{
    mBuilder.Finish();
}

PIEmitterInstance& SimpleScene::Instance()
{
    return mEffect.mLayers.at(0).mEmitterInstances.at(0);
}

} // namespace Gliv::Testing
