/*
 * Computes an MD5 digest from input that arrives in pieces of any length. MD5Update counts the
 * bits, gathers partial blocks in the context's buffer and passes whole blocks to MD5Transform.
 * MD5Final sends its padding through MD5Update as well, then writes out the state. The buffer's
 * fill level is not stored but derived from the bit count, so the two must change together.
 */
#include "foundation/Md5.h"

#include <cstddef>
#include <cstring>

namespace Gliv {

namespace {

// Built from single bytes, so neither the host's byte order nor the alignment of p matters: 01 02
// 03 04 reads as 0x04030201.
uint32_t LoadLe32(const unsigned char* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void StoreLe32(unsigned char* p, uint32_t v)
{
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
    p[2] = static_cast<unsigned char>(v >> 16);
    p[3] = static_cast<unsigned char>(v >> 24);
}

// s must lie in 1..31, since a shift by 32 is undefined; the steps use 4 to 23.
constexpr uint32_t RotateLeft(uint32_t x, int s)
{
    return (x << s) | (x >> (32 - s));
}

// Each step waits on the one before through its b alone: the round
// functions are written so that the fewest operations stand between b and
// the sum, and the terms that do not need b are added first.
constexpr uint32_t F(uint32_t x, uint32_t y, uint32_t z) { return z ^ (x & (y ^ z)); }
constexpr uint32_t H(uint32_t x, uint32_t y, uint32_t z) { return x ^ (y ^ z); }
constexpr uint32_t I(uint32_t x, uint32_t y, uint32_t z) { return y ^ (x | ~z); }

// The round function is a template argument, so each instantiation calls it directly and it can be
// inlined.
template <uint32_t (*Fn)(uint32_t, uint32_t, uint32_t)>
inline void Step(uint32_t& a, uint32_t b, uint32_t c, uint32_t d, uint32_t x, uint32_t t, int s)
{
    // The sums are meant to wrap modulo 2^32, and b is added only after the rotation.
    a = b + RotateLeft(a + x + t + Fn(b, c, d), s);
}

// The second round's function, (b & d) | (c & ~d): its halves share no bit,
// so they add, and the half without b joins the early sum.
inline void StepG(uint32_t& a, uint32_t b, uint32_t c, uint32_t d, uint32_t x, uint32_t t, int s)
{
    a = b + RotateLeft(a + x + t + (c & ~d) + (b & d), s);
}

// The state stays in registers from one block to the next: written back
// and read again between blocks, it would put a store and a load on the
// chain of every block.
void MD5Transform(uint32_t* state, const unsigned char* block, size_t blocks)
{
    uint32_t a = state[0];
    uint32_t b = state[1];
    uint32_t c = state[2];
    uint32_t d = state[3];
    // With zero blocks the state is written back unchanged; MD5Update relies on this when it has
    // no whole block.
    for (; blocks != 0; --blocks, block += 64) {
        // Decoded once per block, because the four rounds read the same words in different orders.
        uint32_t x[16];
        for (int i = 0; i < 16; ++i)
            x[i] = LoadLe32(block + 4 * i);
        // The state before the block is added back after the 64 steps, which keeps the steps from
        // simply being run backwards.
        const uint32_t a0 = a;
        const uint32_t b0 = b;
        const uint32_t c0 = c;
        const uint32_t d0 = d;

        // The first round takes the words in order. The argument names rotate by one place each
        // step instead of the values being moved, so four steps update each variable once.
        Step<F>(a, b, c, d, x[0], 0xd76aa478, 7);
        Step<F>(d, a, b, c, x[1], 0xe8c7b756, 12);
        Step<F>(c, d, a, b, x[2], 0x242070db, 17);
        Step<F>(b, c, d, a, x[3], 0xc1bdceee, 22);
        Step<F>(a, b, c, d, x[4], 0xf57c0faf, 7);
        Step<F>(d, a, b, c, x[5], 0x4787c62a, 12);
        Step<F>(c, d, a, b, x[6], 0xa8304613, 17);
        Step<F>(b, c, d, a, x[7], 0xfd469501, 22);
        Step<F>(a, b, c, d, x[8], 0x698098d8, 7);
        Step<F>(d, a, b, c, x[9], 0x8b44f7af, 12);
        Step<F>(c, d, a, b, x[10], 0xffff5bb1, 17);
        Step<F>(b, c, d, a, x[11], 0x895cd7be, 22);
        Step<F>(a, b, c, d, x[12], 0x6b901122, 7);
        Step<F>(d, a, b, c, x[13], 0xfd987193, 12);
        Step<F>(c, d, a, b, x[14], 0xa679438e, 17);
        Step<F>(b, c, d, a, x[15], 0x49b40821, 22);

        // The second round starts at word 1 and goes on by 5 modulo 16: 1, 6, 11, 0.
        StepG(a, b, c, d, x[1], 0xf61e2562, 5);
        StepG(d, a, b, c, x[6], 0xc040b340, 9);
        StepG(c, d, a, b, x[11], 0x265e5a51, 14);
        StepG(b, c, d, a, x[0], 0xe9b6c7aa, 20);
        StepG(a, b, c, d, x[5], 0xd62f105d, 5);
        StepG(d, a, b, c, x[10], 0x02441453, 9);
        StepG(c, d, a, b, x[15], 0xd8a1e681, 14);
        StepG(b, c, d, a, x[4], 0xe7d3fbc8, 20);
        StepG(a, b, c, d, x[9], 0x21e1cde6, 5);
        StepG(d, a, b, c, x[14], 0xc33707d6, 9);
        StepG(c, d, a, b, x[3], 0xf4d50d87, 14);
        StepG(b, c, d, a, x[8], 0x455a14ed, 20);
        StepG(a, b, c, d, x[13], 0xa9e3e905, 5);
        StepG(d, a, b, c, x[2], 0xfcefa3f8, 9);
        StepG(c, d, a, b, x[7], 0x676f02d9, 14);
        StepG(b, c, d, a, x[12], 0x8d2a4c8a, 20);

        // The third round starts at word 5 and goes on by 3 modulo 16.
        Step<H>(a, b, c, d, x[5], 0xfffa3942, 4);
        Step<H>(d, a, b, c, x[8], 0x8771f681, 11);
        Step<H>(c, d, a, b, x[11], 0x6d9d6122, 16);
        Step<H>(b, c, d, a, x[14], 0xfde5380c, 23);
        Step<H>(a, b, c, d, x[1], 0xa4beea44, 4);
        Step<H>(d, a, b, c, x[4], 0x4bdecfa9, 11);
        Step<H>(c, d, a, b, x[7], 0xf6bb4b60, 16);
        Step<H>(b, c, d, a, x[10], 0xbebfbc70, 23);
        Step<H>(a, b, c, d, x[13], 0x289b7ec6, 4);
        Step<H>(d, a, b, c, x[0], 0xeaa127fa, 11);
        Step<H>(c, d, a, b, x[3], 0xd4ef3085, 16);
        Step<H>(b, c, d, a, x[6], 0x04881d05, 23);
        Step<H>(a, b, c, d, x[9], 0xd9d4d039, 4);
        Step<H>(d, a, b, c, x[12], 0xe6db99e5, 11);
        Step<H>(c, d, a, b, x[15], 0x1fa27cf8, 16);
        Step<H>(b, c, d, a, x[2], 0xc4ac5665, 23);

        // The fourth round starts at word 0 and goes on by 7 modulo 16.
        Step<I>(a, b, c, d, x[0], 0xf4292244, 6);
        Step<I>(d, a, b, c, x[7], 0x432aff97, 10);
        Step<I>(c, d, a, b, x[14], 0xab9423a7, 15);
        Step<I>(b, c, d, a, x[5], 0xfc93a039, 21);
        Step<I>(a, b, c, d, x[12], 0x655b59c3, 6);
        Step<I>(d, a, b, c, x[3], 0x8f0ccc92, 10);
        Step<I>(c, d, a, b, x[10], 0xffeff47d, 15);
        Step<I>(b, c, d, a, x[1], 0x85845dd1, 21);
        Step<I>(a, b, c, d, x[8], 0x6fa87e4f, 6);
        Step<I>(d, a, b, c, x[15], 0xfe2ce6e0, 10);
        Step<I>(c, d, a, b, x[6], 0xa3014314, 15);
        Step<I>(b, c, d, a, x[13], 0x4e0811a1, 21);
        Step<I>(a, b, c, d, x[4], 0xf7537e82, 6);
        Step<I>(d, a, b, c, x[11], 0xbd3af235, 10);
        Step<I>(c, d, a, b, x[2], 0x2ad7d2bb, 15);
        Step<I>(b, c, d, a, x[9], 0xeb86d391, 21);

        a += a0;
        b += b0;
        c += c0;
        d += d0;
    }
    state[0] = a;
    state[1] = b;
    state[2] = c;
    state[3] = d;
}

} // namespace

// Loads MD5's standard starting state. mBuffer can stay unset, as a zero count means none of it is
// read.
void MD5Init(MD5Context* context)
{
    context->mState[0] = 0x67452301;
    context->mState[1] = 0xefcdab89;
    context->mState[2] = 0x98badcfe;
    context->mState[3] = 0x10325476;
    context->mBitCount[0] = 0;
    context->mBitCount[1] = 0;
}

void MD5Update(MD5Context* context, const void* bytes, unsigned length)
{
    if (length == 0)
        return;
    const auto* input = static_cast<const unsigned char*>(bytes);
    // Must be read before the count moves on. After 100 bytes the count is 800 bits, and 100 & 63
    // gives 36 bytes waiting.
    const unsigned buffered = (context->mBitCount[0] >> 3) & 0x3F;

    // The shift loses the top three bits of length, which the shift by 29 below adds to the high
    // word. A sum smaller than the old count means the low word wrapped, so one is carried.
    const uint32_t low = context->mBitCount[0] + (uint32_t(length) << 3);
    if (low < context->mBitCount[0])
        ++context->mBitCount[1];
    context->mBitCount[0] = low;
    context->mBitCount[1] += uint32_t(length) >> 29;

    unsigned used = 0;
    if (buffered != 0) {
        const unsigned room = 64 - buffered;
        // An exact fit does not return here: the full buffer must be transformed at once, since
        // its derived fill level is now 0.
        if (length < room) {
            std::memcpy(context->mBuffer + buffered, input, length);
            return;
        }
        std::memcpy(context->mBuffer + buffered, input, room);
        MD5Transform(context->mState, context->mBuffer, 1);
        used = room;
    }
    const unsigned whole = (length - used) / 64;
    // Whole blocks are read straight from the caller's memory without passing through the buffer.
    MD5Transform(context->mState, input + used, whole);
    used += 64 * whole;
    // The buffer was empty or has just been used up, so the tail goes to its start.
    if (used < length)
        std::memcpy(context->mBuffer, input + used, length - used);
}

void MD5Final(unsigned char* digest, MD5Context* context)
{
    unsigned char lengthBytes[8];
    // The length is saved before padding, because MD5Update counts the padding too.
    StoreLe32(lengthBytes, context->mBitCount[0]);
    StoreLe32(lengthBytes + 4, context->mBitCount[1]);

    // The elements not listed are zero, so the padding is a single 1 bit followed by zeros.
    static const unsigned char kPadding[64] = {0x80};
    const unsigned buffered = (context->mBitCount[0] >> 3) & 0x3F;
    // Pads to 56 bytes modulo 64, leaving eight for the length. There is always at least one byte:
    // 55 buffered gives 1, while 56 gives 64, the whole of kPadding.
    const unsigned padLength = buffered < 56 ? 56 - buffered : 120 - buffered;
    MD5Update(context, kPadding, padLength);
    // These eight bytes complete the block, so this call runs the last transform and mState is
    // final.
    MD5Update(context, lengthBytes, 8);

    for (int i = 0; i < 4; ++i)
        StoreLe32(digest + 4 * i, context->mState[i]);
}

} // namespace Gliv
