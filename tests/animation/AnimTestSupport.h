#pragma once

#include "animation/IAnimApp.h"
#include "animation/QuilAnim.h"
#include "animation/QuilAnimListener.h"

#include "foundation/DataFile.h"
#include "graphics/MemoryImage.h"
#include "support/TestParticleApp.h"
#include "tools/animation/QamWriter.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace Gliv::Testing {

// Stands in for the application and the data folder while it exists: as
// TestParticleApp for effects and shared images, and keeps the live
// animations and serves data files placed with AddFile (paths compared as
// image paths are).
class TestAnimApp : public TestParticleApp, public IAnimApp, public IDataFileSystem {
public:
    TestAnimApp();
    ~TestAnimApp() override;

    void AddQuilAnim(QuilAnim* anim) override { Register(mLiveAnims, anim); }
    void RemoveQuilAnim(QuilAnim* anim) override { Unregister(mLiveAnims, anim); }
    // One answer for animations and effects alike.
    SharedImageRef GetSharedImage(const std::string& name, const std::string& variant, bool* created,
                                  bool allowTriReps) override
    {
        return TestParticleApp::GetSharedImage(name, variant, created, allowTriReps);
    }
    int GetFrameTime() override { return mFrameTime; }
    bool IsFractionalUpdateMode() override { return mFractional; }
    AnimEffectResource GetEffectResourceByPath(const std::string& path) override;
    AnimEffectResource GetEffectResource(const std::string& id) override;
    void ShowFatalError(const std::string& text) override { mErrors.push_back(text); }
    std::unique_ptr<DataFile> FOpen(const std::string& path, const char* mode, int lookupMode) override;

    void AddFile(const std::string& path, std::vector<unsigned char> bytes);
    void AddQam(const std::string& path, const QamFile& file) { AddFile(path, WriteQam(file)); }

    std::set<QuilAnim*> mLiveAnims;
    std::map<std::string, std::vector<unsigned char>> mFiles;
    std::map<std::string, AnimEffectResource> mEffectResources;
    std::vector<std::string> mFileRequests;
    std::vector<std::string> mErrors;
    int mFrameTime = 10;
    bool mFractional = false;

private:
    IDataFileSystem* mOldFiles;
};

// Records what the animation reports; answers are configurable.
class RecordingListener : public QuilAnimListener {
public:
    struct Sample {
        std::string mName;
        int mPan;
        double mVolume;
        double mSteps;
    };
    void QuilAnimPlaySample(const std::string& name, int pan, double volume, double steps) override
    {
        mSamples.push_back({name, pan, volume, steps});
    }
    PIEffect* QuilAnimLoadParticleEffect(const std::string& name) override;
    bool QuilAnimObjectPredraw(int, Graphics*, QASpriteInst*, QAObjectInst*, QATransform*, const Color&) override
    {
        ++mPredraws;
        return mPredrawAnswer;
    }
    bool QuilAnimObjectPostdraw(int, Graphics*, QASpriteInst*, QAObjectInst*, QATransform*, const Color&) override
    {
        ++mPostdraws;
        return true;
    }
    int QuilAnimImagePredraw(QASpriteInst*, QAObjectInst*, QATransform* transform, Image*, Graphics*,
                             int drawCount) override;
    void QuilAnimStopped(int id) override { mStopped.push_back(id); }
    using QuilAnimListener::QuilAnimCommand;
    void QuilAnimCommand(int, const std::string& command, const std::string& param) override
    {
        mCommands.push_back(command + ":" + param);
    }

    std::vector<Sample> mSamples;
    std::vector<std::string> mCommands;
    std::vector<int> mStopped;
    std::vector<std::string> mEffectRequests;
    // Effect names the listener supplies itself (a fresh live effect each).
    std::set<std::string> mSuppliedEffects;
    int mPredraws = 0;
    int mPostdraws = 0;
    bool mPredrawAnswer = true;
    // Answers of the image pre-draw hook, in turn; 1 once they run out.
    std::vector<int> mImageAnswers;
    std::vector<int> mDrawCounts;
    // Added to the translation of every copy the image hook sees.
    float mShiftPerCopy = 0.0f;
};

// A running effect of one emitter that keeps emitting for 33 seconds.
std::unique_ptr<PIEffect> MakeLiveEffect();
// That effect as a tagged effect file.
std::vector<unsigned char> LiveEffectFile();

// A one-frame sprite placing image 0 as object 0 at (x, y).
QamSprite StillSprite(float x, float y);
QamFrame AddImageFrame(int object, int image, float x, float y);
// Runs n updates.
void RunUpdates(QuilAnim& anim, int count);

} // namespace Gliv::Testing
