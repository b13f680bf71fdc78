#pragma once

#include "particles/IParticleApp.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace Gliv {
class MemoryImage;
}

namespace Gliv::Testing {

// Stands in for the application while it exists (published in gParticleApp):
// keeps the set of live effects under a recursive lock, as the application
// does, and serves shared images from memory. Names beginning with "!" get a
// new empty image; other names find the image files placed with AddImage,
// each variant a copy of its own. Paths are compared case-blind, with '\' and
// '/' alike.
class TestParticleApp : public IParticleApp {
public:
    TestParticleApp();
    ~TestParticleApp() override;
    TestParticleApp(const TestParticleApp&) = delete;
    TestParticleApp& operator=(const TestParticleApp&) = delete;

    void AddPIEffect(PIEffect* effect) override { Register(mLiveEffects, effect); }
    void RemovePIEffect(PIEffect* effect) override { Unregister(mLiveEffects, effect); }
    SharedImageRef GetSharedImage(const std::string& name, const std::string& variant, bool* created,
                                  bool allowTriReps) override;

    // An image file of width x height pixels of one colour.
    MemoryImage* AddImage(const std::string& path, int width, int height, std::uint32_t argb);
    bool IsLive(PIEffect* effect);
    size_t GetLiveCount();

    // Lower case, with '/' for '\'.
    static std::string NormalisePath(std::string path);

    std::recursive_mutex mLock;
    std::set<PIEffect*> mLiveEffects;
    // By normalised name, "|" and variant; a name found nowhere has no entry.
    std::map<std::string, MemoryImage*> mShared;
    // By normalised path.
    std::map<std::string, MemoryImage*> mImageFiles;
    // Owns every image the app made, files and shared images alike.
    std::vector<std::unique_ptr<MemoryImage>> mImages;
    // Each name asked for, with "|" and its variant when it has one.
    std::vector<std::string> mImageRequests;

protected:
    // Every set of live objects is kept under the one lock.
    template <typename T>
    void Register(std::set<T*>& live, T* object)
    {
        std::lock_guard<std::recursive_mutex> lock(mLock);
        live.insert(object);
    }
    template <typename T>
    void Unregister(std::set<T*>& live, T* object)
    {
        std::lock_guard<std::recursive_mutex> lock(mLock);
        live.erase(object);
    }
};

} // namespace Gliv::Testing
