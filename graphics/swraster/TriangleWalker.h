#pragma once

#include "graphics/swraster/FixedPoint.h"
#include "graphics/swraster/SoftwareTriangle.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace Gliv {

// The words a span rule may interpolate, in the order rules name them by index.
inline constexpr std::int32_t SoftwareTriangleVertex::*kInterpolatedWords[6] = {
    &SoftwareTriangleVertex::mAlpha, &SoftwareTriangleVertex::mRed, &SoftwareTriangleVertex::mGreen,
    &SoftwareTriangleVertex::mBlue,  &SoftwareTriangleVertex::mU,   &SoftwareTriangleVertex::mV,
};

// The one scan converter behind every span filler. A Rule says which words it
// interpolates (kQuantityCount of them from index kFirstQuantity), whether the
// vertex colours are scaled by the constant colour first, its destination
// Pixel type, and what happens at a covered pixel (Apply). A rule may also
// draw a whole span at once (ApplyRow, given the words at its first pixel and
// their steps), answering false to leave it to Apply.
//
// Spans are kept to the columns of the vertices. With slopes that fit 16.16
// the walk never leaves floor(min x) to ceil(max x) - 1 (its edges lag the true
// ones by less than a pixel), so that limit changes nothing; an edge too flat
// for its slope to fit narrows the limit to ceil(min x).
template <class Rule>
void FillSoftwareTriangle(const SoftwareTriangleVertex* triangle, void* destination, int pitch,
                          const SoftwareTriangleTexture* texture, const SoftwareTriangleColor* colour)
{
    using namespace FixedPoint;
    using Pixel = typename Rule::Pixel;
    constexpr int kCount = Rule::kQuantityCount;
    static_assert(kCount >= 1 && Rule::kFirstQuantity + kCount <= 6);
    static_assert(!Rule::kTintsVertexColours || (Rule::kFirstQuantity == 0 && kCount >= 4));

    struct Corner {
        std::int32_t x;
        std::int32_t y;
        std::int32_t q[kCount];
    };
    Corner corners[3];
    for (int i = 0; i < 3; ++i) {
        corners[i].x = triangle[i].mX;
        corners[i].y = triangle[i].mY;
        for (int k = 0; k < kCount; ++k)
            corners[i].q[k] = triangle[i].*kInterpolatedWords[Rule::kFirstQuantity + k];
        if constexpr (Rule::kTintsVertexColours) {
            const int tint[4] = {colour->mAlpha, colour->mRed, colour->mGreen, colour->mBlue};
            for (int c = 0; c < 4; ++c)
                corners[i].q[c] = static_cast<std::int32_t>(
                    (static_cast<std::uint32_t>(corners[i].q[c]) * static_cast<std::uint32_t>(tint[c])) >> 8);
        }
    }

    // A stable sort by y: equal heights keep their input order.
    const Corner* top = &corners[0];
    const Corner* mid = &corners[1];
    const Corner* bottom = &corners[2];
    if (top->y > mid->y)
        std::swap(top, mid);
    if (bottom->y < mid->y)
        std::swap(mid, bottom);
    if (top->y > mid->y)
        std::swap(top, mid);

    const std::int32_t ys = CeilIndex(top->y);
    const std::int32_t ym = CeilIndex(mid->y);
    const std::int32_t ye = CeilIndex(bottom->y);
    if (ys == ye)
        return;

    const std::int64_t longReciprocal = Reciprocal(Sub(bottom->y, top->y));
    const std::int32_t longSlope = Slope(Sub(bottom->x, top->x), longReciprocal);
    const std::int32_t midHeight = Sub(mid->y, top->y);
    const std::int32_t longAtMid = Add(top->x, Scale(longSlope, midHeight));
    if (longAtMid == mid->x)
        return;
    const bool longIsLeft = longAtMid < mid->x;

    const std::int32_t prestep = Sub(static_cast<std::int32_t>(static_cast<std::uint32_t>(ys) << 16), top->y);
    std::int32_t longX = Add(top->x, Scale(longSlope, prestep));
    std::int32_t longQ[kCount];
    std::int32_t longQSlope[kCount];
    std::int32_t stepQ[kCount];
    const std::int64_t widthReciprocal = Reciprocal(Sub(mid->x, longAtMid));
    for (int k = 0; k < kCount; ++k) {
        longQSlope[k] = Slope(Sub(bottom->q[k], top->q[k]), longReciprocal);
        longQ[k] = Add(top->q[k], Scale(longQSlope[k], prestep));
        const std::int64_t acrossAtMid = (std::int64_t{mid->q[k]} - top->q[k]) -
                                         ((std::int64_t{longQSlope[k]} * (std::int64_t{mid->y} - top->y)) >> 16);
        stepQ[k] = Slope(acrossAtMid, widthReciprocal);
    }

    auto fits = [](const Corner* from, const Corner* to) {
        const std::int64_t dx = std::int64_t{to->x} - from->x;
        const std::int64_t dy = std::int64_t{to->y} - from->y;
        const std::int64_t adx = dx < 0 ? -dx : dx;
        return adx < (std::int64_t{1} << 31) && dy < (std::int64_t{1} << 31) && adx < 32768 * dy;
    };
    const bool slopesFit =
        fits(top, bottom) && (ym == ys || fits(top, mid)) && (ye == ym || fits(mid, bottom));
    const std::int32_t minX = std::min({top->x, mid->x, bottom->x});
    const std::int32_t maxX = std::max({top->x, mid->x, bottom->x});
    const std::int64_t spanLow = slopesFit ? FloorWhole(minX) : CeilWhole(minX);
    const std::int64_t spanHigh = CeilWhole(maxX);

    const std::ptrdiff_t rowStep =
        static_cast<std::ptrdiff_t>(static_cast<std::uint32_t>(pitch) / sizeof(Pixel) * sizeof(Pixel));
    std::uint8_t* row = static_cast<std::uint8_t*>(destination) + static_cast<std::ptrdiff_t>(ys) * rowStep;
    const Rule rule(texture, colour);

    auto drawRow = [&](std::int32_t shortX) {
        const std::int32_t left = longIsLeft ? longX : shortX;
        const std::int32_t right = longIsLeft ? shortX : longX;
        const std::int64_t start = std::max(CeilWhole(left), spanLow);
        const std::int64_t end = std::min(CeilWhole(right), spanHigh);
        if (end > start) {
            std::int32_t q[kCount];
            const std::int32_t offset = Sub(static_cast<std::int32_t>(start), longX);
            for (int k = 0; k < kCount; ++k)
                q[k] = Add(longQ[k], Scale(stepQ[k], offset));
            Pixel* pixel = reinterpret_cast<Pixel*>(row) + (start >> 16);
            const std::int64_t count = (end - start) >> 16;
            bool drawn = false;
            if constexpr (requires { rule.ApplyRow(pixel, q, stepQ, std::size_t{}); })
                drawn = rule.ApplyRow(pixel, q, stepQ, static_cast<std::size_t>(count));
            if (!drawn) {
                for (std::int64_t n = count; n > 0; --n, ++pixel) {
                    rule.Apply(pixel, q);
                    for (int k = 0; k < kCount; ++k)
                        q[k] = Add(q[k], stepQ[k]);
                }
            }
        }
        longX = Add(longX, longSlope);
        for (int k = 0; k < kCount; ++k)
            longQ[k] = Add(longQ[k], longQSlope[k]);
        row += rowStep;
    };

    if (ym != ys) {
        const std::int32_t shortSlope = Slope(Sub(mid->x, top->x), Reciprocal(midHeight));
        std::int32_t shortX = Add(top->x, Scale(shortSlope, prestep));
        for (std::int32_t y = ys; y < ym; ++y) {
            drawRow(shortX);
            shortX = Add(shortX, shortSlope);
        }
    }
    if (ye != ym) {
        const std::int32_t shortSlope = Slope(Sub(bottom->x, mid->x), Reciprocal(Sub(bottom->y, mid->y)));
        const std::int32_t midPrestep = Sub(static_cast<std::int32_t>(static_cast<std::uint32_t>(ym) << 16), mid->y);
        std::int32_t shortX = Add(mid->x, Scale(shortSlope, midPrestep));
        for (std::int32_t y = ym; y < ye; ++y) {
            drawRow(shortX);
            shortX = Add(shortX, shortSlope);
        }
    }
}

} // namespace Gliv
