/*
 * Checks how a particle pool carves fixed-size records out of blocks and reuses them, and how a
 * particle chain keeps its links. The pool tests read the block and free counts directly, to see
 * when a block is added and that releasing records leaves the blocks in place. The chain test
 * links records on the stack, since a chain needs no pool.
 */
#include "particles/PIParticle.h"
#include "particles/ParticlePool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace Gliv {
namespace {

TEST(ParticlePoolTest, AFreshBlockHandsOutItsLastSlotFirst)
{
    ParticlePool pool(sizeof(PIParticle));
    const int perBlock = pool.GetRecordsPerBlock();
    ASSERT_EQ(perBlock, ParticlePool::kBlockBytes / static_cast<int>(sizeof(PIParticle)));
    auto* first = static_cast<unsigned char*>(pool.Take());
    auto* second = static_cast<unsigned char*>(pool.Take());
    EXPECT_EQ(pool.mBlockCount, 1);
    EXPECT_EQ(pool.mFreeCount, perBlock - 2);
    // Slots go out from the top of the block downwards, so the second record lies one record size
    // below the first.
    EXPECT_EQ(first - second, static_cast<long>(sizeof(PIParticle)));
    EXPECT_EQ(first, pool.mBlocks[0].get() + static_cast<size_t>(perBlock - 1) * sizeof(PIParticle));
}

TEST(ParticlePoolTest, ReleasedRecordsAreTakenAgainFirstAndBlocksStay)
{
    ParticlePool pool(sizeof(PISubEmitter));
    const int perBlock = pool.GetRecordsPerBlock();
    std::vector<void*> records;
    for (int i = 0; i < perBlock + 3; ++i)
        records.push_back(pool.Take());
    EXPECT_EQ(pool.mBlockCount, 2);
    // Two blocks hold 2 * perBlock records and perBlock + 3 are out, which leaves perBlock - 3
    // free.
    EXPECT_EQ(pool.mFreeCount, perBlock - 3);

    pool.Release(records[5]);
    EXPECT_EQ(pool.Take(), records[5]);
    for (void* record : records)
        pool.Release(record);
    EXPECT_EQ(pool.mBlockCount, 2);
    EXPECT_EQ(pool.mFreeCount, 2 * perBlock);
    // Every record comes back once before the pool grows again.
    std::vector<void*> again;
    for (int i = 0; i < 2 * perBlock; ++i)
        again.push_back(pool.Take());
    EXPECT_EQ(pool.mBlockCount, 2);
    std::sort(records.begin(), records.end());
    std::sort(again.begin(), again.end());
    EXPECT_TRUE(std::includes(again.begin(), again.end(), records.begin(), records.end()));
    // In the sorted list, two equal neighbours would mean one slot was handed out twice.
    EXPECT_EQ(std::adjacent_find(again.begin(), again.end()), again.end());
}

TEST(ParticlePoolTest, StorageFromElsewhereIsIgnored)
{
    ParticlePool pool(sizeof(PIParticle));
    pool.Take();
    PIParticle outside;
    pool.Release(&outside);
    // One record is out; the foreign pointer must not raise the free count.
    EXPECT_EQ(pool.mFreeCount, pool.GetRecordsPerBlock() - 1);
}

TEST(ParticlePoolTest, ChainsLinkAndUnlinkAtEitherEnd)
{
    PIParticle a, b, c;
    PIParticleChain chain;
    chain.PushTail(&a);
    chain.PushTail(&b);
    chain.PushHead(&c);
    EXPECT_EQ(chain.mHead, &c);
    EXPECT_EQ(chain.mTail, &b);
    EXPECT_EQ(CountChain(chain.mHead), 3);
    // The chain is c, a, b here, so a leaves from the middle and its neighbours must be joined.
    chain.Unlink(&a);
    EXPECT_EQ(c.mNext, &b);
    EXPECT_EQ(b.mPrev, &c);
    chain.Unlink(&b);
    EXPECT_EQ(chain.mTail, &c);
    chain.Unlink(&c);
    EXPECT_EQ(chain.mHead, nullptr);
    EXPECT_EQ(chain.mTail, nullptr);
    EXPECT_EQ(chain.mCount, 0);
    EXPECT_EQ(CountChain(nullptr), 0);
}

} // namespace
} // namespace Gliv
