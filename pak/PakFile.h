#pragma once

// Open data files of the archive layer: archive members and disk files read
// whole into memory, with the stdio-like helpers the file readers use.

#include "foundation/DataFile.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Gliv {

class IFile;

// One archive added to the layer; its bytes stay in memory until it is cleared.
struct PakArchive {
    PakArchive() = default;
    ~PakArchive();
    PakArchive(const PakArchive&) = delete;
    PakArchive& operator=(const PakArchive&) = delete;

    IFile* mFile = nullptr;
    // The archive's bytes when no file driver was there to read them.
    std::unique_ptr<unsigned char[]> mBuffer;
    unsigned char* mData = nullptr;
    int mSize = 0;
    bool mMapped = false;
    // XORed into every byte read: the scramble key of a mapped archive that
    // was added under one (a buffered archive is descrambled in place).
    uint8_t mReadKey = 0;
};

struct PakRecord {
    PakArchive* mArchive = nullptr;
    // Backslash-separated, in the case the archive stores.
    std::string mName;
    int64_t mTime = 0;
    int mOffset = 0;
    int mSize = 0;
};

// An open file: an archive member (mRecord set, read at mPos), a disk file
// read whole (mFile holds the bytes, read at mDiskPos), or a decoded copy of
// a member that owns its bytes. As a DataFile it delivers every byte as
// stored, carriage returns included, and seeks from the end backwards.
class PFILE final : public DataFile {
public:
    PFILE() = default;
    // Deletes a disk file's file object and owned bytes.
    ~PFILE() override;
    PFILE(const PFILE&) = delete;
    PFILE& operator=(const PFILE&) = delete;

    size_t Read(void* buffer, size_t elementSize, size_t count) override;
    int GetByte() override;
    int UnGetByte(int byte) override;
    int Seek(int64_t offset, int origin) override;
    int64_t Tell() const override;
    bool IsEof() const override;
    int64_t GetSize() const override;

    // The key XORed into this file's bytes as they are delivered.
    uint8_t GetReadKey() const;
    // Copies count bytes at index, each XORed with key.
    void CopyBytes(void* buffer, int index, size_t count, uint8_t key) const;
    // As fseek: origin 0 start, 1 position, 2 end (size + offset); any other
    // origin changes nothing. The result is kept within 0..size.
    void MovePosition(long offset, int origin);

    PakRecord* mRecord = nullptr;
    int mPos = 0;
    IFile* mFile = nullptr;
    const unsigned char* mData = nullptr;
    int mSize = 0;
    int mDiskPos = 0;
    bool mOwnsData = false;

private:
    int Length() const;
    int& Position();
    int Position() const;
};

// Seconds since 1970 from a Windows file time (100 ns ticks since 1601),
// given as its two 32-bit halves; times before 1970 wrap.
uint64_t FileTimeToUnixTime(uint32_t low, uint32_t high);
uint64_t UnixTimeToFileTime(uint32_t seconds);

// Reads the file whole, through the file driver (the path as given, then below
// the load-data folder) or, with no driver, straight from the host. Relative
// paths that climb out of their folder are refused. The mode is not used.
PFILE* OpenDiskFile(const std::string& path, const char* mode);
// The disk file's time in seconds since 1970, with the same lookup as
// OpenDiskFile; false when it is unknown.
bool GetDiskFileTime(int64_t* time, const std::string& path);
// A disk file's bytes, through the layer's disk-only lookup. The handle owns
// the bytes, so the call fails when handle is null.
bool LoadFileData(const std::string& path, const unsigned char** data, int* size, PFILE** handle);

// Through the global archive layer when there is one, else from disk. Members
// are served by the layer; disk files straight from their bytes.
PFILE* PakFOpen(const std::string& path, const char* mode, int lookupMode = -1);
size_t PakFRead(void* buffer, size_t elementSize, size_t count, PFILE* file);
int PakFSeek(PFILE* file, long offset, int origin);
long PakFTell(PFILE* file);
int PakFGetC(PFILE* file);
int PakUnGetC(int character, PFILE* file);
bool PakFEof(PFILE* file);
void PakFClose(PFILE* file);

} // namespace Gliv
