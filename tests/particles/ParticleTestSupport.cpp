#include "ParticleTestSupport.h"

#include "foundation/StringUtils.h"

namespace Gliv::Testing {

TestParticleApp::TestParticleApp()
{
    gParticleApp = this;
}

TestParticleApp::~TestParticleApp()
{
    gParticleApp = nullptr;
}

void TestParticleApp::AddPIEffect(PIEffect* effect)
{
    std::lock_guard<std::recursive_mutex> lock(mLock);
    mLiveEffects.insert(effect);
}

void TestParticleApp::RemovePIEffect(PIEffect* effect)
{
    std::lock_guard<std::recursive_mutex> lock(mLock);
    mLiveEffects.erase(effect);
}

SharedImageRef OwnedImage(int width, int height)
{
    SharedImageRef result;
    result = new MemoryImage(nullptr);
    result.mOwnsUnshared = true;
    result.GetMemoryImage()->Create(width, height);
    return result;
}

SharedImageRef TestParticleApp::GetSharedImage(const std::string& name, const std::string& variant, bool* created,
                                               bool /*allowTriReps*/)
{
    std::lock_guard<std::recursive_mutex> lock(mLock);
    mRequests.push_back(name);
    const std::string key = StringToUpper(name) + "|" + StringToUpper(variant);
    const auto [entry, inserted] = mShared.try_emplace(key, nullptr);
    if (created)
        *created = inserted;
    if (inserted) {
        if (!name.empty() && name[0] == '!') {
            mImages.push_back(std::make_unique<MemoryImage>(nullptr));
            entry->second = mImages.back().get();
        } else if (const auto file = mFiles.find(name); file != mFiles.end()) {
            entry->second = file->second;
        }
    }
    SharedImageRef result;
    result = entry->second;
    return result;
}

MemoryImage* TestParticleApp::AddFile(const std::string& path, int width, int height, std::uint32_t argb)
{
    mImages.push_back(std::make_unique<MemoryImage>(nullptr));
    MemoryImage* image = mImages.back().get();
    image->Create(width, height);
    std::uint32_t* bits = image->GetBits();
    for (size_t i = 0; i < static_cast<size_t>(width) * static_cast<size_t>(height); ++i)
        bits[i] = argb;
    image->BitsChanged();
    mFiles[path] = image;
    return image;
}

bool TestParticleApp::IsLive(PIEffect* effect)
{
    std::lock_guard<std::recursive_mutex> lock(mLock);
    return mLiveEffects.count(effect) != 0;
}

size_t TestParticleApp::GetLiveCount()
{
    std::lock_guard<std::recursive_mutex> lock(mLock);
    return mLiveEffects.size();
}

PIValue Constant(float value)
{
    PIValue result;
    result.mKeys = {{0.0f, value}};
    return result;
}

PIValue Keys(std::initializer_list<PIValuePoint> keys)
{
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

SceneBuilder::SceneBuilder(PIEffect& effect) : mEffect(effect), mDef(*effect.mDef)
{
    auto texture = std::make_unique<PITexture>();
    texture->mName = "dot";
    texture->mCelCount = 1;
    mDef.mTextures.push_back(std::move(texture));
}

PIEmitter& SceneBuilder::AddEmitterType()
{
    auto emitter = std::make_unique<PIEmitter>();
    emitter->mName = "type" + std::to_string(mDef.mEmitters.size());
    for (PIValue& value : emitter->mValues)
        value = Constant(1.0f);
    for (EmitterValue zero : {EmitterValue_EmissionAngle, EmitterValue_EmissionRange, EmitterValue_SubEmitterLifeVar,
                              EmitterValue_SubEmitterSizeVar, EmitterValue_SubEmitterVelocityVar,
                              EmitterValue_SubEmitterWeightVar, EmitterValue_SubEmitterSpinVar,
                              EmitterValue_SubEmitterMotionRandVar, EmitterValue_SubEmitterBounceVar,
                              EmitterValue_SubEmitterZoomVar, EmitterValue_SubEmitterVelocity})
        emitter->mValues[zero] = Constant(0.0f);
    mDef.mEmitters.push_back(std::move(emitter));
    return *mDef.mEmitters.back();
}

PIParticleDef& SceneBuilder::AddParticleType(PIEmitter& emitter)
{
    PIParticleDef type;
    type.mName = "particle" + std::to_string(emitter.mParticleDefs.size());
    for (PIValue& value : type.mValues)
        value = Constant(0.0f);
    for (ParticleValue one : {ParticleValue_Life, ParticleValue_SizeX, ParticleValue_SizeY, ParticleValue_Weight,
                              ParticleValue_Spin, ParticleValue_Bounce, ParticleValue_SizeXOverLife,
                              ParticleValue_VelocityOverLife, ParticleValue_WeightOverLife, ParticleValue_SpinOverLife,
                              ParticleValue_MotionRandOverLife, ParticleValue_BounceOverLife,
                              ParticleValue_Visibility, ParticleValue_SizeYOverLife})
        type.mValues[one] = Constant(1.0f);
    type.mValues[ParticleValue_Number] = Constant(30.0f);
    emitter.mParticleDefs.push_back(type);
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
    mEffect.BuildLayers(nullptr);
}

SimpleScene::SimpleScene(PIEffect& effect) : mBuilder(effect), mEffect(effect)
{
    mEmitter = &mBuilder.AddEmitterType();
    mType = &mBuilder.AddParticleType(*mEmitter);
    mLayerDef = &mBuilder.AddLayer();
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

void RunUpdates(PIEffect& effect, int count)
{
    for (int i = 0; i < count; ++i)
        effect.Update();
}

} // namespace Gliv::Testing
