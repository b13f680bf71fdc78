#pragma once

// Test helpers shared by the test programs: an environment variable set for a
// scope, and a scratch folder removed with everything in it.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

namespace Gliv::Testing {

class ScopedEnvironment {
public:
    // A null value unsets the variable for the scope.
    ScopedEnvironment(const char* name, const char* value) : mName(name) {
        const char* old = std::getenv(name);
        mHadValue = old != nullptr;
        if (old)
            mOld = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnvironment() {
        if (mHadValue)
            setenv(mName.c_str(), mOld.c_str(), 1);
        else
            unsetenv(mName.c_str());
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    std::string mName;
    std::string mOld;
    bool mHadValue = false;
};

class ScratchFolder {
public:
    explicit ScratchFolder(const char* stem = "gliv-test") {
        std::string pattern = (std::filesystem::temp_directory_path() / (std::string(stem) + "-XXXXXX")).string();
        if (mkdtemp(pattern.data()))
            mPath = pattern;
    }
    ~ScratchFolder() {
        std::error_code ignored;
        if (!mPath.empty())
            std::filesystem::remove_all(mPath, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    bool IsValid() const { return !mPath.empty(); }
    // Without a trailing '/'.
    const std::string& GetPath() const { return mPath; }

private:
    std::string mPath;
};

} // namespace Gliv::Testing
