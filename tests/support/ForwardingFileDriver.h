/*
 * Lets a test substitute the load data path while file access still goes to a real driver held by
 * value. Calls pass through with their arguments and results unchanged, except that
 * GetLoadDataPath answers with the string given at construction. The held driver is never told of
 * that string, so any path it works out for itself still follows its own folders.
 */
#pragma once

// A file driver that hands every call to the platform's own, for tests that
// replace only the folders (or another answer or two) it reports.

#include "foundation/IFileDriver.h"
#include "platform/macos/MacosxFileDriver.h"

#include <string>

namespace Gliv::Testing {

// An override hides every base overload of the same name, so the using declarations keep those not
// overridden here callable through this type.
class ForwardingFileDriver : public IFileDriver {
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

    explicit ForwardingFileDriver(std::string loadDataPath) : mLoadDataPath(std::move(loadDataPath)) {}

    bool InitFileDriver(GlivAppBase* app) override { return mHost.InitFileDriver(app); }
    void InitSaveDataFolder() override { mHost.InitSaveDataFolder(); }
    std::string FixPath(const std::string& path) override { return mHost.FixPath(path); }
    std::string GetSaveDataPath() override { return mHost.GetSaveDataPath(); }
    std::string GetCurrentDir() override { return mHost.GetCurrentDir(); }
    std::string GetLoadDataPath() override { return mLoadDataPath; }
    IFile* CreateFile(const std::string& path) override { return mHost.CreateFile(path); }
    IFile* CreateFileWithBuffer(const std::string& path, unsigned char* buffer, size_t length) override {
        return mHost.CreateFileWithBuffer(path, buffer, length);
    }
    IFile* CreateFileDirect(const std::string& path) override { return mHost.CreateFileDirect(path); }
    int64_t GetFileSize(const std::string& path) override { return mHost.GetFileSize(path); }
    int64_t GetFileTime(const std::string& path) override { return mHost.GetFileTime(path); }
    bool FileExists(const std::string& path, bool* isFolder) override { return mHost.FileExists(path, isFolder); }
    bool MakeFolders(const std::string& path) override { return mHost.MakeFolders(path); }
    bool DeleteTree(const std::string& path) override { return mHost.DeleteTree(path); }
    bool DeleteFile(const std::string& path) override { return mHost.DeleteFile(path); }
    IFileSearch* FileSearchStart(const std::string& pattern, FileSearchInfo* info) override {
        return mHost.FileSearchStart(pattern, info);
    }
    // The search handle comes from FileSearchStart above, so it goes back to the same mHost that
    // made it.
    bool FileSearchNext(IFileSearch* search, FileSearchInfo* info) override {
        return mHost.FileSearchNext(search, info);
    }
    bool FileSearchEnd(IFileSearch* search) override { return mHost.FileSearchEnd(search); }
    IFile* NewFileObject(const std::string& path, unsigned char* buffer, size_t length, const struct stat& status,
                         bool ownsBuffer) override {
        return mHost.NewFileObject(path, buffer, length, status, ownsBuffer);
    }

protected:
    // Protected so that a derived driver can override another answer and still reach the
    // platform's. Calls mHost makes on itself dispatch to its own methods, so such an override is
    // seen only by callers of the wrapper.
    MacosxFileDriver mHost;

private:
    std::string mLoadDataPath;
};

} // namespace Gliv::Testing
