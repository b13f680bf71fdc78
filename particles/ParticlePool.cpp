/*
 * Hands out fixed-size records by number: the number divided by the records per block gives the
 * block, the remainder the place in it. Free numbers form a stack, so the record released last is
 * reused first.
 */
#include "particles/ParticlePool.h"

#include <cstdint>

namespace Gliv {

ParticlePool::ParticlePool(int recordSize) : mRecordSize(recordSize) {}

ParticlePool::~ParticlePool() = default;

int& ParticlePool::FreeSlot(int position)
{
    const int perBlock = GetRecordsPerBlock();
    return mFreeLists[static_cast<size_t>(position / perBlock)][position % perBlock];
}

void* ParticlePool::Take()
{
    const int perBlock = GetRecordsPerBlock();
    if (mFreeCount == 0) {
        const int block = mBlockCount;
        mBlocks.emplace_back(new unsigned char[kBlockBytes]);
        mFreeLists.emplace_back(new int[static_cast<size_t>(perBlock)]);
        ++mBlockCount;
        mFreeCount = perBlock;
        // With 100-byte records a block holds 327. The second block puts 327 to 653 on the empty
        // stack, and the next Take returns 653, at byte 32600 of that block.
        for (int k = 0; k < perBlock; ++k)
            FreeSlot(k) = block * perBlock + k;
    }
    const int position = --mFreeCount;
    const int number = FreeSlot(position);
    return mBlocks[static_cast<size_t>(number / perBlock)].get() +
           static_cast<size_t>(number % perBlock) * static_cast<size_t>(mRecordSize);
}

void ParticlePool::Release(void* record)
{
    const int perBlock = GetRecordsPerBlock();
    const auto address = reinterpret_cast<std::uintptr_t>(record);
    // Leaves out the unused tail of a block. A record must be released only once, or its number
    // would be handed out twice.
    const auto used = static_cast<std::uintptr_t>(perBlock) * static_cast<std::uintptr_t>(mRecordSize);
    for (int block = mBlockCount - 1; block >= 0; --block) {
        const auto start = reinterpret_cast<std::uintptr_t>(mBlocks[static_cast<size_t>(block)].get());
        if (address < start || address >= start + used)
            continue;
        const int offset = static_cast<int>(address - start);
        FreeSlot(mFreeCount) = offset / mRecordSize + block * perBlock;
        ++mFreeCount;
        return;
    }
}

} // namespace Gliv
