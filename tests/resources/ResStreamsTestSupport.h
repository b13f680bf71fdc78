/*
 * Builds a package in memory, serves its bytes through the file-driver interface and records what
 * is uploaded as textures. WritePackage turns a PackageLayout into one byte vector, which a test
 * stores in MemoryFileDriver::mFiles under the path the code under test will open.
 * CreateFileDirect then hands out a MemoryDirectFile that reads those same bytes without copying
 * them, with the poll count and failure point the driver holds at that moment, so set these before
 * the open. FakeTextures::Install points gResStreamsGL at one FakeTextures object, and its
 * destructor puts the default functions back.
 */
#pragma once

// Resource-stream packages for tests: a writer of the package format (no
// package is ever produced by the game's data), files served from memory with
// reads that finish after a number of polls or fail, and a stand-in for the
// OpenGL calls that keeps the textures' pixels.

#include "foundation/IFileDriver.h"
#include "resources/ResStreamsDriver.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Gliv::Testing {

using Bytes = std::vector<std::uint8_t>;

// Writes the value low byte first and grows the buffer with zeros when it is too short. PutWord(b,
// 8, 0x1234) on an empty buffer leaves 12 bytes, with 34 12 00 00 at offset 8.
inline void PutWord(Bytes& bytes, size_t offset, std::uint32_t value)
{
    if (bytes.size() < offset + 4)
        bytes.resize(offset + 4);
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// Fills a 128-byte name field. The bytes after the name are not cleared, so the field has to lie
// in fresh, zeroed space.
inline void PutName(Bytes& bytes, size_t offset, const std::string& name)
{
    if (bytes.size() < offset + 128)
        bytes.resize(offset + 128);
    // Copying at most 127 bytes keeps the last byte of the field zero, so even a cut name stays
    // terminated.
    std::memcpy(bytes.data() + offset, name.data(), std::min<size_t>(name.size(), 127));
}

// Trie words for upper-cased keys and their values.
inline std::vector<std::uint32_t> BuildTrie(const std::map<std::string, std::vector<std::uint32_t>>& entries)
{
    // Each node is one word: the character in the low 8 bits and, above them, the word index of
    // the next sibling, or 0 for the last one. The first child directly follows its parent. Keys A
    // with value 5 and B with value 7 give 0x341, 0, 5, 0x42, 0, 7: the A node links to word 3,
    // where B starts.
    std::vector<std::uint32_t> words;
    struct Key {
        std::string mText;
        const std::vector<std::uint32_t>* mValue;
    };
    std::vector<Key> keys;
    // The keys hold pointers into entries, which outlives them. Two names that differ only in case
    // become the same key, and the value of just one of them is written.
    for (const auto& [text, value] : entries) {
        std::string upper;
        for (char c : text)
            upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        keys.push_back({upper, &value});
    }
    // Grouping below compares neighbours only, so keys with a common prefix must stand next to
    // each other.
    std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return a.mText < b.mText; });
    // Writes the nodes for keys[first, last), which all share their first depth characters. The
    // lambda takes itself as a parameter because it has no name to call itself by.
    auto emit = [&](auto& self, size_t first, size_t last, size_t depth) -> void {
        size_t previousNode = SIZE_MAX;
        for (size_t i = first; i < last;) {
            // A key that has ended counts as character 0. Its terminator comes before longer keys
            // with the same prefix, so AB is written before ABC.
            const auto ch = static_cast<unsigned char>(depth < keys[i].mText.size() ? keys[i].mText[depth] : 0);
            size_t j = i;
            while (j < last && static_cast<unsigned char>(depth < keys[j].mText.size() ? keys[j].mText[depth] : 0) == ch)
                ++j;
            // The sibling's position is known only once the whole subtree of the previous node is
            // written, so the link is filled in afterwards. An index is kept, not a pointer,
            // because words may reallocate.
            if (previousNode != SIZE_MAX)
                words[previousNode] |= static_cast<std::uint32_t>(words.size()) << 8;
            previousNode = words.size();
            words.push_back(ch);
            // A terminator has no children, so the value words take the place where the first
            // child would be.
            if (ch == 0)
                words.insert(words.end(), keys[i].mValue->begin(), keys[i].mValue->end());
            else
                self(self, i, j, depth + 1);
            i = j;
        }
    };
    emit(emit, 0, keys.size(), 0);
    return words;
}

struct PackageTexture {
    std::string mName;
    std::uint32_t mWidth = 0;
    std::uint32_t mHeight = 0;
    Bytes mPixels; // RGBA rows
};

struct PackageGroup {
    std::string mName;
    // Index into PackageLayout::mPools, written to the group record as it is.
    std::uint32_t mPool = 0;
    std::vector<std::pair<std::string, Bytes>> mFiles;
    // One per texture of the pool's slot, in order.
    std::vector<PackageTexture> mTextures;
};

struct PackagePool {
    std::string mName;
    std::uint32_t mSlotSize = 0x10000;
    std::uint32_t mSlotCount = 1;
    // Width and height of each texture of a slot.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> mTextureSizes;
};

struct PackageLayout {
    std::vector<PackagePool> mPools;
    std::vector<PackageGroup> mGroups;
    // When false, the header gives the file trie size 0 and offset 0xFFFFFFFF. The trie's words
    // are still in the header block, so the other offsets do not change.
    bool mFileTrie = true;
};

// The package bytes: the header block (at least 2048 bytes), then each
// group's resident block and streamed part.
inline Bytes WritePackage(const PackageLayout& layout)
{
    // These two tries cover the whole package and give a group index for a file, texture or group
    // name. If several groups hold the same file name, the last group wins.
    std::map<std::string, std::vector<std::uint32_t>> fileToGroup;
    std::map<std::string, std::vector<std::uint32_t>> groupToIndex;
    for (size_t g = 0; g < layout.mGroups.size(); ++g) {
        groupToIndex[layout.mGroups[g].mName] = {static_cast<std::uint32_t>(g)};
        for (const auto& file : layout.mGroups[g].mFiles)
            fileToGroup[file.first] = {static_cast<std::uint32_t>(g)};
        for (const auto& texture : layout.mGroups[g].mTextures)
            fileToGroup[texture.mName] = {static_cast<std::uint32_t>(g)};
    }
    const std::vector<std::uint32_t> fileTrie = BuildTrie(fileToGroup);
    const std::vector<std::uint32_t> groupTrie = BuildTrie(groupToIndex);

    // The first 80 bytes are the fixed fields. The tables are appended behind them, and their
    // offsets and sizes are patched in as each becomes known.
    Bytes header(80, 0);
    auto appendWords = [&](const std::vector<std::uint32_t>& words) {
        const size_t at = header.size();
        for (size_t i = 0; i < words.size(); ++i)
            PutWord(header, at + 4 * i, words[i]);
        return static_cast<std::uint32_t>(at);
    };
    const std::uint32_t fileTrieAt = appendWords(fileTrie);
    const std::uint32_t groupTrieAt = appendWords(groupTrie);
    PutWord(header, 16, layout.mFileTrie ? static_cast<std::uint32_t>(fileTrie.size() * 4) : 0);
    PutWord(header, 20, layout.mFileTrie ? fileTrieAt : 0xFFFFFFFFu);
    PutWord(header, 32, static_cast<std::uint32_t>(groupTrie.size() * 4));
    PutWord(header, 36, groupTrieAt);

    // Texture descriptions of every pool, one after another.
    const std::uint32_t descsAt = static_cast<std::uint32_t>(header.size());
    // Index of each pool's first description in the shared table. Pools with two textures and one
    // texture get 0 and 2.
    std::vector<std::uint32_t> firstDesc;
    std::uint32_t descCount = 0;
    for (const PackagePool& pool : layout.mPools) {
        firstDesc.push_back(descCount);
        for (const auto& [width, height] : pool.mTextureSizes) {
            const size_t at = descsAt + 16 * descCount++;
            PutWord(header, at, width);
            PutWord(header, at + 4, height);
            // Bytes in one RGBA row: a width of 16 gives 64.
            PutWord(header, at + 8, width * 4);
            PutWord(header, at + 12, 0);
        }
    }
    PutWord(header, 68, descsAt);
    PutWord(header, 72, 16);

    const std::uint32_t poolsAt = static_cast<std::uint32_t>(header.size());
    for (size_t p = 0; p < layout.mPools.size(); ++p) {
        const PackagePool& pool = layout.mPools[p];
        // Pool records are 152 bytes each: the name in the first 128, then the words. The last
        // word, at 148, ends the record exactly.
        const size_t at = poolsAt + 152 * p;
        PutName(header, at, pool.mName);
        PutWord(header, at + 128, pool.mSlotSize);
        PutWord(header, at + 136, pool.mSlotCount);
        PutWord(header, at + 144, static_cast<std::uint32_t>(pool.mTextureSizes.size()));
        PutWord(header, at + 148, firstDesc[p]);
    }
    header.resize(poolsAt + 152 * layout.mPools.size());
    PutWord(header, 52, static_cast<std::uint32_t>(layout.mPools.size()));
    PutWord(header, 56, poolsAt);
    PutWord(header, 60, 152);

    const std::uint32_t groupsAt = static_cast<std::uint32_t>(header.size());
    // Space for the group records is taken now, though they are filled in the last loop, because
    // the header's final size must be known before any group's file position can be computed.
    header.resize(groupsAt + 164 * layout.mGroups.size());
    PutWord(header, 40, static_cast<std::uint32_t>(layout.mGroups.size()));
    PutWord(header, 44, groupsAt);
    PutWord(header, 48, 164);
    // A small header is padded with zeros to 2048 bytes, and a larger one keeps its own size.
    const std::uint32_t headerSize = std::max<std::uint32_t>(2048, static_cast<std::uint32_t>(header.size()));
    header.resize(headerSize);
    PutWord(header, 12, headerSize);

    Bytes data;
    for (size_t g = 0; g < layout.mGroups.size(); ++g) {
        const PackageGroup& group = layout.mGroups[g];
        // Resident block: 64 bytes of block header, the file trie, the files.
        Bytes fileData;
        std::map<std::string, std::vector<std::uint32_t>> entries;
        for (const auto& [name, bytes] : group.mFiles) {
            // A file's value is eight words: kind 0, the offset from the start of the group's file
            // data, the size, and five zeros. With files of 10 and 20 bytes, the second has offset
            // 10.
            entries[name] = {0, static_cast<std::uint32_t>(fileData.size()), static_cast<std::uint32_t>(bytes.size()),
                             0, 0, 0, 0, 0};
            fileData.insert(fileData.end(), bytes.begin(), bytes.end());
        }
        // A texture's value has kind 1, its index within the slot in the fourth word, and its
        // width and height in the last two. A texture named like a file of the same group replaces
        // that file's entry.
        for (size_t t = 0; t < group.mTextures.size(); ++t)
            entries[group.mTextures[t].mName] = {1, 0, 0, static_cast<std::uint32_t>(t), 0, 0,
                                                 group.mTextures[t].mWidth, group.mTextures[t].mHeight};
        const std::vector<std::uint32_t> trie = BuildTrie(entries);
        Bytes resident(64, 0);
        PutWord(resident, 56, static_cast<std::uint32_t>(trie.size() * 4));
        PutWord(resident, 60, 64);
        for (size_t i = 0; i < trie.size(); ++i)
            PutWord(resident, 64 + 4 * i, trie[i]);
        // Offset of the file data inside the resident block, just behind the 64-byte block header
        // and the trie. The offsets in the trie count from here.
        const std::uint32_t fileDataAt = static_cast<std::uint32_t>(resident.size());
        resident.insert(resident.end(), fileData.begin(), fileData.end());

        Bytes streamed;
        for (const PackageTexture& texture : group.mTextures) {
            // Each texture starts on a 4096-byte boundary of the streamed part: 5000 bytes of
            // pixels take up 8192. A texture without pixels adds nothing.
            streamed.insert(streamed.end(), texture.mPixels.begin(), texture.mPixels.end());
            streamed.resize((streamed.size() + 4095) / 4096 * 4096);
        }

        const size_t record = groupsAt + 164 * g;
        PutName(header, record, group.mName);
        // Absolute file position of the resident block. It must be taken before this group's bytes
        // are appended: with a 2048-byte header and a first group of 200 resident and 4096
        // streamed bytes, the second group starts at 6344.
        PutWord(header, record + 128, static_cast<std::uint32_t>(headerSize + data.size()));
        PutWord(header, record + 136, group.mPool);
        PutWord(header, record + 140, static_cast<std::uint32_t>(resident.size()));
        PutWord(header, record + 144, fileDataAt);
        PutWord(header, record + 148, 0);
        PutWord(header, record + 160, static_cast<std::uint32_t>(streamed.size()));
        data.insert(data.end(), resident.begin(), resident.end());
        data.insert(data.end(), streamed.begin(), streamed.end());
    }
    header.insert(header.end(), data.begin(), data.end());
    return header;
}

// A file read only in pieces: each read completes after a number of status
// polls, or fails when it reaches past mFailFrom.
class MemoryDirectFile : public IFile {
public:
    // The bytes are borrowed and must outlive the file.
    MemoryDirectFile(const Bytes* bytes, int pollsPerRead, std::uint64_t failFrom)
        : mBytes(bytes), mPollsPerRead(pollsPerRead), mFailFrom(failFrom)
    {
    }

    bool IsLoaded() override { return true; }
    // Looks at mStatus directly, so a failing read shows here at once, while GetStatus still
    // reports 1 until the polls run out.
    bool HasError() override { return mStatus == 2; }
    void Update() override {}
    bool ReadAll() override { return true; }
    unsigned char* GetData() override { return nullptr; }
    int64_t GetSize() override { return static_cast<int64_t>(mBytes->size()); }
    void Close() override {}
    void Seek(uint64_t position) override
    {
        // A seek during a pending read is ignored. The check itself goes through GetStatus and so
        // uses up one poll.
        if (GetStatus() != 1)
            mPosition = position;
    }
    bool Read(void* destination, uint64_t count) override
    {
        // Only one read can be pending. A refused read changes neither the position nor the read
        // count.
        if (GetStatus() == 1)
            return false;
        ++mReads;
        // The end of the read decides: with mFailFrom 4096, reading 4096 bytes from 0 succeeds and
        // the next byte fails. Running past the end of the bytes fails as well.
        const bool fails = mPosition + count > mFailFrom || mPosition + count > mBytes->size();
        if (!fails)
            std::memcpy(destination, mBytes->data() + mPosition, count);
        // A failed read is accepted too: it returns true, moves the position and leaves the
        // destination untouched. The failure comes out through the status, which the next accepted
        // read sets anew.
        mPosition += count;
        mPollsLeft = mPollsPerRead;
        mStatus = fails ? 2 : 0;
        return true;
    }
    int GetStatus() override
    {
        // 1 means pending, 0 done and 2 failed. With two polls per read, the calls after a good
        // read return 1, 1, then 0. The data was already copied when the read was issued.
        if (mPollsLeft > 0) {
            --mPollsLeft;
            return 1;
        }
        return mStatus;
    }
    int64_t GetBlockSize() override { return 4096; }

    // Counts accepted reads, including those that fail.
    int mReads = 0;

private:
    const Bytes* mBytes;
    int mPollsPerRead;
    std::uint64_t mFailFrom;
    std::uint64_t mPosition = 0;
    int mPollsLeft = 0;
    int mStatus = 0;
};

// Serves named files from memory for direct reads; the load-data folder is "data/".
class MemoryFileDriver : public IFileDriver {
public:
    bool InitFileDriver(GlivAppBase*) override { return true; }
    void InitSaveDataFolder() override {}
    std::string FixPath(const std::string& path) override { return path; }
    std::string GetSaveDataPath() override { return "save/"; }
    std::string GetCurrentDir() override { return "./"; }
    std::string GetLoadDataPath() override { return "data/"; }
    IFile* CreateFile(const std::string&) override { return nullptr; }
    IFile* CreateFileWithBuffer(const std::string&, unsigned char*, size_t) override { return nullptr; }
    IFile* CreateFileDirect(const std::string& path) override
    {
        auto it = mFiles.find(path);
        if (it == mFiles.end())
            return nullptr;
        // The file points at the bytes inside the map entry. Adding other entries does not move
        // them, but erasing or changing this one while the file is open would.
        auto* file = new MemoryDirectFile(&it->second, mPollsPerRead, mFailFrom);
        mLastFile = file;
        return file;
    }
    int64_t GetFileSize(const std::string& path) override
    {
        auto it = mFiles.find(path);
        // A missing file and an empty one both give 0; FileExists tells them apart.
        return it == mFiles.end() ? 0 : static_cast<int64_t>(it->second.size());
    }
    int64_t GetFileTime(const std::string&) override { return 0; }
    bool FileExists(const std::string& path, bool* isFolder) override
    {
        if (isFolder)
            *isFolder = false;
        return mFiles.count(path) != 0;
    }
    bool MakeFolders(const std::string&) override { return false; }
    bool DeleteTree(const std::string&) override { return false; }
    bool DeleteFile(const std::string&) override { return false; }
    IFileSearch* FileSearchStart(const std::string&, FileSearchInfo*) override { return nullptr; }
    bool FileSearchNext(IFileSearch*, FileSearchInfo*) override { return false; }
    bool FileSearchEnd(IFileSearch* search) override
    {
        delete search;
        return true;
    }
    IFile* NewFileObject(const std::string&, unsigned char*, size_t, const struct stat&, bool) override
    {
        return nullptr;
    }

    std::map<std::string, Bytes> mFiles;
    // This and mFailFrom are copied into a file when it is created, so later changes affect only
    // files opened afterwards.
    int mPollsPerRead = 0;
    std::uint64_t mFailFrom = UINT64_MAX;
    // Not owned: the pointer is good only as long as whoever received the file keeps it.
    MemoryDirectFile* mLastFile = nullptr;
};

// Stands in for the OpenGL calls: textures keep their pixels in memory.
struct FakeTextures {
    struct Texture {
        int mWidth = 0;
        int mHeight = 0;
        Bytes mPixels;
        int mSubImageCalls = 0;
    };

    std::map<unsigned int, Texture> mTextures;
    // Names start at 1 because OpenGL uses 0 for no texture.
    unsigned int mNextName = 1;
    unsigned int mBound = 0;
    std::vector<std::vector<int>> mSubImages; // x, y, width, height of each upload

    // The installed functions are lambdas without captures, so they reach the object through this
    // shared pointer. Only one FakeTextures can therefore be active at a time.
    static FakeTextures*& Current()
    {
        static FakeTextures* current = nullptr;
        return current;
    }

    // The object must stay at this address until it is destroyed, because the functions find it
    // through Current().
    void Install()
    {
        Current() = this;
        gResStreamsGL.mGenTextures = [](int count, unsigned int* names) {
            for (int i = 0; i < count; ++i)
                names[i] = Current()->mNextName++;
        };
        gResStreamsGL.mPixelStorei = [](unsigned int, int) {};
        gResStreamsGL.mBindTexture = [](unsigned int, unsigned int name) { Current()->mBound = name; };
        gResStreamsGL.mTexImage2D = [](unsigned int, int, int, int width, int height, int, unsigned int,
                                       unsigned int, const void*) {
            // Storage starts out as zeros and the passed pixel pointer is ignored, so pixels that
            // are never uploaded read as 0.
            Texture& texture = Current()->mTextures[Current()->mBound];
            texture.mWidth = width;
            texture.mHeight = height;
            texture.mPixels.assign(static_cast<size_t>(width) * height * 4, 0);
        };
        gResStreamsGL.mTexSubImage2D = [](unsigned int, int, int x, int y, int width, int height, unsigned int,
                                          unsigned int, const void* pixels) {
            // The texture needs its storage from mTexImage2D first, and the rectangle must lie
            // inside it, since rows are copied without clipping.
            Texture& texture = Current()->mTextures[Current()->mBound];
            ++texture.mSubImageCalls;
            Current()->mSubImages.push_back({x, y, width, height});
            const auto* source = static_cast<const std::uint8_t*>(pixels);
            // Source rows are tightly packed, while target rows are a whole texture width apart.
            // In a texture 8 wide, an upload at x 2, y 1 starts at byte (1 * 8 + 2) * 4 = 40.
            for (int row = 0; row < height; ++row)
                std::memcpy(texture.mPixels.data() + (static_cast<size_t>(y + row) * texture.mWidth + x) * 4,
                            source + static_cast<size_t>(row) * width * 4, static_cast<size_t>(width) * 4);
        };
    }

    ~FakeTextures()
    {
        // Resets the whole function table, so code that runs after the test cannot call into a
        // destroyed object.
        gResStreamsGL = ResStreamsGLFunctions();
        Current() = nullptr;
    }
};

} // namespace Gliv::Testing
