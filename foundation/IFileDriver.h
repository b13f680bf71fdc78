#pragma once

// The platform's files and folders, as the framework sees them. Sizes and times
// are 64-bit; times are seconds since 1970.

#include <cstddef>
#include <cstdint>
#include <string>

struct stat;

namespace Gliv {

class GlivAppBase;

// An open disk file: either read whole into a buffer in the background, read in
// pieces on request (direct files), or mapped into memory. The caller owns it.
class IFile {
public:
    virtual ~IFile() = default;

    // Whether the whole-file read has completed; polls it once when still running.
    virtual bool IsLoaded() = 0;
    virtual bool HasError() = 0;
    virtual void Update() = 0;
    // Waits for the whole-file read; true when it completed without error.
    virtual bool ReadAll() = 0;
    virtual unsigned char* GetData() = 0;
    virtual int64_t GetSize() = 0;
    // Closes the descriptor; data already read stays available.
    virtual void Close() = 0;
    // Sets where the next Read starts; ignored while a Read is in flight.
    virtual void Seek(uint64_t position) = 0;
    // Starts reading count bytes at the position into destination, which must
    // stay valid until GetStatus no longer reports busy.
    virtual bool Read(void* destination, uint64_t count) = 0;
    // Of the last Read: 0 idle or complete, 1 busy, 2 failed.
    virtual int GetStatus() = 0;
    virtual int64_t GetBlockSize() = 0;
};

// A folder enumeration in progress; ended with IFileDriver::FileSearchEnd.
class IFileSearch {
public:
    virtual ~IFileSearch() = default;
};

struct FileSearchInfo {
    std::string mName;
    bool mIsFolder = false;
    // Status-change time, the nearest the host has to a creation time.
    int64_t mCreationTime = 0;
    int64_t mWriteTime = 0;
    int64_t mAccessTime = 0;
    int64_t mSize = 0;
};

// Wide paths are narrowed by keeping the low byte of each character, the same
// way the rest of the framework turns wide text into file names.
class IFileDriver {
public:
    virtual ~IFileDriver() = default;

    virtual bool InitFileDriver(GlivAppBase* app) = 0;
    virtual void InitSaveDataFolder() = 0;
    virtual std::string FixPath(const std::string& path) = 0;
    virtual std::wstring FixPath(const std::wstring& path);
    // Folders end with '/'.
    virtual std::string GetSaveDataPath() = 0;
    virtual std::string GetCurrentDir() = 0;
    virtual std::string GetLoadDataPath() = 0;

    // Starts reading the whole file into a buffer of the driver's; null when
    // the file does not exist.
    virtual IFile* CreateFile(const std::string& path) = 0;
    virtual IFile* CreateFile(const std::wstring& path);
    // As CreateFile, into the caller's buffer; null when the buffer is smaller
    // than the file's size rounded up past the next multiple of 2048.
    virtual IFile* CreateFileWithBuffer(const std::string& path, unsigned char* buffer, size_t length) = 0;
    virtual IFile* CreateFileWithBuffer(const std::wstring& path, unsigned char* buffer, size_t length);
    // A file read only through IFile::Seek and IFile::Read.
    virtual IFile* CreateFileDirect(const std::string& path) = 0;
    virtual IFile* CreateFileDirect(const std::wstring& path);
    virtual bool SupportsMemoryMappedFiles();
    virtual IFile* CreateFileMemoryMapped(const std::string& path);
    virtual IFile* CreateFileMemoryMapped(const std::wstring& path);

    // 0 when the file cannot be examined.
    virtual int64_t GetFileSize(const std::string& path) = 0;
    virtual int64_t GetFileSize(const std::wstring& path);
    virtual int64_t GetFileTime(const std::string& path) = 0;
    virtual int64_t GetFileTime(const std::wstring& path);
    virtual bool FileExists(const std::string& path, bool* isFolder) = 0;
    virtual bool FileExists(const std::wstring& path, bool* isFolder);
    // Creates every missing level; true when the whole path is a folder afterwards.
    virtual bool MakeFolders(const std::string& path) = 0;
    virtual bool MakeFolders(const std::wstring& path);
    // Deletes a folder and everything in it, going on past what it cannot delete.
    virtual bool DeleteTree(const std::string& path) = 0;
    virtual bool DeleteTree(const std::wstring& path);
    virtual bool DeleteFile(const std::string& path) = 0;
    virtual bool DeleteFile(const std::wstring& path);
    virtual bool MoveFile(const std::string& from, const std::string& to);
    virtual bool MoveFile(const std::wstring& from, const std::wstring& to);

    // The pattern's last segment may hold wildcards; "*.*" and an empty name
    // mean every entry. Null when the folder cannot be read or nothing matches;
    // otherwise info holds the first entry.
    virtual IFileSearch* FileSearchStart(const std::string& pattern, FileSearchInfo* info) = 0;
    virtual IFileSearch* FileSearchStart(const std::wstring& pattern, FileSearchInfo* info);
    virtual bool FileSearchNext(IFileSearch* search, FileSearchInfo* info) = 0;
    // Closes and deletes the search.
    virtual bool FileSearchEnd(IFileSearch* search) = 0;

    // The file object behind CreateFile and CreateFileWithBuffer, for a path
    // whose status is already known.
    virtual IFile* NewFileObject(const std::string& path, unsigned char* buffer, size_t length,
                                 const struct stat& status, bool ownsBuffer) = 0;
};

// The process-wide driver, installed by whoever owns it (the application base);
// null until then. It is never deleted.
IFileDriver* GetFileDriver();
void SetFileDriver(IFileDriver* driver);

} // namespace Gliv
