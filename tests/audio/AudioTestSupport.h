#pragma once

// Shared pieces of the sound tests: a scratch folder, a file driver whose
// data and save folders lie in it, sound files written with libsndfile, a
// manager on a device-less output, and a thread that keeps rendering it.

#include "audio/CoreAudioSoundManager.h"
#include "audio/host/OutputUnit.h"
#include "foundation/IFileDriver.h"
#include "support/ForwardingFileDriver.h"
#include "support/ScopedEnvironment.h"

#include <sndfile.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace Gliv::AudioTest {

constexpr double kRate = 44100.0;

class ScratchFolder : public Testing::ScratchFolder {
public:
    ScratchFolder() : Testing::ScratchFolder("gliv-audio") {}
    // With a trailing '/'.
    std::string Path() const { return GetPath() + "/"; }
};

inline void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Writes interleaved samples (-1..1) in a libsndfile format; false on failure.
inline bool WriteSoundFile(const std::string& path, int format, int channels, int rate,
                           const std::vector<float>& samples) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file)
        return false;
    const sf_count_t frames = static_cast<sf_count_t>(samples.size()) / channels;
    const bool written = sf_writef_float(file, samples.data(), frames) == frames;
    return sf_close(file) == 0 && written;
}

inline std::vector<float> Sine(double frequency, int frames, double amplitude = 0.5, double phase = 0.3) {
    std::vector<float> samples(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i)
        samples[i] = static_cast<float>(amplitude * std::sin(2.0 * M_PI * frequency * i / kRate + phase));
    return samples;
}

// A plain 16-bit PCM WAV file image: "fmt " then "data".
inline std::vector<uint8_t> MakeWav(uint16_t channels, uint32_t rate, uint16_t bits, const std::vector<uint8_t>& data) {
    std::vector<uint8_t> out;
    // Byte by byte: GCC 12 misreads a ranged insert into a growing vector as
    // an overflow.
    auto tag = [&](const char* text) {
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<uint8_t>(text[i]));
    };
    auto little = [&](uint64_t value, int size) {
        for (int i = 0; i < size; ++i)
            out.push_back(static_cast<uint8_t>(value >> (8 * i)));
    };
    tag("RIFF");
    little(36 + data.size(), 4);
    tag("WAVE");
    tag("fmt ");
    little(16, 4);
    little(1, 2);
    little(channels, 2);
    little(rate, 4);
    little(static_cast<uint64_t>(rate) * channels * bits / 8, 4);
    little(channels * bits / 8, 2);
    little(bits, 2);
    tag("data");
    little(data.size(), 4);
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

inline std::vector<uint8_t> Pcm16(const std::vector<int16_t>& samples) {
    std::vector<uint8_t> bytes;
    for (int16_t sample : samples) {
        bytes.push_back(static_cast<uint8_t>(sample));
        bytes.push_back(static_cast<uint8_t>(static_cast<uint16_t>(sample) >> 8));
    }
    return bytes;
}

// The host driver, with the data and save folders the test chooses.
class FolderFileDriver final : public Testing::ForwardingFileDriver {
public:
    FolderFileDriver(std::string loadDataPath, std::string saveDataPath)
        : ForwardingFileDriver(std::move(loadDataPath)), mSaveDataPath(std::move(saveDataPath)) {}

    void InitSaveDataFolder() override {}
    std::string GetSaveDataPath() override { return mSaveDataPath; }

private:
    std::string mSaveDataPath;
};

// Installs a driver over a scratch folder's "data/" and "save/" for the
// fixture's length.
class ScopedFolders {
public:
    ScopedFolders()
        : mDriver(mScratch.Path() + "data/", mScratch.Path() + "save/"), mPrevious(GetFileDriver()) {
        std::filesystem::create_directories(mScratch.Path() + "save");
        SetFileDriver(&mDriver);
    }
    ~ScopedFolders() { SetFileDriver(mPrevious); }
    ScopedFolders(const ScopedFolders&) = delete;
    ScopedFolders& operator=(const ScopedFolders&) = delete;

    std::string Data(const std::string& relative) const { return mScratch.Path() + "data/" + relative; }
    std::string Save(const std::string& relative) const { return mScratch.Path() + "save/" + relative; }

private:
    ScratchFolder mScratch;
    FolderFileDriver mDriver;
    IFileDriver* mPrevious;
};

// A manager whose output is a device-less unit the test renders by hand.
class PulledManager {
public:
    PulledManager()
        : mManager([this] {
              auto unit = std::make_unique<AudioHost::PullOutputUnit>(kRate);
              mOutput = unit.get();
              return unit;
          }) {
        mManager.EnableOutput(true);
    }

    CoreAudioSoundManager& Manager() { return mManager; }

    // Interleaved stereo.
    std::vector<float> Render(uint32_t frames) {
        std::vector<float> out(2 * static_cast<size_t>(frames));
        mOutput->Render(out.data(), frames);
        return out;
    }

private:
    AudioHost::PullOutputUnit* mOutput = nullptr;
    CoreAudioSoundManager mManager;
};

// Renders continuously on its own thread, as a device would, until destroyed.
class RenderThread {
public:
    explicit RenderThread(PulledManager* manager)
        : mThread([this, manager] {
              while (!mStop.load())
                  manager->Render(256);
          }) {}
    ~RenderThread() {
        mStop.store(true);
        mThread.join();
    }
    RenderThread(const RenderThread&) = delete;
    RenderThread& operator=(const RenderThread&) = delete;

private:
    std::atomic<bool> mStop{false};
    std::thread mThread;
};

} // namespace Gliv::AudioTest
