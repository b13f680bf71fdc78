#pragma once

// The one file layer every data file is opened through: read-only archives laid
// over the plain files of the load-data folder.

#include "foundation/DataFile.h"
#include "foundation/IFileDriver.h"
#include "pak/PakFile.h"

#include <absl/container/flat_hash_map.h>
#include <absl/hash/hash.h>
#include <absl/strings/string_view.h>

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Gliv {

// A search over archive members, from FindFirstFile until FindClose.
class PFindData final : public IFileSearch {
public:
    // While set, FindNextFile ends at once.
    int mStopped = 0;
    // Whether mLastKey holds a match yet: a member's key may be empty.
    bool mFoundAny = false;
    std::string mLastKey;
    std::string mPattern;
};

class PakInterfaceBase {
public:
    virtual ~PakInterfaceBase() = default;

    virtual void ClearPaks() = 0;
    virtual PFILE* FOpen(const char* path, const char* mode, int lookupMode = -1) = 0;
    virtual PFILE* FOpen(const wchar_t* path, const wchar_t* mode, int lookupMode = -1) = 0;
    virtual int FClose(PFILE* file) = 0;
    virtual int FSeek(PFILE* file, long offset, int origin) = 0;
    virtual int FTell(PFILE* file) = 0;
    virtual size_t FRead(void* buffer, size_t elementSize, size_t count, PFILE* file) = 0;
    virtual size_t FReadDirectory(void* buffer, size_t elementSize, size_t count, PFILE* file) = 0;
    virtual int FGetC(PFILE* file) = 0;
    virtual int UnGetC(int character, PFILE* file) = 0;
    virtual char* FGetS(char* buffer, int count, PFILE* file) = 0;
    virtual wchar_t* FGetS(wchar_t* buffer, int count, PFILE* file);
    virtual bool FEof(PFILE* file) = 0;
    virtual IFileSearch* FindFirstFile(const std::string& pattern, FileSearchInfo* info) = 0;
    virtual bool FindNextFile(IFileSearch* search, FileSearchInfo* info) = 0;
    virtual bool FindClose(IFileSearch* search) = 0;
    virtual int Reserved(int value) = 0;
    virtual int GetLookupMode() = 0;
    virtual bool GetFileTime(int64_t* time, const std::string& path, int lookupMode = -1) = 0;
    virtual void SetScrambleKey(uint8_t key) = 0;
};

// Archive keys hashed the way Abseil hashes its own string views: for a
// std::string_view it would go through the standard library's slower hash.
struct PakKeyHash {
    size_t operator()(std::string_view key) const {
        return absl::Hash<absl::string_view>()(absl::string_view(key.data(), key.size()));
    }
};

// Lookup modes: 0 archives then disk, 1 disk then archives, 2 archives only,
// any other disk only; -1 stands for the layer's own mode (0). Member names
// are found without regard to case, with either slash. Archives are added on
// the main thread before other threads read; afterwards it is read-only.
class PakInterface final : public PakInterfaceBase, public IDataFileSystem {
public:
    PakInterface();
    ~PakInterface() override;
    PakInterface(const PakInterface&) = delete;
    PakInterface& operator=(const PakInterface&) = delete;

    // False when the archive cannot be read or its directory is damaged;
    // true once read, also when it turns out to be no archive of ours.
    bool AddPakFile(const std::string& path);

    void ClearPaks() override;
    // Members open only for reading ("r", "rb", "rt").
    PFILE* FOpen(const char* path, const char* mode, int lookupMode = -1) override;
    // Wide paths are not served.
    PFILE* FOpen(const wchar_t* path, const wchar_t* mode, int lookupMode = -1) override;
    // The seam the foundation's readers open files through.
    std::unique_ptr<DataFile> FOpen(const std::string& path, const char* mode, int lookupMode) override;
    int FClose(PFILE* file) override;
    // Origin 0 start, 1 position, 2 end (size + offset); clamped to the member.
    int FSeek(PFILE* file, long offset, int origin) override;
    int FTell(PFILE* file) override;
    size_t FRead(void* buffer, size_t elementSize, size_t count, PFILE* file) override;
    size_t FReadDirectory(void* buffer, size_t elementSize, size_t count, PFILE* file) override;
    // Skips carriage returns.
    int FGetC(PFILE* file) override;
    int UnGetC(int character, PFILE* file) override;
    // Drops carriage returns, keeps the line feed.
    char* FGetS(char* buffer, int count, PFILE* file) override;
    using PakInterfaceBase::FGetS;
    bool FEof(PFILE* file) override;
    // Archive members only. The pattern is a path whose name may hold one '*'.
    IFileSearch* FindFirstFile(const std::string& pattern, FileSearchInfo* info) override;
    bool FindNextFile(IFileSearch* search, FileSearchInfo* info) override;
    // Ends and deletes a search of this layer; false for any other handle.
    bool FindClose(IFileSearch* search) override;
    int Reserved(int value) override;
    int GetLookupMode() override;
    bool GetFileTime(int64_t* time, const std::string& path, int lookupMode = -1) override;
    // Applies to archives added afterwards.
    void SetScrambleKey(uint8_t key) override;

    // A whole file's bytes: a member's straight from the archive (handle set to
    // null), or a decoded copy or disk file owned by the returned handle, which
    // must then be given.
    bool LoadFileData(const std::string& path, const unsigned char** data, int* size, PFILE** handle,
                      int lookupMode = -1);

private:
    enum class DirectoryResult { Read, NotAnArchive, Damaged };

    PakRecord* FindRecord(const std::string& path);
    // FindRecord's way for paths too long for its key on the stack.
    PakRecord* FindLongPathRecord(const std::string& path, size_t start);
    PakRecord* FindKeyRecord(const char* key, size_t size);
    PFILE* OpenMember(const std::string& path, const char* mode);
    bool GetMemberTime(int64_t* time, const std::string& path);
    bool GetMemberData(const std::string& path, const unsigned char** data, int* size, PFILE** handle);
    bool LoadDiskData(const std::string& path, const unsigned char** data, int* size, PFILE** handle);
    DirectoryResult ReadArchiveDirectory(PakArchive* archive, const std::string& path, const std::string& key);
    bool SearchRecords(PFindData* search, FileSearchInfo* info);

    // The record under the key, made empty in the map and its index if new.
    PakRecord& StoreRecord(const std::string& key);
    // Destroys every record and frees their blocks.
    void DropRecords();

    std::list<PakArchive> mArchives;
    // Records in key order, which searches walk.
    std::map<std::string_view, PakRecord*> mRecords;
    // The same records by key, for lookups. Each record lives in mRecordBlocks
    // with its key right behind it, so the key a lookup compares and the
    // record it then reads share cache lines.
    absl::flat_hash_map<std::string_view, PakRecord*, PakKeyHash> mIndex;
    std::vector<std::unique_ptr<unsigned char[]>> mRecordBlocks;
    unsigned char* mRecordNext = nullptr;
    size_t mRecordBlockLeft = 0;
    int mLookupMode = 0;
    uint8_t mScrambleKey;
};

// Path to member key: the load-data folder prefix dropped, separators turned
// into single backslashes, ".." segments resolved, ASCII letters upper-cased.
std::string MakePakKey(const std::string& path);

// The process-wide layer, made before main runs and also installed as the
// foundation's data-file system. Tests may point it elsewhere for a while.
extern PakInterface* gPakInterface;

} // namespace Gliv
