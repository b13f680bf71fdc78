/*
 * Fills in the test doubles that stand between an animation player and the application, and builds
 * small effects and animation parts for the tests to use. A TestAnimApp puts itself in the global
 * application and file system pointers, so a player that loads while it exists reads its bytes
 * from memory. Requests are logged before the lookup, so failed ones are in the log too.
 */
#include "AnimTestSupport.h"

#include "particles/PIDefinition.h"
#include "particles/PIEffect.h"
#include "support/ParticleScene.h"
#include "tools/particles/TaggedEffectWriter.h"

namespace Gliv::Testing {

TestAnimApp::TestAnimApp() : mOldFiles(gDataFileSystem)
{
    // The initialiser has already saved the old file system, which the second line replaces.
    gAnimApp = this;
    gDataFileSystem = this;
}

TestAnimApp::~TestAnimApp()
{
    // This pointer goes back to null and not to an earlier app, so only one app should be alive at
    // a time.
    gAnimApp = nullptr;
    gDataFileSystem = mOldFiles;
}

AnimEffectResource TestAnimApp::GetEffectResourceByPath(const std::string& path)
{
    mFileRequests.push_back("resource:" + path);
    auto found = mEffectResources.find(NormalisePath(path));
    return found == mEffectResources.end() ? AnimEffectResource{} : found->second;
}

AnimEffectResource TestAnimApp::GetEffectResource(const std::string& id)
{
    mFileRequests.push_back("id:" + id);
    auto found = mEffectResources.find(NormalisePath(id));
    return found == mEffectResources.end() ? AnimEffectResource{} : found->second;
}

std::unique_ptr<DataFile> TestAnimApp::FOpen(const std::string& path, const char*, int)
{
    mFileRequests.push_back(path);
    auto found = mFiles.find(NormalisePath(path));
    if (found == mFiles.end())
        return nullptr;
    return std::make_unique<MemoryDataFile>(found->second);
}

void TestAnimApp::AddFile(const std::string& path, std::vector<unsigned char> bytes)
{
    mFiles[NormalisePath(path)] = std::move(bytes);
}

PIEffect* RecordingListener::QuilAnimLoadParticleEffect(const std::string& name)
{
    mEffectRequests.push_back(name);
    // release() gives up ownership, so the caller has to take over the effect. Null means the name
    // is not among the supplied ones.
    return mSuppliedEffects.count(name) ? MakeLiveEffect().release() : nullptr;
}

int RecordingListener::QuilAnimImagePredraw(QASpriteInst*, QAObjectInst*, QATransform* transform, Image*,
                                            Graphics*, int drawCount)
{
    mDrawCounts.push_back(drawCount);
    // With a shift of 5, copies 0, 1 and 2 move by 0, 5 and 10, so the first stays in place.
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
    SimpleScene scene(*effect);
    SharedImageRef cel = OwnedImage(1, 1);
    cel.GetMemoryImage()->GetBits()[0] = 0xFFFFFFFFu;
    // The handle is not to be used after this move, so its pixel is set first.
    effect->mDef->mTextures[0]->mCelImages.push_back(std::move(cel));
    scene.mType->mValues[ParticleValue_Velocity] = Constant(20.0f);
    scene.mInstanceDef->mValues[EmitterInstanceValue_EmissionRange] = Constant(360.0f);
    effect->mWidth = 40;
    effect->mHeight = 20;
    scene.Finish();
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
    // The add names the object and its image but no position; the move for the same object
    // supplies x and y.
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
