#include "ReferenceRasteriser.h"

#include <utility>

namespace Gliv::Testing {

namespace {

using i32 = std::int32_t;
using i64 = std::int64_t;
using u32 = std::uint32_t;
using u64 = std::uint64_t;

i32 Wrap(i64 v)
{
    return static_cast<i32>(static_cast<u32>(static_cast<u64>(v)));
}

i64 Reciprocal(i32 n)
{
    return (i64{1} << 48) / n;
}

i32 Slope(i64 d, i32 n)
{
    return Wrap(static_cast<i64>((static_cast<u64>(d) * static_cast<u64>(Reciprocal(n))) >> 32));
}

i32 Scaled(i32 s, i32 t)
{
    return Wrap((i64{s} * t) >> 16);
}

i32 CeilIndex(i32 v)
{
    return static_cast<i32>((i64{v} + 0xFFFF) >> 16);
}

i32 Ceiled(i32 v)
{
    return Wrap((i64{v} + 0xFFFF) & ~i64{0xFFFF});
}

bool SlopeFits(i64 d, i64 n)
{
    return (d < 0 ? -d : d) < 32768 * n;
}

struct Corner {
    i32 x;
    i32 y;
    i32 q[6];
};

u32 Blend(u32 d, u32 sa, u32 sr, u32 sg, u32 sb)
{
    const u32 da = d >> 24;
    const u32 inv = 256 - sa;
    const u32 coverage = 256 - (((256 - da) * inv) >> 8);
    const u32 dr = ((d >> 16) & 0xFF) * da >> 8;
    const u32 dg = ((d >> 8) & 0xFF) * da >> 8;
    const u32 db = (d & 0xFF) * da >> 8;
    const u32 r = ((256 * sr + inv * dr) / coverage) % 256;
    const u32 g = ((256 * sg + inv * dg) / coverage) % 256;
    const u32 b = ((256 * sb + inv * db) / coverage) % 256;
    return (coverage - 1) << 24 | r << 16 | g << 8 | b;
}

u32 Modulate(u32 t, u32 fr, u32 fg, u32 fb)
{
    return (((t & 0xFF0000) * fr) >> 8 & 0xFF0000) | (((t & 0xFF00) * fg) >> 8 & 0xFF00) |
           (((t & 0xFF) * fb) >> 8 & 0xFF);
}

u32 UntexturedPixel(SoftwareTriangleKey key, u32 d, const i32* q)
{
    if (!(key & 0x04))
        return d;
    const u32 a = static_cast<u32>(q[0]);
    const u32 r = static_cast<u32>(q[1]);
    const u32 g = static_cast<u32>(q[2]);
    const u32 b = static_cast<u32>(q[3]);
    if (a > 0xF00000)
        return 0xFF000000 | ((r >> 16) & 0xFF) << 16 | ((g >> 16) & 0xFF) << 8 | ((b >> 16) & 0xFF);
    if (a > 0x80000) {
        const u32 sa = a >> 16;
        return Blend(d, sa, (r * sa) >> 24, ((g >> 8) * sa) >> 16, ((b >> 16) * sa) >> 8);
    }
    return d;
}

u32 TexturedPixel(SoftwareTriangleKey key, u32 d, const i32* q, const SoftwareTriangleTexture& texture,
                  const SoftwareTriangleColor& colour)
{
    const u32 iu = static_cast<u32>(q[4]) >> 16;
    const u32 iv = static_cast<u32>(q[5]) >> 16;
    const u32 index = static_cast<u32>(texture.mWidth) * iv + iu;
    const bool inRange = index < static_cast<u32>(texture.mPixelCount);
    const u32 t = inRange ? texture.mPixels[index] : 0;
    const u32 ta = t >> 24;
    const u32 ia = static_cast<u32>(q[0]) >> 16;
    const u32 ir = static_cast<u32>(q[1]) >> 16;
    const u32 ig = static_cast<u32>(q[2]) >> 16;
    const u32 ib = static_cast<u32>(q[3]) >> 16;
    const u32 ca = static_cast<u32>(colour.mAlpha);
    const u32 cr = static_cast<u32>(colour.mRed);
    const u32 cg = static_cast<u32>(colour.mGreen);
    const u32 cb = static_cast<u32>(colour.mBlue);
    const u32 fa = (static_cast<u32>(q[0]) * ca) >> 24;
    const u32 fr = (static_cast<u32>(q[1]) * cr) >> 24;
    const u32 fg = (static_cast<u32>(q[2]) * cg) >> 24;
    const u32 fb = (static_cast<u32>(q[3]) * cb) >> 24;

    u32 s = 0;
    u32 w = 0;
    switch (key & 0x0E) {
    case 0x00:
        return inRange ? t | 0xFF000000 : 0xFF000000;
    case 0x02:
        s = Modulate(t, cr, cg, cb);
        w = (ca * 255) >> 8;
        break;
    case 0x04:
        s = Modulate(t, ir, ig, ib);
        w = (ia * 255) >> 8;
        break;
    case 0x06:
        s = Modulate(t, fr, fg, fb);
        w = (fa * 255) >> 8;
        break;
    case 0x08:
        s = t;
        w = ta;
        break;
    case 0x0A:
        s = Modulate(t, cr, cg, cb);
        w = (ta * ca) >> 8;
        break;
    case 0x0C:
        s = Modulate(t, ir, ig, ib);
        w = (ta * ia) >> 8;
        break;
    case 0x0E:
        s = Modulate(t, fr, fg, fb);
        w = (ta * fa) >> 8;
        break;
    }
    if (key & 0x08) {
        if (!inRange || ta <= 8)
            return d;
    }
    if (w == 0)
        return d;
    if (w > 239)
        return s | 0xFF000000;
    return Blend(d, w, ((s >> 16) & 0xFF) * w >> 8, ((s >> 8) & 0xFF) * w >> 8, (s & 0xFF) * w >> 8);
}

} // namespace

std::uint32_t ReferencePixel(SoftwareTriangleKey key, std::uint32_t destination, const std::int32_t* q,
                             const SoftwareTriangleTexture& texture, const SoftwareTriangleColor& colour)
{
    return (key & 0x10) ? TexturedPixel(key, destination, q, texture, colour) : UntexturedPixel(key, destination, q);
}

ReferenceOutcome ReferenceFill(SoftwareTriangleKey key, const SoftwareTriangleVertex* triangle,
                               const SoftwareTriangleTexture& texture, const SoftwareTriangleColor& colour,
                               std::vector<std::uint32_t>& pixels, int width, int height)
{
    ReferenceOutcome outcome;
    Corner v[3];
    for (int i = 0; i < 3; ++i) {
        const SoftwareTriangleVertex& in = triangle[i];
        v[i] = {in.mX, in.mY, {in.mAlpha, in.mRed, in.mGreen, in.mBlue, in.mU, in.mV}};
        if ((key & 0x06) == 0x06) {
            const int c[4] = {colour.mAlpha, colour.mRed, colour.mGreen, colour.mBlue};
            for (int k = 0; k < 4; ++k)
                v[i].q[k] = Wrap((static_cast<u32>(v[i].q[k]) * static_cast<u32>(c[k])) >> 8);
        }
    }

    // The three-step exchange, equal heights keeping their order.
    Corner first = v[0];
    Corner second = v[1];
    if (first.y > second.y)
        std::swap(first, second);
    Corner mid = second;
    Corner bottom = v[2];
    if (v[2].y < second.y) {
        mid = v[2];
        bottom = second;
    }
    if (first.y > mid.y)
        std::swap(first, mid);
    const Corner& T = first;
    const Corner& M = mid;
    const Corner& B = bottom;

    const i32 ys = CeilIndex(T.y);
    const i32 ym = CeilIndex(M.y);
    const i32 ye = CeilIndex(B.y);
    if (ys == ye)
        return outcome;
    outcome.mSlopesFit = SlopeFits(i64{B.x} - T.x, i64{B.y} - T.y) &&
                         (ym == ys || SlopeFits(i64{M.x} - T.x, i64{M.y} - T.y)) &&
                         (ye == ym || SlopeFits(i64{B.x} - M.x, i64{B.y} - M.y));
    if (!outcome.mSlopesFit)
        return outcome;

    const i32 longHeight = Wrap(i64{B.y} - T.y);
    const i32 sxL = Slope(Wrap(i64{B.x} - T.x), longHeight);
    const i32 xM = Wrap(i64{T.x} + Scaled(sxL, Wrap(i64{M.y} - T.y)));
    if (xM == M.x)
        return outcome;
    const i32 p = Wrap(i64{ys} * 65536 - T.y);
    const i32 w = Wrap(i64{M.x} - xM);
    i32 sqL[6];
    i32 dq[6];
    for (int k = 0; k < 6; ++k) {
        sqL[k] = Slope(Wrap(i64{B.q[k]} - T.q[k]), longHeight);
        const i64 D = (i64{M.q[k]} - T.q[k]) - ((i64{sqL[k]} * (i64{M.y} - T.y)) >> 16);
        dq[k] = Slope(D, w);
    }
    const bool longIsLeft = xM < M.x;
    const i32 sxT = ym != ys ? Slope(Wrap(i64{M.x} - T.x), Wrap(i64{M.y} - T.y)) : 0;
    const i32 sxB = ye != ym ? Slope(Wrap(i64{B.x} - M.x), Wrap(i64{B.y} - M.y)) : 0;
    const i32 pm = Wrap(i64{ym} * 65536 - M.y);

    for (i32 y = ys; y < ye; ++y) {
        const i64 j = y - ys;
        const i32 xL = Wrap(i64{T.x} + Scaled(sxL, p) + j * sxL);
        const i32 xS = y < ym ? Wrap(i64{T.x} + Scaled(sxT, p) + j * sxT)
                              : Wrap(i64{M.x} + Scaled(sxB, pm) + i64{y - ym} * sxB);
        const i32 a = longIsLeft ? xL : xS;
        const i32 b = longIsLeft ? xS : xL;
        const i32 A = Ceiled(a);
        const i32 count = Wrap(i64{Ceiled(b)} - A) >> 16;
        for (i32 k = 0; k < count; ++k) {
            i32 q[6];
            for (int n = 0; n < 6; ++n) {
                const i32 qL = Wrap(i64{T.q[n]} + Scaled(sqL[n], p) + j * sqL[n]);
                q[n] = Wrap(i64{qL} + Scaled(dq[n], Wrap(i64{A} - xL)) + i64{k} * dq[n]);
            }
            const i32 x = (A >> 16) + k;
            if (x < 0 || x >= width || y < 0 || y >= height) {
                ++outcome.mOutsideWrites;
                continue;
            }
            std::uint32_t& pixel = pixels[static_cast<std::size_t>(y) * width + x];
            pixel = ReferencePixel(key, pixel, q, texture, colour);
        }
    }
    return outcome;
}

} // namespace Gliv::Testing
