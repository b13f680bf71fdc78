#pragma once

// Helpers for tests that run the application object: a clock run by hand, and
// host folders (preferences, user data, locks) of the test's own.

#include "platform/sdl/Clock.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <unistd.h>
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
        std::string pattern = (std::filesystem::temp_directory_path() / "gliv-app-XXXXXX").string();
        mRoot = mkdtemp(pattern.data());
        for (const char* name : {"config", "data", "runtime"})
            std::filesystem::create_directories(mRoot / name);
        Override("XDG_CONFIG_HOME", (mRoot / "config").string());
        Override("XDG_DATA_HOME", (mRoot / "data").string());
        Override("XDG_RUNTIME_DIR", (mRoot / "runtime").string());
        mOldDir = std::filesystem::current_path();
        std::filesystem::create_directories(mRoot / "cwd");
        std::filesystem::current_path(mRoot / "cwd");
    }

    ~ScopedHostFolders() {
        std::filesystem::current_path(mOldDir);
        for (auto it = mSaved.rbegin(); it != mSaved.rend(); ++it) {
            if (it->second)
                setenv(it->first.c_str(), it->second->c_str(), 1);
            else
                unsetenv(it->first.c_str());
        }
        std::error_code ignored;
        std::filesystem::remove_all(mRoot, ignored);
    }

    ScopedHostFolders(const ScopedHostFolders&) = delete;
    ScopedHostFolders& operator=(const ScopedHostFolders&) = delete;

    std::filesystem::path Config() const { return mRoot / "config"; }
    std::filesystem::path Data() const { return mRoot / "data"; }
    std::filesystem::path WorkDir() const { return mRoot / "cwd"; }

    void EnterFolder(const std::filesystem::path& folder) { std::filesystem::current_path(folder); }

private:
    void Override(const std::string& name, const std::string& value) {
        const char* old = std::getenv(name.c_str());
        mSaved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        setenv(name.c_str(), value.c_str(), 1);
    }

    std::filesystem::path mRoot;
    std::filesystem::path mOldDir;
    std::vector<std::pair<std::string, std::optional<std::string>>> mSaved;
};

} // namespace Gliv::Testing
