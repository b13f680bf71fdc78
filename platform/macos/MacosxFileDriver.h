#pragma once

// The file driver of this platform: POSIX files and folders, with the game's
// '\'-separated, case-blind paths mapped onto the host's file system.

#include "foundation/IFileDriver.h"
#include "platform/macos/PathCaseResolver.h"

#include <dirent.h>

namespace Gliv {

class MacosxFileSearch final : public IFileSearch {
public:
    ~MacosxFileSearch() override;

    // Always 0: tells this driver's searches from those of the archive layer.
    int mKind = 0;
    DIR* mStream = nullptr;
    // Ends with its separator.
    std::string mFolder;
    std::string mPattern;
};

class MacosxFileDriver final : public IFileDriver {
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
    using IFileDriver::MoveFile;

    bool InitFileDriver(GlivAppBase* app) override;
    // The application's registry key; its '\' separated words name the save
    // folder's levels below the user's data folder.
    void SetPrefsKey(const std::string& prefsKey);
    void InitSaveDataFolder() override;
    // Every '\' becomes '/'.
    std::string FixPath(const std::string& path) override;
    std::string GetSaveDataPath() override;
    std::string GetCurrentDir() override;
    std::string GetLoadDataPath() override;

    IFile* CreateFile(const std::string& path) override;
    IFile* CreateFileWithBuffer(const std::string& path, unsigned char* buffer, size_t length) override;
    IFile* CreateFileDirect(const std::string& path) override;
    bool SupportsMemoryMappedFiles() override;
    IFile* CreateFileMemoryMapped(const std::string& path) override;

    int64_t GetFileSize(const std::string& path) override;
    int64_t GetFileTime(const std::string& path) override;
    bool FileExists(const std::string& path, bool* isFolder) override;
    bool MakeFolders(const std::string& path) override;
    // Refuses an empty path and the root folder.
    bool DeleteTree(const std::string& path) override;
    bool DeleteFile(const std::string& path) override;
    // Replaces an existing file at to.
    bool MoveFile(const std::string& from, const std::string& to) override;

    IFileSearch* FileSearchStart(const std::string& pattern, FileSearchInfo* info) override;
    bool FileSearchNext(IFileSearch* search, FileSearchInfo* info) override;
    bool FileSearchEnd(IFileSearch* search) override;

    IFile* NewFileObject(const std::string& path, unsigned char* buffer, size_t length,
                         const struct stat& status, bool ownsBuffer) override;

private:
    // FixPath, then the letter case the host's file system holds.
    std::string LocatePath(const std::string& path);
    bool DeleteFolderContents(const std::string& folder);

    std::string mPrefsKey;
    std::string mSaveDataPath;
    std::string mLoadDataPath;
    bool mSaveDataPathKnown = false;
    PathCaseResolver mCaseResolver;
};

// A new driver with no application, both folders empty.
IFileDriver* CreateFileDriver();

} // namespace Gliv
