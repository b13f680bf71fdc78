/*
 * Serves a whole disk file from a read-only shared mapping made in the constructor, so later reads
 * are plain memory copies and Update has nothing to do. The constructor settles the outcome,
 * either a mapping with the loaded flag or the error flag, and the other methods answer from that
 * state. Seek sets the position that Read copies from.
 */
#include "platform/macos/MacosxMMapFile.h"

#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Gliv {

MacosxMMapFile::MacosxMMapFile(const std::string& path) {
    mDescriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat status;
    if (mDescriptor != -1 && fstat(mDescriptor, &status) == 0)
        mSize = status.st_size;
    // An empty file ends here too, since mmap refuses a length of zero; its descriptor stays open
    // until the destructor.
    if (mDescriptor == -1 || mSize <= 0) {
        mError = true;
        return;
    }
    void* mapping = mmap(nullptr, static_cast<size_t>(mSize), PROT_READ, MAP_SHARED, mDescriptor, 0);
    if (mapping == MAP_FAILED) {
        close(mDescriptor);
        mDescriptor = -1;
        mError = true;
        return;
    }
    mMapping = static_cast<unsigned char*>(mapping);
    mLoaded = true;
}

MacosxMMapFile::~MacosxMMapFile() {
    if (mMapping)
        munmap(mMapping, static_cast<size_t>(mSize));
    if (mDescriptor != -1)
        close(mDescriptor);
}

bool MacosxMMapFile::IsLoaded() {
    return mLoaded;
}

bool MacosxMMapFile::HasError() {
    return mError;
}

void MacosxMMapFile::Update() {}

bool MacosxMMapFile::ReadAll() {
    return !mError;
}

unsigned char* MacosxMMapFile::GetData() {
    return mMapping;
}

int64_t MacosxMMapFile::GetSize() {
    return mSize;
}

void MacosxMMapFile::Close() {}

void MacosxMMapFile::Seek(uint64_t position) {
    mPosition = position;
}

bool MacosxMMapFile::Read(void* destination, uint64_t count) {
    // Without a mapping there is nothing to copy, and the error must stand.
    if (!mMapping)
        return false;
    const auto size = static_cast<uint64_t>(mSize);
    // With size 100 and position 90, a count of 20 copies 10 bytes. A position at or past the end
    // gives 0, so the subtraction cannot wrap.
    const uint64_t available = mPosition < size ? size - mPosition : 0;
    const uint64_t length = count < available ? count : available;
    if (length > 0)
        std::memcpy(destination, mMapping + mPosition, static_cast<size_t>(length));
    mError = false;
    return true;
}

int MacosxMMapFile::GetStatus() {
    return 0;
}

int64_t MacosxMMapFile::GetBlockSize() {
    return 2048;
}

} // namespace Gliv
