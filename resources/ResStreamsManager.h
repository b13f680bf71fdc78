#pragma once

// Resource-stream packages: groups of files prepared for streaming, each with
// a resident block (plain files and their index) read into a pool slot and a
// streamed part (texture pixels) read in 1 MiB chunks into the slot's
// textures, one loader step per frame on the main thread.

#include "resources/ResStreamsDriver.h"
#include "resources/ResStreamsTrie.h"

#include <atomic>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <pthread.h>
#include <string>
#include <vector>

namespace Gliv {

class IResourceApp;
class IFile;
struct ResStreamPool;

struct ResStreamGroup {
    std::string mName;
    // 0 not loaded, 1 queued or loading, 2 loaded; polled by waiting threads.
    std::atomic<int> mState{0};
    ResStreamTrie mFileTrie;
    int mPoolIndex = 0;
    ResStreamPool* mPool = nullptr;
    std::uint32_t mDataOffset = 0;
    std::uint32_t mKeptWord = 0;
    // Into the manager's header block.
    const unsigned char* mRecord = nullptr;
    std::uint32_t mResidentSize = 0;
    std::uint32_t mFileDataOffset = 0;
    std::uint32_t mStreamedSize = 0;
    std::uint64_t mLoadTime = 0;
    std::uint64_t mScratch = 0;
    std::uint64_t mReadTime = 0;
    std::uint64_t mLoadStartTime = 0;
    std::uint64_t mReadStartTime = 0;
    int mSlot = -1;
    unsigned char* mResidentBlock = nullptr;
};

struct ResStreamSlot {
    unsigned char* mMemory = nullptr;
    std::uint32_t mSecondWord = 0;
    std::vector<unsigned int> mTextures;
};

struct ResStreamPool {
    std::string mName;
    bool mAllocated = false;
    std::uint32_t mSlotCount = 0;
    std::uint32_t mSlotSize = 0;
    std::uint32_t mKeptWords[2] = {};
    // Per slot: the group that holds it, or -1.
    std::vector<int> mOccupancy;
    std::uint32_t mTexturesPerSlot = 0;
    // Into the manager's header block; mTexturesPerSlot of them.
    const unsigned char* mTextureDescs = nullptr;
    std::uint32_t mTextureDescStride = 0;
    std::vector<ResStreamSlot> mSlots;
    std::unique_ptr<unsigned char[]> mMemory;

    // Makes the slot memory and textures on first use.
    void Allocate();
    int GetFirstFreeSlot() const;
    ResStreamTextureDesc GetTextureDesc(std::uint32_t index) const;
};

struct ResStreamQueueItem {
    int mGroup = -1;
    int mPool = -1;
    int mSlot = -1;
};

class ResStreamsManager {
public:
    static constexpr std::uint32_t kChunkSize = 0x100000;
    static constexpr std::uint32_t kHeaderReadSize = 2048;

    explicit ResStreamsManager(IResourceApp* app);
    ResStreamsManager(const ResStreamsManager&) = delete;
    ResStreamsManager& operator=(const ResStreamsManager&) = delete;
    virtual ~ResStreamsManager();

    // The package is named relative to the load-data folder. A package that
    // fails after it was opened leaves the manager active with no groups.
    bool LoadResStreamPackage(const std::string& packageName);
    bool IsActive() const { return mPackageFile != nullptr; }

    int GetGroupForFile(const std::string& fileName) const;
    int GetGroupIndex(const std::string& groupName) const;
    int GetGroupState(int groupIndex) const;
    bool IsGroupLoaded(int groupIndex) const;
    bool CanQueueGroup(int groupIndex) const;
    bool QueueGroup(int groupIndex);
    bool QueueGroup(const std::string& groupName);
    // Waits (loading on the main thread, polling elsewhere) until the group is loaded.
    bool ForceLoadGroup(int groupIndex);
    bool ForceLoadGroupByName(const std::string& groupName);
    // groupIndex -1 searches the loaded groups in order. The bytes stay valid
    // for the rest of the run.
    bool GetFileData(int groupIndex, const std::string& fileName, const unsigned char** data, std::uint32_t* size);
    // The caller owns the image.
    bool GetTextureImage(int groupIndex, const std::string& fileName, DeviceImage** image);
    int FindLoadedGroupForFile(const std::string& fileName) const;
    bool HasReadError() const { return mReadError; }
    void SetReadError(bool readError) { mReadError = readError; }
    bool IsIdle() const { return mIdle; }
    // One step of the loader; the application calls it once per frame.
    void Update();

    int GetGroupCount() const { return static_cast<int>(mGroups.size()); }
    const ResStreamGroup& GetGroup(int groupIndex) const { return mGroups[groupIndex]; }

private:
    bool IsValidGroup(int groupIndex) const;
    bool IsMainThread() const;
    bool ReadHeaderBytes(unsigned char* dest, std::uint32_t offset, std::uint32_t count);
    bool ParseHeader();
    void ClearPackageContents();
    bool FindFileEntry(int groupIndex, const std::string& fileName, ResStreamFileEntry* entry) const;
    int FindGroupWithFile(int groupIndex, const std::string& fileName, ResStreamFileEntry* entry) const;
    bool StartRead(unsigned char* dest, std::uint32_t count);
    void StartStreaming(ResStreamGroup& group);
    void UploadChunk(const unsigned char* source, std::uint32_t count);
    void FinishGroup(ResStreamGroup& group);

    IResourceApp* mApp;
    pthread_t mMainThread;
    std::atomic<bool> mReadError{false};
    std::atomic<bool> mIdle{true};
    std::unique_ptr<IFile> mPackageFile;
    std::vector<unsigned char> mHeader;
    std::uint32_t mHeaderSize = 0;
    ResStreamTrie mFileTrie;
    ResStreamTrie mGroupNameTrie;
    std::unique_ptr<unsigned char[]> mBufferA;
    std::unique_ptr<unsigned char[]> mBufferB;
    unsigned char* mReadTarget = nullptr;
    unsigned char* mUploadSource = nullptr;
    bool mReadInFlight = false;
    std::uint32_t mReadSize = 0;
    std::vector<ResStreamGroup> mGroups;
    std::vector<ResStreamPool> mPools;
    int mCurrentGroup = -1;
    int mCurrentPool = -1;
    int mCurrentSlot = -1;
    // Guards the queue and the slot occupancy: any thread may queue a group
    // while the main thread loads.
    mutable std::mutex mQueueLock;
    std::list<ResStreamQueueItem> mQueue;
    std::uint32_t mBytesRead = 0;
    int mStage = 0; // 0 resident block, 1 streaming, 2 done
    bool mTextureOpen = false;
    int mTextureIndex = -1;
    std::uint32_t mTextureBytesLeft = 0;
};

} // namespace Gliv
