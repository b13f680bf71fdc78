// The partner properties file as the application reads it at start-up:
// whatever the file holds, the registry key it may set stays a plain name of
// folders, so the preference domain and the save folder stay where they belong.

#include "foundation/DataFile.h"
#include "foundation/IFileDriver.h"
#include "framework/GlivApp.h"
#include "platform/macos/MacosxPrefs.h"
#include "platform/sdl/PrefsStore.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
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

// The input is the partner file; every other file comes from the layer below.
// Served from memory, so the working folder and the corpus paths that are
// relative to it stay as they were.
class PartnerFile : public Gliv::IDataFileSystem {
public:
    PartnerFile(const uint8_t* data, size_t size) : mData(data), mSize(size), mBelow(Gliv::gDataFileSystem) {
        Gliv::gDataFileSystem = this;
    }
    ~PartnerFile() override { Gliv::gDataFileSystem = mBelow; }
    PartnerFile(const PartnerFile&) = delete;
    PartnerFile& operator=(const PartnerFile&) = delete;

    std::unique_ptr<Gliv::DataFile> FOpen(const std::string& path, const char* mode, int lookupMode) override {
        if (path == "properties\\partner.xml" || path == "properties/partner.xml")
            return std::make_unique<Gliv::MemoryDataFile>(mData, mSize);
        return mBelow ? mBelow->FOpen(path, mode, lookupMode) : nullptr;
    }

private:
    const uint8_t* mData;
    size_t mSize;
    Gliv::IDataFileSystem* mBelow;
};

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
    setenv("XDG_CONFIG_HOME", (gRoot / "config").c_str(), 1);
    setenv("XDG_DATA_HOME", (gRoot / "data").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", gRoot.c_str(), 1);
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(gRoot, ignored);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    PartnerFile partner(data, size);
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
