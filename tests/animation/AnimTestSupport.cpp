#include "AnimTestSupport.h"

#include "particles/PIDefinition.h"
#include "particles/PIEffect.h"
#include "tools/particles/TaggedEffectWriter.h"

#include "foundation/StringUtils.h"

#include <algorithm>

namespace Gliv::Testing {

namespace {

std::string Key(std::string path)
{
    std::replace(path.begin(), path.end(), '\\', '/');
    return StringToLower(path);
}

PIValue Constant(float value)
{
    PIValue result;
    result.mKeys = {{0.0f, value}};
    return result;
}

PIValue2D Origin()
{
    PIValue2D result;
    result.mKeys = {{0.0f, TPoint<double>(0.0, 0.0)}};
    return result;
}

} // namespace

TestAnimApp::TestAnimApp() : mOldFiles(gDataFileSystem)
{
    gAnimApp = this;
    gParticleApp = this;
    gDataFileSystem = this;
}

TestAnimApp::~TestAnimApp()
{
    gAnimApp = nullptr;
    gParticleApp = nullptr;
    gDataFileSystem = mOldFiles;
}

void TestAnimApp::AddQuilAnim(QuilAnim* anim)
{
    std::lock_guard<std::recursive_mutex> lock(mLock);
    mLiveAnims.insert(anim);
}

void TestAnimApp::RemoveQuilAnim(QuilAnim* anim)
{
    std::lock_guard<std::recursive_mutex> lock(mLock);
    mLiveAnims.erase(anim);
}

void TestAnimApp::AddPIEffect(PIEffect* effect)
{
    std::lock_guard<std::recursive_mutex> lock(mLock);
    mLiveEffects.insert(effect);
}

void TestAnimApp::RemovePIEffect(PIEffect* effect)
{
    std::lock_guard<std::recursive_mutex> lock(mLock);
    mLiveEffects.erase(effect);
}

SharedImageRef TestAnimApp::GetSharedImage(const std::string& name, const std::string& variant, bool* created, bool)
{
    std::lock_guard<std::recursive_mutex> lock(mLock);
    mImageRequests.push_back(name + (variant.empty() ? "" : "|" + variant));
    const std::string key = Key(name) + "|" + variant;
    SharedImageRef result;
    if (auto found = mShared.find(key); found != mShared.end()) {
        if (created)
            *created = false;
        result = found->second;
        return result;
    }
    MemoryImage* image = nullptr;
    if (!name.empty() && name[0] == '!') {
        mImages.push_back(std::make_unique<MemoryImage>(nullptr));
        image = mImages.back().get();
    } else if (auto file = mImageFiles.find(Key(name)); file != mImageFiles.end()) {
        // Every variant is a copy of its own.
        mImages.push_back(std::make_unique<MemoryImage>(nullptr));
        image = mImages.back().get();
        image->SetBits(file->second->GetBits(), file->second->mWidth, file->second->mHeight, true);
    }
    if (image)
        mShared[key] = image;
    if (created)
        *created = image != nullptr;
    result = image;
    return result;
}

AnimEffectResource TestAnimApp::GetEffectResourceByPath(const std::string& path)
{
    mFileRequests.push_back("resource:" + path);
    auto found = mEffectResources.find(Key(path));
    return found == mEffectResources.end() ? AnimEffectResource{} : found->second;
}

AnimEffectResource TestAnimApp::GetEffectResource(const std::string& id)
{
    mFileRequests.push_back("id:" + id);
    auto found = mEffectResources.find(Key(id));
    return found == mEffectResources.end() ? AnimEffectResource{} : found->second;
}

std::unique_ptr<DataFile> TestAnimApp::FOpen(const std::string& path, const char*, int)
{
    mFileRequests.push_back(path);
    auto found = mFiles.find(Key(path));
    if (found == mFiles.end())
        return nullptr;
    return std::make_unique<MemoryDataFile>(found->second);
}

MemoryImage* TestAnimApp::AddImage(const std::string& path, int width, int height, uint32_t argb)
{
    mImages.push_back(std::make_unique<MemoryImage>(nullptr));
    MemoryImage* image = mImages.back().get();
    image->Create(width, height);
    std::fill(image->GetBits(), image->GetBits() + width * height, argb);
    image->BitsChanged();
    mImageFiles[Key(path)] = image;
    return image;
}

void TestAnimApp::AddFile(const std::string& path, std::vector<unsigned char> bytes)
{
    mFiles[Key(path)] = std::move(bytes);
}

PIEffect* RecordingListener::QuilAnimLoadParticleEffect(const std::string& name)
{
    mEffectRequests.push_back(name);
    return mSuppliedEffects.count(name) ? MakeLiveEffect().release() : nullptr;
}

int RecordingListener::QuilAnimImagePredraw(QASpriteInst*, QAObjectInst*, QATransform* transform, Image*,
                                            Graphics*, int drawCount)
{
    mDrawCounts.push_back(drawCount);
    transform->mMatrix.m[0][2] += mShiftPerCopy * static_cast<float>(drawCount);
    if (mImageAnswers.empty())
        return 1;
    const int answer = mImageAnswers.front();
    mImageAnswers.erase(mImageAnswers.begin());
    return answer;
}

std::unique_ptr<PIEffect> MakeLiveEffect()
{
    auto effect = std::make_unique<PIEffect>();
    PIDefinition& def = *effect->mDef;
    auto texture = std::make_unique<PITexture>();
    texture->mName = "dot";
    texture->mCelCount = 1;
    SharedImageRef cel;
    cel = new MemoryImage(nullptr);
    cel.mOwnsUnshared = true;
    cel.GetMemoryImage()->Create(1, 1);
    cel.GetMemoryImage()->GetBits()[0] = 0xFFFFFFFFu;
    texture->mCelImages.push_back(std::move(cel));
    def.mTextures.push_back(std::move(texture));

    auto emitter = std::make_unique<PIEmitter>();
    emitter->mName = "type0";
    for (PIValue& value : emitter->mValues)
        value = Constant(1.0f);
    for (EmitterValue zero : {EmitterValue_EmissionAngle, EmitterValue_EmissionRange, EmitterValue_SubEmitterLifeVar,
                              EmitterValue_SubEmitterSizeVar, EmitterValue_SubEmitterVelocityVar,
                              EmitterValue_SubEmitterWeightVar, EmitterValue_SubEmitterSpinVar,
                              EmitterValue_SubEmitterMotionRandVar, EmitterValue_SubEmitterBounceVar,
                              EmitterValue_SubEmitterZoomVar, EmitterValue_SubEmitterVelocity})
        emitter->mValues[zero] = Constant(0.0f);
    PIParticleDef type;
    type.mName = "particle0";
    for (PIValue& value : type.mValues)
        value = Constant(0.0f);
    for (ParticleValue one : {ParticleValue_Life, ParticleValue_SizeX, ParticleValue_SizeY, ParticleValue_Weight,
                              ParticleValue_Spin, ParticleValue_Bounce, ParticleValue_SizeXOverLife,
                              ParticleValue_VelocityOverLife, ParticleValue_WeightOverLife, ParticleValue_SpinOverLife,
                              ParticleValue_MotionRandOverLife, ParticleValue_BounceOverLife,
                              ParticleValue_Visibility, ParticleValue_SizeYOverLife})
        type.mValues[one] = Constant(1.0f);
    type.mValues[ParticleValue_Number] = Constant(30.0f);
    type.mValues[ParticleValue_Velocity] = Constant(20.0f);
    emitter->mParticleDefs.push_back(type);
    def.mEmitters.push_back(std::move(emitter));

    PILayerDef layer;
    layer.mName = "Layer0";
    PIEmitterInstanceDef instance;
    instance.mName = "Emitter0";
    instance.mEmitterTypeIdx = 0;
    for (PIValue& value : instance.mValues)
        value = Constant(1.0f);
    for (EmitterInstanceValue zero : {EmitterInstanceValue_EmissionAngle, EmitterInstanceValue_EmissionRange,
                                      EmitterInstanceValue_Angle, EmitterInstanceValue_XRadius,
                                      EmitterInstanceValue_YRadius, EmitterInstanceValue_MotionRand})
        instance.mValues[zero] = Constant(0.0f);
    instance.mValues[EmitterInstanceValue_EmissionRange] = Constant(360.0f);
    instance.mPosition = Origin();
    layer.mEmitterInstanceDefs.push_back(instance);
    def.mLayerDefs.push_back(layer);
    effect->mFrameRate = 30;
    effect->mEndFrame = 1000;
    effect->mWidth = 40;
    effect->mHeight = 20;
    effect->BuildLayers(nullptr);
    effect->mLoaded = true;
    return effect;
}

std::vector<unsigned char> LiveEffectFile()
{
    std::unique_ptr<PIEffect> effect = MakeLiveEffect();
    return WriteTaggedEffect(*effect);
}

QamFrame AddImageFrame(int object, int image, float x, float y)
{
    QamFrame frame;
    QamAdd add;
    add.mObject = object;
    add.mSource = image;
    frame.mAdds.push_back(add);
    QamMove move;
    move.mObject = object;
    move.mX = x;
    move.mY = y;
    frame.mMoves.push_back(move);
    return frame;
}

QamSprite StillSprite(float x, float y)
{
    QamSprite sprite;
    sprite.mName = "main";
    sprite.mFrames.push_back(AddImageFrame(0, 0, x, y));
    return sprite;
}

void RunUpdates(QuilAnim& anim, int count)
{
    for (int i = 0; i < count; ++i)
        anim.Update();
}

} // namespace Gliv::Testing
