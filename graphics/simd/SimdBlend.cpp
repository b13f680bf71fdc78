#include "graphics/simd/SimdBlend.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>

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

// x / 255, exact for 0 <= x <= 255 * 255.
HWY_INLINE VU Div255(VU x)
{
    return hn::ShiftRight<23>(hn::Mul(x, hn::Set(DU(), 0x8081u)));
}

HWY_INLINE VU Channel(VU p, int shift)
{
    return hn::And(hn::ShiftRightSame(p, shift), hn::Set(DU(), 0xFFu));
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

#if HWY_TARGET != HWY_SCALAR
// Mix for source channels within 0..255: (c << 8) * weight >> 16 is then
// c * weight >> 8, every product fits 16 bits, and red and blue share a
// 32-bit lane as two 16-bit ones.
HWY_INLINE VU MixPairs(VU d, VU s, VU newAlpha, VU weight)
{
    const DU du;
    const hn::Repartition<std::uint16_t, DU> d16;
    const VU pairs = hn::Set(du, 0x00FF00FFu);
    const VU keep = hn::Sub(hn::Set(du, 256u), weight);
    const auto keep16 = hn::BitCast(d16, hn::Or(keep, hn::ShiftLeft<16>(keep)));
    const auto weight16 = hn::BitCast(d16, hn::Or(weight, hn::ShiftLeft<16>(weight)));
    const auto destRB = hn::Mul(hn::BitCast(d16, hn::And(d, pairs)), keep16);
    const auto srcRB = hn::Mul(hn::BitCast(d16, hn::And(s, pairs)), weight16);
    const auto destG = hn::Mul(hn::BitCast(d16, Channel(d, 8)), keep16);
    const auto srcG = hn::Mul(hn::BitCast(d16, Channel(s, 8)), weight16);
    // Red and green round once, blue rounds its two terms apart.
    const VU red = hn::And(hn::BitCast(du, hn::ShiftRight<8>(hn::Add(destRB, srcRB))), hn::Set(du, 0xFF0000u));
    const VU green = hn::BitCast(du, hn::ShiftRight<8>(hn::Add(destG, srcG)));
    const VU blue =
        hn::And(hn::BitCast(du, hn::Add(hn::ShiftRight<8>(destRB), hn::ShiftRight<8>(srcRB))), hn::Set(du, 0xFFu));
    return hn::Or(hn::Or(hn::ShiftLeft<24>(newAlpha), red), hn::Or(hn::ShiftLeft<8>(green), blue));
}
#endif

template <BlitTint::Kind kKind>
HWY_INLINE VU MixAs(VU d, const Source& s, VU newAlpha, VU weight)
{
#if HWY_TARGET != HWY_SCALAR
    if constexpr (kKind != BlitTint::kColour)
        return MixPairs(d, s.mPacked, newAlpha, weight);
#endif
    return Mix(d, s, newAlpha, weight);
}

// The weights of GetBlendWeights for any destination alpha. Its two special
// cases fall out of the general formula; the weight's division goes through
// float, which truncates to the exact quotient for every numerator up to
// 255 * 255 and divisor up to 255 (the tests try them all).
template <BlitTint::Kind kKind>
HWY_INLINE VU MixAnyAlpha(VU d, const Source& s)
{
    const DU du;
    const DI di;
    const DF df;
    const VU destAlpha = hn::ShiftRight<24>(d);
    const VU newAlpha =
        hn::Add(destAlpha, Div255(hn::Mul(hn::Sub(hn::Set(du, 255u), destAlpha), s.mAlpha)));
    // A lane of alpha 0 is thrown away later; 1 keeps its division finite.
    const VU divisor = hn::Max(newAlpha, hn::Set(du, 1u));
    const auto quotient = hn::Div(hn::ConvertTo(df, hn::BitCast(di, hn::Mul(s.mAlpha, hn::Set(du, 255u)))),
                                  hn::ConvertTo(df, hn::BitCast(di, divisor)));
    return MixAs<kKind>(d, s, newAlpha, hn::BitCast(du, hn::ConvertTo(di, quotient)));
}

// A row's step runs once per vector: a call for each would cost as much as
// the step.
#define GLIV_INLINE_STEP __attribute__((always_inline))

// Calls step(src, dest) on each whole vector of the row, then on the last
// few pixels copied into a vector of their own, its lanes past the row
// holding a transparent black source, which every rule here leaves alone.
template <class Step>
HWY_INLINE void ForEachVector(std::uint32_t* dest, const std::uint32_t* src, std::size_t count, Step step)
{
    const DU du;
    const std::size_t lanes = hn::Lanes(du);
    std::size_t i = 0;
    for (; i + lanes <= count; i += lanes)
        step(src + i, dest + i);
    if (i == count)
        return;
    HWY_ALIGN std::uint32_t source[HWY_MAX_BYTES / sizeof(std::uint32_t)] = {};
    HWY_ALIGN std::uint32_t target[HWY_MAX_BYTES / sizeof(std::uint32_t)] = {};
    const std::size_t rest = (count - i) * sizeof(std::uint32_t);
    std::memcpy(source, src + i, rest);
    std::memcpy(target, dest + i, rest);
    step(static_cast<const std::uint32_t*>(source), static_cast<std::uint32_t*>(target));
    std::memcpy(dest + i, target, rest);
}

template <BlitTint::Kind kKind, bool kOpaque>
void BlendRowAs(std::uint32_t* dest, const std::uint32_t* src, std::size_t count, const BlitTint& tint)
{
    ForEachVector(dest, src, count, [&tint](const std::uint32_t* from, std::uint32_t* to) GLIV_INLINE_STEP {
        const DU du;
        const VU opaque = hn::Set(du, 255u);
        const Source source = Tinted<kKind>(hn::LoadU(du, from), tint);
        const auto clear = hn::Eq(source.mAlpha, hn::Zero(du));
        if (hn::AllTrue(du, clear))
            return;
        const VU d = hn::LoadU(du, to);
        VU out;
        if (kOpaque || hn::AllTrue(du, hn::Eq(hn::ShiftRight<24>(d), opaque)))
            out = MixAs<kKind>(d, source, opaque, source.mAlpha);
        else
            out = MixAnyAlpha<kKind>(d, source);
        hn::StoreU(hn::IfThenElse(clear, d, out), du, to);
    });
}

void BlitRowOverOpaqueVector(std::uint32_t* dest, const std::uint32_t* src, std::size_t count)
{
    ForEachVector(dest, src, count, [](const std::uint32_t* from, std::uint32_t* to) GLIV_INLINE_STEP {
        const DU du;
        const VU opaque = hn::Set(du, 255u);
        const VU s = hn::LoadU(du, from);
        const Source source = Tinted<BlitTint::kWhite>(s, BlitTint::White());
        const auto clear = hn::Eq(source.mAlpha, hn::Zero(du));
        const auto whole = hn::Eq(source.mAlpha, opaque);
        if (hn::AllTrue(du, whole)) {
            hn::StoreU(s, du, to);
            return;
        }
        if (hn::AllTrue(du, clear))
            return;
        const VU d = hn::LoadU(du, to);
        const VU out = MixAs<BlitTint::kWhite>(d, source, opaque, source.mAlpha);
        hn::StoreU(hn::IfThenElse(clear, d, hn::IfThenElse(whole, s, out)), du, to);
    });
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
    ForEachVector(dest, src, count, [&weights, whole](const std::uint32_t* from, std::uint32_t* to) GLIV_INLINE_STEP {
        const DU du;
        const VU colour = hn::Set(du, 0xFFFFFFu);
        const VU s = hn::LoadU(du, from);
        // Black adds nothing, nor does alpha 0 when alpha scales.
        auto idle = hn::Eq(hn::And(s, colour), hn::Zero(du));
        if (weights.mByAlpha)
            idle = hn::Or(idle, hn::Eq(hn::ShiftRight<24>(s), hn::Zero(du)));
        if (hn::AllTrue(du, idle))
            return;
        const VU d = hn::LoadU(du, to);
#if HWY_TARGET != HWY_SCALAR
        if (whole) {
            const hn::Repartition<std::uint8_t, DU> du8;
            hn::StoreU(hn::BitCast(du, hn::SaturatedAdd(hn::BitCast(du8, d), hn::BitCast(du8, hn::And(s, colour)))),
                       du, to);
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
        hn::StoreU(out, du, to);
    });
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
HWY_EXPORT(AddRowVector);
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

} // namespace Gliv::SimdBlend

#endif
