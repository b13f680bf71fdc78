#pragma once

// Shared pieces of the music tests: a small tracker module written by the
// module tool, a data-file layer serving files from memory, and a music
// library that records what the player sends it.

#include "audio/bass/BassLibrary.h"
#include "foundation/DataFile.h"
#include "tools/modules/ModuleWriter.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Gliv::MusicTest {

constexpr int kChannels = 4;
constexpr int kOrders = 3;
constexpr int kRowsPerOrder = 16;
constexpr int kSpeed = 3;
constexpr int kTempo = 125;
// Ticks of 2.5 / tempo seconds.
constexpr uint32_t kFramesPerRow = 44100 * kSpeed * 5 / (2 * kTempo);

// Four channels, three orders of sixteen rows (a pattern break ends each
// pattern), every channel holding a looped square wave of its own pitch from
// the first row of every pattern. Orders play patterns 0, 1, 2.
inline std::vector<uint8_t> BuildTestModule(int orders = kOrders) {
    ModuleWriter writer(kChannels);
    writer.SetTitle("music test");
    for (int c = 0; c < kChannels; ++c)
        writer.AddSample("square", MakeSquareCycle(32 + 8 * c), 64, 0, 32 + 8 * c);
    for (int p = 0; p < orders; ++p) {
        const int pattern = writer.AddPattern();
        for (int c = 0; c < kChannels; ++c)
            writer.SetCell(pattern, 0, c, {12 + p, c + 1, 0, 0});
        writer.SetCell(pattern, 0, 0, {12 + p, 1, ModuleWriter::kEffectSetSpeed, kSpeed});
        writer.SetCell(pattern, kRowsPerOrder - 1, 1, {-1, 0, ModuleWriter::kEffectPatternBreak, 0});
        writer.AddOrder(pattern);
    }
    return writer.Build();
}

// Serves the named files from memory ('\' and '/' alike); everything else is missing.
class MemoryFiles : public IDataFileSystem {
public:
    MemoryFiles() : mOld(gDataFileSystem) { gDataFileSystem = this; }
    ~MemoryFiles() override { gDataFileSystem = mOld; }
    MemoryFiles(const MemoryFiles&) = delete;
    MemoryFiles& operator=(const MemoryFiles&) = delete;

    void Add(const std::string& path, std::vector<uint8_t> bytes) { mFiles[Normal(path)] = std::move(bytes); }
    void Add(const std::string& path, const std::string& text) {
        mFiles[Normal(path)] = std::vector<uint8_t>(text.begin(), text.end());
    }

    std::unique_ptr<DataFile> FOpen(const std::string& path, const char*, int) override {
        auto it = mFiles.find(Normal(path));
        if (it == mFiles.end())
            return nullptr;
        return std::make_unique<MemoryDataFile>(it->second);
    }

private:
    static std::string Normal(std::string path) {
        std::replace(path.begin(), path.end(), '\\', '/');
        return path;
    }

    std::map<std::string, std::vector<uint8_t>> mFiles;
    IDataFileSystem* mOld;
};

// Keeps the last value sent for every configuration option and every
// attribute of every channel, and counts the frees.
class RecordingLibrary : public Bass::BassLibrary {
public:
    bool SetConfig(uint32_t option, uint32_t value) override {
        mConfig[option] = value;
        return BassLibrary::SetConfig(option, value);
    }
    bool ChannelSetAttribute(Bass::Handle channel, uint32_t attribute, float value) override {
        mAttributes[{channel, attribute}] = value;
        ++mAttributeCalls;
        return BassLibrary::ChannelSetAttribute(channel, attribute, value);
    }
    bool MusicFree(Bass::Handle music) override {
        mFreed.push_back(music);
        return BassLibrary::MusicFree(music);
    }
    bool StreamFree(Bass::Handle stream) override {
        mFreed.push_back(stream);
        return BassLibrary::StreamFree(stream);
    }

    // NaN when nothing was sent.
    float Sent(Bass::Handle channel, uint32_t attribute) const {
        auto it = mAttributes.find({channel, attribute});
        return it == mAttributes.end() ? __builtin_nanf("") : it->second;
    }

    std::map<uint32_t, uint32_t> mConfig;
    std::map<std::pair<Bass::Handle, uint32_t>, float> mAttributes;
    int mAttributeCalls = 0;
    std::vector<Bass::Handle> mFreed;
};

inline float Peak(const std::vector<float>& samples) {
    float peak = 0.0f;
    for (float sample : samples)
        peak = std::max(peak, sample < 0 ? -sample : sample);
    return peak;
}

// Renders frames frames through the library, as its output would.
inline std::vector<float> RenderFrames(Bass::BassLibrary& library, uint32_t frames) {
    std::vector<float> out(2 * static_cast<size_t>(frames));
    library.Render(out.data(), frames);
    return out;
}

} // namespace Gliv::MusicTest
