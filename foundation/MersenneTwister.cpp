/*
 * Produces 31-bit pseudo-random numbers from an array of 624 words that is rebuilt in one pass
 * once its index reaches the end. Seeding fills the words and leaves the index at the end, so the
 * first draw after it rebuilds the array before handing anything out. The state can be written to
 * and read from a byte string. Separately, a process-wide atomic counter tracks nested regions in
 * which draws are not expected.
 */
#include "foundation/MersenneTwister.h"

#include <atomic>

namespace Gliv {

namespace {

constexpr int kN = MersenneTwister::kStateWords;
constexpr int kM = 397;
constexpr uint32_t kMatrixA = 0x9908B0DFu;
constexpr uint32_t kUpperMask = 0x80000000u;
constexpr uint32_t kLowerMask = 0x7FFFFFFFu;

// The string constructor stores kN + 1, so that is the largest index a state
// string written by this class can carry; anything outside 0..kN + 1 is damage.
constexpr int32_t kLargestIndex = kN + 1;

std::atomic<int> gRandomForbidden{0};

uint32_t ReadLe32(const unsigned char* p)
{
    // Assembling the value from single bytes gives the same result on any host byte order and
    // needs no alignment.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void WriteLe32(char* p, uint32_t v)
{
    p[0] = char(v & 0xFF);
    p[1] = char((v >> 8) & 0xFF);
    p[2] = char((v >> 16) & 0xFF);
    p[3] = char(v >> 24);
}

// Joins the top bit of one word to the low 31 bits of the next; the lowest bit of that mix decides
// whether kMatrixA is folded in.
uint32_t Twist(uint32_t upper, uint32_t lower, uint32_t far)
{
    const uint32_t y = (upper & kUpperMask) | (lower & kLowerMask);
    return far ^ (y >> 1) ^ ((y & 1u) ? kMatrixA : 0u);
}

} // namespace

MersenneTwister::MersenneTwister()
{
    Seed(kDefaultSeed);
}

MersenneTwister::MersenneTwister(unsigned seed)
{
    Seed(seed);
}

MersenneTwister::MersenneTwister(const std::string& state)
{
    Seed(kDefaultSeed);
    SetState(state);
    // Replaces the index from the string; any value of kN or more makes the next draw call
    // Regenerate.
    mIndex = kN + 1;
}

void MersenneTwister::Seed(unsigned seed)
{
    mState[0] = seed != 0 ? uint32_t(seed) : uint32_t(kDefaultSeed);
    for (int i = 1; i < kN; ++i) {
        const uint32_t prev = mState[i - 1];
        mState[i] = 1812433253u * (prev ^ (prev >> 30)) + uint32_t(i);
    }
    mIndex = kN;
}

void MersenneTwister::Regenerate()
{
    // Same as walking k over the ring with (k + 1) and (k + M) mod N, updated
    // in place; split so the inner loops carry no modulo.
    int k = 0;
    // Up to k = 226 the far word, at most index 623, still holds its old value. From k = 227 on it
    // is mState[k - 227], already renewed in this pass, so the ascending order matters.
    for (; k < kN - kM; ++k)
        mState[k] = Twist(mState[k], mState[k + 1], mState[k + kM]);
    for (; k < kN - 1; ++k)
        mState[k] = Twist(mState[k], mState[k + 1], mState[k + kM - kN]);
    mState[kN - 1] = Twist(mState[kN - 1], mState[0], mState[kM - 1]);
    mIndex = 0;
}

uint32_t MersenneTwister::Next()
{
    if (mIndex >= kN)
        Regenerate();
    uint32_t y = mState[mIndex++];
    y ^= y >> 11;
    y ^= (y << 7) & 0x9D2C5680u;
    y ^= (y << 15) & 0xEFC60000u;
    y ^= y >> 18;
    return y & kLowerMask;
}

uint32_t MersenneTwister::Next(unsigned range)
{
    return Next() % range;
}

float MersenneTwister::NextFloat(float range)
{
    return float(double(Next()) / 2147483647.0 * double(range));
}

std::string MersenneTwister::GetState() const
{
    std::string out(kStateBytes, '\0');
    WriteLe32(out.data(), uint32_t(mIndex));
    for (int i = 0; i < kN; ++i)
        WriteLe32(out.data() + 4 + 4 * i, mState[i]);
    return out;
}

bool MersenneTwister::SetState(const std::string& state)
{
    if (state.size() != kStateBytes) {
        Seed(kDefaultSeed);
        return false;
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(state.data());
    const auto index = int32_t(ReadLe32(bytes));
    // Checked before anything is written, so a refusal leaves the generator untouched. kN is what
    // Seed leaves behind, hence a normal index.
    if (index < 0 || index > kLargestIndex)
        return false;
    mIndex = index;
    for (int i = 0; i < kN; ++i)
        mState[i] = ReadLe32(bytes + 4 + 4 * i);
    return true;
}

void MersenneTwister::SetRandomAllowed(bool allowed)
{
    if (!allowed) {
        gRandomForbidden.fetch_add(1, std::memory_order_relaxed);
        return;
    }
    int open = gRandomForbidden.load(std::memory_order_relaxed);
    // A failed exchange reloads open, so the loop retries with the current count and stops at
    // zero; an unmatched close cannot push it negative.
    while (open > 0 && !gRandomForbidden.compare_exchange_weak(open, open - 1, std::memory_order_relaxed)) {
    }
}

bool MersenneTwister::IsRandomAllowed()
{
    return gRandomForbidden.load(std::memory_order_relaxed) == 0;
}

} // namespace Gliv
