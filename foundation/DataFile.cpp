/*
 * Opens data files, through gDataFileSystem when one is installed and otherwise from disk. The
 * disk path loads the whole file and closes it at once, so a MemoryDataFile works on its own copy
 * of the bytes with no handle left open. Reading, stepping back and seeking share mPos, which
 * stays between 0 and the size.
 */
#include "foundation/DataFile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace Gliv {

IDataFileSystem* gDataFileSystem = nullptr;

MemoryDataFile::MemoryDataFile(std::vector<uint8_t> bytes) : mData(std::move(bytes)) {}

MemoryDataFile::MemoryDataFile(const void* data, size_t size)
    : mData(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size) {}

size_t MemoryDataFile::Read(void* buffer, size_t elementSize, size_t count) {
    if (elementSize == 0 || count == 0 || mPos >= mData.size())
        return 0;
    size_t left = mData.size() - mPos;
    // Comparing count with left / elementSize avoids a product that could overflow. With 10 bytes
    // left, 3 elements of 4 bytes copy all 10 and return 2, the whole ones.
    size_t n = count > left / elementSize ? left : elementSize * count;
    std::memcpy(buffer, mData.data() + mPos, n);
    mPos += n;
    return n / elementSize;
}

int MemoryDataFile::GetByte() {
    if (mPos >= mData.size())
        return -1;
    return mData[mPos++];
}

// Just the position moves; the byte given does not change the stored data.
int MemoryDataFile::UnGetByte(int byte) {
    if (mPos > 0)
        --mPos;
    return byte;
}

int MemoryDataFile::Seek(int64_t offset, int origin) {
    const int64_t size = static_cast<int64_t>(mData.size());
    int64_t target;
    switch (origin) {
        case 0: target = offset; break;
        case 1: target = static_cast<int64_t>(mPos) + offset; break;
        case 2: target = size - offset; break;
        default: return 0;
    }
    mPos = static_cast<size_t>(std::clamp<int64_t>(target, 0, size));
    return 0;
}

int64_t MemoryDataFile::Tell() const {
    return static_cast<int64_t>(mPos);
}

bool MemoryDataFile::IsEof() const {
    return mPos >= mData.size();
}

int64_t MemoryDataFile::GetSize() const {
    return static_cast<int64_t>(mData.size());
}

std::unique_ptr<DataFile> OpenDiskFile(const std::string& path) {
    std::string diskPath = path;
    std::replace(diskPath.begin(), diskPath.end(), '\\', '/');

    std::FILE* file = std::fopen(diskPath.c_str(), "rb");
    if (!file)
        return nullptr;
    struct stat info;
    // On some platforms fopen succeeds on a directory, so anything but a regular file is turned
    // away before its size is used.
    if (fstat(fileno(file), &info) != 0 || !S_ISREG(info.st_mode)) {
        std::fclose(file);
        return nullptr;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(info.st_size));
    size_t got = bytes.empty() ? 0 : std::fread(bytes.data(), 1, bytes.size(), file);
    bool failed = got != bytes.size() || std::ferror(file);
    std::fclose(file);
    if (failed)
        return nullptr;
    return std::make_unique<MemoryDataFile>(std::move(bytes));
}

std::unique_ptr<DataFile> OpenDataFile(const std::string& path) {
    if (gDataFileSystem)
        return gDataFileSystem->FOpen(path, "rb", -1);
    return OpenDiskFile(path);
}

}  // namespace Gliv
