/*
 * Reads disk files whole into memory and gives them and archive members one set of stdio-like
 * calls. A PFILE with a record is a view into an archive's bytes, positioned by mPos; one without
 * a record keeps its own bytes and is positioned by mDiskPos. The PakF functions hand files with a
 * record to gPakInterface and work on the others directly, so the two kinds differ in details such
 * as carriage returns. Disk access goes through the file driver when one is installed and to the
 * host otherwise.
 */
#include "pak/PakFile.h"

#include "foundation/IFileDriver.h"
#include "foundation/PathUtils.h"
#include "pak/HostFile.h"
#include "pak/PakInterface.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <sys/stat.h>

namespace Gliv {

namespace {

// The two epochs lie 11,644,473,600 seconds apart; at 10,000,000 ticks a second that gives this
// constant.
constexpr uint64_t kFileTimeOf1970 = 116444736000000000ull;
constexpr uint64_t kFileTicksPerSecond = 10000000ull;

// Absolute paths are built by the code from the driver's folders; relative
// ones are data names and must stay below the folder they are placed onto.
bool IsDiskPathAllowed(const std::string& path) {
    if (path.empty())
        return false;
    if (path[0] == '/' || path[0] == '\\')
        return true;
    return IsConfinedPath(path);
}

// The returned PFILE takes over the IFile. mData points into that object, so it is closed here but
// deleted only by the PFILE's destructor.
PFILE* ReadDriverFile(IFileDriver* driver, const std::string& path) {
    IFile* object = driver->CreateFile(path);
    if (!object)
        object = driver->CreateFile(driver->GetLoadDataPath() + path);
    if (!object)
        return nullptr;
    // PFILE counts sizes and positions in int, so a larger file is refused before the cast below.
    if (!object->ReadAll() || object->GetSize() > INT_MAX) {
        object->Close();
        delete object;
        return nullptr;
    }
    object->Close();
    auto* file = new PFILE();
    file->mFile = object;
    file->mData = object->GetData();
    file->mSize = static_cast<int>(object->GetSize());
    return file;
}

PFILE* ReadHostDiskFile(const std::string& path) {
    std::unique_ptr<unsigned char[]> bytes;
    int size = 0;
    if (!ReadHostFile(path, &bytes, &size))
        return nullptr;
    auto* file = new PFILE();
    file->mData = bytes.release();
    file->mOwnsData = true;
    file->mSize = size;
    return file;
}

} // namespace

// mData is not freed here: it points either into mFile's bytes or into mBuffer, which frees
// itself.
PakArchive::~PakArchive() {
    delete mFile;
}

// A file with a record borrows the archive's bytes and must not free them through mFile; without a
// record it owns its IFile.
PFILE::~PFILE() {
    if (!mRecord && mFile)
        delete mFile;
    if (mOwnsData)
        delete[] mData;
}

// An opened member leaves mSize at 0, so its length has to come from the record.
int PFILE::Length() const {
    return mRecord ? mRecord->mSize : mSize;
}

int& PFILE::Position() {
    return mRecord ? mPos : mDiskPos;
}

int PFILE::Position() const {
    return mRecord ? mPos : mDiskPos;
}

uint8_t PFILE::GetReadKey() const {
    return mRecord && mRecord->mArchive ? mRecord->mArchive->mReadKey : 0;
}

// Does no range check, so callers clamp index and count first. The early return keeps memcpy from
// being handed null pointers when there is nothing to copy.
void PFILE::CopyBytes(void* buffer, int index, size_t count, uint8_t key) const {
    if (count == 0)
        return;
    auto* out = static_cast<unsigned char*>(buffer);
    std::memcpy(out, mData + index, count);
    if (key != 0) {
        for (size_t i = 0; i < count; ++i)
            out[i] ^= key;
    }
}

void PFILE::MovePosition(long offset, int origin) {
    const int size = Length();
    int& position = Position();
    int base;
    switch (origin) {
        case 0: base = 0; break;
        case 1: base = position; break;
        case 2: base = size; break;
        default: return;
    }
    // Comparing with the room left avoids overflow in base + offset. With size 100 and position
    // 90, an offset of 20 exceeds the 10 left and gives 100; -95 is below -90 and gives 0.
    if (offset > 0 && offset > static_cast<long>(size) - base)
        position = size;
    else if (offset < 0 && offset < -static_cast<long>(base))
        position = 0;
    else
        position = static_cast<int>(base + offset);
}

size_t PFILE::Read(void* buffer, size_t elementSize, size_t count) {
    int& position = Position();
    const auto left = static_cast<size_t>(Length() - position);
    if (elementSize == 0 || count == 0 || left == 0)
        return 0;
    // A request past the end takes all bytes left, even part of an element: with 10 left, 3
    // elements of 4 bytes copy 10 and return 2. Dividing first keeps elementSize * count from
    // overflowing.
    const size_t n = count > left / elementSize ? left : elementSize * count;
    CopyBytes(buffer, position, n, GetReadKey());
    position += static_cast<int>(n);
    return n / elementSize;
}

int PFILE::GetByte() {
    int& position = Position();
    if (position >= Length())
        return -1;
    unsigned char byte;
    CopyBytes(&byte, position++, 1, GetReadKey());
    return byte;
}

int PFILE::UnGetByte(int byte) {
    int& position = Position();
    position = std::max(position - 1, 0);
    return byte;
}

int PFILE::Seek(int64_t offset, int origin) {
    // Data files count an end-relative offset backwards from the end.
    const long step = static_cast<long>(std::clamp<int64_t>(offset, -static_cast<int64_t>(INT_MAX), INT_MAX));
    // Offset 10 from the end of a 100-byte file leads to 90 here, whereas PakFSeek adds it and
    // stops at 100.
    MovePosition(origin == 2 ? -step : step, origin);
    return 0;
}

int64_t PFILE::Tell() const {
    return Position();
}

bool PFILE::IsEof() const {
    return Position() >= Length();
}

int64_t PFILE::GetSize() const {
    return Length();
}

uint64_t FileTimeToUnixTime(uint32_t low, uint32_t high) {
    const uint64_t value = static_cast<uint64_t>(high) << 32 | low;
    return (value - kFileTimeOf1970) / kFileTicksPerSecond;
}

uint64_t UnixTimeToFileTime(uint32_t seconds) {
    return seconds * kFileTicksPerSecond + kFileTimeOf1970;
}

PFILE* OpenDiskFile(const std::string& path, const char*) {
    if (!IsDiskPathAllowed(path))
        return nullptr;
    if (IFileDriver* driver = GetFileDriver())
        return ReadDriverFile(driver, path);
    return ReadHostDiskFile(path);
}

bool GetDiskFileTime(int64_t* time, const std::string& path) {
    int64_t value = 0;
    if (IsDiskPathAllowed(path)) {
        if (IFileDriver* driver = GetFileDriver()) {
            value = driver->GetFileTime(path);
            // A driver time of 0 stands for unknown, so the load-data folder is tried next.
            if (value == 0)
                value = driver->GetFileTime(driver->GetLoadDataPath() + path);
        } else {
            std::string hostPath = path;
            std::replace(hostPath.begin(), hostPath.end(), '\\', '/');
            struct stat status;
            if (stat(hostPath.c_str(), &status) == 0)
                value = status.st_mtime;
        }
    }
    if (time)
        *time = value;
    return value != 0;
}

bool LoadFileData(const std::string& path, const unsigned char** data, int* size, PFILE** handle) {
    if (!handle)
        return false;
    // Lookup mode 3 reaches FOpen's default case, disk only. That matters below, because a member
    // would leave mSize at 0.
    PFILE* file = gPakInterface ? gPakInterface->FOpen(path.c_str(), "rb", 3) : OpenDiskFile(path, "rb");
    *handle = file;
    if (!file)
        return false;
    if (data && size) {
        *data = file->mData;
        *size = file->mSize;
    }
    return true;
}

PFILE* PakFOpen(const std::string& path, const char* mode, int lookupMode) {
    if (gPakInterface)
        return gPakInterface->FOpen(path.c_str(), mode, lookupMode);
    return OpenDiskFile(path, mode);
}

size_t PakFRead(void* buffer, size_t elementSize, size_t count, PFILE* file) {
    if (!file)
        return 0;
    if (file->mRecord && gPakInterface)
        return gPakInterface->FRead(buffer, elementSize, count, file);
    if (elementSize == 0 || file->mDiskPos >= file->mSize)
        return 0;
    const auto left = static_cast<size_t>(file->mSize - file->mDiskPos);
    // Unlike PFILE::Read, this consumes whole elements only: with 10 bytes left, 3 elements of 4
    // copy 8, return 2 and leave 2 unread.
    const size_t elements = std::min(count, left / elementSize);
    const size_t n = elements * elementSize;
    file->CopyBytes(buffer, file->mDiskPos, n, 0);
    file->mDiskPos += static_cast<int>(n);
    return elements;
}

int PakFSeek(PFILE* file, long offset, int origin) {
    if (!file)
        return -1;
    if (file->mRecord && gPakInterface)
        return gPakInterface->FSeek(file, offset, origin);
    file->MovePosition(offset, origin);
    return 0;
}

long PakFTell(PFILE* file) {
    if (!file)
        return 0;
    if (file->mRecord && gPakInterface)
        return gPakInterface->FTell(file);
    return file->mDiskPos;
}

int PakFGetC(PFILE* file) {
    if (!file)
        return -1;
    // For a member the layer skips carriage returns; the bytes of a disk file are delivered
    // unchanged below.
    if (file->mRecord && gPakInterface)
        return gPakInterface->FGetC(file);
    if (file->mDiskPos >= file->mSize)
        return -1;
    return file->mData[file->mDiskPos++];
}

int PakUnGetC(int character, PFILE* file) {
    if (!file)
        return character;
    if (file->mRecord && gPakInterface)
        return gPakInterface->UnGetC(character, file);
    file->mDiskPos = std::max(file->mDiskPos - 1, 0);
    return character;
}

bool PakFEof(PFILE* file) {
    if (!file)
        return true;
    if (file->mRecord && gPakInterface)
        return gPakInterface->FEof(file);
    return file->mDiskPos >= file->mSize;
}

void PakFClose(PFILE* file) {
    delete file;
}

} // namespace Gliv
