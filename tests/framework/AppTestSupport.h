#pragma once

// Helpers for tests that run the application object: a clock run by hand, and
// host folders (preferences, user data, locks) of the test's own.

#include "platform/sdl/Clock.h"
#include "support/ScopedEnvironment.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace Gliv::Testing {

// Time moves only when the program sleeps or a test says so.
class ManualClock : public Host::IClock {
public:
    uint64_t GetMilliseconds() override { return mNow; }
    void SleepMicroseconds(uint32_t microseconds) override {
        mSleepsUs.push_back(microseconds);
        mNow += microseconds / 1000;
    }

    uint64_t mNow = 5'000'000;
    std::vector<uint32_t> mSleepsUs;
};

class ScopedClock {
public:
    explicit ScopedClock(Host::IClock* clock) { Host::SetClock(clock); }
    ~ScopedClock() { Host::SetClock(nullptr); }
};

// Points the preferences, the user data and the single-instance locks at a
// fresh temporary folder, and the current folder at a given one.
class ScopedHostFolders {
public:
    ScopedHostFolders() {
        for (const char* name : {"config", "data", "runtime", "cwd"})
            std::filesystem::create_directories(mRoot / name);
        mOldDir = std::filesystem::current_path();
        std::filesystem::current_path(mRoot / "cwd");
    }

    ~ScopedHostFolders() { std::filesystem::current_path(mOldDir); }

    ScopedHostFolders(const ScopedHostFolders&) = delete;
    ScopedHostFolders& operator=(const ScopedHostFolders&) = delete;

    std::filesystem::path Config() const { return mRoot / "config"; }
    std::filesystem::path Data() const { return mRoot / "data"; }
    std::filesystem::path WorkDir() const { return mRoot / "cwd"; }

    void EnterFolder(const std::filesystem::path& folder) { std::filesystem::current_path(folder); }

private:
    ScratchFolder mScratch{"gliv-app"};
    std::filesystem::path mRoot = mScratch.GetPath();
    ScopedEnvironment mConfigHome{"XDG_CONFIG_HOME", (mRoot / "config").c_str()};
    ScopedEnvironment mDataHome{"XDG_DATA_HOME", (mRoot / "data").c_str()};
    ScopedEnvironment mRuntimeDir{"XDG_RUNTIME_DIR", (mRoot / "runtime").c_str()};
    std::filesystem::path mOldDir;
};

} // namespace Gliv::Testing
