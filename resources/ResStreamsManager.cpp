/*
 * Loads groups of files from one package into fixed pool slots, each a piece of memory with its
 * own textures. LoadResStreamPackage reads and checks the header and builds pools, groups and name
 * tries from it. QueueGroup reserves a slot, and repeated Update calls on the main thread then
 * take one group at a time through its stages: 0 reads the resident block, 1 streams texture bytes
 * through two swapped buffers, 2 is done. File data and images are given only from groups in state
 * 2. mQueueLock guards the queue and the reserving of slots.
 */
#include "resources/ResStreamsManager.h"

#include "foundation/IFileDriver.h"
#include "foundation/StrFormat.h"
#include "resources/IResourceApp.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <unistd.h>

namespace Gliv {

namespace {

// What a package may ask for before it counts as damaged.
constexpr std::uint32_t kMaxHeaderSize = 64u << 20;
constexpr std::uint32_t kMaxRecords = 65536;
constexpr std::uint32_t kMaxTexturesPerSlot = 4096;
constexpr std::uint64_t kMaxPoolBytes = std::uint64_t{256} << 20;

// Each size ends just past the last word the parser reads: 160 + 4 for a group, 148 + 4 for a
// pool, 12 + 4 for a texture. The distance between records is the stride given in the header, not
// these sizes.
constexpr std::uint32_t kGroupRecordSize = 164;
constexpr std::uint32_t kPoolRecordSize = 152;
constexpr std::uint32_t kTextureDescSize = 16;
constexpr std::uint32_t kNameFieldSize = 128;
constexpr std::uint32_t kFileEntryWords = 8;
// The trie's size and offset are the words at 56 and 60 of the resident block, so it must hold at
// least 60 + 4 bytes.
constexpr std::uint32_t kResidentTrieFields = 64;

// A steady clock keeps the measured durations from going negative when the system time is changed.
std::uint64_t NowMs()
{
    using namespace std::chrono;
    return static_cast<std::uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// Put together byte by byte, so the field needs no alignment and the machine's byte order does not
// matter: 10 00 01 00 gives 0x00010010.
std::uint32_t ReadLE32(const unsigned char* bytes)
{
    return std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 | std::uint32_t{bytes[2]} << 16 |
           std::uint32_t{bytes[3]} << 24;
}

// A name that fills its whole field has no terminating zero; the length then stops at the field's
// end.
std::string ReadName(const unsigned char* field)
{
    const void* end = std::memchr(field, 0, kNameFieldSize);
    const size_t length = end ? static_cast<const unsigned char*>(end) - field : kNameFieldSize;
    return std::string(reinterpret_cast<const char*>(field), length);
}

// Subtracts rather than adds, so huge values cannot wrap round: offset 90 and size 20 under a
// limit of 100 fail because only 10 remain.
bool FitsIn(std::uint64_t offset, std::uint64_t size, std::uint64_t limit)
{
    return offset <= limit && size <= limit - offset;
}

} // namespace

// Runs when the first group of the pool is taken up, and does nothing on later calls. The OpenGL
// functions have to be installed by then, as the pool's textures are not visited again. Slots
// share one block: with a slot size of 1000, slot 2 starts at byte 2000.
void ResStreamPool::Allocate()
{
    if (mAllocated)
        return;
    // Every byte a group uses is read from the package before it is used.
    mMemory.reset(new unsigned char[std::size_t{mSlotCount} * mSlotSize]);
    for (std::uint32_t slot = 0; slot < mSlotCount; ++slot) {
        ResStreamSlot& s = mSlots[slot];
        s.mMemory = mMemory.get() + std::size_t{slot} * mSlotSize;
        s.mSecondWord = 0;
        if (mTexturesPerSlot == 0)
            continue;
        // The list has its full length even without OpenGL, so indexes below mTexturesPerSlot stay
        // valid and just find the name 0.
        s.mTextures.assign(mTexturesPerSlot, 0);
        if (!gResStreamsGL.IsInstalled())
            continue;
        gResStreamsGL.mGenTextures(static_cast<int>(mTexturesPerSlot), s.mTextures.data());
        DebugTraceF("num textures created in allocate: %d\n", static_cast<int>(mTexturesPerSlot));
        for (std::uint32_t k = 0; k < mTexturesPerSlot; ++k) {
            const ResStreamTextureDesc desc = GetTextureDesc(k);
            gResStreamsGL.mPixelStorei(kGLUnpackAlignment, 1);
            gResStreamsGL.mBindTexture(kGLTexture2D, s.mTextures[k]);
            // A null pointer reserves storage without filling it; the later sub-image uploads need
            // that storage to exist.
            gResStreamsGL.mTexImage2D(kGLTexture2D, 0, static_cast<int>(kGLRGBA), static_cast<int>(desc.mWidth),
                                      static_cast<int>(desc.mHeight), 0, kGLRGBA, kGLUnsignedByte, nullptr);
        }
    }
    mAllocated = true;
}

// Gives the lowest free slot, or -1 when the pool is full or has none. Call it with mQueueLock
// held, since another thread may be reserving a slot.
int ResStreamPool::GetFirstFreeSlot() const
{
    for (std::uint32_t slot = 0; slot < mSlotCount; ++slot) {
        if (mOccupancy[slot] == -1)
            return static_cast<int>(slot);
    }
    return -1;
}

// Reads straight from the kept header bytes. The index must be below mTexturesPerSlot, the range
// ParseHeader has checked.
ResStreamTextureDesc ResStreamPool::GetTextureDesc(std::uint32_t index) const
{
    const unsigned char* desc = mTextureDescs + std::size_t{index} * mTextureDescStride;
    return {ReadLE32(desc), ReadLE32(desc + 4), ReadLE32(desc + 8), ReadLE32(desc + 12)};
}

ResStreamsManager::ResStreamsManager(IResourceApp* app)
    : mApp(app),
      mMainThread(app ? app->GetMainThread() : pthread_self()),
      mBufferA(new unsigned char[kChunkSize]()),
      mBufferB(new unsigned char[kChunkSize]())
{
}

ResStreamsManager::~ResStreamsManager()
{
    // The file goes first: a read in flight still writes into the buffers.
    mPackageFile.reset();
}

bool ResStreamsManager::IsMainThread() const
{
    return pthread_equal(pthread_self(), mMainThread) != 0;
}

bool ResStreamsManager::IsValidGroup(int groupIndex) const
{
    return groupIndex >= 0 && groupIndex < static_cast<int>(mGroups.size());
}

// Read only starts the transfer, so this spins until the status is no longer 1 and the bytes are
// there; 0 is success and anything else a failure.
bool ResStreamsManager::ReadHeaderBytes(unsigned char* dest, std::uint32_t offset, std::uint32_t count)
{
    mPackageFile->Seek(offset);
    if (!mPackageFile->Read(dest, count))
        return false;
    int status;
    while ((status = mPackageFile->GetStatus()) == 1) {
    }
    return status == 0;
}

bool ResStreamsManager::LoadResStreamPackage(const std::string& packageName)
{
    if (!mApp || !mApp->GetResStreamsDriver() || !mApp->GetAppFileDriver())
        return false;
    const std::uint64_t start = NowMs();
    IFileDriver* files = mApp->GetAppFileDriver();
    IFile* file = files->CreateFileDirect(files->GetLoadDataPath() + packageName);
    if (!file)
        return false;
    // The old file goes before the old contents: a read in flight could still write into the slot
    // memory that clearing frees. From here the previous package is gone, even if the new one
    // fails to load.
    mPackageFile.reset(file);
    ClearPackageContents();

    if (!ReadHeaderBytes(mBufferA.get(), 0, kHeaderReadSize))
        return false;
    const std::uint32_t headerSize = ReadLE32(mBufferA.get() + 12);
    // The size counts the part already read; a smaller value would make the subtraction below wrap
    // round.
    if (headerSize < kHeaderReadSize || headerSize > kMaxHeaderSize)
        return false;
    mHeader.assign(mBufferA.get(), mBufferA.get() + kHeaderReadSize);
    // The vector gets its final size before parsing, because pools and groups keep pointers into
    // it.
    mHeader.resize(headerSize);
    mHeaderSize = headerSize;
    if (headerSize > kHeaderReadSize &&
        !ReadHeaderBytes(mHeader.data() + kHeaderReadSize, kHeaderReadSize, headerSize - kHeaderReadSize)) {
        ClearPackageContents();
        return false;
    }
    if (!ParseHeader()) {
        ClearPackageContents();
        return false;
    }
    DebugTraceF("LoadResStreamPackage: %dms\n", static_cast<int>(NowMs() - start));
    return true;
}

// Groups point into mPools and both point into the header, so they are dropped together, along
// with queued items that name them by index. The -1 values make the next Update look to the queue.
void ResStreamsManager::ClearPackageContents()
{
    std::lock_guard<std::mutex> lock(mQueueLock);
    mFileTrie = ResStreamTrie();
    mGroupNameTrie = ResStreamTrie();
    mGroups.clear();
    mPools.clear();
    mQueue.clear();
    mCurrentGroup = mCurrentPool = mCurrentSlot = -1;
}

bool ResStreamsManager::ParseHeader()
{
    const unsigned char* header = mHeader.data();
    const std::uint64_t size = mHeaderSize;
    auto word = [header](std::uint32_t offset) { return ReadLE32(header + offset); };

    const std::uint32_t fileTrieOffset = word(20);
    // This offset marks a package without a file trie. The trie of group names has no such mark
    // and must fit.
    if (fileTrieOffset != 0xFFFFFFFFu) {
        const std::uint32_t words = word(16) / 4;
        if (!FitsIn(fileTrieOffset, std::uint64_t{words} * 4, size))
            return false;
        mFileTrie = ResStreamTrie(header + fileTrieOffset, words);
    }
    const std::uint32_t groupTrieOffset = word(36);
    const std::uint32_t groupTrieWords = word(32) / 4;
    if (!FitsIn(groupTrieOffset, std::uint64_t{groupTrieWords} * 4, size))
        return false;
    mGroupNameTrie = ResStreamTrie(header + groupTrieOffset, groupTrieWords);

    const std::uint32_t poolCount = word(52);
    const std::uint32_t poolOffset = word(56);
    const std::uint32_t poolStride = word(60);
    const std::uint32_t textureOffset = word(68);
    const std::uint32_t textureStride = word(72);
    if (poolCount > kMaxRecords)
        return false;
    // Sized once and not grown afterwards, since groups keep pointers to its elements.
    mPools = std::vector<ResStreamPool>(poolCount);
    for (std::uint32_t j = 0; j < poolCount; ++j) {
        const std::uint64_t at = poolOffset + std::uint64_t{j} * poolStride;
        if (!FitsIn(at, kPoolRecordSize, size))
            return false;
        const unsigned char* record = header + at;
        ResStreamPool& pool = mPools[j];
        pool.mName = ReadName(record);
        pool.mSlotSize = ReadLE32(record + 128);
        pool.mKeptWords[0] = ReadLE32(record + 132);
        pool.mSlotCount = ReadLE32(record + 136);
        pool.mKeptWords[1] = ReadLE32(record + 140);
        pool.mTexturesPerSlot = ReadLE32(record + 144);
        const std::uint32_t firstTexture = ReadLE32(record + 148);
        pool.mTextureDescStride = textureStride;
        // Bounds what Allocate will ask for, with products in 64 bits so they cannot wrap: 64
        // slots of 4 MiB just reach kMaxPoolBytes and pass, 65 do not.
        if (pool.mTexturesPerSlot > kMaxTexturesPerSlot || pool.mSlotCount > kMaxRecords ||
            std::uint64_t{pool.mSlotCount} * pool.mSlotSize > kMaxPoolBytes ||
            std::uint64_t{pool.mSlotCount} * pool.mTexturesPerSlot > kMaxRecords)
            return false;
        if (pool.mTexturesPerSlot > 0) {
            const std::uint64_t first = textureOffset + std::uint64_t{firstTexture} * textureStride;
            // Offsets only rise with the index, so checking the last description covers those
            // before it. Three of stride 16 from offset 1000 put the last at 1032, and the header
            // must have 1048 bytes.
            const std::uint64_t last = first + std::uint64_t{pool.mTexturesPerSlot - 1} * textureStride;
            if (!FitsIn(last, kTextureDescSize, size))
                return false;
            pool.mTextureDescs = header + first;
        }
        pool.mOccupancy.assign(pool.mSlotCount, -1);
        pool.mSlots.resize(pool.mSlotCount);
    }

    const std::uint32_t groupCount = word(40);
    const std::uint32_t groupOffset = word(44);
    const std::uint32_t groupStride = word(48);
    if (groupCount > kMaxRecords)
        return false;
    mGroups = std::vector<ResStreamGroup>(groupCount);
    for (std::uint32_t i = 0; i < groupCount; ++i) {
        const std::uint64_t at = groupOffset + std::uint64_t{i} * groupStride;
        if (!FitsIn(at, kGroupRecordSize, size))
            return false;
        const unsigned char* record = header + at;
        ResStreamGroup& group = mGroups[i];
        group.mName = ReadName(record);
        group.mDataOffset = ReadLE32(record + 128);
        group.mKeptWord = ReadLE32(record + 132);
        const std::uint32_t poolIndex = ReadLE32(record + 136);
        // The index becomes a pointer below, so a group naming a missing pool makes the whole
        // package fail.
        if (poolIndex >= poolCount)
            return false;
        group.mPoolIndex = static_cast<int>(poolIndex);
        group.mPool = &mPools[poolIndex];
        // The resident block is read straight into a slot, so its two parts together must not
        // exceed the slot's size.
        const std::uint64_t resident = std::uint64_t{ReadLE32(record + 140)} + ReadLE32(record + 148);
        if (resident > group.mPool->mSlotSize)
            return false;
        group.mResidentSize = static_cast<std::uint32_t>(resident);
        group.mFileDataOffset = ReadLE32(record + 144);
        group.mStreamedSize = ReadLE32(record + 160);
        group.mRecord = record;
    }
    return true;
}

// Answers from the package's own index whether or not the group is loaded; FindLoadedGroupForFile
// looks at loaded groups instead.
int ResStreamsManager::GetGroupForFile(const std::string& fileName) const
{
    const unsigned char* value = mFileTrie.Find(fileName, 1);
    if (!value)
        return -1;
    const std::uint32_t index = ResStreamTrie::ReadWord(value, 0);
    return index < mGroups.size() ? static_cast<int>(index) : -1;
}

int ResStreamsManager::GetGroupIndex(const std::string& groupName) const
{
    const unsigned char* value = mGroupNameTrie.Find(groupName, 1);
    if (!value)
        return -1;
    const std::uint32_t index = ResStreamTrie::ReadWord(value, 0);
    return index < mGroups.size() ? static_cast<int>(index) : -1;
}

// State 0 is not loaded, 1 queued or being read, 2 loaded. An invalid index also gives 0, so this
// cannot be used to test an index.
int ResStreamsManager::GetGroupState(int groupIndex) const
{
    return IsValidGroup(groupIndex) ? mGroups[groupIndex].mState.load() : 0;
}

bool ResStreamsManager::IsGroupLoaded(int groupIndex) const
{
    return IsValidGroup(groupIndex) && mGroups[groupIndex].mState == 2;
}

// The answer may be out of date once the lock is let go, so QueueGroup repeats the same tests
// under its own lock.
bool ResStreamsManager::CanQueueGroup(int groupIndex) const
{
    std::lock_guard<std::mutex> lock(mQueueLock);
    return IsValidGroup(groupIndex) && mGroups[groupIndex].mState == 0 &&
           mGroups[groupIndex].mPool->GetFirstFreeSlot() != -1;
}

bool ResStreamsManager::QueueGroup(int groupIndex)
{
    std::lock_guard<std::mutex> lock(mQueueLock);
    if (!IsValidGroup(groupIndex) || mGroups[groupIndex].mState != 0 ||
        mGroups[groupIndex].mPool->GetFirstFreeSlot() == -1)
        return false;
    mIdle = false;
    ResStreamGroup& group = mGroups[groupIndex];
    const int slot = group.mPool->GetFirstFreeSlot();
    // The slot is taken now rather than when reading starts, so groups queued later cannot claim
    // it. With two free slots, a third group is refused at once instead of waiting in the queue.
    group.mPool->mOccupancy[slot] = groupIndex;
    mQueue.push_back({groupIndex, group.mPoolIndex, slot});
    group.mState = 1;
    return true;
}

bool ResStreamsManager::QueueGroup(const std::string& groupName)
{
    return QueueGroup(GetGroupIndex(groupName));
}

// Blocks until the group is loaded by running Update itself. The queue is served in order, so
// groups queued earlier are loaded first and add to the wait. On another thread Update only
// sleeps, and the main thread has to do the loading.
bool ResStreamsManager::ForceLoadGroup(int groupIndex)
{
    if (!IsValidGroup(groupIndex))
        return false;
    ResStreamGroup& group = mGroups[groupIndex];
    if (group.mState == 2)
        return true;
    DebugTraceF("WARNING: (performance) Force loading group %s\n", group.mName.c_str());
    if (group.mState == 0 && !QueueGroup(groupIndex))
        return false;
    while (group.mState != 2) {
        usleep(0);
        // A failed read can leave the group short of state 2 for good, and the loop would then not
        // end.
        if (mReadError)
            return false;
        Update();
    }
    return true;
}

bool ResStreamsManager::ForceLoadGroupByName(const std::string& groupName)
{
    return ForceLoadGroup(GetGroupIndex(groupName));
}

// The index must be valid. The trie is filled only once the resident block has arrived, hence the
// callers' check for state 2.
bool ResStreamsManager::FindFileEntry(int groupIndex, const std::string& fileName, ResStreamFileEntry* entry) const
{
    const ResStreamGroup& group = mGroups[groupIndex];
    const unsigned char* value = group.mFileTrie.Find(fileName, kFileEntryWords);
    if (!value)
        return false;
    entry->mType = ResStreamTrie::ReadWord(value, 0);
    entry->mDataOffset = ResStreamTrie::ReadWord(value, 1);
    entry->mDataSize = ResStreamTrie::ReadWord(value, 2);
    entry->mTextureIndex = ResStreamTrie::ReadWord(value, 3);
    entry->mWidth = ResStreamTrie::ReadWord(value, 6);
    entry->mHeight = ResStreamTrie::ReadWord(value, 7);
    return true;
}

// With -1 the loaded groups are searched in index order, so the lowest one wins when several hold
// the same name. Any other index restricts the search to that group.
int ResStreamsManager::FindGroupWithFile(int groupIndex, const std::string& fileName, ResStreamFileEntry* entry) const
{
    if (groupIndex == -1) {
        for (int i = 0; i < static_cast<int>(mGroups.size()); ++i) {
            if (mGroups[i].mState == 2 && FindFileEntry(i, fileName, entry))
                return i;
        }
        return -1;
    }
    if (!IsGroupLoaded(groupIndex) || !FindFileEntry(groupIndex, fileName, entry))
        return -1;
    return groupIndex;
}

int ResStreamsManager::FindLoadedGroupForFile(const std::string& fileName) const
{
    ResStreamFileEntry entry;
    return FindGroupWithFile(-1, fileName, &entry);
}

bool ResStreamsManager::GetFileData(int groupIndex, const std::string& fileName, const unsigned char** data,
                                    std::uint32_t* size)
{
    ResStreamFileEntry entry;
    const int found = FindGroupWithFile(groupIndex, fileName, &entry);
    if (found == -1 || entry.mType != 0)
        return false;
    const ResStreamGroup& group = mGroups[found];
    // With file data at 4096, an entry at 100 of 50 bytes covers 4196 to 4246 of the resident
    // block. The caller gets a pointer into the slot's memory, not a copy, so it must not outlive
    // the group's hold on the slot.
    const std::uint64_t offset = std::uint64_t{group.mFileDataOffset} + entry.mDataOffset;
    if (!FitsIn(offset, entry.mDataSize, group.mResidentSize))
        return false;
    *data = group.mResidentBlock + offset;
    *size = entry.mDataSize;
    return true;
}

bool ResStreamsManager::GetTextureImage(int groupIndex, const std::string& fileName, DeviceImage** image)
{
    ResStreamFileEntry entry;
    const int found = FindGroupWithFile(groupIndex, fileName, &entry);
    if (found == -1 || entry.mType != 1 || !mApp || !mApp->GetResStreamsDriver())
        return false;
    const ResStreamGroup& group = mGroups[found];
    const ResStreamSlot& slot = group.mPool->mSlots[group.mSlot];
    // The index comes from the package and is checked against the slot's real list before use.
    if (entry.mTextureIndex >= slot.mTextures.size())
        return false;
    *image = mApp->GetResStreamsDriver()->CreateImage(fileName, slot.mTextures[entry.mTextureIndex], entry);
    return *image != nullptr;
}

bool ResStreamsManager::StartRead(unsigned char* dest, std::uint32_t count)
{
    if (mPackageFile->Read(dest, count))
        return true;
    mReadError = true;
    return false;
}

// Does not seek: the streamed bytes follow the resident block in the file, and reading goes on
// from there. A group with nothing to stream goes straight to stage 2.
void ResStreamsManager::StartStreaming(ResStreamGroup& group)
{
    mStage = 1;
    if (group.mStreamedSize == 0) {
        mStage = 2;
        return;
    }
    group.mReadStartTime = NowMs();
    mReadTarget = mBufferA.get();
    mUploadSource = mBufferB.get();
    mReadSize = std::min(group.mStreamedSize, kChunkSize);
    // UploadChunk steps the index before opening a texture, so -1 makes it begin with texture 0.
    mTextureIndex = -1;
    mTextureOpen = false;
    mTextureBytesLeft = 0;
    mReadInFlight = StartRead(mReadTarget, mReadSize);
}

// Makes the group visible to lookups and frees Update for the next queue item. The group keeps its
// slot through mSlot and the pool's occupancy.
void ResStreamsManager::FinishGroup(ResStreamGroup& group)
{
    group.mState = 2;
    group.mLoadTime = NowMs() - group.mLoadStartTime;
    DebugTraceF("Load time for group %s is %dms\n", group.mName.c_str(), static_cast<int>(group.mLoadTime));
    mCurrentGroup = mCurrentPool = mCurrentSlot = -1;
}

// A texture may span several chunks and a chunk several textures, so the open texture and its
// remaining bytes are kept in members between calls. Chunks must therefore come in file order.
void ResStreamsManager::UploadChunk(const unsigned char* source, std::uint32_t count)
{
    IResStreamsDriver* driver = mApp ? mApp->GetResStreamsDriver() : nullptr;
    ResStreamPool& pool = mPools[mCurrentPool];
    const ResStreamSlot& slot = pool.mSlots[mCurrentSlot];
    std::uint32_t done = 0;
    while (done < count && driver) {
        if (!mTextureOpen) {
            // Bytes past the slot's last texture have nowhere to go.
            if (mTextureIndex + 1 >= static_cast<int>(pool.mTexturesPerSlot))
                return;
            ++mTextureIndex;
            const ResStreamTextureDesc desc = pool.GetTextureDesc(static_cast<std::uint32_t>(mTextureIndex));
            // Each texture's data is padded to a multiple of 4096 in the stream: 100 by 100 pixels
            // take 40000 bytes, rounded up to 40960. The padding is passed on too, and the driver
            // ignores it.
            const std::uint64_t padded = (std::uint64_t{driver->GetTextureDataSize(desc)} + 4095) & ~std::uint64_t{4095};
            mTextureBytesLeft = static_cast<std::uint32_t>(std::min<std::uint64_t>(padded, UINT32_MAX));
            driver->BeginTextureUpload(slot.mTextures[mTextureIndex], desc);
            mTextureOpen = true;
        }
        const std::uint32_t piece = std::min(mTextureBytesLeft, count - done);
        driver->UploadTextureData(slot.mTextures[mTextureIndex], source + done, piece);
        mTextureBytesLeft -= piece;
        done += piece;
        // A texture of no bytes is opened and closed in one round without using up the chunk; the
        // loop still ends, as the index has moved on.
        if (mTextureBytesLeft == 0) {
            driver->EndTextureUpload(slot.mTextures[mTextureIndex]);
            mTextureOpen = false;
        }
    }
}

void ResStreamsManager::Update()
{
    if (!IsMainThread()) {
        // The short sleep keeps a waiting loop on another thread, such as ForceLoadGroup's, from
        // using a whole processor.
        usleep(1000);
        return;
    }
    if (mCurrentGroup == -1) {
        std::unique_lock<std::mutex> lock(mQueueLock);
        if (mQueue.empty()) {
            mIdle = true;
            return;
        }
        const ResStreamQueueItem item = mQueue.front();
        mQueue.pop_front();
        // Let go before the slower work of allocating and reading, so that other threads can queue
        // groups meanwhile. The item's slot is already reserved.
        lock.unlock();
        mCurrentGroup = item.mGroup;
        mCurrentPool = item.mPool;
        mCurrentSlot = item.mSlot;
        ResStreamPool& pool = mPools[mCurrentPool];
        pool.Allocate();

        ResStreamGroup& group = mGroups[mCurrentGroup];
        group.mLoadTime = group.mScratch = group.mReadTime = 0;
        group.mLoadStartTime = group.mReadStartTime = NowMs();
        group.mSlot = mCurrentSlot;
        group.mResidentBlock = pool.mSlots[mCurrentSlot].mMemory;
        group.mFileTrie = ResStreamTrie();
        // Cleared before StartStreaming, which sets it again when its first read begins.
        mReadInFlight = false;
        mPackageFile->Seek(group.mDataOffset);
        if (group.mResidentSize > 0) {
            mStage = 0;
            StartRead(group.mResidentBlock, group.mResidentSize);
        } else {
            StartStreaming(group);
        }
        mBytesRead = 0;
    }

    ResStreamGroup& group = mGroups[mCurrentGroup];
    // Status 0 means the last read is complete, 1 that it is still running and 2 that it failed.
    // One call can pass through several of the steps below.
    const int status = mPackageFile->GetStatus();
    if (status == 0) {
        if (mStage == 0) {
            group.mReadTime += NowMs() - group.mReadStartTime;
            // The group's file index lies in its resident block.
            if (group.mResidentSize >= kResidentTrieFields) {
                const std::uint32_t trieWords = ReadLE32(group.mResidentBlock + 56) / 4;
                const std::uint32_t trieOffset = ReadLE32(group.mResidentBlock + 60);
                // If the index does not fit in the block the trie stays empty, yet the group goes
                // on loading.
                if (FitsIn(trieOffset, std::uint64_t{trieWords} * 4, group.mResidentSize))
                    group.mFileTrie = ResStreamTrie(group.mResidentBlock + trieOffset, trieWords);
            }
            StartStreaming(group);
        } else if (mStage == 1 && mReadInFlight) {
            group.mReadTime += NowMs() - group.mReadStartTime;
            mBytesRead += mReadSize;
            // The status stays 0 until another read starts, so clearing this keeps the same chunk
            // from being counted twice.
            mReadInFlight = false;
        }
    } else if (status == 2) {
        mReadError = true;
    }

    if (mStage == 1 && !mReadInFlight && !mReadError) {
        // Kept aside because mReadSize is about to be set for the next read.
        const std::uint32_t arrived = mReadSize;
        if (mBytesRead < group.mStreamedSize) {
            group.mReadStartTime = NowMs();
            // The full buffer becomes the upload source and the other takes the next read, which
            // is started first so that it runs during the upload. Two and a half chunks give reads
            // of one, one and a half chunk; the third arrival takes the other branch.
            std::swap(mReadTarget, mUploadSource);
            mReadSize = std::min(group.mStreamedSize - mBytesRead, kChunkSize);
            mReadInFlight = StartRead(mReadTarget, mReadSize);
            UploadChunk(mUploadSource, arrived);
        } else {
            // No read follows and nothing was swapped, so the last chunk still lies in
            // mReadTarget.
            UploadChunk(mReadTarget, arrived);
            mStage = 2;
        }
    }
    if (mStage == 2 && mCurrentGroup != -1)
        FinishGroup(group);
    // Worked out under the lock, so that a group queued by another thread at this moment is not
    // hidden by a stale idle flag.
    std::lock_guard<std::mutex> lock(mQueueLock);
    mIdle = mQueue.empty() && mCurrentGroup == -1;
}

} // namespace Gliv
