#pragma once

#include "particles/IParticleApp.h"
#include "particles/PIDefinition.h"
#include "particles/PIEffect.h"

#include "graphics/MemoryImage.h"

#include <initializer_list>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace Gliv::Testing {

// A reference that owns a new empty image.
SharedImageRef OwnedImage(int width, int height);

// Stands in for the application while it exists: keeps the set of live
// effects under a recursive lock, as the application does, and serves shared
// images from memory. Names beginning with "!" get a new empty image; other
// names are found among the files a test placed with AddFile.
class TestParticleApp : public IParticleApp {
public:
    TestParticleApp();
    ~TestParticleApp() override;

    void AddPIEffect(PIEffect* effect) override;
    void RemovePIEffect(PIEffect* effect) override;
    SharedImageRef GetSharedImage(const std::string& name, const std::string& variant, bool* created,
                                  bool allowTriReps) override;

    // An image file the app can "load": width x height pixels of one colour.
    MemoryImage* AddFile(const std::string& path, int width, int height, std::uint32_t argb);
    bool IsLive(PIEffect* effect);
    size_t GetLiveCount();

    std::recursive_mutex mLock;
    std::set<PIEffect*> mLiveEffects;
    // By upper-cased "name|variant"; null for a file that is not there.
    std::map<std::string, MemoryImage*> mShared;
    std::map<std::string, MemoryImage*> mFiles;
    std::vector<std::unique_ptr<MemoryImage>> mImages;
    std::vector<std::string> mRequests;
};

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

// Runs n updates.
void RunUpdates(PIEffect& effect, int count);

} // namespace Gliv::Testing
