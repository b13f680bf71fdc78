#pragma once

// Helpers for the resource manager tests: a working folder of the test's own
// that manifests and images are written into, an application whose 3D
// acceleration the test chooses, and a sound manager that records its calls.

#include "audio/SoundManager.h"
#include "foundation/StringUtils.h"
#include "framework/AppTestSupport.h"
#include "framework/GlivAppBase.h"
#include "graphics/codecs/ImageLib.h"
#include "resources/ResourceManager.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace Gliv::Testing {

class RecordingSoundManager : public SoundManager {
public:
    bool LoadSound(unsigned int id, const std::string& name) override {
        if (mFailingNames.count(name))
            return false;
        mLoaded[id] = name;
        return true;
    }
    void ReleaseSound(unsigned int id) override {
        mLoaded.erase(id);
        mReleased.push_back(id);
    }
    bool SetBaseVolume(unsigned int id, double volume) override {
        mVolumes[id] = volume;
        return true;
    }
    bool SetBasePan(unsigned int id, int pan) override {
        mPans[id] = pan;
        return true;
    }
    int GetFreeSoundId() override {
        if (mNoFreeIds)
            return -1;
        int id = 0;
        while (mLoaded.count(static_cast<unsigned>(id)))
            ++id;
        return id;
    }

    std::map<unsigned, std::string> mLoaded;
    std::vector<unsigned> mReleased;
    std::map<unsigned, double> mVolumes;
    std::map<unsigned, int> mPans;
    std::set<std::string> mFailingNames;
    bool mNoFreeIds = false;
};

// Variables tests bind to a manager's resources. The manager writes to them as
// it unloads, on its destruction too: a fixture declares them before its
// manager, so they outlive it.
struct BoundVariables {
    Image* mImage = nullptr;
    int mSound = 0;
    Font* mFont = nullptr;
    PIEffect* mEffect = nullptr;
    RenderEffectDefinition* mRenderEffect = nullptr;
};

class ResourceApp : public GlivAppBase {
public:
    ResourceApp() {
        mSingleInstance = false;
        // The application driver deletes it with the application.
        mSounds = new RecordingSoundManager();
        mSoundManager = mSounds;
    }
    bool Is3DAccelerated() override { return mAccelerated; }
    // Font descriptor errors arrive here; nothing is shown.
    void ShowFatalError(const std::wstring& text) override { mFatalErrors.push_back(text); }
    void ShowFatalError(const std::string& text) override { mFatalErrors.push_back(StringToWString(text)); }

    bool mAccelerated = false;
    RecordingSoundManager* mSounds;
    std::vector<std::wstring> mFatalErrors;
};

// Runs in a fresh working folder; relative data paths resolve inside it.
class ResourceFolderTest : public testing::Test {
protected:
    void WriteText(const std::string& path, const std::string& text) {
        const std::filesystem::path file = mFolders.WorkDir() / path;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }

    // A manifest with the given body inside its root element.
    void WriteManifest(const std::string& path, const std::string& body) {
        WriteText(path, "<?xml version=\"1.0\"?>\n<ResourceManifest>\n" + body + "</ResourceManifest>\n");
    }

    // A TGA file whose pixels the function gives from (x, y).
    void WriteImage(const std::string& path, int width, int height,
                    const std::function<uint32_t(int, int)>& pixel) {
        const std::filesystem::path file = mFolders.WorkDir() / path;
        std::filesystem::create_directories(file.parent_path());
        ImageLib::Image image;
        image.mWidth = width;
        image.mHeight = height;
        image.mBits = new uint32_t[static_cast<size_t>(width) * height];
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                image.mBits[static_cast<size_t>(y) * width + x] = pixel(x, y);
        ASSERT_TRUE(ImageLib::WriteTGAImage(file.string(), &image)) << path;
    }

    void WriteSolidImage(const std::string& path, int width, int height, uint32_t color) {
        WriteImage(path, width, height, [color](int, int) { return color; });
    }

    ScopedHostFolders mFolders;
};

} // namespace Gliv::Testing
