#pragma once

// Fixed-size records in blocks of 32768 bytes, handed out and taken back
// through a stack of free record numbers, so a particle costs a few integer
// operations and the allocator is only called when the pool grows. Blocks
// are kept until the pool is destroyed.

#include <memory>
#include <vector>

namespace Gliv {

class ParticlePool {
public:
    static constexpr int kBlockBytes = 32768;

    // At most kBlockBytes.
    explicit ParticlePool(int recordSize);
    ~ParticlePool();
    ParticlePool(const ParticlePool&) = delete;
    ParticlePool& operator=(const ParticlePool&) = delete;

    // Raw storage for one record, suitably aligned; the caller constructs it.
    void* Take();
    // The caller has destroyed the record. Storage that is not from this pool
    // is ignored.
    void Release(void* record);

    int GetRecordsPerBlock() const { return kBlockBytes / mRecordSize; }

    int mBlockCount = 0;
    int mFreeCount = 0;
    std::vector<std::unique_ptr<unsigned char[]>> mBlocks;
    // The free stack: position p lives in table p / n at entry p mod n.
    std::vector<std::unique_ptr<int[]>> mFreeLists;
    int mRecordSize;

private:
    int& FreeSlot(int position);
};

} // namespace Gliv
