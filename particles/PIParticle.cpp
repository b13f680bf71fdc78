/*
 * Links and unlinks records in constant time through pointers stored in the records themselves, so
 * a record can be in only one chain at a time. Pushing overwrites both links without reading them.
 */
#include "particles/PIParticle.h"

namespace Gliv {

void PIParticleChain::PushHead(PIParticle* record)
{
    record->mPrev = nullptr;
    record->mNext = mHead;
    if (mHead)
        mHead->mPrev = record;
    else
        mTail = record;
    mHead = record;
    ++mCount;
}

void PIParticleChain::PushTail(PIParticle* record)
{
    record->mNext = nullptr;
    record->mPrev = mTail;
    if (mTail)
        mTail->mNext = record;
    else
        mHead = record;
    mTail = record;
    ++mCount;
}

// The record must belong to this chain, since its ends and count are adjusted unchecked.
void PIParticleChain::Unlink(PIParticle* record)
{
    if (record->mPrev)
        record->mPrev->mNext = record->mNext;
    else
        mHead = record->mNext;
    if (record->mNext)
        record->mNext->mPrev = record->mPrev;
    else
        mTail = record->mPrev;
    // Clearing the links means a loop must fetch mNext before unlinking.
    record->mPrev = nullptr;
    record->mNext = nullptr;
    --mCount;
}

void PIParticleChain::Empty()
{
    mHead = nullptr;
    mTail = nullptr;
    mCount = 0;
}

int CountChain(const PIParticle* record)
{
    int count = 0;
    for (; record; record = record->mNext)
        ++count;
    return count;
}

} // namespace Gliv
