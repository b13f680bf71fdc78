#include "graphics/simd/SimdBlend.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#if GLIV_SIMD
// Highway compiles this file once per instruction set it can dispatch to.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "graphics/simd/SimdBlend.cpp"
#include <hwy/foreach_target.h> // IWYU pragma: keep
#include <hwy/highway.h>

HWY_BEFORE_NAMESPACE();
namespace Gliv::SimdBlend::HWY_NAMESPACE {

namespace hn = hwy::HWY_NAMESPACE;
using SoftwarePixels::BlitTint;

using DU = hn::ScalableTag<std::uint32_t>;
using DI = hn::RebindToSigned<DU>;
using DF = hn::Rebind<float, DU>;
using VU = hn::Vec<DU>;

// a * b for lanes whose product fits 16 bits: a 16-bit multiply costs less
// than a 32-bit one, and the upper halves stay 0 * 0.
HWY_INLINE VU MulSmall(VU a, VU b)
{
#if HWY_TARGET != HWY_SCALAR
    const hn::Repartition<std::uint16_t, DU> d16;
    return hn::BitCast(DU(), hn::Mul(hn::BitCast(d16, a), hn::BitCast(d16, b)));
#else
    return hn::Mul(a, b);
#endif
}

// x / 255, exact for 0 <= x <= 255 * 255: (x + 1) * 257 >> 16, in 16-bit
// halves, the upper one 0 (1 * 257 >> 16 stays 0); elsewhere x * 0x8081 >> 23.
HWY_INLINE VU Div255(VU x)
{
#if HWY_TARGET != HWY_SCALAR
    const hn::Repartition<std::uint16_t, DU> d16;
    return hn::BitCast(DU(), hn::MulHigh(hn::Add(hn::BitCast(d16, x), hn::Set(d16, 1u)), hn::Set(d16, 257u)));
#else
    return hn::ShiftRight<23>(hn::Mul(x, hn::Set(DU(), 0x8081u)));
#endif
}

// A constant the compiler keeps once made, in a register or, short of
// them, on the stack. Left to itself it builds some anew at each use inside
// a loop: two or three instructions, two on the vector ports, every time.
HWY_INLINE VU Kept(VU v)
{
#if HWY_ARCH_X86 && (HWY_COMPILER_GCC || HWY_COMPILER_CLANG) && HWY_TARGET != HWY_SCALAR && HWY_TARGET != HWY_EMU128
    asm("" : "+v"(v.raw));
#endif
    return v;
}

HWY_INLINE VU Channel(VU p, int shift)
{
    return hn::And(hn::ShiftRightSame(p, shift), hn::Set(DU(), 0xFFu));
}

// Whether every lane of v has all of `bits` set, and whether none has any
// of them: on x86 one bit test each, with no mask to build and gather.
HWY_INLINE bool AllHave(VU v, VU bits)
{
#if HWY_TARGET == HWY_AVX2
    return _mm256_testc_si256(v.raw, bits.raw);
#elif HWY_ARCH_X86 && HWY_TARGET == HWY_SSE4
    return _mm_testc_si128(v.raw, bits.raw);
#else
    return hn::AllTrue(DU(), hn::Eq(hn::And(v, bits), bits));
#endif
}

HWY_INLINE bool NoneHave(VU v, VU bits)
{
#if HWY_TARGET == HWY_AVX2
    return _mm256_testz_si256(v.raw, bits.raw);
#elif HWY_ARCH_X86 && HWY_TARGET == HWY_SSE4
    return _mm_testz_si128(v.raw, bits.raw);
#else
    return hn::AllTrue(DU(), hn::Eq(hn::And(v, bits), hn::Zero(DU())));
#endif
}

// A tinted source vector: its blend alpha and its channels scaled by 256;
// an untinted or grey source also as its channels packed as 0x00RRGGBB,
// each within 0..255.
struct Source {
    VU mAlpha;
    VU mRed;
    VU mGreen;
    VU mBlue;
    VU mPacked;
};

template <BlitTint::Kind kKind>
HWY_INLINE Source Tinted(VU s, const BlitTint& tint)
{
    const DU du;
    const VU alpha = hn::ShiftRight<24>(s);
    if constexpr (kKind == BlitTint::kWhite) {
        return {alpha, hn::ShiftLeft<8>(Channel(s, 16)), hn::ShiftLeft<8>(Channel(s, 8)),
                hn::ShiftLeft<8>(Channel(s, 0)), s};
    } else if constexpr (kKind == BlitTint::kGrey) {
        const VU level = hn::Set(du, tint.mChannel[0]);
        auto scale = [&](VU c) { return hn::ShiftRight<8>(hn::Mul(c, level)); };
        const VU red = scale(Channel(s, 16));
        const VU green = scale(Channel(s, 8));
        const VU blue = scale(Channel(s, 0));
        return {Div255(hn::Mul(alpha, hn::Set(du, tint.mAlpha))), hn::ShiftLeft<8>(red), hn::ShiftLeft<8>(green),
                hn::ShiftLeft<8>(blue), hn::Or(hn::Or(hn::ShiftLeft<16>(red), hn::ShiftLeft<8>(green)), blue)};
    } else {
        return {Div255(hn::Mul(alpha, hn::Set(du, tint.mAlpha))),
                hn::Mul(Channel(s, 16), hn::Set(du, tint.mChannel[0])),
                hn::Mul(Channel(s, 8), hn::Set(du, tint.mChannel[1])),
                hn::Mul(Channel(s, 0), hn::Set(du, tint.mChannel[2])), s};
    }
}

// BlendBlit with its weights already known.
HWY_INLINE VU Mix(VU d, const Source& s, VU newAlpha, VU weight)
{
    const DU du;
    const VU keep = hn::Sub(hn::Set(du, 256u), weight);
    const VU red = hn::ShiftRight<16>(hn::Add(hn::ShiftLeft<8>(hn::Mul(Channel(d, 16), keep)), hn::Mul(s.mRed, weight)));
    const VU green =
        hn::ShiftRight<16>(hn::Add(hn::ShiftLeft<8>(hn::Mul(Channel(d, 8), keep)), hn::Mul(s.mGreen, weight)));
    const VU blue = hn::Add(hn::ShiftRight<8>(hn::Mul(Channel(d, 0), keep)), hn::ShiftRight<16>(hn::Mul(s.mBlue, weight)));
    return hn::Or(hn::Or(hn::ShiftLeft<24>(newAlpha), hn::ShiftLeft<16>(red)), hn::Or(hn::ShiftLeft<8>(green), blue));
}

// The masks of the blends below, made once before a loop.
struct BlendMasks {
    // Red and blue, or 255 in each 16-bit half.
    VU mPairs;
    VU mFractions;
    VU mGreen;
    // 257 in each 16-bit half.
    VU mTimes257;
};

HWY_INLINE BlendMasks MakeBlendMasks()
{
    const DU du;
    return {Kept(hn::Set(du, 0x00FF00FFu)), Kept(hn::Set(du, 0xFFFFFF00u)), Kept(hn::Set(du, 0xFF00u)),
            Kept(hn::Set(du, 0x01010101u))};
}

#if HWY_TARGET != HWY_SCALAR
using DPairs = hn::Repartition<std::uint16_t, DU>;

// Mix for source channels within 0..255: (c << 8) * weight >> 16 is then
// c * weight >> 8, every product fits 16 bits, and red and blue share a
// 32-bit lane as two 16-bit ones, as green and alpha do. The weight comes in
// both 16-bit halves of its lane.
HWY_INLINE VU MixPairsBy(VU d, VU s, VU newAlpha, hn::Vec<DPairs> weight16, const BlendMasks& masks)
{
    const DU du;
    const DPairs d16;
    const VU pairs = masks.mPairs;
    const auto keep16 = hn::Sub(hn::Set(d16, 256u), weight16);
    const VU destRB = hn::BitCast(du, hn::Mul(hn::BitCast(d16, hn::And(d, pairs)), keep16));
    const VU srcRB = hn::BitCast(du, hn::Mul(hn::BitCast(d16, hn::And(s, pairs)), weight16));
    const auto destGA = hn::Mul(hn::ShiftRight<8>(hn::BitCast(d16, d)), keep16);
    const auto srcGA = hn::Mul(hn::ShiftRight<8>(hn::BitCast(d16, s)), weight16);
    // Red rounds once, blue its two terms apart: the low bytes of blue's
    // products go before the sum, and one shift moves both into place. The
    // sums stay within 255 << 8.
    const VU fractions = masks.mFractions;
    const VU redBlue = hn::BitCast(
        du, hn::ShiftRight<8>(hn::BitCast(d16, hn::Add(hn::And(destRB, fractions), hn::And(srcRB, fractions)))));
    // Green rounds once; alpha's products are dropped.
    const VU green = hn::And(hn::BitCast(du, hn::Add(destGA, srcGA)), masks.mGreen);
    return hn::Or(hn::Or(hn::ShiftLeft<24>(newAlpha), redBlue), green);
}

HWY_INLINE VU MixPairs(VU d, VU s, VU newAlpha, VU weight, const BlendMasks& masks)
{
    return MixPairsBy(d, s, newAlpha, hn::BitCast(DPairs(), hn::Or(weight, hn::ShiftLeft<16>(weight))), masks);
}
#endif

template <BlitTint::Kind kKind>
HWY_INLINE VU MixAs(VU d, const Source& s, VU newAlpha, VU weight, const BlendMasks& masks)
{
#if HWY_TARGET != HWY_SCALAR
    if constexpr (kKind != BlitTint::kColour)
        return MixPairs(d, s.mPacked, newAlpha, weight, masks);
#else
    (void)masks;
#endif
    return Mix(d, s, newAlpha, weight);
}

// Float lanes to whole numbers, towards zero, for lanes known to hold values
// an int32 holds: Highway's conversion spends instructions on the others.
// On x86 a NaN lane gives 0x80000000, whose low byte is 0.
#if HWY_TARGET == HWY_AVX2 || (HWY_ARCH_X86 && (HWY_TARGET == HWY_SSE4 || HWY_TARGET == HWY_SSSE3))
constexpr bool kNanTruncatesToLowByte0 = true;
#else
constexpr bool kNanTruncatesToLowByte0 = false;
#endif

template <class VF>
HWY_INLINE VU Truncated(VF v)
{
#if HWY_TARGET == HWY_AVX2
    return VU{_mm256_cvttps_epi32(v.raw)};
#elif HWY_ARCH_X86 && (HWY_TARGET == HWY_SSE4 || HWY_TARGET == HWY_SSSE3)
    return VU{_mm_cvttps_epi32(v.raw)};
#else
    return hn::BitCast(DU(), hn::ConvertTo(DI(), v));
#endif
}

// The weights of GetBlendWeights for any destination alpha. Its two special
// cases fall out of the general formula. The weight 255 * a / newAlpha is a
// float division, correctly rounded, so its error (under 2^-16, the quotient
// being at most 255) stays far under the 1 / newAlpha that parts a quotient
// that is not whole from the next integer: truncating it gives the integer
// division's (the tests try every pair of alphas). It costs fewer
// instructions than a refined reciprocal, and the blend around it hides its
// latency.
template <BlitTint::Kind kKind>
HWY_INLINE VU MixAnyAlpha(VU d, const Source& s, const BlendMasks& masks)
{
    const DU du;
    const DI di;
    const DF df;
    const VU destAlpha = hn::ShiftRight<24>(d);
#if HWY_TARGET != HWY_SCALAR
    // destAlpha + (255 - destAlpha) * a / 255 is destAlpha + a less
    // destAlpha * a / 255 rounded up, that is (destAlpha * a + 255) * 257
    // >> 16, in 16-bit halves, the upper one 255 * 257 >> 16 = 0: one
    // product fewer on the way to the division.
    const DPairs d16;
    const VU product = MulSmall(destAlpha, s.mAlpha);
    const VU roundedUp = hn::BitCast(
        du, hn::MulHigh(hn::Add(hn::BitCast(d16, product), hn::BitCast(d16, masks.mPairs)),
                        hn::BitCast(d16, masks.mTimes257)));
    const VU newAlpha = hn::Sub(hn::Add(destAlpha, s.mAlpha), roundedUp);
#else
    const VU newAlpha = hn::Add(destAlpha, Div255(MulSmall(hn::Sub(hn::Set(du, 255u), destAlpha), s.mAlpha)));
#endif
    // A lane of alpha 0 gets weight 0 (0 / newAlpha, or 0 / 0 over a clear
    // destination, a NaN), which keeps its destination's channels, and
    // newAlpha is its destination's alpha: it draws the pixel unchanged.
    // Where a NaN may truncate to another weight, and where the weight is
    // used whole, the lane is put back below.
    const auto numerator = hn::Mul(hn::ConvertTo(df, hn::BitCast(di, s.mAlpha)), hn::Set(df, 255.0f));
    const VU weight = Truncated(hn::Div(numerator, hn::ConvertTo(df, hn::BitCast(di, newAlpha))));
#if HWY_TARGET != HWY_SCALAR
    if constexpr (kKind != BlitTint::kColour) {
        // The weight, at most 255, is its lane's low byte: one byte shuffle
        // sets it in both 16-bit halves of its lane.
        const hn::Repartition<std::uint8_t, DU> d8;
        const VU spread = hn::Add(hn::Set(du, 0x80008000u),
                                  hn::Mul(hn::And(hn::Iota(du, 0), hn::Set(du, 3u)), hn::Set(du, 0x00040004u)));
        const auto weight16 =
            hn::BitCast(DPairs(), hn::TableLookupBytesOr0(hn::BitCast(d8, weight), hn::BitCast(d8, spread)));
        const VU out = MixPairsBy(d, s.mPacked, newAlpha, weight16, masks);
        if constexpr (kNanTruncatesToLowByte0)
            return out;
        return hn::IfThenElse(hn::Eq(s.mAlpha, hn::Zero(du)), d, out);
    }
#endif
    return hn::IfThenElse(hn::Eq(s.mAlpha, hn::Zero(du)), d, MixAs<kKind>(d, s, newAlpha, weight, masks));
}

// A row's step runs once per vector: a call for each would cost as much as
// the step.
#define GLIV_INLINE_STEP __attribute__((always_inline))

// How a step reads and writes its pixels: a whole vector, or the first few
// lanes of one, the others reading as transparent black, which every rule
// here leaves alone, and never written.
struct WholeVector {
    HWY_INLINE VU Load(const std::uint32_t* p) const { return hn::LoadU(DU(), p); }
    HWY_INLINE void Store(VU v, std::uint32_t* p) const { hn::StoreU(v, DU(), p); }
};

#if HWY_ARCH_X86 && HWY_TARGET <= HWY_AVX2
// These instruction sets mask loads and stores lane by lane, touching no
// memory past the row.
struct FirstLanes {
    hn::Mask<DU> mLanes;
    HWY_INLINE VU Load(const std::uint32_t* p) const { return hn::MaskedLoad(mLanes, DU(), p); }
    HWY_INLINE void Store(VU v, std::uint32_t* p) const { hn::BlendedStore(v, mLanes, DU(), p); }
};
#endif

// Calls step(s, to, access) on the last `count` pixels of a row, fewer than
// a vector holds, s being those source pixels.
template <class Step>
HWY_INLINE void ForLastPixels(std::uint32_t* dest, const std::uint32_t* src, std::size_t count, Step& step)
{
#if HWY_ARCH_X86 && HWY_TARGET <= HWY_AVX2
    const FirstLanes access{hn::FirstN(DU(), count)};
    step(access.Load(src), dest, access);
#else
    // Elsewhere a partial load may read past the row: the last pixels go
    // through a vector of their own.
    HWY_ALIGN std::uint32_t source[HWY_MAX_BYTES / sizeof(std::uint32_t)] = {};
    HWY_ALIGN std::uint32_t target[HWY_MAX_BYTES / sizeof(std::uint32_t)] = {};
    const std::size_t rest = count * sizeof(std::uint32_t);
    std::memcpy(source, src, rest);
    std::memcpy(target, dest, rest);
    step(hn::Load(DU(), source), static_cast<std::uint32_t*>(target), WholeVector());
    std::memcpy(dest, target, rest);
#endif
}

// Calls step(s, to, access) on each whole vector of the row, s being its
// source pixels, then on its last few pixels.
template <class Step>
HWY_INLINE void ForEachVector(std::uint32_t* dest, const std::uint32_t* src, std::size_t count, Step step)
{
    const DU du;
    const std::size_t lanes = hn::Lanes(du);
    std::size_t i = 0;
    for (; i + lanes <= count; i += lanes)
        step(hn::LoadU(du, src + i), dest + i, WholeVector());
    if (i < count)
        ForLastPixels(dest + i, src + i, count - i, step);
}

// As ForEachVector on each row of the rectangle, where a vector of
// transparent source pixels skips the whole of the run it starts.
template <class Step>
HWY_INLINE void ForEachVisibleVector(const PixelRect& rect, Step step)
{
    const DU du;
    const std::size_t lanes = hn::Lanes(du);
    const VU alphaBits = hn::Set(du, 0xFF000000u);
    // Copied, as a store through a vector could otherwise change them.
    const std::size_t width = rect.mWidth;
    const std::size_t height = rect.mHeight;
    for (std::size_t row = 0; row < height; ++row) {
        std::uint32_t* dest = rect.mDest + row * rect.mDestStride;
        const std::uint32_t* src = rect.mSrc + row * rect.mSrcStride;
        const std::uint8_t* runs = rect.mRuns ? rect.mRuns + row * rect.mSrcStride : nullptr;
        // The destination two rows down is asked for while this one is drawn.
        std::uint32_t* ahead = row + 2 < height ? dest + 2 * rect.mDestStride : dest;
        std::size_t i = 0;
        while (i + lanes <= width) {
            const VU s = hn::LoadU(du, src + i);
            __builtin_prefetch(ahead + i, 1);
            if (NoneHave(s, alphaBits)) {
                // The run holds at least this vector's pixels.
                i += runs ? runs[i] : lanes;
                continue;
            }
            step(s, dest + i, WholeVector());
            i += lanes;
        }
        if (i < width)
            ForLastPixels(dest + i, src + i, width - i, step);
    }
}

// The step of BlendRow.
template <BlitTint::Kind kKind, bool kOpaque>
struct BlendStep {
    const BlitTint& mTint;
    BlendMasks mMasks;

    template <class Access>
    HWY_INLINE void operator()(VU s, std::uint32_t* to, const Access& access) const
    {
        const DU du;
        const VU opaque = hn::Set(du, 255u);
        const VU alphaBits = hn::Set(du, 0xFF000000u);
        const Source source = Tinted<kKind>(s, mTint);
        const auto clear = hn::Eq(source.mAlpha, hn::Zero(du));
        // Untinted, the source's own alpha bits tell without a mask.
        if (kKind == BlitTint::kWhite ? NoneHave(s, alphaBits) : hn::AllTrue(du, clear))
            return;
        const VU d = access.Load(to);
        // An opaque source gives alpha 255 and weight 255 over any
        // destination alpha. Given as constants, the weights fold into the
        // blend, and no lane is left as it was.
        if (kKind == BlitTint::kWhite ? AllHave(s, alphaBits) : hn::AllTrue(du, hn::Eq(source.mAlpha, opaque))) {
            access.Store(MixAs<kKind>(d, source, opaque, opaque, mMasks), to);
            return;
        }
        if (kOpaque) {
            access.Store(hn::IfThenElse(clear, d, MixAs<kKind>(d, source, opaque, source.mAlpha, mMasks)), to);
        } else if (AllHave(d, alphaBits)) {
            // A clear lane weighs 0 and keeps the opaque alpha: it draws the
            // pixel unchanged.
            access.Store(MixAs<kKind>(d, source, opaque, source.mAlpha, mMasks), to);
        } else {
            access.Store(MixAnyAlpha<kKind>(d, source, mMasks), to);
        }
    }
};

// The step of BlitRowOverOpaque.
struct BlitOverOpaqueStep {
    BlendMasks mMasks;

    template <class Access>
    HWY_INLINE void operator()(VU s, std::uint32_t* to, const Access& access) const
    {
        const DU du;
        const VU opaque = hn::Set(du, 255u);
        const VU alphaBits = hn::Set(du, 0xFF000000u);
        const Source source = Tinted<BlitTint::kWhite>(s, BlitTint::White());
        const auto clear = hn::Eq(source.mAlpha, hn::Zero(du));
        const auto whole = hn::Eq(source.mAlpha, opaque);
        if (AllHave(s, alphaBits)) {
            access.Store(s, to);
            return;
        }
        if (NoneHave(s, alphaBits))
            return;
        const VU d = access.Load(to);
        const VU out = MixAs<BlitTint::kWhite>(d, source, opaque, source.mAlpha, mMasks);
        access.Store(hn::IfThenElse(clear, d, hn::IfThenElse(whole, s, out)), to);
    }
};

template <BlitTint::Kind kKind, bool kOpaque>
void BlendRowAs(std::uint32_t* dest, const std::uint32_t* src, std::size_t count, const BlitTint& tint)
{
    ForEachVector(dest, src, count, BlendStep<kKind, kOpaque>{tint, MakeBlendMasks()});
}

void BlitRowOverOpaqueVector(std::uint32_t* dest, const std::uint32_t* src, std::size_t count)
{
    ForEachVector(dest, src, count, BlitOverOpaqueStep{MakeBlendMasks()});
}

void BlendRectVector(const PixelRect& rect, const BlitTint& tint)
{
    switch (tint.mKind) {
    case BlitTint::kWhite:
        ForEachVisibleVector(rect, BlendStep<BlitTint::kWhite, false>{tint, MakeBlendMasks()});
        break;
    case BlitTint::kGrey:
        ForEachVisibleVector(rect, BlendStep<BlitTint::kGrey, false>{tint, MakeBlendMasks()});
        break;
    case BlitTint::kColour:
        ForEachVisibleVector(rect, BlendStep<BlitTint::kColour, false>{tint, MakeBlendMasks()});
        break;
    }
}

void BlitRectOverOpaqueVector(const PixelRect& rect)
{
    ForEachVisibleVector(rect, BlitOverOpaqueStep{MakeBlendMasks()});
}

template <bool kOpaque>
void BlendRowOf(std::uint32_t* dest, const std::uint32_t* src, std::size_t count, const BlitTint& tint)
{
    switch (tint.mKind) {
    case BlitTint::kWhite:
        BlendRowAs<BlitTint::kWhite, kOpaque>(dest, src, count, tint);
        break;
    case BlitTint::kGrey:
        BlendRowAs<BlitTint::kGrey, kOpaque>(dest, src, count, tint);
        break;
    case BlitTint::kColour:
        BlendRowAs<BlitTint::kColour, kOpaque>(dest, src, count, tint);
        break;
    }
}

void BlendRowVector(std::uint32_t* dest, const std::uint32_t* src, std::size_t count, const BlitTint& tint)
{
    BlendRowOf<false>(dest, src, count, tint);
}

void BlendRowOverOpaqueVector(std::uint32_t* dest, const std::uint32_t* src, std::size_t count,
                              const BlitTint& tint)
{
    BlendRowOf<true>(dest, src, count, tint);
}

void AddRowVector(std::uint32_t* dest, const std::uint32_t* src, std::size_t count,
                  const SoftwarePixels::AddWeights& weights)
{
    const bool whole = !weights.mByAlpha && weights.mChannel[0] == 256 && weights.mChannel[1] == 256 &&
                       weights.mChannel[2] == 256;
    ForEachVector(dest, src, count, [&weights, whole](VU s, std::uint32_t* to, const auto& access) GLIV_INLINE_STEP {
        const DU du;
        const VU colour = hn::Set(du, 0xFFFFFFu);
        // Black adds nothing, nor does alpha 0 when alpha scales.
        auto idle = hn::Eq(hn::And(s, colour), hn::Zero(du));
        if (weights.mByAlpha)
            idle = hn::Or(idle, hn::Eq(hn::ShiftRight<24>(s), hn::Zero(du)));
        if (hn::AllTrue(du, idle))
            return;
        const VU d = access.Load(to);
#if HWY_TARGET != HWY_SCALAR
        if (whole) {
            const hn::Repartition<std::uint8_t, DU> du8;
            access.Store(hn::BitCast(du, hn::SaturatedAdd(hn::BitCast(du8, d), hn::BitCast(du8, hn::And(s, colour)))),
                         to);
            return;
        }
#else
        (void)whole;
#endif
        const VU alpha = hn::ShiftRight<24>(s);
        VU out = hn::And(d, hn::Set(du, 0xFF000000u));
        for (int c = 0; c < 3; ++c) {
            const int shift = 16 - 8 * c;
            VU add = hn::Mul(Channel(s, shift), hn::Set(du, weights.mChannel[c]));
            if (!weights.mByAlpha)
                add = hn::ShiftRight<8>(add);
            else if (c == 2)
                add = hn::ShiftRight<8>(hn::Mul(hn::ShiftRight<8>(add), alpha));
            else
                add = hn::ShiftRight<16>(hn::Mul(add, alpha));
            out = hn::Or(out, hn::ShiftLeftSame(hn::Min(hn::Add(Channel(d, shift), add), hn::Set(du, 255u)), shift));
        }
        access.Store(out, to);
    });
}

// Unsigned index < limit for lanes that may use the top bit: signed order
// with the top bits flipped.
HWY_INLINE hn::Mask<DU> IndexBelow(VU index, hn::Vec<DI> flippedLimit)
{
    return hn::RebindMask(DU(), hn::Lt(hn::BitCast(DI(), hn::Xor(index, hn::Set(DU(), 0x80000000u))), flippedLimit));
}

// The four taps' texels around (s, t) weighed as SampleBilinear of the
// rasteriser weighs them: each by its bilinear share and its own alpha, as
// 0xKKRRGGBB with the summed weight K on top and the channels premultiplied.
// A tap not read comes as texel 0 and adds nothing.
#if HWY_TARGET != HWY_SCALAR
// Every product of the rule fits 16 bits and every sum stays below 2^16 (the
// weights sum to 254 at most), so the taps are worked in 16-bit halves: a
// share is the high half of a 16 x 16 product, a weight the high half of
// share times alpha, and red and blue share one 16-bit multiply. Shares and
// weights are spread to both halves of their lane.
using V16 = hn::Vec<DPairs>;

// The vertical weights 0xFFFF - fy and fy + 1 of the rows at t, spread.
struct VerticalWeights {
    V16 mTop;
    V16 mBottom;
};

// The fraction bits of each lane's 16.16 word, in both halves of the lane.
HWY_INLINE VU SpreadFraction(VU v)
{
    const VU f = hn::And(v, hn::Set(DU(), 0xFFFEu));
    return hn::Or(f, hn::ShiftLeft<16>(f));
}

HWY_INLINE VerticalWeights WeighRows(VU t)
{
    const DPairs d16;
    const VU fy = SpreadFraction(t);
    return {hn::BitCast(d16, hn::Not(fy)), hn::BitCast(d16, hn::Add(fy, hn::Set(DU(), 0x00010001u)))};
}

HWY_INLINE VU WeighBilinearTaps(VU s, const VerticalWeights& rows, VU topLeft, VU topRight, VU bottomLeft,
                                VU bottomRight)
{
    const DU du;
    const DPairs d16;
    const hn::Repartition<std::uint8_t, DU> d8;
    // Each weight is odd, so no product of two is a multiple of 2^16: with
    // 0xFFFF - fx + fx + 1 = 2^16, the right-hand share is the vertical
    // weight less the left-hand share, less one.
    const V16 left = hn::BitCast(d16, hn::Not(SpreadFraction(s)));
    const V16 one = hn::Set(d16, 1u);
    const V16 topShare = hn::MulHigh(left, rows.mTop);
    const V16 bottomShare = hn::MulHigh(left, rows.mBottom);
    // Byte 3 of each lane (its alpha) into both 16-bit halves.
    const VU alphaBytes =
        hn::Add(hn::Set(du, 0x80038003u), hn::Mul(hn::And(hn::Iota(du, 0), hn::Set(du, 3u)), hn::Set(du, 0x00040004u)));
    const auto alphaIndex = hn::BitCast(d8, alphaBytes);
    const VU redBlueMask = hn::Set(du, 0xFF00FFu);
    V16 coverage = hn::Zero(d16);
    V16 redBlue = hn::Zero(d16);
    V16 green = hn::Zero(d16);
    auto tap = [&](VU texel, V16 share) {
        const V16 alpha = hn::BitCast(d16, hn::TableLookupBytesOr0(hn::BitCast(d8, texel), alphaIndex));
        const V16 weight = hn::MulHigh(share, alpha);
        coverage = hn::Add(coverage, weight);
        redBlue = hn::Add(redBlue, hn::Mul(hn::BitCast(d16, hn::And(texel, redBlueMask)), weight));
        // The upper half takes alpha times weight, which is cut away.
        green = hn::Add(green, hn::Mul(hn::ShiftRight<8>(hn::BitCast(d16, texel)), weight));
    };
    tap(topLeft, topShare);
    tap(topRight, hn::Sub(hn::Sub(rows.mTop, one), topShare));
    tap(bottomLeft, bottomShare);
    tap(bottomRight, hn::Sub(hn::Sub(rows.mBottom, one), bottomShare));
    return hn::Or(hn::ShiftLeft<24>(hn::BitCast(du, coverage)),
                  hn::Or(hn::BitCast(du, hn::ShiftRight<8>(redBlue)),
                         hn::And(hn::BitCast(du, green), hn::Set(du, 0xFF00u))));
}

#else
struct VerticalWeights {
    VU mT;
};

HWY_INLINE VerticalWeights WeighRows(VU t)
{
    return {t};
}

HWY_INLINE VU WeighBilinearTaps(VU s, const VerticalWeights& rows, VU topLeft, VU topRight, VU bottomLeft,
                                VU bottomRight)
{
    const DU du;
    const VU t = rows.mT;
    const VU fractionBits = hn::Set(du, 0xFFFEu);
    const VU full = hn::Set(du, 0xFFFFu);
    const VU one = hn::Set(du, 1u);
    const VU fx = hn::And(s, fractionBits);
    const VU fy = hn::And(t, fractionBits);
    const VU wx0 = hn::Sub(full, fx);
    const VU wx1 = hn::Add(fx, one);
    const VU wy0 = hn::Sub(full, fy);
    const VU wy1 = hn::Add(fy, one);
    const VU redBlueMask = hn::Set(du, 0xFF00FFu);
    const VU greenMask = hn::Set(du, 0xFF00u);
    VU coverage = hn::Zero(du);
    VU redBlue = hn::Zero(du);
    VU green = hn::Zero(du);
    auto tap = [&](VU texel, VU share) {
        const VU weight = hn::ShiftRight<16>(hn::Mul(share, hn::ShiftRight<24>(texel)));
        coverage = hn::Add(coverage, weight);
        redBlue = hn::Add(redBlue, hn::Mul(hn::And(texel, redBlueMask), weight));
        green = hn::Add(green, hn::Mul(hn::And(texel, greenMask), weight));
    };
    tap(topLeft, hn::ShiftRight<16>(hn::Mul(wx0, wy0)));
    tap(topRight, hn::ShiftRight<16>(hn::Mul(wx1, wy0)));
    tap(bottomLeft, hn::ShiftRight<16>(hn::Mul(wx0, wy1)));
    tap(bottomRight, hn::ShiftRight<16>(hn::Mul(wx1, wy1)));
    return hn::Or(hn::ShiftLeft<24>(coverage),
                  hn::Or(hn::And(hn::ShiftRight<8>(redBlue), redBlueMask), hn::And(hn::ShiftRight<8>(green), greenMask)));
}
#endif

HWY_INLINE VU WeighBilinearTaps(VU s, VU t, VU topLeft, VU topRight, VU bottomLeft, VU bottomRight)
{
    return WeighBilinearTaps(s, WeighRows(t), topLeft, topRight, bottomLeft, bottomRight);
}

// The index of the top-left tap of (s, t): texel row t >> 16, column s >> 16.
HWY_INLINE VU TapBase(VU s, VU t, VU width)
{
    const DI di;
    const DU du;
    return hn::Add(hn::Mul(hn::BitCast(du, hn::ShiftRight<16>(hn::BitCast(di, t))), width),
                   hn::BitCast(du, hn::ShiftRight<16>(hn::BitCast(di, s))));
}

// SampleBilinear of the rasteriser, lane by lane, at (s, t). A tap is read
// only where its index lies below the texel count; lanes outside within
// read none.
HWY_INLINE VU SampleBilinearLanes(VU s, VU t, const TexelSpan& span, hn::Vec<DI> flippedLimit,
                                  hn::Mask<DU> within)
{
    const DU du;
    const DI di;
    const VU width = hn::Set(du, span.mWidth);
    const VU base = TapBase(s, t, width);
    auto read = [&](VU index) {
        const auto valid = hn::And(within, IndexBelow(index, flippedLimit));
        return hn::IfThenElseZero(valid,
                                  hn::GatherIndex(du, span.mTexels, hn::BitCast(di, hn::IfThenElseZero(valid, index))));
    };
    const VU one = hn::Set(du, 1u);
    const VU below = hn::Add(base, width);
    return WeighBilinearTaps(s, t, read(base), read(hn::Add(base, one)), read(below), read(hn::Add(below, one)));
}

// A bilinear span along one texel row pair (its v does not move) whose
// every tap, over all its pixels, lies within the texels: the walker reads
// its taps without bounds masks, and a vector whose taps fall within one
// vector's width of texels takes them from two plain loads by lane lookups
// instead of four gathers. The samples are SampleBilinearLanes' exactly.
class BilinearRowWalker {
public:
    // Whether the walker may take the first count pixels of span.
    static bool Takes(const TexelSpan& span, std::size_t count)
    {
        if (span.mStepV != 0 || count == 0)
            return false;
        const std::int64_t first = span.mU;
        const std::int64_t last = first + static_cast<std::int64_t>(count - 1) * span.mStepU;
        constexpr std::int64_t kLow = INT32_MIN;
        constexpr std::int64_t kHigh = INT32_MAX;
        if (last < kLow || last > kHigh)
            return false;
        const std::int64_t row = std::int64_t{span.mWidth} * (span.mV >> 16);
        const std::int64_t lowest = row + (std::min(first, last) >> 16);
        const std::int64_t highest = row + (std::max(first, last) >> 16);
        return lowest >= 0 && highest + span.mWidth + 1 < std::int64_t{span.mCount};
    }

    explicit BilinearRowWalker(const TexelSpan& span)
        : mSpan(span), mRow(span.mWidth * static_cast<std::uint32_t>(span.mV >> 16)),
          mRows(WeighRows(hn::Set(DU(), static_cast<std::uint32_t>(span.mV))))
    {
    }

    // Whether the lanes from firstU take their taps from two plain loads:
    // then Sample reads within the texels whatever the lanes, those past the
    // span's end included.
    bool Loads(std::int64_t firstU) const
    {
        std::int64_t low;
        return Block(firstU, low);
    }

    // The samples of the lanes from s, which step by the span's step.
    HWY_INLINE VU Sample(VU s, std::int64_t firstU) const
    {
        const DU du;
        const DI di;
        std::int64_t low;
        if (Block(firstU, low)) {
            const std::uint32_t block = mRow + static_cast<std::uint32_t>(low);
            const VU top = hn::LoadU(du, mSpan.mTexels + block);
            const VU bottom = hn::LoadU(du, mSpan.mTexels + block + mSpan.mWidth);
            const VU left = hn::Sub(hn::BitCast(du, hn::ShiftRight<16>(hn::BitCast(di, s))),
                                    hn::Set(du, static_cast<std::uint32_t>(low)));
            const VU right = hn::Add(left, hn::Set(du, 1u));
            const auto leftIndex = hn::IndicesFromVec(du, hn::BitCast(di, left));
            const auto rightIndex = hn::IndicesFromVec(du, hn::BitCast(di, right));
            return WeighBilinearTaps(s, mRows, hn::TableLookupLanes(top, leftIndex),
                                     hn::TableLookupLanes(top, rightIndex), hn::TableLookupLanes(bottom, leftIndex),
                                     hn::TableLookupLanes(bottom, rightIndex));
        }
        const VU width = hn::Set(du, mSpan.mWidth);
        const VU base = TapBase(s, hn::Set(du, static_cast<std::uint32_t>(mSpan.mV)), width);
        const VU one = hn::Set(du, 1u);
        const VU below = hn::Add(base, width);
        auto read = [&](VU index) { return hn::GatherIndex(du, mSpan.mTexels, hn::BitCast(di, index)); };
        return WeighBilinearTaps(s, mRows, read(base), read(hn::Add(base, one)), read(below),
                                 read(hn::Add(below, one)));
    }

private:
    // Whether the taps of the lanes from firstU lie within one vector's width
    // of texels from column low, and those texels within the texture.
    HWY_INLINE bool Block(std::int64_t firstU, std::int64_t& low) const
    {
        const std::size_t lanes = hn::Lanes(DU());
        const std::int64_t lastU = firstU + static_cast<std::int64_t>(lanes - 1) * mSpan.mStepU;
        low = std::min(firstU, lastU) >> 16;
        const std::int64_t high = std::max(firstU, lastU) >> 16;
        const std::uint32_t block = mRow + static_cast<std::uint32_t>(low);
        return high + 1 - low < static_cast<std::int64_t>(lanes) &&
               std::uint64_t{block} + mSpan.mWidth + lanes <= mSpan.mCount;
    }

    const TexelSpan& mSpan;
    std::uint32_t mRow;
    VerticalWeights mRows;
};

// Calls step(texel, sampled, to, access) on each vector of the span, in
// order, texel holding the sampled texels (0 elsewhere) and sampled the lanes
// that sample one. Bilinear, texel holds each lane's bilinear sample, and
// every lane of the span samples; lanes past its end may hold anything. The
// last pixels go through a vector of their own, as lanes past the span must
// not be written.
template <bool kBilinear = false, typename Pixel, class Step>
HWY_INLINE void ForEachTexelVector(Pixel* dest, std::size_t count, const TexelSpan& span, Step&& step)
{
    const DU du;
    const DI di;
    const std::size_t lanes = hn::Lanes(du);
    const VU iota = hn::Iota(du, 0);
    VU u = hn::Add(hn::Set(du, static_cast<std::uint32_t>(span.mU)),
                   hn::Mul(iota, hn::Set(du, static_cast<std::uint32_t>(span.mStepU))));
    VU v = hn::Add(hn::Set(du, static_cast<std::uint32_t>(span.mV)),
                   hn::Mul(iota, hn::Set(du, static_cast<std::uint32_t>(span.mStepV))));
    const VU stepU = hn::Set(du, static_cast<std::uint32_t>(span.mStepU) * static_cast<std::uint32_t>(lanes));
    const VU stepV = hn::Set(du, static_cast<std::uint32_t>(span.mStepV) * static_cast<std::uint32_t>(lanes));
    const VU width = hn::Set(du, span.mWidth);
    const auto limit = hn::BitCast(di, hn::Set(du, span.mCount ^ 0x80000000u));
    auto sample = [&](auto lanesWithin) {
        VU texel = hn::Zero(du);
        auto sampled = lanesWithin;
        if constexpr (kBilinear) {
            texel = SampleBilinearLanes(u, v, span, limit, lanesWithin);
        } else {
            const VU index = hn::Add(hn::Mul(hn::ShiftRight<16>(v), width), hn::ShiftRight<16>(u));
            sampled = hn::And(lanesWithin, IndexBelow(index, limit));
            texel = hn::IfThenElseZero(
                sampled, hn::GatherIndex(du, span.mTexels, hn::BitCast(di, hn::IfThenElseZero(sampled, index))));
        }
        u = hn::Add(u, stepU);
        v = hn::Add(v, stepV);
        return std::make_pair(texel, sampled);
    };
    std::size_t i = 0;
    // The last pixels of a walked span, when the walker may load their taps:
    // its lanes past the span reach only the scratch vector below.
    bool walkedRest = false;
    VU restTexel = hn::Zero(du);
    if constexpr (kBilinear) {
        if (BilinearRowWalker::Takes(span, count)) {
            const BilinearRowWalker walker(span);
            for (; i + lanes <= count; i += lanes) {
                const std::int64_t firstU = span.mU + static_cast<std::int64_t>(i) * span.mStepU;
                step(walker.Sample(u, firstU), hn::FirstN(du, lanes), dest + i, WholeVector());
                u = hn::Add(u, stepU);
            }
            const std::int64_t firstU = span.mU + static_cast<std::int64_t>(i) * span.mStepU;
            if (i < count && walker.Loads(firstU)) {
                restTexel = walker.Sample(u, firstU);
                walkedRest = true;
            }
        }
    }
    for (; i + lanes <= count; i += lanes) {
        const auto [texel, sampled] = sample(hn::FirstN(du, lanes));
        step(texel, sampled, dest + i, WholeVector());
    }
    if (i == count)
        return;
    HWY_ALIGN Pixel target[HWY_MAX_BYTES / sizeof(std::uint32_t)] = {};
    const std::size_t rest = (count - i) * sizeof(Pixel);
    std::memcpy(target, dest + i, rest);
    if (walkedRest) {
        step(restTexel, hn::FirstN(du, count - i), static_cast<Pixel*>(target), WholeVector());
    } else {
        const auto [texel, sampled] = sample(hn::FirstN(du, count - i));
        step(texel, sampled, static_cast<Pixel*>(target), WholeVector());
    }
    std::memcpy(dest + i, target, rest);
}

void CopyTexelRowVector(std::uint32_t* dest, std::size_t count, const TexelSpan& span)
{
    ForEachTexelVector(dest, count, span, [](VU texel, auto, std::uint32_t* to, const auto& access) GLIV_INLINE_STEP {
        const DU du;
        access.Store(hn::Or(hn::And(texel, hn::Set(du, 0xFFFFFFu)), hn::Set(du, 0xFF000000u)), to);
    });
}

// Each 8-bit channel of the packed 0x00RRGGBB lanes times weight / 256,
// floored, products wrapping at 32 bits.
HWY_INLINE VU Premultiplied(VU rgb, VU weight)
{
    const DU du;
    const VU redBlueMask = hn::Set(du, 0xFF00FFu);
    const VU greenMask = hn::Set(du, 0xFF00u);
    return hn::Or(hn::And(hn::ShiftRight<8>(hn::Mul(hn::And(rgb, redBlueMask), weight)), redBlueMask),
                  hn::And(hn::ShiftRight<8>(hn::Mul(hn::And(rgb, greenMask), weight)), greenMask));
}

// A source already weighed by its alpha a over 0x8888 pixels d: the lanes
// over a pixel the source leaves opaque (shifts) blend here by shifts; the
// others divide, and are left to the rasteriser's rule.
HWY_INLINE VU OverByShifts(VU d, VU source, VU a, hn::Mask<DU>& shifts)
{
    const DU du;
    const VU redBlueMask = hn::Set(du, 0xFF00FFu);
    const VU greenMask = hn::Set(du, 0xFF00u);
    const VU destAlpha = hn::ShiftRight<24>(d);
    const VU inverse = hn::Sub(hn::Set(du, 256u), a);
    shifts = hn::Eq(hn::ShiftRight<8>(hn::Mul(hn::Sub(hn::Set(du, 256u), destAlpha), inverse)), hn::Zero(du));
    const VU redBlue = hn::And(hn::ShiftRight<8>(hn::Mul(hn::And(d, redBlueMask), destAlpha)), redBlueMask);
    const VU green = hn::And(hn::ShiftRight<8>(hn::Mul(hn::And(d, greenMask), destAlpha)), greenMask);
    const VU kept = hn::Or(hn::And(hn::ShiftRight<8>(hn::Mul(redBlue, inverse)), redBlueMask),
                           hn::And(hn::Mul(hn::ShiftRight<8>(green), inverse), greenMask));
    return hn::Or(hn::Set(du, 0xFF000000u), hn::Add(source, kept));
}

// The lanes of divides, already stored, blended by the rasteriser's rule.
HWY_INLINE void BlendByRule(std::uint32_t* to, VU source, VU a, hn::Mask<DU> divides, PremultipliedBlend blend)
{
    const DU du;
    if (hn::AllFalse(du, divides))
        return;
    HWY_ALIGN std::uint32_t sources[HWY_MAX_BYTES / sizeof(std::uint32_t)];
    HWY_ALIGN std::uint32_t alphas[HWY_MAX_BYTES / sizeof(std::uint32_t)];
    HWY_ALIGN std::uint32_t lanes[HWY_MAX_BYTES / sizeof(std::uint32_t)];
    hn::Store(source, du, sources);
    hn::Store(a, du, alphas);
    hn::Store(hn::VecFromMask(du, divides), du, lanes);
    for (std::size_t k = 0; k < hn::Lanes(du); ++k)
        if (lanes[k] != 0)
            blend(to + k, sources[k], alphas[k]);
}

void BlendTexelRowVector(std::uint32_t* dest, std::size_t count, const TexelSpan& span, PremultipliedBlend blend)
{
    ForEachTexelVector(dest, count, span, [blend](VU texel, auto sampled, std::uint32_t* to,
                                                  const auto& access) GLIV_INLINE_STEP {
        const DU du;
        const VU a = hn::ShiftRight<24>(texel);
        const auto shown = hn::And(sampled, hn::RebindMask(du, hn::Gt(hn::BitCast(DI(), a), hn::Set(DI(), 8))));
        if (hn::AllFalse(du, shown))
            return;
        const VU d = access.Load(to);
        const VU opaque = hn::Set(du, 0xFF000000u);
        const auto whole = hn::RebindMask(du, hn::Gt(hn::BitCast(DI(), a), hn::Set(DI(), 239)));
        const VU source = Premultiplied(texel, a);
        hn::Mask<DU> shifts;
        const VU blended = OverByShifts(d, source, a, shifts);
        const auto blends = hn::AndNot(whole, shown);
        VU out = hn::IfThenElse(whole, hn::Or(texel, opaque), d);
        out = hn::IfThenElse(hn::And(blends, shifts), blended, out);
        access.Store(out, to);
        BlendByRule(to, source, a, hn::AndNot(shifts, blends), blend);
    });
}

// How a shaded step reads and writes its pixels: 32-bit ones as they are,
// 16-bit ones widened to a lane each.
using D16 = hn::Rebind<std::uint16_t, DU>;

HWY_INLINE VU LoadPixels(const std::uint32_t* p)
{
    return hn::LoadU(DU(), p);
}

HWY_INLINE VU LoadPixels(const std::uint16_t* p)
{
    return hn::PromoteTo(DU(), hn::LoadU(D16(), p));
}

HWY_INLINE void StorePixels(VU v, std::uint32_t* p)
{
    hn::StoreU(v, DU(), p);
}

// Every lane holds 16 bits at most, so the saturating narrowing keeps them.
HWY_INLINE void StorePixels(VU v, std::uint16_t* p)
{
    hn::StoreU(hn::DemoteTo(D16(), hn::BitCast(DI(), v)), D16(), p);
}

// The 16-bit layouts' fields, with their packing in vector lanes.
template <int kGreenBits>
struct Fields16 : SoftwarePixels::Rgb16Fields<kGreenBits> {
    using Layout = SoftwarePixels::Rgb16Fields<kGreenBits>;
    using Layout::kFieldMax;
    using Layout::kGreenMask;
    using Layout::kRedShift;

    // 0x00RRGGBB to the layout, each channel cut to its field.
    static HWY_INLINE VU Pack(VU rgb)
    {
        const DU du;
        return hn::Or(hn::Or(hn::And(hn::ShiftRight<19 - kRedShift>(rgb), hn::Set(du, kFieldMax << kRedShift)),
                             hn::And(hn::ShiftRight<11 - kGreenBits>(rgb), hn::Set(du, kGreenMask))),
                      hn::And(hn::ShiftRight<3>(rgb), hn::Set(du, kFieldMax)));
    }
};

template <TexelTarget kTarget>
struct TargetOf {
    using Pixel = std::uint32_t;
};
template <>
struct TargetOf<TexelTarget::Rgb565> : Fields16<6> {
    using Pixel = std::uint16_t;
};
template <>
struct TargetOf<TexelTarget::Rgb555> : Fields16<5> {
    using Pixel = std::uint16_t;
};

// The step of ShadeTexelRow. The vertex-colour words of its lanes move on
// with every vector, drawn or not. With kBilinear the texels are bilinear
// samples, already weighed by their alpha, and unmodulated: blended by that
// weight, they are not weighed again, and added, they add whole.
template <TexelTarget kTarget, TexelModulation kModulation, bool kByAlpha, bool kAdditive, bool kBilinear = false>
class ShadeStep {
public:
    using Target = TargetOf<kTarget>;
    using Pixel = typename Target::Pixel;
    static constexpr bool kVertexWords =
        kModulation == TexelModulation::VertexColours || kModulation == TexelModulation::TintedVertexColours;

    ShadeStep(const TexelShading& shading, PremultipliedBlend blend) : mBlend(blend)
    {
        const DU du;
        const VU iota = hn::Iota(du, 0);
        const auto lanes = static_cast<std::uint32_t>(hn::Lanes(du));
        for (int c = 0; c < 4; ++c) {
            mColour[c] = hn::Set(du, shading.mColour[c]);
            const auto word = static_cast<std::uint32_t>(shading.mWords[c]);
            const auto step = static_cast<std::uint32_t>(shading.mSteps[c]);
            mWords[c] = hn::Add(hn::Set(du, word), hn::Mul(iota, hn::Set(du, step)));
            mSteps[c] = hn::Set(du, step * lanes);
        }
    }

    template <class Access>
    HWY_INLINE void operator()(VU texel, hn::Mask<DU> sampled, Pixel* to, const Access&)
    {
        const DU du;
        const DI di;
        VU factor[4];
        for (int c = 0; c < 4; ++c) {
            if constexpr (kModulation == TexelModulation::Colour)
                factor[c] = mColour[c];
            else if constexpr (kModulation == TexelModulation::VertexColours)
                factor[c] = hn::ShiftRight<16>(mWords[c]);
            else if constexpr (kModulation == TexelModulation::TintedVertexColours)
                factor[c] = hn::ShiftRight<24>(hn::Mul(mWords[c], mColour[c]));
            if constexpr (kVertexWords)
                mWords[c] = hn::Add(mWords[c], mSteps[c]);
        }
        const VU alpha = kByAlpha ? hn::ShiftRight<24>(texel) : hn::Set(du, 255u);
        VU weight = alpha;
        if constexpr (kModulation != TexelModulation::None)
            weight = hn::ShiftRight<8>(hn::Mul(factor[0], alpha));
        // Weights stay below 2^24, so signed comparisons order them.
        auto above = [&](VU value, std::int32_t limit) {
            return hn::RebindMask(du, hn::Gt(hn::BitCast(di, value), hn::Set(di, limit)));
        };
        auto shown = hn::FirstN(du, hn::Lanes(du));
        if constexpr (kByAlpha)
            shown = hn::And(sampled, above(alpha, 8));
        if constexpr (kTarget == TexelTarget::Argb8888)
            shown = hn::AndNot(hn::Eq(weight, hn::Zero(du)), shown);
        if (hn::AllFalse(du, shown))
            return;

        VU channel[3] = {Channel(texel, 16), Channel(texel, 8), Channel(texel, 0)};
        if constexpr (kModulation != TexelModulation::None) {
            for (int c = 0; c < 3; ++c)
                channel[c] = hn::And(hn::ShiftRight<8>(hn::Mul(channel[c], factor[c + 1])), hn::Set(du, 0xFFu));
        }
        const VU d = LoadPixels(to);
        VU out;
        if constexpr (kAdditive) {
            out = Add(d, channel, kBilinear ? hn::Set(du, 256u) : weight);
        } else {
            const VU packed =
                kModulation == TexelModulation::None
                    ? hn::And(texel, hn::Set(du, 0xFFFFFFu))
                    : hn::Or(hn::Or(hn::ShiftLeft<16>(channel[0]), hn::ShiftLeft<8>(channel[1])), channel[2]);
            const auto whole = hn::And(above(weight, 239), shown);
            const VU source = kBilinear ? packed : Premultiplied(packed, weight);
            if constexpr (kTarget == TexelTarget::Argb8888) {
                hn::Mask<DU> shifts;
                const VU blended = OverByShifts(d, source, weight, shifts);
                const auto blends = hn::AndNot(whole, shown);
                out = hn::IfThenElse(whole, hn::Or(packed, hn::Set(du, 0xFF000000u)), d);
                out = hn::IfThenElse(hn::And(blends, shifts), blended, out);
                StorePixels(out, to);
                BlendByRule(to, source, weight, hn::AndNot(shifts, blends), mBlend);
                return;
            } else if constexpr (kTarget == TexelTarget::Xrgb888) {
                const VU k = hn::Sub(hn::Set(du, 255u), weight);
                const VU redBlueMask = hn::Set(du, 0xFF00FFu);
                const VU greenMask = hn::Set(du, 0xFF00u);
                const VU kept = hn::Or(hn::And(hn::ShiftRight<8>(hn::Mul(hn::And(d, greenMask), k)), greenMask),
                                       hn::And(hn::ShiftRight<8>(hn::Mul(hn::And(d, redBlueMask), k)), redBlueMask));
                const VU opaque = hn::Set(du, 0xFF000000u);
                out = hn::IfThenElse(whole, hn::Or(packed, opaque), hn::Or(hn::Add(source, kept), opaque));
            } else {
                const VU k = hn::ShiftRight<3>(hn::Sub(hn::Set(du, 255u), weight));
                const VU greenMask = hn::Set(du, Target::kGreenMask);
                const VU redBlueMask = hn::Set(du, Target::kRedBlueMask);
                const VU kept = hn::Or(hn::And(hn::ShiftRight<5>(hn::Mul(hn::And(d, greenMask), k)), greenMask),
                                       hn::And(hn::ShiftRight<5>(hn::Mul(hn::And(d, redBlueMask), k)), redBlueMask));
                out = hn::IfThenElse(whole, Target::Pack(packed),
                                     hn::And(hn::Add(Target::Pack(source), kept), hn::Set(du, Target::kColourMask)));
            }
        }
        StorePixels(hn::IfThenElse(shown, out, d), to);
    }

private:
    // Each channel times the weight, cut to its field, added to the pixel's
    // with saturation; 0x888 keeps its top byte.
    static HWY_INLINE VU Add(VU d, const VU (&channel)[3], VU weight)
    {
        const DU du;
        if constexpr (kTarget == TexelTarget::Xrgb888) {
            const VU full = hn::Set(du, 255u);
            auto add = [&](int c, int shift) {
                const VU added = hn::And(hn::ShiftRight<8>(hn::Mul(channel[c], weight)), full);
                return hn::ShiftLeftSame(hn::Min(hn::Add(added, Channel(d, shift)), full), shift);
            };
            return hn::Or(hn::Or(hn::And(d, hn::Set(du, 0xFF000000u)), add(0, 16)), hn::Or(add(1, 8), add(2, 0)));
        } else {
            const VU fieldMax = hn::Set(du, Target::kFieldMax);
            const VU greenMax = hn::Set(du, Target::kGreenMax);
            const VU red = hn::Min(hn::Add(hn::And(hn::ShiftRight<11>(hn::Mul(channel[0], weight)), fieldMax),
                                           hn::And(hn::ShiftRight<Target::kRedShift>(d), fieldMax)),
                                   fieldMax);
            const VU green =
                hn::Min(hn::Add(hn::And(hn::ShiftRight<16 - (Target::kRedShift - 5)>(hn::Mul(channel[1], weight)),
                                        greenMax),
                                hn::And(hn::ShiftRight<5>(d), greenMax)),
                        greenMax);
            const VU blue = hn::Min(hn::Add(hn::And(hn::ShiftRight<11>(hn::Mul(channel[2], weight)), fieldMax),
                                            hn::And(d, fieldMax)),
                                    fieldMax);
            return hn::Or(hn::Or(hn::ShiftLeft<Target::kRedShift>(red), hn::ShiftLeft<5>(green)), blue);
        }
    }

    PremultipliedBlend mBlend;
    VU mColour[4];
    VU mWords[4];
    VU mSteps[4];
};

template <TexelTarget kTarget, TexelModulation kModulation, bool kByAlpha, bool kAdditive, bool kBilinear>
void ShadeRowAs(void* dest, std::size_t count, const TexelSpan& span, const TexelShading& shading,
                PremultipliedBlend blend)
{
    using Step = ShadeStep<kTarget, kModulation, kByAlpha, kAdditive, kBilinear>;
    Step step(shading, blend);
    ForEachTexelVector<kBilinear>(static_cast<typename Step::Pixel*>(dest), count, span, step);
}

template <TexelTarget kTarget, TexelModulation kModulation, bool kBilinear = false>
void ShadeRowWith(void* dest, std::size_t count, const TexelSpan& span, const TexelShading& shading,
                  PremultipliedBlend blend)
{
    // 0x8888 does not add: ShadeTexelRow never asks it to.
    constexpr bool kAdds = kTarget != TexelTarget::Argb8888;
    if (shading.mByAlpha) {
        if (kAdds && shading.mAdditive)
            ShadeRowAs<kTarget, kModulation, true, kAdds, kBilinear>(dest, count, span, shading, blend);
        else
            ShadeRowAs<kTarget, kModulation, true, false, kBilinear>(dest, count, span, shading, blend);
    } else {
        if (kAdds && shading.mAdditive)
            ShadeRowAs<kTarget, kModulation, false, kAdds, kBilinear>(dest, count, span, shading, blend);
        else
            ShadeRowAs<kTarget, kModulation, false, false, kBilinear>(dest, count, span, shading, blend);
    }
}

template <TexelTarget kTarget>
void ShadeRowInto(void* dest, std::size_t count, const TexelSpan& span, const TexelShading& shading,
                  PremultipliedBlend blend)
{
    switch (shading.mModulation) {
    case TexelModulation::None:
        ShadeRowWith<kTarget, TexelModulation::None>(dest, count, span, shading, blend);
        break;
    case TexelModulation::Colour:
        ShadeRowWith<kTarget, TexelModulation::Colour>(dest, count, span, shading, blend);
        break;
    case TexelModulation::VertexColours:
        ShadeRowWith<kTarget, TexelModulation::VertexColours>(dest, count, span, shading, blend);
        break;
    case TexelModulation::TintedVertexColours:
        ShadeRowWith<kTarget, TexelModulation::TintedVertexColours>(dest, count, span, shading, blend);
        break;
    }
}

void ShadeTexelRowVector(void* dest, std::size_t count, const TexelSpan& span, const TexelShading& shading,
                         PremultipliedBlend blend)
{
    switch (shading.mTarget) {
    case TexelTarget::Argb8888:
        ShadeRowInto<TexelTarget::Argb8888>(dest, count, span, shading, blend);
        break;
    case TexelTarget::Xrgb888:
        ShadeRowInto<TexelTarget::Xrgb888>(dest, count, span, shading, blend);
        break;
    case TexelTarget::Rgb565:
        ShadeRowInto<TexelTarget::Rgb565>(dest, count, span, shading, blend);
        break;
    case TexelTarget::Rgb555:
        ShadeRowInto<TexelTarget::Rgb555>(dest, count, span, shading, blend);
        break;
    }
}

void ShadeBilinearRowVector(void* dest, std::size_t count, const TexelSpan& span, const TexelShading& shading,
                            PremultipliedBlend blend)
{
    switch (shading.mTarget) {
    case TexelTarget::Argb8888:
        ShadeRowWith<TexelTarget::Argb8888, TexelModulation::None, true>(dest, count, span, shading, blend);
        break;
    case TexelTarget::Xrgb888:
        ShadeRowWith<TexelTarget::Xrgb888, TexelModulation::None, true>(dest, count, span, shading, blend);
        break;
    case TexelTarget::Rgb565:
        ShadeRowWith<TexelTarget::Rgb565, TexelModulation::None, true>(dest, count, span, shading, blend);
        break;
    case TexelTarget::Rgb555:
        ShadeRowWith<TexelTarget::Rgb555, TexelModulation::None, true>(dest, count, span, shading, blend);
        break;
    }
}

const char* TargetNameVector()
{
    return hwy::TargetName(HWY_TARGET);
}

} // namespace Gliv::SimdBlend::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();
#endif

#if !GLIV_SIMD || HWY_ONCE

namespace Gliv::SimdBlend {

using SoftwarePixels::AddWeights;
using SoftwarePixels::BlitTint;

namespace {

std::atomic<bool> gVectorPaths{GLIV_SIMD != 0};

#if GLIV_SIMD
// A blit of an image onto itself can make a row's source start a little
// before its destination: the scalar rule then reads pixels it has already
// written, which a vector loop would read before writing.
bool UseVector(const std::uint32_t* dest, const std::uint32_t* src, std::size_t count)
{
    if (!gVectorPaths.load(std::memory_order_relaxed))
        return false;
    const auto d = reinterpret_cast<std::uintptr_t>(dest);
    const auto s = reinterpret_cast<std::uintptr_t>(src);
    return !(s < d && d < s + count * sizeof(std::uint32_t));
}
#endif

template <typename Pixel>
void ScalarRow(std::uint32_t* dest, const std::uint32_t* src, std::size_t count, Pixel pixel)
{
    for (std::size_t i = 0; i < count; ++i)
        dest[i] = pixel(dest[i], src[i]);
}

} // namespace

#if GLIV_SIMD
HWY_EXPORT(BlendRowVector);
HWY_EXPORT(BlendRowOverOpaqueVector);
HWY_EXPORT(BlitRowOverOpaqueVector);
HWY_EXPORT(BlendRectVector);
HWY_EXPORT(BlitRectOverOpaqueVector);
HWY_EXPORT(AddRowVector);
HWY_EXPORT(CopyTexelRowVector);
HWY_EXPORT(BlendTexelRowVector);
HWY_EXPORT(ShadeTexelRowVector);
HWY_EXPORT(ShadeBilinearRowVector);
HWY_EXPORT(TargetNameVector);
#endif

void BlendRow(std::uint32_t* dest, const std::uint32_t* src, std::size_t count, const BlitTint& tint)
{
#if GLIV_SIMD
    if (UseVector(dest, src, count)) {
        HWY_DYNAMIC_DISPATCH(BlendRowVector)(dest, src, count, tint);
        return;
    }
#endif
    ScalarRow(dest, src, count,
              [&tint](std::uint32_t d, std::uint32_t s) { return SoftwarePixels::BlendBlitTinted(d, s, tint); });
}

void BlendRowOverOpaque(std::uint32_t* dest, const std::uint32_t* src, std::size_t count, const BlitTint& tint)
{
#if GLIV_SIMD
    if (UseVector(dest, src, count)) {
        HWY_DYNAMIC_DISPATCH(BlendRowOverOpaqueVector)(dest, src, count, tint);
        return;
    }
#endif
    ScalarRow(dest, src, count, [&tint](std::uint32_t d, std::uint32_t s) {
        return tint.SourceAlpha(s) == 0 ? d : SoftwarePixels::BlendBlitTinted(d | 0xFF000000u, s, tint);
    });
}

void BlitRowOverOpaque(std::uint32_t* dest, const std::uint32_t* src, std::size_t count)
{
#if GLIV_SIMD
    if (UseVector(dest, src, count)) {
        HWY_DYNAMIC_DISPATCH(BlitRowOverOpaqueVector)(dest, src, count);
        return;
    }
#endif
    ScalarRow(dest, src, count, [](std::uint32_t d, std::uint32_t s) {
        const std::uint32_t a = SoftwarePixels::Alpha(s);
        return a == 255 ? s : a == 0 ? d : SoftwarePixels::BlendBlitPixel(d | 0xFF000000u, s);
    });
}

namespace {

// Calls pixel(d, s) on each destination pixel of the rectangle that its
// source pixel does not leave alone for being transparent.
template <typename Pixel>
void ScalarRect(const PixelRect& rect, Pixel pixel)
{
    for (std::size_t row = 0; row < rect.mHeight; ++row) {
        std::uint32_t* dest = rect.mDest + row * rect.mDestStride;
        const std::uint32_t* src = rect.mSrc + row * rect.mSrcStride;
        const std::uint8_t* runs = rect.mRuns ? rect.mRuns + row * rect.mSrcStride : nullptr;
        std::size_t i = 0;
        while (i < rect.mWidth) {
            if (SoftwarePixels::Alpha(src[i]) == 0) {
                i += runs ? runs[i] : 1;
                continue;
            }
            dest[i] = pixel(dest[i], src[i]);
            ++i;
        }
    }
}

} // namespace

void BlendRect(const PixelRect& rect, const BlitTint& tint)
{
#if GLIV_SIMD
    if (gVectorPaths.load(std::memory_order_relaxed)) {
        HWY_DYNAMIC_DISPATCH(BlendRectVector)(rect, tint);
        return;
    }
#endif
    ScalarRect(rect,
               [&tint](std::uint32_t d, std::uint32_t s) { return SoftwarePixels::BlendBlitTinted(d, s, tint); });
}

void BlitRectOverOpaque(const PixelRect& rect)
{
#if GLIV_SIMD
    if (gVectorPaths.load(std::memory_order_relaxed)) {
        HWY_DYNAMIC_DISPATCH(BlitRectOverOpaqueVector)(rect);
        return;
    }
#endif
    ScalarRect(rect, [](std::uint32_t d, std::uint32_t s) {
        const std::uint32_t a = SoftwarePixels::Alpha(s);
        return a == 255 ? s : SoftwarePixels::BlendBlitPixel(d | 0xFF000000u, s);
    });
}

void AddRow(std::uint32_t* dest, const std::uint32_t* src, std::size_t count, const AddWeights& weights)
{
#if GLIV_SIMD
    if (UseVector(dest, src, count)) {
        HWY_DYNAMIC_DISPATCH(AddRowVector)(dest, src, count, weights);
        return;
    }
#endif
    ScalarRow(dest, src, count,
              [&weights](std::uint32_t d, std::uint32_t s) { return SoftwarePixels::AddPixel(d, s, weights); });
}

#if GLIV_SIMD
namespace {

// The vector loops gather texels by signed 32-bit index, from a texture
// that has at least one.
bool GathersFrom(const TexelSpan& span)
{
    return gVectorPaths.load(std::memory_order_relaxed) && span.mTexels && span.mCount > 0 &&
           span.mCount <= 0x80000000u;
}

} // namespace
#endif

bool CopyTexelRow(std::uint32_t* dest, std::size_t count, const TexelSpan& span)
{
#if GLIV_SIMD
    if (GathersFrom(span)) {
        HWY_DYNAMIC_DISPATCH(CopyTexelRowVector)(dest, count, span);
        return true;
    }
#else
    (void)dest;
    (void)count;
    (void)span;
#endif
    return false;
}

bool BlendTexelRow(std::uint32_t* dest, std::size_t count, const TexelSpan& span, PremultipliedBlend blend)
{
#if GLIV_SIMD
    if (GathersFrom(span)) {
        HWY_DYNAMIC_DISPATCH(BlendTexelRowVector)(dest, count, span, blend);
        return true;
    }
#else
    (void)dest;
    (void)count;
    (void)span;
    (void)blend;
#endif
    return false;
}

#if GLIV_SIMD
namespace {

// Whether the vector loops can shade a span so: they gather, and neither add
// into 0x8888 nor blend into it without its blend.
bool ShadesInVectors(const TexelSpan& span, const TexelShading& shading, PremultipliedBlend blend)
{
    const bool adds = shading.mAdditive && shading.mTarget == TexelTarget::Argb8888;
    const bool blendsWithout = !shading.mAdditive && shading.mTarget == TexelTarget::Argb8888 && !blend;
    return GathersFrom(span) && !adds && !blendsWithout;
}

} // namespace
#endif

bool ShadeTexelRow(void* dest, std::size_t count, const TexelSpan& span, const TexelShading& shading,
                   PremultipliedBlend blend)
{
#if GLIV_SIMD
    if (ShadesInVectors(span, shading, blend)) {
        HWY_DYNAMIC_DISPATCH(ShadeTexelRowVector)(dest, count, span, shading, blend);
        return true;
    }
#else
    (void)dest;
    (void)count;
    (void)span;
    (void)shading;
    (void)blend;
#endif
    return false;
}

bool ShadeBilinearRow(void* dest, std::size_t count, const TexelSpan& span, const TexelShading& shading,
                      PremultipliedBlend blend)
{
    if (shading.mModulation != TexelModulation::None)
        return false;
#if GLIV_SIMD
    if (ShadesInVectors(span, shading, blend)) {
        HWY_DYNAMIC_DISPATCH(ShadeBilinearRowVector)(dest, count, span, shading, blend);
        return true;
    }
#else
    (void)dest;
    (void)count;
    (void)span;
    (void)blend;
#endif
    return false;
}

void SetVectorPathsEnabled(bool enabled)
{
    gVectorPaths.store(enabled && GLIV_SIMD != 0, std::memory_order_relaxed);
}

bool VectorPathsEnabled()
{
    return gVectorPaths.load(std::memory_order_relaxed);
}

const char* VectorTargetName()
{
#if GLIV_SIMD
    if (VectorPathsEnabled())
        return HWY_DYNAMIC_DISPATCH(TargetNameVector)();
#endif
    return "scalar";
}

#if GLIV_SIMD
namespace {

// Every target Highway built and this processor runs, best first. Asked with
// no pin in force, since a pin narrows what Highway reports as runnable.
const std::vector<std::int64_t>& RunnableTargets()
{
    static const std::vector<std::int64_t> targets = [] {
        hwy::SetSupportedTargetsForTest(0);
        return hwy::SupportedAndGeneratedTargets();
    }();
    return targets;
}

} // namespace

std::size_t VectorTargetCount()
{
    return RunnableTargets().size();
}

void PinVectorTarget(std::size_t index)
{
    hwy::SetSupportedTargetsForTest(RunnableTargets().at(index));
}

void UnpinVectorTarget()
{
    hwy::SetSupportedTargetsForTest(0);
}
#else
std::size_t VectorTargetCount()
{
    return 0;
}

void PinVectorTarget(std::size_t) {}

void UnpinVectorTarget() {}
#endif

} // namespace Gliv::SimdBlend

#endif
