#pragma once

// A disk file mapped read-only into memory: complete as soon as it exists.

#include "foundation/IFileDriver.h"

namespace Gliv {

class MacosxMMapFile final : public IFile {
public:
    // Failing to open or map (an empty file cannot be mapped) leaves the error set.
    explicit MacosxMMapFile(const std::string& path);
    ~MacosxMMapFile() override;
    MacosxMMapFile(const MacosxMMapFile&) = delete;
    MacosxMMapFile& operator=(const MacosxMMapFile&) = delete;

    bool IsLoaded() override;
    bool HasError() override;
    void Update() override;
    bool ReadAll() override;
    unsigned char* GetData() override;
    int64_t GetSize() override;
    // The mapping outlives Close; it goes with the object.
    void Close() override;
    void Seek(uint64_t position) override;
    // Copies at once what lies between the position and the end; the position
    // does not move.
    bool Read(void* destination, uint64_t count) override;
    int GetStatus() override;
    int64_t GetBlockSize() override;

private:
    unsigned char* mMapping = nullptr;
    int64_t mSize = 0;
    bool mLoaded = false;
    bool mError = false;
    int mDescriptor = -1;
    uint64_t mPosition = 0;
};

} // namespace Gliv
