#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Gliv {

// An open data file, read-only, positioned like a C stream. Byte values are
// delivered raw: nothing (carriage returns included) is filtered here.
class DataFile {
public:
    virtual ~DataFile() = default;

    // Copies min(elementSize * count, bytes left) bytes, advances by that many
    // and returns the number of whole elements read.
    virtual size_t Read(void* buffer, size_t elementSize, size_t count) = 0;
    // The next byte (0-255), or -1 at the end.
    virtual int GetByte() = 0;
    // Steps back one byte (never below 0) and returns the byte given.
    virtual int UnGetByte(int byte) = 0;
    // Origin 0: from the start; 1: from the position; 2: the size minus the
    // offset (not plus, unlike fseek). The result is clamped to 0..size. Returns 0.
    virtual int Seek(int64_t offset, int origin) = 0;
    virtual int64_t Tell() const = 0;
    virtual bool IsEof() const = 0;
    virtual int64_t GetSize() const = 0;
};

// A data file whose bytes live in memory: the plain-disk default, and a
// source for tests and fuzzing.
class MemoryDataFile final : public DataFile {
public:
    explicit MemoryDataFile(std::vector<uint8_t> bytes);
    MemoryDataFile(const void* data, size_t size);

    size_t Read(void* buffer, size_t elementSize, size_t count) override;
    int GetByte() override;
    int UnGetByte(int byte) override;
    int Seek(int64_t offset, int origin) override;
    int64_t Tell() const override;
    bool IsEof() const override;
    int64_t GetSize() const override;

private:
    std::vector<uint8_t> mData;
    size_t mPos = 0;
};

// The process-wide layer that data files are opened through (the pak layer
// implements it). Lookup mode -1 means the layer's current mode.
class IDataFileSystem {
public:
    virtual ~IDataFileSystem() = default;
    virtual std::unique_ptr<DataFile> FOpen(const std::string& path, const char* mode, int lookupMode) = 0;
};

// Null when no such layer is installed; files then come straight from disk.
// Set before other threads start reading.
extern IDataFileSystem* gDataFileSystem;

// Reads the whole file into memory; '\' separators become '/'. Null when the
// file cannot be opened or read.
std::unique_ptr<DataFile> OpenDiskFile(const std::string& path);

// Opens for reading ("rb") through gDataFileSystem with its current lookup
// mode, or from disk when none is installed.
std::unique_ptr<DataFile> OpenDataFile(const std::string& path);

}  // namespace Gliv
