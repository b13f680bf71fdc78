// The partner properties file as the application reads it at start-up:
// whatever the file holds, the registry key it may set stays a plain name of
// folders, so the preference domain and the save folder stay where they belong.

#include "foundation/IFileDriver.h"
#include "framework/GlivApp.h"
#include "platform/macos/MacosxPrefs.h"
#include "platform/sdl/PrefsStore.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

std::filesystem::path gRoot;

bool IsPlainKey(const std::string& key) {
    if (key.empty() || key.front() == '\\' || key.back() == '\\')
        return false;
    size_t start = 0;
    while (start <= key.size()) {
        size_t end = key.find('\\', start);
        if (end == std::string::npos)
            end = key.size();
        const std::string segment = key.substr(start, end - start);
        if (segment.empty() || segment == "." || segment == ".." || segment.find('/') != std::string::npos)
            return false;
        start = end + 1;
    }
    return true;
}

class QuietApp : public Gliv::GlivApp {
public:
    QuietApp() {
        mSingleInstance = false;
    }
    void ShowFatalError(const std::wstring&) override {}
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::string pattern = (std::filesystem::temp_directory_path() / "gliv-fuzz-partner-XXXXXX").string();
    gRoot = mkdtemp(pattern.data());
    std::filesystem::create_directories(gRoot / "config");
    std::filesystem::create_directories(gRoot / "data");
    std::filesystem::create_directories(gRoot / "work" / "properties");
    setenv("XDG_CONFIG_HOME", (gRoot / "config").c_str(), 1);
    setenv("XDG_DATA_HOME", (gRoot / "data").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", gRoot.c_str(), 1);
    std::filesystem::current_path(gRoot / "work");
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(gRoot, ignored);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    {
        std::ofstream file("properties/partner.xml", std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    QuietApp app;
    app.Init();

    // Only a key from the file gets this far: the application's own is empty.
    if (app.mPrefsKey.empty())
        return 0;
    if (!IsPlainKey(app.mPrefsKey))
        std::abort();
    const std::string domainPath = Gliv::Host::PrefsStore::GetDomainPath(Gliv::MakePrefsDomainName(app.mPrefsKey));
    if (std::filesystem::path(domainPath).parent_path() != gRoot / "config")
        std::abort();
    const std::string savePath = app.mFileDriver->GetSaveDataPath();
    if (savePath.rfind((gRoot / "data").string() + "/", 0) != 0 || savePath.find("/../") != std::string::npos)
        std::abort();
    std::error_code ignored;
    std::filesystem::remove(domainPath, ignored);
    return 0;
}
