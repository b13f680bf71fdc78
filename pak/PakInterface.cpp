/*
 * Serves files out of archives held in memory, with disk files before, after or instead of them as
 * the lookup mode says. Adding an archive loads or maps its bytes, parses its directory and stores
 * one record for each accepted member under a normalised key: upper case, backslashes, no
 * load-data folder. Opening, timing and loading turn the caller's path into the same kind of key
 * and look it up in mIndex, while pattern searches walk mRecords. Records point to their archive
 * and open members point to both, so handles must not be read once the archives are cleared. The
 * scramble key has to be set before the archive that needs it is added.
 */
#include "pak/PakInterface.h"

#include "foundation/PathUtils.h"
#include "pak/HostFile.h"
#include "pak/LittleEndian.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <new>
#include <string_view>
#include <strings.h>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Gliv {

namespace {

constexpr uint32_t kPakMagic = 0xBAC04AC0u;
constexpr uint8_t kDefaultScrambleKey = 0xF7;
constexpr uint8_t kEndEntryFlag = 0x80;
// The longest keys the layer looks up: paths opened or timed, an archive's own
// path, and search patterns.
constexpr size_t kMaxLookupKey = 255;
constexpr size_t kMaxArchiveKey = 1023;
constexpr size_t kMaxPatternKey = 2047;
constexpr size_t kRecordBlockSize = 65536;

bool IsSeparator(char c) {
    return c == '/' || c == '\\';
}

char UpperAscii(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Ignores ASCII case and treats both separators as equal. An empty folder never matches, so
// without a driver the whole path becomes the key.
bool StartsWithFolder(const std::string& path, const std::string& folder) {
    if (folder.empty() || path.size() < folder.size())
        return false;
    for (size_t i = 0; i < folder.size(); ++i) {
        const char a = path[i];
        const char b = folder[i];
        if (IsSeparator(a) && IsSeparator(b))
            continue;
        if (LowerAscii(a) != LowerAscii(b))
            return false;
    }
    return true;
}

// Bytes of a path taken whole in the key builder's fast path.
constexpr size_t kChunk = 16;
// Room a key buffer needs past the key's own bytes.
constexpr size_t kKeySlack = kChunk;
// Keys of paths up to this long are built on the stack.
constexpr size_t kStackKey = 512;

#if defined(__SSE2__)
// The 16 bytes at path, ASCII letters upper-cased and '/' turned into '\\',
// written to out; returns how many of the bytes from skip on keep that form in
// the key: all of them, or the count before the first byte the per-byte rules
// must see (a zero byte, the first dot of "..", a separator after a
// separator). The skip bytes before are in the key already and written again
// unchanged.
size_t FoldChunk(const char* path, size_t skip, bool nextIsDot, bool afterSeparator, char* out) {
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(path));
    // Shifted so that 'a'..'z' land on the lowest signed values, the letters
    // take one compare.
    const __m128i shifted = _mm_add_epi8(c, _mm_set1_epi8(static_cast<char>(0x80 - 'a')));
    // 'a' (0x61) plus 0x1F is 0x80, the lowest signed byte, and 'z' becomes 0x99, so a signed
    // compare below 0x9A picks exactly the 26 letters. '{' lands on 0x9A and stays out.
    const __m128i lower = _mm_cmplt_epi8(shifted, _mm_set1_epi8(static_cast<char>(0x80 + 26)));
    const __m128i slash = _mm_cmpeq_epi8(c, _mm_set1_epi8('/'));
    __m128i folded = _mm_sub_epi8(c, _mm_and_si128(lower, _mm_set1_epi8('a' - 'A')));
    folded = _mm_add_epi8(folded, _mm_and_si128(slash, _mm_set1_epi8('\\' - '/')));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), folded);

    // Tested on the folded bytes, so both kinds of separator count.
    const __m128i separator = _mm_cmpeq_epi8(folded, _mm_set1_epi8('\\'));
    const unsigned separators = static_cast<unsigned>(_mm_movemask_epi8(separator));
    const unsigned dots = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(c, _mm_set1_epi8('.'))));
    const unsigned zeros = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(c, _mm_setzero_si128())));
    // Bit i stands for byte i. A dot is marked when the next byte is a dot too, a separator when
    // the previous byte is one; nextIsDot and afterSeparator supply the neighbours outside the
    // chunk. For "a..b" the dots give 110 in binary, shifted right 011, and together 010, so one
    // byte is kept. The final shift drops the skipped bytes, making the count relative to skip.
    const unsigned special = (zeros | (dots & ((dots >> 1) | (nextIsDot ? 0x8000u : 0u))) |
                              (separators & ((separators << 1) | (afterSeparator ? 1u : 0u)))) >>
                             skip;
    // __builtin_ctz is undefined for zero, hence the separate case for a chunk with nothing
    // special in it.
    return special == 0 ? kChunk - skip : static_cast<size_t>(__builtin_ctz(special));
}
#endif

// Writes the key of path[start, size) to out, which has room for
// size - start + kKeySlack bytes (no key is longer than its path; the slack
// takes a whole chunk written at the end); returns the key's length. The key
// ends at the path's first zero byte, as a C string would. path[size] must be
// readable (a std::string's terminator).
size_t WriteKey(const char* path, size_t start, size_t size, char* out) {
    // i reads the path and n counts key bytes. No step writes more key bytes than it consumes from
    // the path, so n never passes i - start and the caller's buffer suffices.
    size_t i = start;
    size_t n = 0;
    bool afterSeparator = false;
    while (i < size) {
#if defined(__SSE2__)
        size_t kept = 0;
        if (size - i >= kChunk) {
            // When exactly 16 bytes are left, path[i + kChunk] is the terminator, which is why
            // path[size] must be readable.
            kept = FoldChunk(path + i, 0, path[i + kChunk] == '.', afterSeparator, out + n);
        } else if (n == i - start && size - start >= kChunk) {
            // No byte so far was dropped or merged, so the key holds the plain
            // fold of path[start, i): the last 16 bytes of the path fold over
            // the key's end, and those already there come out the same.
            const size_t skip = kChunk - (size - i);
            // For a 20-byte path whose first 16 bytes were all kept, i and n are 16 and skip is
            // 12: the fold reads from byte 4, rewrites 12 key bytes unchanged and adds the last 4.
            kept = FoldChunk(path + size - kChunk, skip, false, afterSeparator, out + n - skip);
        } else {
            // The last bytes go through the same fold from a zero-padded copy;
            // the padding stops it as a zero byte in the path would.
            char tail[kChunk] = {};
            std::memcpy(tail, path + i, size - i);
            kept = FoldChunk(tail, 0, false, afterSeparator, out + n);
        }
        // Zero kept bytes means the very next byte is a special one, so it falls through to the
        // per-byte rules below; afterwards the loop tries the fold again.
        if (kept != 0) {
            i += kept;
            n += kept;
            afterSeparator = out[n - 1] == '\\';
            continue;
        }
#endif
        const char c = path[i];
        if (c == '\0')
            break;
        if (IsSeparator(c)) {
            // A run of separators leaves a single backslash, whichever kinds it mixes.
            if (!afterSeparator) {
                out[n++] = '\\';
                afterSeparator = true;
            }
            ++i;
            continue;
        }
        if (c == '.' && i + 1 < size && path[i + 1] == '.') {
            // Removes the last folder from the key. For "A\B\..\C" the key so far is "A\B\"; the
            // trailing backslash goes, then "B", leaving "A\". afterSeparator is still true, so
            // the backslash after the dots is merged away and the result is "A\C". With an empty
            // key there is nothing to remove.
            if (afterSeparator || (i + 2 < size && IsSeparator(path[i + 2]))) {
                if (n != 0) {
                    --n;
                    while (n != 0 && out[n - 1] != '\\')
                        --n;
                }
                i += 2;
                continue;
            }
            // Two dots inside a name: the first goes, the second is read again.
            ++i;
            continue;
        }
        // Plain bytes get here in builds without SSE2; with it, the fold has already taken them.
        out[n++] = UpperAscii(c);
        afterSeparator = false;
        ++i;
    }
    return n;
}

// Where the key of a path starts: after the load-data folder when the path
// lies in it. A zero byte inside that folder part leaves the key empty.
size_t KeyStart(const std::string& path, const std::string& loadDataFolder) {
    if (!StartsWithFolder(path, loadDataFolder))
        return 0;
    return std::memchr(path.data(), '\0', loadDataFolder.size()) ? path.size() : loadDataFolder.size();
}

std::string MakeKeyBelow(const std::string& path, const std::string& loadDataFolder) {
    const size_t start = KeyStart(path, loadDataFolder);
    // WriteKey may write a whole chunk beyond the key's end, so the string is made with the slack
    // and then cut to the returned length.
    std::string key(path.size() - start + kKeySlack, '\0');
    key.resize(WriteKey(path.c_str(), start, path.size(), key.data()));
    return key;
}

bool IsReadMode(const char* mode) {
    return strcasecmp(mode, "r") == 0 || strcasecmp(mode, "rb") == 0 || strcasecmp(mode, "rt") == 0;
}

struct DirectoryEntry {
    std::string mName;
    int mSize;
    int64_t mTime;
};

// Runs as the initialiser of gPakInterface, so that pointer and gDataFileSystem name the same
// object.
PakInterface* CreateGlobalPakInterface() {
    auto* pak = new PakInterface();
    gDataFileSystem = pak;
    return pak;
}

} // namespace

PakInterface* gPakInterface = CreateGlobalPakInterface();

std::string MakePakKey(const std::string& path) {
    IFileDriver* driver = GetFileDriver();
    return MakeKeyBelow(path, driver ? driver->GetLoadDataPath() : std::string());
}

wchar_t* PakInterfaceBase::FGetS(wchar_t* buffer, int, PFILE*) {
    return buffer;
}

PakInterface::PakInterface() : mScrambleKey(kDefaultScrambleKey) {}

// The records were built by placement new inside raw byte blocks, so freeing the blocks alone
// would not run their destructors.
PakInterface::~PakInterface() {
    DropRecords();
}

bool PakInterface::AddPakFile(const std::string& path) {
    const std::string key = MakePakKey(path);
    if (key.size() > kMaxArchiveKey)
        return false;

    // Records and open members keep pointers to this element or its bytes, so mArchives must not
    // move its elements as it grows.
    PakArchive& archive = mArchives.emplace_back();
    bool opened = false;
    if (IFileDriver* driver = GetFileDriver()) {
        archive.mMapped = driver->SupportsMemoryMappedFiles();
        archive.mFile = archive.mMapped ? driver->CreateFileMemoryMapped(path) : driver->CreateFile(path);
        if (IFile* file = archive.mFile) {
            while (!file->IsLoaded() && !file->HasError()) {
            }
            // Sizes and offsets inside an archive are int, so a larger file counts as not opened
            // and is dropped below.
            opened = !file->HasError() && file->GetSize() <= INT_MAX;
            archive.mData = file->GetData();
            archive.mSize = static_cast<int>(opened ? file->GetSize() : 0);
            file->Close();
        }
    } else if (ReadHostFile(path, &archive.mBuffer, &archive.mSize)) {
        archive.mData = archive.mBuffer.get();
        opened = true;
    }
    // A damaged directory is reported before any record is stored, so removing the archive leaves
    // no record pointing to it. A file that is not an archive stays: it is served whole under its
    // own key.
    if (!opened || ReadArchiveDirectory(&archive, path, key) == DirectoryResult::Damaged) {
        mArchives.pop_back();
        return false;
    }
    return true;
}

PakInterface::DirectoryResult PakInterface::ReadArchiveDirectory(PakArchive* archive, const std::string& path,
                                                                  const std::string& key) {
    PakRecord own;
    own.mArchive = archive;
    own.mName = key;
    own.mSize = archive->mSize;
    GetDiskFileTime(&own.mTime, path);

    PFILE handle;
    // A temporary handle whose record spans the whole archive, so that the directory can be read
    // like a member. Having a record, it frees nothing when it goes out of scope.
    handle.mRecord = &own;
    handle.mData = archive->mData;

    // Starting from zero gives the comparison defined values even when the file is too short to
    // fill both words.
    int32_t magic = 0;
    int32_t version = 0;
    FReadDirectory(&magic, 4, 1, &handle);
    FReadDirectory(&version, 4, 1, &handle);
    if (static_cast<uint32_t>(LEToHostInt(magic)) != kPakMagic || LEToHostInt(version) != 0) {
        // Returning here leaves mReadKey at 0 and the buffer untouched, so the file is later
        // delivered exactly as stored.
        StoreRecord(key) = own;
        return DirectoryResult::NotAnArchive;
    }

    // Entries are collected first and turned into records only after the whole directory has been
    // checked, so a damaged archive changes nothing in the lookup tables.
    std::vector<DirectoryEntry> entries;
    int64_t dataSize = 0;
    for (;;) {
        unsigned char flags = 0;
        // Running out of bytes where an entry would start ends the list just as the end flag does;
        // running out inside an entry is damage.
        if (FReadDirectory(&flags, 1, 1, &handle) != 1 || (flags & kEndEntryFlag))
            break;
        unsigned char length = 0;
        char name[256];
        int32_t size = 0;
        int32_t timeLow = 0;
        int32_t timeHigh = 0;
        // The length is one byte, so at most 255 characters go into the 256-byte name. No
        // terminator is added, which is why the length bounds strnlen below.
        if (FReadDirectory(&length, 1, 1, &handle) != 1 || FReadDirectory(name, 1, length, &handle) != length ||
            FReadDirectory(&size, 4, 1, &handle) != 1 || FReadDirectory(&timeLow, 4, 1, &handle) != 1 ||
            FReadDirectory(&timeHigh, 4, 1, &handle) != 1)
            return DirectoryResult::Damaged;
        DirectoryEntry& entry = entries.emplace_back();
        entry.mName.assign(name, strnlen(name, length));
        for (char& c : entry.mName) {
            if (c == '/')
                c = '\\';
        }
        entry.mSize = LEToHostLong(size);
        entry.mTime = static_cast<int64_t>(FileTimeToUnixTime(static_cast<uint32_t>(LEToHostInt(timeLow)),
                                                              static_cast<uint32_t>(LEToHostInt(timeHigh))));
        if (entry.mSize < 0)
            return DirectoryResult::Damaged;
        // Summed in 64 bits: many large int sizes could overflow an int before the total is
        // compared with the archive's size.
        dataSize += entry.mSize;
    }
    // Member data starts right where the directory ends and follows in directory order without
    // gaps, so offsets are derived and not read.
    const int dataStart = handle.mPos;
    if (dataStart + dataSize > archive->mSize)
        return DirectoryResult::Damaged;

    // The archive file itself can also be opened, under the key of its own path.
    StoreRecord(key) = own;
    int offset = dataStart;
    for (DirectoryEntry& entry : entries) {
        // The offset moves on before a name can be refused, since a refused member still takes up
        // its bytes. With data at 100 and sizes 10, 20 and 5 the offsets are 100, 110 and 130, and
        // the third stays 130 even if the second is skipped. The size check above keeps the sum
        // within int.
        const int entryOffset = offset;
        offset += entry.mSize;
        // A name that climbs out of the data folder is never served.
        if (!IsConfinedPath(entry.mName))
            continue;
        std::string memberKey = entry.mName;
        for (char& c : memberKey)
            c = UpperAscii(c);
        // A key already present returns its old record, which is overwritten here, so the archive
        // added last wins.
        PakRecord& record = StoreRecord(memberKey);
        record.mArchive = archive;
        record.mName = std::move(entry.mName);
        record.mTime = entry.mTime;
        record.mOffset = entryOffset;
        record.mSize = entry.mSize;
    }

    // Must follow the directory pass, which applies the key itself while reading. Mapped bytes are
    // left as they are and decoded on each read with the key remembered here; a buffer is decoded
    // once in place, and its mReadKey stays 0 so that it is not decoded again.
    if (archive->mMapped) {
        archive->mReadKey = mScrambleKey;
    } else if (mScrambleKey != 0) {
        for (int i = 0; i < archive->mSize; ++i)
            archive->mData[i] ^= mScrambleKey;
    }
    return DirectoryResult::Read;
}

void PakInterface::ClearPaks() {
    // Records point to archives, so they go first. A member handle still open refers to both and
    // must not be read after this.
    DropRecords();
    mArchives.clear();
}

PakRecord* PakInterface::FindRecord(const std::string& path) {
    IFileDriver* driver = GetFileDriver();
    const size_t start = driver ? KeyStart(path, driver->GetLoadDataPath()) : 0;
    // The slack counts against the stack buffer, so up to 496 path bytes after the load-data
    // folder are handled without allocating.
    if (path.size() - start + kKeySlack > kStackKey)
        return FindLongPathRecord(path, start);
    char key[kStackKey];
    return FindKeyRecord(key, WriteKey(path.c_str(), start, path.size(), key));
}

PakRecord* PakInterface::FindLongPathRecord(const std::string& path, size_t start) {
    // Long paths may still name a member once ".." has shortened them.
    std::string key(path.size() - start + kKeySlack, '\0');
    return FindKeyRecord(key.data(), WriteKey(path.c_str(), start, path.size(), key.data()));
}

PakRecord* PakInterface::FindKeyRecord(const char* key, size_t size) {
    // Measured on the finished key and not on the path, so folders cancelled by ".." do not count.
    if (size > kMaxLookupKey)
        return nullptr;
    auto it = mIndex.find(std::string_view(key, size));
    return it == mIndex.end() ? nullptr : it->second;
}

PakRecord& PakInterface::StoreRecord(const std::string& key) {
    // Reusing the record keeps its address, so both tables stay valid without being touched.
    if (auto it = mIndex.find(std::string_view(key)); it != mIndex.end())
        return *it->second;
    constexpr size_t align = alignof(PakRecord);
    // A record and its key bytes share one slot, rounded up so that the next record starts
    // aligned. If a record took 64 bytes with alignment 8, a 13-byte key would make 77, rounded up
    // to 80.
    const size_t size = (sizeof(PakRecord) + key.size() + align - 1) / align * align;
    if (size > mRecordBlockLeft) {
        // What is left of the old block is not used again; a slot larger than the usual block gets
        // a block of its own size.
        const size_t blockSize = std::max(size, kRecordBlockSize);
        mRecordBlocks.push_back(std::make_unique<unsigned char[]>(blockSize));
        mRecordNext = mRecordBlocks.back().get();
        mRecordBlockLeft = blockSize;
    }
    auto* record = new (mRecordNext) PakRecord();
    char* keyBytes = reinterpret_cast<char*>(mRecordNext + sizeof(PakRecord));
    std::memcpy(keyBytes, key.data(), key.size());
    mRecordNext += size;
    mRecordBlockLeft -= size;
    // Both tables hold this view and not a copy of the key, so the block must outlive their
    // entries.
    const std::string_view kept(keyBytes, key.size());
    mRecords.emplace(kept, record);
    mIndex.emplace(kept, record);
    return *record;
}

void PakInterface::DropRecords() {
    // The order matters: the tables' keys are views into the blocks, and the destructors, needed
    // for the names the records own, run on objects inside them. The blocks are therefore freed
    // last.
    mIndex.clear();
    for (auto& [key, record] : mRecords)
        record->~PakRecord();
    mRecords.clear();
    mRecordBlocks.clear();
    mRecordNext = nullptr;
    mRecordBlockLeft = 0;
}

PFILE* PakInterface::OpenMember(const std::string& path, const char* mode) {
    if (!IsReadMode(mode))
        return nullptr;
    PakRecord* record = FindRecord(path);
    if (!record)
        return nullptr;
    // The handle borrows the record and the archive's bytes. mSize stays 0 because PFILE takes a
    // member's length from its record.
    auto* file = new PFILE();
    file->mRecord = record;
    file->mData = record->mArchive->mData + record->mOffset;
    return file;
}

PFILE* PakInterface::FOpen(const char* path, const char* mode, int lookupMode) {
    if (!path || !mode)
        return nullptr;
    const std::string name = path;
    // -1 selects the layer's own mode. Mode 0 tries members before the disk, 1 the disk before
    // members, 2 members alone, and any other value the disk alone.
    switch (lookupMode == -1 ? mLookupMode : lookupMode) {
        case 0:
            if (PFILE* file = OpenMember(name, mode))
                return file;
            return OpenDiskFile(name, mode);
        case 1:
            if (PFILE* file = OpenDiskFile(name, mode))
                return file;
            return OpenMember(name, mode);
        case 2:
            return OpenMember(name, mode);
        default:
            return OpenDiskFile(name, mode);
    }
}

PFILE* PakInterface::FOpen(const wchar_t*, const wchar_t*, int) {
    return nullptr;
}

std::unique_ptr<DataFile> PakInterface::FOpen(const std::string& path, const char* mode, int lookupMode) {
    return std::unique_ptr<DataFile>(FOpen(path.c_str(), mode, lookupMode));
}

int PakInterface::FClose(PFILE* file) {
    delete file;
    return 0;
}

// Handles without a record are refused here and in the calls below; the PakF functions handle
// those themselves.
int PakInterface::FSeek(PFILE* file, long offset, int origin) {
    if (!file || !file->mRecord)
        return -1;
    file->MovePosition(offset, origin);
    return 0;
}

int PakInterface::FTell(PFILE* file) {
    if (!file || !file->mRecord)
        return 0;
    return file->mPos;
}

size_t PakInterface::FRead(void* buffer, size_t elementSize, size_t count, PFILE* file) {
    if (!file || !file->mRecord)
        return 0;
    return file->Read(buffer, elementSize, count);
}

size_t PakInterface::FReadDirectory(void* buffer, size_t elementSize, size_t count, PFILE* file) {
    if (!file || !file->mRecord || elementSize == 0)
        return 0;
    const auto left = static_cast<size_t>(file->mRecord->mSize - file->mPos);
    // A product that would overflow becomes SIZE_MAX, which the minimum then cuts to the bytes
    // left. A short read still copies those bytes but returns the count of whole elements, which
    // is how the caller notices it.
    const size_t n = std::min(left, count > SIZE_MAX / elementSize ? SIZE_MAX : elementSize * count);
    // Uses the layer's current key and not the archive's mReadKey, which is not set until the
    // directory has been read.
    file->CopyBytes(buffer, file->mPos, n, mScrambleKey);
    file->mPos += static_cast<int>(n);
    return n / elementSize;
}

int PakInterface::FGetC(PFILE* file) {
    if (!file || !file->mRecord)
        return 0;
    int byte;
    // Drops carriage returns, so "\r\n" arrives as a single newline. The -1 at the end of the file
    // also ends the loop.
    do {
        byte = file->GetByte();
    } while (byte == '\r');
    return byte;
}

int PakInterface::UnGetC(int character, PFILE* file) {
    if (!file || !file->mRecord)
        return 0;
    // Steps back one stored byte. After "\r\n" was read as a newline the position returns to the
    // newline, which the next FGetC delivers again.
    return file->UnGetByte(character);
}

char* PakInterface::FGetS(char* buffer, int count, PFILE* file) {
    if (!buffer || count < 1 || !file || !file->mRecord || file->IsEof())
        return nullptr;
    int stored = 0;
    // One place is kept for the terminator. Carriage returns are dropped without using room and
    // the newline is kept, so "ab\r\ncd" gives "ab\n" when the buffer is large enough.
    while (stored < count - 1) {
        const int byte = file->GetByte();
        if (byte < 0)
            break;
        if (byte == '\r')
            continue;
        buffer[stored++] = static_cast<char>(byte);
        if (byte == '\n')
            break;
    }
    // Nothing but carriage returns was left, which counts as the end of the file. With count 1
    // nothing could be stored anyway, so that call yields an empty string.
    if (stored == 0 && file->IsEof() && count > 1)
        return nullptr;
    buffer[stored] = '\0';
    return buffer;
}

bool PakInterface::FEof(PFILE* file) {
    if (!file || !file->mRecord)
        return false;
    return file->IsEof();
}

IFileSearch* PakInterface::FindFirstFile(const std::string& pattern, FileSearchInfo* info) {
    if (!info)
        return nullptr;
    std::string key = MakePakKey(pattern);
    if (key.size() > kMaxPatternKey)
        return nullptr;
    auto* search = new PFindData();
    search->mPattern = std::move(key);
    // The search object is returned only with a first match in info; the caller then owns it and
    // releases it through FindClose.
    if (!SearchRecords(search, info)) {
        delete search;
        return nullptr;
    }
    return search;
}

bool PakInterface::FindNextFile(IFileSearch* search, FileSearchInfo* info) {
    auto* pakSearch = dynamic_cast<PFindData*>(search);
    if (!pakSearch || !info || pakSearch->mStopped)
        return false;
    return SearchRecords(pakSearch, info);
}

bool PakInterface::FindClose(IFileSearch* search) {
    // A search of another type is left undeleted and reported as false; null is accepted and needs
    // no work.
    if (search && !dynamic_cast<PFindData*>(search))
        return false;
    delete search;
    return true;
}

bool PakInterface::SearchRecords(PFindData* search, FileSearchInfo* info) {
    auto it = mRecords.begin();
    // The search remembers the last key and not an iterator, so it looks up its place again on
    // each call. If that key has been dropped in the meantime, the search ends.
    if (search->mFoundAny) {
        it = mRecords.find(search->mLastKey);
        if (it == mRecords.end())
            return false;
        ++it;
    }
    const std::string& pattern = search->mPattern;
    // Only the first star is a wildcard. "DATA\*.TXT" splits into "DATA\" and ".TXT", which the
    // key must start and end with; an empty ending or ".*" accepts any ending.
    const size_t star = pattern.find('*');
    const bool wild = star != std::string::npos;
    const std::string before = wild ? pattern.substr(0, star) : pattern;
    const std::string after = wild ? pattern.substr(star + 1) : std::string();
    for (; it != mRecords.end(); ++it) {
        const std::string_view key = it->first;
        if (key.compare(0, before.size(), before) != 0)
            continue;
        if (wild && !after.empty() && after != ".*" &&
            (key.size() < after.size() || key.compare(key.size() - after.size(), after.size(), after) != 0))
            continue;

        const PakRecord& record = *it->second;
        if (wild) {
            // A wildcard search reports the bare file name in the case the record stores; without
            // a star the whole upper-case key is reported.
            const size_t slash = record.mName.rfind('\\');
            info->mName = slash == std::string::npos ? record.mName : record.mName.substr(slash + 1);
            const size_t tail = std::min(after.size(), key.size());
            info->mIsFolder = key.find('\\', key.size() - tail) != std::string::npos;
        } else {
            info->mName = key;
            info->mIsFolder = false;
        }
        info->mCreationTime = record.mTime;
        info->mWriteTime = record.mTime;
        info->mAccessTime = record.mTime;
        info->mSize = record.mSize;
        search->mLastKey = key;
        search->mFoundAny = true;
        return true;
    }
    return false;
}

int PakInterface::Reserved(int value) {
    return value;
}

int PakInterface::GetLookupMode() {
    return mLookupMode;
}

bool PakInterface::GetMemberTime(int64_t* time, const std::string& path) {
    *time = 0;
    const PakRecord* record = FindRecord(path);
    if (!record)
        return false;
    *time = record->mTime;
    return true;
}

bool PakInterface::GetFileTime(int64_t* time, const std::string& path, int lookupMode) {
    int64_t ignored;
    // Gives the helpers a place to write, since they store a time even when they fail.
    if (!time)
        time = &ignored;
    switch (lookupMode == -1 ? mLookupMode : lookupMode) {
        case 0: return GetMemberTime(time, path) || GetDiskFileTime(time, path);
        case 1: return GetDiskFileTime(time, path) || GetMemberTime(time, path);
        case 2: return GetMemberTime(time, path);
        default: return GetDiskFileTime(time, path);
    }
}

void PakInterface::SetScrambleKey(uint8_t key) {
    // Affects archives added from now on. Those already added keep their decoded buffer or the key
    // they were mapped with.
    mScrambleKey = key;
}

bool PakInterface::GetMemberData(const std::string& path, const unsigned char** data, int* size, PFILE** handle) {
    *data = nullptr;
    *size = 0;
    const PakRecord* record = FindRecord(path);
    if (!record)
        return false;
    const unsigned char* bytes = record->mArchive->mData + record->mOffset;
    // A scrambled mapped archive cannot be handed out directly, so the caller gets a decoded copy.
    // The new PFILE has no record and therefore read key 0, which keeps later reads from applying
    // the key twice.
    if (const uint8_t key = record->mArchive->mReadKey) {
        // The handle is what frees the copy, so without one the call fails before allocating.
        if (!handle)
            return false;
        auto* copy = new unsigned char[static_cast<size_t>(record->mSize)];
        for (int i = 0; i < record->mSize; ++i)
            copy[i] = bytes[i] ^ key;
        auto* file = new PFILE();
        file->mData = copy;
        file->mOwnsData = true;
        file->mSize = record->mSize;
        *handle = file;
        *data = copy;
    } else {
        // The pointer leads straight into the archive and lasts until the archives are cleared.
        // The null handle tells the caller there is nothing to close, and a null handle argument
        // is accepted here.
        if (handle)
            *handle = nullptr;
        *data = bytes;
    }
    *size = record->mSize;
    return true;
}

bool PakInterface::LoadDiskData(const std::string& path, const unsigned char** data, int* size, PFILE** handle) {
    *data = nullptr;
    *size = 0;
    // Disk bytes live in the returned file, so without a handle nothing is opened and the data
    // would have no owner.
    if (!handle)
        return false;
    PFILE* file = OpenDiskFile(path, "rb");
    *handle = file;
    if (!file)
        return false;
    *data = file->mData;
    *size = file->mSize;
    return true;
}

bool PakInterface::LoadFileData(const std::string& path, const unsigned char** data, int* size, PFILE** handle,
                                int lookupMode) {
    const unsigned char* ignoredData;
    int ignoredSize;
    if (!data)
        data = &ignoredData;
    if (!size)
        size = &ignoredSize;
    // In mode 1 a null handle makes the disk step fail at once, so the member is used if its
    // archive needs no decoding. The two locals above let callers leave out data or size.
    switch (lookupMode == -1 ? mLookupMode : lookupMode) {
        case 0: return GetMemberData(path, data, size, handle) || LoadDiskData(path, data, size, handle);
        case 1: return LoadDiskData(path, data, size, handle) || GetMemberData(path, data, size, handle);
        case 2: return GetMemberData(path, data, size, handle);
        default: return LoadDiskData(path, data, size, handle);
    }
}

} // namespace Gliv
