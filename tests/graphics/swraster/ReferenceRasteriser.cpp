/*
 * Draws one triangle into a vector of pixel words by evaluating each covered pixel from closed
 * formulas in wrapping 16.16 fixed point. ReferenceFill prepares and sorts the corners, derives
 * the slopes and walks the rows; ReferencePixel then picks a pixel rule from the key and returns
 * the new word. The key bits read here are 0x01 bilinear, 0x02 constant colour, 0x04 vertex
 * colours, 0x08 texture alpha, 0x10 textured, 0x60 format and 0x80 additive. Interpolated values
 * travel as one array in the order alpha, red, green, blue, u, v. No state is kept between calls;
 * the pixel vector alone carries results from one triangle to the next.
 */
#include "ReferenceRasteriser.h"

#include <algorithm>
#include <utility>

namespace Gliv::Testing {

namespace {

using i32 = std::int32_t;
using i64 = std::int64_t;
using u32 = std::uint32_t;
using u64 = std::uint64_t;

// Keeps the low 32 bits, so 0x80000000 becomes the most negative value. Sums are formed in 64 bits
// and narrowed here, which gives 32-bit wraparound without signed overflow.
i32 Wrap(i64 v)
{
    return static_cast<i32>(static_cast<u32>(static_cast<u64>(v)));
}

// 2^48 divided by n, truncated; n must not be zero. For a 16.16 n of 1.0 the result is 2^32, which
// the shift in Slope takes off again.
i64 Reciprocal(i32 n)
{
    return (i64{1} << 48) / n;
}

// The 16.16 quotient d / n through the truncated reciprocal, so it can differ slightly from a
// direct division. For 2.0 over 4.0, 0x20000 * 2^30 is 2^47, and the shift by 32 leaves 0x8000, or
// 0.5. The product is unsigned so that it may wrap; the cast back to signed makes the shift keep
// the sign.
i32 Slope(i64 d, i32 n)
{
    return Wrap(static_cast<i64>((static_cast<u64>(d) * static_cast<u64>(Reciprocal(n))) >> 32));
}

// A 16.16 product; the arithmetic shift rounds towards minus infinity, also for negative values.
i32 Scaled(i32 s, i32 t)
{
    return Wrap((i64{s} * t) >> 16);
}

// The first whole index at or after v: 0x10000 gives 1 and 0x10001 gives 2. The 64-bit sum keeps
// values near the top of the range from overflowing.
i32 CeilIndex(i32 v)
{
    return static_cast<i32>((i64{v} + 0xFFFF) >> 16);
}

i32 Ceiled(i32 v)
{
    return Wrap((i64{v} + 0xFFFF) & ~i64{0xFFFF});
}

// True when |d / n| is below 32768, the reach of the signed whole part of a 16.16 slope. A height
// n of zero gives false, even for d of zero.
bool SlopeFits(i64 d, i64 n)
{
    return (d < 0 ? -d : d) < 32768 * n;
}

struct Corner {
    i32 x;
    i32 y;
    // Alpha, red, green, blue, u, v, the order that the pixel rules index.
    i32 q[6];
};

// 0 is 0x8888, 1 is 0x888, 2 is 0x565 and 3 is 0x555.
int FormatOf(SoftwareTriangleKey key)
{
    return (key >> 5) & 3;
}

// Format 0 is excluded, so additive textured keys into 0x8888 fall through to the normal rules.
bool IsAdditiveTexturedInto24Or16(SoftwareTriangleKey key)
{
    return (key & 0x90) == 0x90 && FormatOf(key) != 0;
}

// Needs the textured bit as well; 0x01 on an untextured key changes nothing.
bool IsBilinear(SoftwareTriangleKey key)
{
    return (key & 0x11) == 0x11;
}

u32 Byte(u32 word, int shift)
{
    return (word >> shift) & 0xFF;
}

// The over operator of the 0x8888 members, channel by channel; a quotient of
// 256 stores 255 when saturate is set, its low byte otherwise.
u32 Blend(u32 d, u32 sa, u32 sr, u32 sg, u32 sb, bool saturate = false)
{
    const u32 da = d >> 24;
    // The source channels must already be multiplied by sa, and sa must not be zero: with da also
    // zero, coverage would be 0 and the division below would fail. Over an empty destination, sa
    // 128 gives coverage 128 and a stored alpha of 127, and a premultiplied 64 is divided back to
    // 256 * 64 / 128 = 128.
    const u32 inv = 256 - sa;
    const u32 coverage = 256 - (((256 - da) * inv) >> 8);
    auto channel = [&](u32 s, int shift) {
        const u32 q = (256 * s + inv * (Byte(d, shift) * da >> 8)) / coverage;
        return saturate ? std::min<u32>(q, 255) : q % 256;
    };
    return (coverage - 1) << 24 | channel(sr, 16) << 16 | channel(sg, 8) << 8 | channel(sb, 0);
}

// Scales each channel in its own place by factor / 256; the masks drop the fractions before they
// reach the channel below. A factor of 256 leaves a channel as it is, 255 turns 255 into 254. The
// top byte of the result is zero, so callers take the texel's alpha separately.
u32 Modulate(u32 t, u32 fr, u32 fg, u32 fb)
{
    return (((t & 0xFF0000) * fr) >> 8 & 0xFF0000) | (((t & 0xFF00) * fg) >> 8 & 0xFF00) |
           (((t & 0xFF) * fb) >> 8 & 0xFF);
}

// Truncates each channel: 0xFFC08040 becomes fields 24, 32 and 8, the word 0xC408.
u32 Pack565(u32 c)
{
    return ((c >> 8) & 0xF800) | ((c >> 5) & 0x07E0) | ((c >> 3) & 0x001F);
}

u32 Pack555(u32 c)
{
    return ((c >> 9) & 0x7C00) | ((c >> 6) & 0x03E0) | ((c >> 3) & 0x001F);
}

// The untextured rules: one per destination format.
u32 UntexturedPixel(SoftwareTriangleKey key, u32 d, const i32* q)
{
    // Without vertex colours an untextured key has no colour source, so the destination stays.
    if (!(key & 0x04))
        return d;
    const u32 a = static_cast<u32>(q[0]);
    const u32 r = static_cast<u32>(q[1]);
    const u32 g = static_cast<u32>(q[2]);
    const u32 b = static_cast<u32>(q[3]);
    // Alpha is 16.16, so 8.0 and below draws nothing and, further down, anything above 240.0 is
    // stored without blending. The lower limit also keeps sa at 8 or more, as Blend needs.
    if (a <= 0x80000)
        return d;
    const u32 sa = a >> 16;
    switch (FormatOf(key)) {
    case 0:
        if (a > 0xF00000)
            return 0xFF000000 | ((r >> 16) & 0xFF) << 16 | ((g >> 16) & 0xFF) << 8 | ((b >> 16) & 0xFF);
        // The channels drop their fractions at different points, and this shows: a value of 1.5
        // with sa 171 gives 1 in red and green, but 0 in blue, which is cut to 1 before the
        // product.
        return Blend(d, sa, (r * sa) >> 24, ((g >> 8) * sa) >> 16, ((b >> 16) * sa) >> 8);
    case 1: {
        if (a > 0xF00000)
            return 0xFF000000 | (r & 0x00FF0000) | ((g >> 8) & 0x0000FF00) | ((b >> 16) & 0x000000FF);
        // Source and destination weights add up to 255, not 256, so with 8-bit channels the sums
        // cannot carry into a neighbour. Red and blue share one multiplication, with green's empty
        // byte between them as room for the fractions.
        const u32 k = 255 - sa;
        const u32 p = (((b >> 16) | (r & 0x00FF0000)) * sa >> 8) & 0x00FF00FF;
        const u32 gp = (((g & 0x00FF0000) * sa) >> 16) & 0x0000FF00;
        const u32 dd = ((((d & 0x0000FF00) * k) >> 8) & 0x0000FF00) | ((((d & 0x00FF00FF) * k) >> 8) & 0x00FF00FF);
        return ((p | gp) + dd) | 0xFF000000;
    }
    case 2: {
        if (a > 0xF00000)
            return ((r >> 8) & 0xF800) | ((g >> 13) & 0x07E0) | ((b >> 19) & 0x001F);
        // The destination weight is cut to five bits to suit the packed fields. With sa 128 it is
        // 127 >> 3 = 15, and a red field of 31 keeps 31 * 15 >> 5 = 14.
        const u32 k = (255 - sa) >> 3;
        const u32 p = (((b >> 16) | (r & 0xFF0000)) * sa >> 8) & 0x00FF00FF;
        const u32 gp = ((g & 0xFF0000) * sa) >> 21;
        const u32 source = ((p >> 3) & 0x001F) | ((p >> 8) & 0xF800) | (gp & 0x07E0);
        const u32 dd = ((((d & 0x07E0) * k) >> 5) & 0x07E0) | ((((d & 0xF81F) * k) >> 5) & 0xF81F);
        return (source + dd) & 0xFFFF;
    }
    default: {
        if (a > 0xF00000)
            return ((r >> 19) & 31) << 10 | ((g >> 19) & 31) << 5 | ((b >> 19) & 31);
        const u32 w = (255 - sa) >> 3;
        const u32 rr = (r >> 16) & 0xFF;
        const u32 gg = (g >> 16) & 0xFF;
        // Unlike red and green, blue keeps all sixteen upper bits, so a value outside 8 bits
        // enters the shared product p and can carry into red.
        const u32 bb = b >> 16;
        const u32 p = ((rr * 65536 + bb) * sa) >> 8;
        const u32 red = (((p >> 16) & 0xFF) >> 3) + ((((d >> 10) & 31) * w) >> 5);
        const u32 green = ((gg * sa) >> 11) + ((((d >> 5) & 31) * w) >> 5);
        const u32 blue = ((p & 0xFF) >> 3) + (((d & 31) * w) >> 5);
        // Sums of fields in range stay within them; a blue word below zero can
        // make one carry, as a word addition does.
        return ((red << 10) + (green << 5) + blue) & 0x7FFF;
    }
    }
}

struct Texel {
    bool mInRange;
    u32 mWord;
};

// Only the linear index is tested, not u and v apart: in a texture 2 wide, u 2 with v 0 reads the
// first texel of the next row. Negative coordinates become large unsigned ones. A miss returns
// word 0 and leaves the consequence to the caller.
Texel FetchTexel(const i32* q, const SoftwareTriangleTexture& texture)
{
    const u32 iu = static_cast<u32>(q[4]) >> 16;
    const u32 iv = static_cast<u32>(q[5]) >> 16;
    const u32 index = static_cast<u32>(texture.mWidth) * iv + iu;
    const bool inRange = index < static_cast<u32>(texture.mPixelCount);
    return {inRange, inRange ? texture.mPixels[index] : 0};
}

// The point-sampled rules of normal blending: the source and weight of the
// 0x8888 members, stored as each format stores them.
u32 NormalPointPixel(SoftwareTriangleKey key, u32 d, const i32* q, const SoftwareTriangleTexture& texture,
                     const SoftwareTriangleColor& colour)
{
    const auto [inRange, t] = FetchTexel(q, texture);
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
    const int format = FormatOf(key);

    // No colour and no texture alpha: the texel is stored as it is. A miss stores black in each
    // format, since its word is 0.
    if ((key & 0x0E) == 0) {
        switch (format) {
        case 0:
        case 1:
            return inRange ? t | 0xFF000000 : 0xFF000000;
        case 2:
            return Pack565(t);
        default:
            return Pack555(t);
        }
    }
    u32 s = 0;
    u32 w = 0;
    switch (key & 0x0E) {
    case 0x02:
        s = Modulate(t, cr, cg, cb);
        // Without texture alpha the texel counts as 255, and the product lowers the weight a
        // little: an alpha of 240 gives 239 and still blends, while 241 gives 240 and is stored
        // outright by the test for w above 239.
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
    // Keys with texture alpha skip misses and nearly transparent texels. The other keys go on, and
    // a miss is then drawn as black with the colour's weight.
    if (key & 0x08) {
        if (!inRange || ta <= 8)
            return d;
    }
    switch (format) {
    case 0:
        // Keeps the divisor in Blend above zero, and leaves the destination untouched.
        if (w == 0)
            return d;
        if (w > 239)
            return s | 0xFF000000;
        return Blend(d, w, Byte(s, 16) * w >> 8, Byte(s, 8) * w >> 8, Byte(s, 0) * w >> 8);
    case 1: {
        if (w > 239)
            return s | 0xFF000000;
        // A weight of 0 is not skipped here as it is for 0x8888: k is then 255, and a destination
        // channel of 255 drops to 254.
        const u32 k = 255 - w;
        const u32 source = ((((s & 0xFF00) * w) >> 8) & 0xFF00) | ((((s & 0xFF00FF) * w) >> 8) & 0xFF00FF);
        const u32 kept = ((((d & 0xFF00) * k) >> 8) & 0xFF00) | ((((d & 0xFF00FF) * k) >> 8) & 0xFF00FF);
        return (source + kept) | 0xFF000000;
    }
    case 2: {
        if (w > 239)
            return Pack565(s);
        const u32 rb = ((s & 0x00FF00FF) * w >> 8) & 0x00FF00FF;
        const u32 g = ((s & 0xFF00) * w) >> 13;
        const u32 source = ((rb >> 3) & 0x001F) | ((rb >> 8) & 0xF800) | (g & 0x07E0);
        const u32 k = (255 - w) >> 3;
        const u32 kept = ((((d & 0x07E0) * k) >> 5) & 0x07E0) | ((((d & 0xF81F) * k) >> 5) & 0xF81F);
        return (source + kept) & 0xFFFF;
    }
    default: {
        if (w > 239)
            return Pack555(s);
        const u32 k = (255 - w) >> 3;
        const u32 rb = ((s & 0xFF00FF) * w >> 8) & 0xFF00FF;
        const u32 source = ((rb >> 3) & 0x1F) | ((rb >> 9) & 0x7C00) | ((((s & 0xFF00) * w) >> 14) & 0x3E0);
        const u32 kept = ((((d & 0x7C1F) * k) >> 5) & 0x7C1F) | ((((d & 0x3E0) * k) >> 5) & 0x3E0);
        // No mask is needed: the two weights total less than one, so no field's sum passes 31.
        return source + kept;
    }
    }
}

// The additive point-sampled rules into 0x888 (as a product of 8-bit products)
// and 0x565 and 0x555 (as a weight K and a reduction to the field).
u32 AdditivePointPixel(SoftwareTriangleKey key, u32 d, const i32* q, const SoftwareTriangleTexture& texture,
                       const SoftwareTriangleColor& colour)
{
    const bool tinted = key & 0x02;
    const bool vertex = key & 0x04;
    const bool blended = key & 0x08;
    auto [inRange, t] = FetchTexel(q, texture);
    if (!inRange) {
        // With texture alpha a miss draws nothing; otherwise it adds black, which leaves the
        // destination's colours as they were.
        if (blended)
            return d;
        t = 0;
    }
    const u32 ta = t >> 24;
    if (blended && ta <= 8)
        return d;
    const u32 c[3] = {Byte(t, 16), Byte(t, 8), Byte(t, 0)};
    u32 factor[4];
    for (int k = 0; k < 4; ++k) {
        const int colourInts[4] = {colour.mAlpha, colour.mRed, colour.mGreen, colour.mBlue};
        // When both colour bits are set the vertex value is used alone, because ReferenceFill has
        // already multiplied the constant colour into the corners of these keys.
        factor[k] = vertex ? static_cast<u32>(q[k]) >> 16 : static_cast<u32>(colourInts[k]);
    }
    const int format = FormatOf(key);
    if (format == 1) {
        auto product = [](u32 channel, u32 k) { return ((channel * k) >> 8) & 0xFF; };
        const u32 alpha = blended ? ta : 255;
        // 256 is the neutral factor of product, so an untinted key passes its channels and alpha
        // through unchanged at this step.
        const u32 fa = tinted || vertex ? factor[0] : 256;
        const u32 w = (fa * alpha) >> 8;
        u32 result = d & 0xFF000000;
        for (int k = 0; k < 3; ++k) {
            const u32 fc = tinted || vertex ? factor[k + 1] : 256;
            // Each product is truncated by itself, so a full channel of 255 at weight 255 adds
            // 254. The sum is clamped, not wrapped, and the destination's top byte is carried
            // over.
            const u32 sum = product(product(c[k], fc), w) + Byte(d, 16 - 8 * k);
            result |= std::min<u32>(sum, 255) << (16 - 8 * k);
        }
        return result;
    }
    u32 weight = blended ? ta : 255;
    u32 scaled[3] = {c[0], c[1], c[2]};
    if (tinted || vertex) {
        weight = (factor[0] * weight) >> 8;
        for (int k = 0; k < 3; ++k)
            scaled[k] = ((c[k] * factor[k + 1]) >> 8) % 256;
    }
    if (format == 2) {
        // One shift removes both the 8-bit weight and the bits the field cannot hold: 255 * 255 >>
        // 11 is 31, and green's shift by 10 gives 63.
        const u32 r5 = ((scaled[0] * weight) >> 11) & 0x1F;
        const u32 g6 = ((scaled[1] * weight) >> 10) & 0x3F;
        const u32 b5 = ((scaled[2] * weight) >> 11) & 0x1F;
        // Red is taken from d without a mask, so the upper half of a 16-bit destination word must
        // be zero.
        return std::min<u32>(r5 + (d >> 11), 31) << 11 | std::min<u32>(g6 + ((d >> 5) & 0x3F), 63) << 5 |
               std::min<u32>(b5 + (d & 0x1F), 31);
    }
    u32 result = 0;
    for (int k = 0; k < 3; ++k) {
        const int shift = 10 - 5 * k;
        const u32 c5 = ((scaled[k] * weight) >> 11) % 32;
        result |= std::min<u32>(c5 + ((d >> shift) & 31), 31) << shift;
    }
    return result;
}

// The filtered, alpha-weighted sample: coverage on top, channels premultiplied.
u32 Sample(const i32* q, const SoftwareTriangleTexture& texture)
{
    // Moves the sample by half a texel so that texel centres fall on whole numbers: u of 1.5
    // becomes 1.0 and takes nearly all its weight from texel 1.
    const i32 s = Wrap(i64{q[4]} - 0x8000);
    const i32 t = Wrap(i64{q[5]} - 0x8000);
    const i32 sInt = s >> 16;
    const i32 tInt = t >> 16;
    // Clearing the lowest bit keeps both weights of a pair between 1 and 0xFFFF with a sum of
    // 0x10000, so the product of two weights fits in 32 bits.
    const u32 fx = static_cast<u32>(s) & 0xFFFE;
    const u32 fy = static_cast<u32>(t) & 0xFFFE;
    const u32 wx[2] = {0xFFFF - fx, fx + 1};
    const u32 wy[2] = {0xFFFF - fy, fy + 1};
    const i64 base = i64{texture.mWidth} * tInt + sInt;
    u32 w = 0;
    u32 sum[3] = {};
    for (int tap = 0; tap < 4; ++tap) {
        const i64 j = base + (tap & 1) + (tap >> 1) * i64{texture.mWidth};
        const u32 index = static_cast<u32>(Wrap(j));
        // A tap outside the texture adds neither colour nor coverage, so samples fade out past the
        // ends of the texel array. Negative indices become large unsigned ones and are caught by
        // the same test.
        if (index >= static_cast<u32>(texture.mPixelCount))
            continue;
        const u32 c = texture.mPixels[index];
        // Each tap is weighted by its texel's alpha. An opaque texel hit at its centre gets 0xFFFE
        // * 255 >> 16 = 254, so full coverage stays just below 255.
        const u32 weight = (((wx[tap & 1] * wy[tap >> 1]) >> 16) * (c >> 24)) >> 16;
        w += weight;
        for (int k = 0; k < 3; ++k)
            sum[k] += Byte(c, 16 - 8 * k) * weight;
    }
    return w << 24 | (sum[0] >> 8) << 16 | (sum[1] >> 8) << 8 | (sum[2] >> 8);
}

u32 BilinearPixel(SoftwareTriangleKey key, u32 d, const i32* q, const SoftwareTriangleTexture& texture,
                  const SoftwareTriangleColor& colour)
{
    const bool tinted = key & 0x02;
    const bool vertex = key & 0x04;
    const bool alpha = key & 0x08;
    const bool additive = IsAdditiveTexturedInto24Or16(key);
    const u32 sample = Sample(q, texture);
    const u32 coverage = sample >> 24;
    if (alpha && coverage <= 8)
        return d;
    const int colourInts[4] = {colour.mAlpha, colour.mRed, colour.mGreen, colour.mBlue};
    u32 factor[4] = {};
    for (int k = 0; k < 4; ++k) {
        if (tinted && vertex)
            factor[k] = (static_cast<u32>(q[k]) * static_cast<u32>(colourInts[k])) >> 24;
        else if (vertex)
            factor[k] = static_cast<u32>(q[k]) >> 16;
        else
            factor[k] = static_cast<u32>(colourInts[k]);
        // The additive rules use the factor unclamped; the normal ones limit it to 255.
        if (!additive)
            factor[k] = std::min<u32>(factor[k], 255);
    }
    u32 source[3] = {Byte(sample, 16), Byte(sample, 8), Byte(sample, 0)};
    if (tinted || vertex)
        for (int k = 0; k < 3; ++k)
            source[k] = ((((source[k] * factor[k + 1]) >> 8) & 0xFF) * factor[0] >> 8) & 0xFF;
    const u32 s = source[0] << 16 | source[1] << 8 | source[2];
    const int format = FormatOf(key);

    if (additive) {
        switch (format) {
        case 1:
            return (d & 0xFF000000) | std::min<u32>(source[0] + Byte(d, 16), 255) << 16 |
                   std::min<u32>(source[1] + Byte(d, 8), 255) << 8 | std::min<u32>(source[2] + Byte(d, 0), 255);
        case 2:
            return std::min<u32>((source[0] >> 3) + (d >> 11), 31) << 11 |
                   std::min<u32>((source[1] >> 2) + ((d >> 5) & 0x3F), 63) << 5 |
                   std::min<u32>((source[2] >> 3) + (d & 0x1F), 31);
        // Only 0x555 arrives here, because additive is never set for format 0.
        default:
            return std::min<u32>((s >> 19) + ((d >> 10) & 0x1F), 31) << 10 |
                   std::min<u32>(((s & 0xFF00) >> 11) + ((d >> 5) & 0x1F), 31) << 5 |
                   std::min<u32>(((s & 0xFF) >> 3) + (d & 0x1F), 31);
        }
    }

    // The weight that decides how much destination is kept. Without texture alpha it comes from
    // the colour alone, so coverage lost at a texture edge darkens the pixel and does not let the
    // destination through.
    u32 a = 255;
    bool opaqueOnly = false;
    if (!tinted && !vertex)
        a = coverage;
    else if (alpha)
        a = (coverage * factor[0]) >> 8;
    else
        a = (factor[0] * 255) >> 8;
    if (!tinted && !vertex && !alpha)
        opaqueOnly = true;
    // A zero weight must leave before Blend divides. Opaque-only keys pass this test, as they
    // store the sample even where coverage is 0.
    if (format == 0 && !opaqueOnly && a == 0)
        return d;
    if (opaqueOnly || a > 239) {
        switch (format) {
        case 0:
        case 1:
            return 0xFF000000 | s;
        case 2:
            return Pack565(s);
        default:
            return Pack555(s);
        }
    }
    switch (format) {
    case 0:
        return Blend(d, a, source[0], source[1], source[2], true);
    case 1: {
        // The source is premultiplied, so only the destination is scaled before the addition.
        const u32 f = 255 - a;
        return (s + ((Byte(d, 16) * f / 256) << 16 | (Byte(d, 8) * f / 256) << 8 | (Byte(d, 0) * f / 256))) |
               0xFF000000;
    }
    case 2: {
        const u32 f = (255 - a) >> 3;
        return (Pack565(s) + (((d >> 11) * f / 32) << 11 | (((d >> 5) & 0x3F) * f / 32) << 5 |
                              ((d & 0x1F) * f / 32))) &
               0xFFFF;
    }
    default: {
        const u32 f = (255 - a) >> 3;
        return (Pack555(s) + ((((d >> 10) & 31) * f / 32) << 10 | (((d >> 5) & 31) * f / 32) << 5 |
                              ((d & 31) * f / 32))) &
               0xFFFF;
    }
    }
}

} // namespace

// True for keys with both colour bits, except those that take the normal bilinear rule. So 0x06,
// 0x16 and 0xB7 give true, while 0x17 and 0x97 give false; 0x97 is additive, but into 0x8888.
bool ReferenceTintsVerticesFirst(SoftwareTriangleKey key)
{
    if ((key & 0x06) != 0x06)
        return false;
    return !IsBilinear(key) || !(key & 0x10) || IsAdditiveTexturedInto24Or16(key);
}

std::uint32_t ReferencePixel(SoftwareTriangleKey key, std::uint32_t destination, const std::int32_t* q,
                             const SoftwareTriangleTexture& texture, const SoftwareTriangleColor& colour)
{
    if (!(key & 0x10))
        return UntexturedPixel(key, destination, q);
    // Bilinear is tested before additive because a key such as 0xB1 is both, and BilinearPixel
    // does its own additive sums.
    if (IsBilinear(key))
        return BilinearPixel(key, destination, q, texture, colour);
    if (IsAdditiveTexturedInto24Or16(key))
        return AdditivePointPixel(key, destination, q, texture, colour);
    return NormalPointPixel(key, destination, q, texture, colour);
}

// triangle must point to three vertices. Corners are sorted into T, M and B by height; the long
// edge T-B bounds each row on one side, T-M or M-B on the other. Rows and columns are placed with
// the same ceiling rule, which leaves out the bottom and right limits, so triangles sharing an
// edge do not both claim its pixels by rounding.
ReferenceOutcome ReferenceFill(SoftwareTriangleKey key, const SoftwareTriangleVertex* triangle,
                               const SoftwareTriangleTexture& texture, const SoftwareTriangleColor& colour,
                               std::vector<std::uint32_t>& pixels, int width, int height)
{
    ReferenceOutcome outcome;
    Corner v[3];
    for (int i = 0; i < 3; ++i) {
        const SoftwareTriangleVertex& in = triangle[i];
        v[i] = {in.mX, in.mY, {in.mAlpha, in.mRed, in.mGreen, in.mBlue, in.mU, in.mV}};
        if (ReferenceTintsVerticesFirst(key)) {
            const int c[4] = {colour.mAlpha, colour.mRed, colour.mGreen, colour.mBlue};
            // 16.16 times an 8-bit colour, shifted back to 16.16: 255.0 under 250 becomes
            // 0xF90600, about 249.02.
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
    // When v[2] has become mid it has been compared with second alone, so it may still lie above
    // first.
    if (first.y > mid.y)
        std::swap(first, mid);
    const Corner& T = first;
    const Corner& M = mid;
    const Corner& B = bottom;

    const i32 ys = CeilIndex(T.y);
    const i32 ym = CeilIndex(M.y);
    const i32 ye = CeilIndex(B.y);
    // The triangle crosses no whole row. Past this point T and B differ in height, so the long
    // edge can be divided by it.
    if (ys == ye)
        return outcome;
    // A short edge that crosses no row is not tested, as its height may be zero and its slope is
    // never used.
    outcome.mSlopesFit = SlopeFits(i64{B.x} - T.x, i64{B.y} - T.y) &&
                         (ym == ys || SlopeFits(i64{M.x} - T.x, i64{M.y} - T.y)) &&
                         (ye == ym || SlopeFits(i64{B.x} - M.x, i64{B.y} - M.y));
    if (!outcome.mSlopesFit)
        return outcome;

    const i32 longHeight = Wrap(i64{B.y} - T.y);
    const i32 sxL = Slope(Wrap(i64{B.x} - T.x), longHeight);
    // The long edge's x at M's height. For corners (0,0), (12,1) and (2,11) it is about 0.18, so
    // the long edge is left of M; when it equals M.x the triangle has no width.
    const i32 xM = Wrap(i64{T.x} + Scaled(sxL, Wrap(i64{M.y} - T.y)));
    if (xM == M.x)
        return outcome;
    // The distance from T down to the first row drawn; edges and attributes are advanced by it
    // before whole rows are counted.
    const i32 p = Wrap(i64{ys} * 65536 - T.y);
    const i32 w = Wrap(i64{M.x} - xM);
    i32 sqL[6];
    i32 dq[6];
    for (int k = 0; k < 6; ++k) {
        sqL[k] = Slope(Wrap(i64{B.q[k]} - T.q[k]), longHeight);
        // M's value less the long edge's value at the same height, spread over the width w. This
        // gives one horizontal gradient for the whole triangle. When the long edge is on the
        // right, w is negative and the gradient still runs towards larger x.
        const i64 D = (i64{M.q[k]} - T.q[k]) - ((i64{sqL[k]} * (i64{M.y} - T.y)) >> 16);
        dq[k] = Slope(D, w);
    }
    const bool longIsLeft = xM < M.x;
    const i32 sxT = ym != ys ? Slope(Wrap(i64{M.x} - T.x), Wrap(i64{M.y} - T.y)) : 0;
    const i32 sxB = ye != ym ? Slope(Wrap(i64{B.x} - M.x), Wrap(i64{B.y} - M.y)) : 0;
    const i32 pm = Wrap(i64{ym} * 65536 - M.y);

    for (i32 y = ys; y < ye; ++y) {
        // Multiplying by the row number gives the same 32-bit result as adding the slope once per
        // row, since the sums wrap at the end.
        const i64 j = y - ys;
        const i32 xL = Wrap(i64{T.x} + Scaled(sxL, p) + j * sxL);
        const i32 xS = y < ym ? Wrap(i64{T.x} + Scaled(sxT, p) + j * sxT)
                              : Wrap(i64{M.x} + Scaled(sxB, pm) + i64{y - ym} * sxB);
        const i32 a = longIsLeft ? xL : xS;
        const i32 b = longIsLeft ? xS : xL;
        const i32 A = Ceiled(a);
        // Columns run from the ceiling of the left edge up to, but not including, that of the
        // right: edges at 1.5 and 4.0 give columns 2 and 3. A negative count draws nothing.
        const i32 count = Wrap(i64{Ceiled(b)} - A) >> 16;
        for (i32 k = 0; k < count; ++k) {
            i32 q[6];
            for (int n = 0; n < 6; ++n) {
                const i32 qL = Wrap(i64{T.q[n]} + Scaled(sqL[n], p) + j * sqL[n]);
                // Attributes start on the long edge even when it bounds the row on the right; A -
                // xL is then negative and steps back to the first column.
                q[n] = Wrap(i64{qL} + Scaled(dq[n], Wrap(i64{A} - xL)) + i64{k} * dq[n]);
            }
            const i32 x = (A >> 16) + k;
            // Tested per pixel, so the walk itself is not clipped and attributes do not depend on
            // the canvas size.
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
