#pragma once

// Shared pieces of the archive tests: a scratch folder, a file driver whose
// load-data folder and memory mapping the test chooses, and scoped installs
// of the process-wide driver and archive layer.

#include "foundation/DataFile.h"
#include "foundation/IFileDriver.h"
#include "pak/PakInterface.h"
#include "support/ForwardingFileDriver.h"
#include "support/ScopedEnvironment.h"
#include "tools/pak/PakWriter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace Gliv::PakTest {

using Bytes = std::vector<uint8_t>;

inline Bytes ToBytes(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

inline std::string ToText(const unsigned char* data, size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

class ScratchFolder : public Testing::ScratchFolder {
public:
    ScratchFolder() : Testing::ScratchFolder("gliv-pak") {}
    // With a trailing '/'.
    std::string Path() const { return GetPath() + "/"; }

    std::string Write(const std::string& relative, const Bytes& bytes) const {
        const std::string path = Path() + relative;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
        return path;
    }
};

// The platform driver, with the load-data folder and the memory-mapping
// answer under the test's control.
class TestFileDriver final : public Testing::ForwardingFileDriver {
public:
    TestFileDriver(std::string loadDataPath, bool mapFiles)
        : ForwardingFileDriver(std::move(loadDataPath)), mMapFiles(mapFiles) {}

    bool SupportsMemoryMappedFiles() override { return mMapFiles; }
    IFile* CreateFileMemoryMapped(const std::string& path) override { return mHost.CreateFileMemoryMapped(path); }

private:
    bool mMapFiles;
};

class ScopedFileDriver {
public:
    explicit ScopedFileDriver(IFileDriver* driver) : mPrevious(GetFileDriver()) { SetFileDriver(driver); }
    ~ScopedFileDriver() { SetFileDriver(mPrevious); }
    ScopedFileDriver(const ScopedFileDriver&) = delete;
    ScopedFileDriver& operator=(const ScopedFileDriver&) = delete;

private:
    IFileDriver* mPrevious;
};

// Makes a layer of the test's own the process-wide one for the test's length.
class ScopedPakLayer {
public:
    explicit ScopedPakLayer(PakInterface* pak) : mPreviousPak(gPakInterface), mPreviousFiles(gDataFileSystem) {
        gPakInterface = pak;
        gDataFileSystem = pak;
    }
    ~ScopedPakLayer() {
        gPakInterface = mPreviousPak;
        gDataFileSystem = mPreviousFiles;
    }
    ScopedPakLayer(const ScopedPakLayer&) = delete;
    ScopedPakLayer& operator=(const ScopedPakLayer&) = delete;

private:
    PakInterface* mPreviousPak;
    IDataFileSystem* mPreviousFiles;
};

// Every byte a handle delivers through the layer's FRead.
inline std::string ReadAllThroughLayer(PakInterface& pak, PFILE* file) {
    std::string text;
    char chunk[7];
    size_t got;
    while ((got = pak.FRead(chunk, 1, sizeof(chunk), file)) > 0)
        text.append(chunk, got);
    return text;
}

} // namespace Gliv::PakTest
