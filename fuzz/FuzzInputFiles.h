#pragma once

#include "foundation/DataFile.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace Gliv::Fuzzing {

// A data-file layer in which every path opens the fuzz input; installed for
// the scope of one input.
class InputFiles : public IDataFileSystem {
public:
    InputFiles(const uint8_t* data, size_t size) : mData(data), mSize(size), mOld(gDataFileSystem) {
        gDataFileSystem = this;
    }
    ~InputFiles() override { gDataFileSystem = mOld; }
    InputFiles(const InputFiles&) = delete;
    InputFiles& operator=(const InputFiles&) = delete;

    std::unique_ptr<DataFile> FOpen(const std::string&, const char*, int) override {
        return std::make_unique<MemoryDataFile>(mData, mSize);
    }

private:
    const uint8_t* mData;
    size_t mSize;
    IDataFileSystem* mOld;
};

} // namespace Gliv::Fuzzing
