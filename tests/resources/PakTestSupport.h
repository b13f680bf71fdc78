/*
 * Gives a test real files in a temporary folder and a way to read them back through the
 * process-wide driver and archive layer. The test driver hands its file work to the macOS driver
 * and answers by itself only where data is loaded from and whether mapping is supported. The two
 * scoped classes save the global pointers when built and put them back when destroyed. They own
 * nothing, so the driver and the layer must outlive them, and nested ones must end in reverse
 * order, as locals of one scope do.
 */
#pragma once

// Shared pieces of the archive tests: a scratch folder, a file driver whose
// load-data folder and memory mapping the test chooses, and scoped installs
// of the process-wide driver and archive layer.

#include "foundation/DataFile.h"
#include "foundation/IFileDriver.h"
#include "platform/macos/MacosxFileDriver.h"
#include "resources/PakInterface.h"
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

// The length comes from the caller, so the data needs no terminator and zero bytes inside it are
// kept.
inline std::string ToText(const unsigned char* data, size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

// Copying is deleted because each copy's destructor would remove the same tree while the other
// still used it.
class ScratchFolder {
public:
    ScratchFolder() {
        char name[] = "/tmp/gliv-pak-XXXXXX";
        // mkdtemp replaces the X's in place, so the name has to be a writable array and not a
        // pointer to a literal. mPath is set only once the folder exists.
        if (mkdtemp(name))
            mPath = name;
    }
    ~ScratchFolder() {
        // The error_code overload reports a failed removal without throwing; an exception leaving
        // a destructor would end the whole test run.
        std::error_code ignored;
        std::filesystem::remove_all(mPath, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    // With a trailing '/'.
    std::string Path() const { return mPath + "/"; }

    std::string Write(const std::string& relative, const Bytes& bytes) const {
        const std::string path = Path() + relative;
        // An output stream creates a file but no folders, so a relative path such as "a/b.pak"
        // needs "a" made first.
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        // The stream is a temporary that closes at the end of this statement, so the bytes are
        // flushed before the caller gets the path.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
        return path;
    }

private:
    std::string mPath;
};

// The platform driver, with the load-data folder and the memory-mapping
// answer under the test's control.
class TestFileDriver final : public IFileDriver {
public:
    using IFileDriver::CreateFile;
    using IFileDriver::CreateFileDirect;
    using IFileDriver::CreateFileMemoryMapped;
    using IFileDriver::CreateFileWithBuffer;
    using IFileDriver::DeleteFile;
    using IFileDriver::DeleteTree;
    using IFileDriver::FileExists;
    using IFileDriver::FileSearchStart;
    using IFileDriver::FixPath;
    using IFileDriver::GetFileSize;
    using IFileDriver::GetFileTime;
    using IFileDriver::MakeFolders;

    TestFileDriver(std::string loadDataPath, bool mapFiles)
        : mLoadDataPath(std::move(loadDataPath)), mMapFiles(mapFiles) {}

    bool InitFileDriver(GlivAppBase* app) override { return mHost.InitFileDriver(app); }
    void InitSaveDataFolder() override { mHost.InitSaveDataFolder(); }
    std::string FixPath(const std::string& path) override { return mHost.FixPath(path); }
    std::string GetSaveDataPath() override { return mHost.GetSaveDataPath(); }
    std::string GetCurrentDir() override { return mHost.GetCurrentDir(); }
    // The path is handed back exactly as the test gave it, with no '/' added.
    std::string GetLoadDataPath() override { return mLoadDataPath; }
    IFile* CreateFile(const std::string& path) override { return mHost.CreateFile(path); }
    IFile* CreateFileWithBuffer(const std::string& path, unsigned char* buffer, size_t length) override {
        return mHost.CreateFileWithBuffer(path, buffer, length);
    }
    IFile* CreateFileDirect(const std::string& path) override { return mHost.CreateFileDirect(path); }
    // Changes the answer only: CreateFileMemoryMapped still goes to the host driver, whichever
    // value the test chose.
    bool SupportsMemoryMappedFiles() override { return mMapFiles; }
    IFile* CreateFileMemoryMapped(const std::string& path) override { return mHost.CreateFileMemoryMapped(path); }
    int64_t GetFileSize(const std::string& path) override { return mHost.GetFileSize(path); }
    int64_t GetFileTime(const std::string& path) override { return mHost.GetFileTime(path); }
    bool FileExists(const std::string& path, bool* isFolder) override { return mHost.FileExists(path, isFolder); }
    bool MakeFolders(const std::string& path) override { return mHost.MakeFolders(path); }
    bool DeleteTree(const std::string& path) override { return mHost.DeleteTree(path); }
    bool DeleteFile(const std::string& path) override { return mHost.DeleteFile(path); }
    IFileSearch* FileSearchStart(const std::string& pattern, FileSearchInfo* info) override {
        return mHost.FileSearchStart(pattern, info);
    }
    bool FileSearchNext(IFileSearch* search, FileSearchInfo* info) override {
        return mHost.FileSearchNext(search, info);
    }
    bool FileSearchEnd(IFileSearch* search) override { return mHost.FileSearchEnd(search); }
    IFile* NewFileObject(const std::string& path, unsigned char* buffer, size_t length, const struct stat& status,
                         bool ownsBuffer) override {
        return mHost.NewFileObject(path, buffer, length, status, ownsBuffer);
    }

private:
    // Held as a member, not a base, so virtual calls the host makes on itself stay in the host and
    // do not see the load path or mapping answer chosen here.
    MacosxFileDriver mHost;
    std::string mLoadDataPath;
    bool mMapFiles;
};

class ScopedFileDriver {
public:
    // The initializer reads the current driver before the body replaces it.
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
    // The layer serves as both globals, but the old values are saved separately since they need
    // not be the same object.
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
    // With an element size of 1 the returned count is a byte count. A short read is appended and
    // the loop goes on; only a count of zero ends it. The small odd chunk makes longer data take
    // several calls.
    while ((got = pak.FRead(chunk, 1, sizeof(chunk), file)) > 0)
        text.append(chunk, got);
    return text;
}

} // namespace Gliv::PakTest
