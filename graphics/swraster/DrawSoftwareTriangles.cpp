/*
 * Draws a triangle strip by clipping each triangle in floating point, converting the result to
 * 16.16 and passing it on to a span filler. The draw's arguments are first folded into one key,
 * which picks the filler from SoftwareTriangleTable for the whole strip. Each triangle then passes
 * a finiteness test, four clip stages and the conversion, and the resulting polygon is drawn as a
 * fan. Fillers check no bounds, so the conversion must leave every corner inside the clip
 * rectangle. Working storage lives on the stack, and the table has to be filled beforehand or
 * nothing appears.
 */
#include "graphics/swraster/SoftwareTriangle.h"

#include "foundation/Color.h"
#include "foundation/Rect.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace Gliv {

namespace {

// Each clip stage at most doubles the polygon and adds as many new vertices as
// it had, so three corners through four stages need at most 48 list entries
// and 45 new vertices.
constexpr int kMaxPolygon = 64;

// Last column and row inside the clip rectangle, kept to what 16.16 can hold.
struct ClipBounds {
    float mLeft;
    float mTop;
    float mRight;
    float mBottom;
};

// The bounds are inclusive: x 10 with width 5 gives 10 to 14, and width 0 gives a right bound of
// 9, which the draw function rejects as empty. The sum is made in 64 bits because position plus
// size can overflow an int.
ClipBounds MakeClipBounds(const TRect<int>& clip)
{
    auto within16 = [](std::int64_t v) { return static_cast<float>(std::clamp<std::int64_t>(v, -32768, 32767)); };
    return {within16(clip.mX), within16(clip.mY), within16(std::int64_t{clip.mX} + clip.mWidth - 1),
            within16(std::int64_t{clip.mY} + clip.mHeight - 1)};
}

// Hands out the vertices made by clipping. Slots are neither reused nor checked against the array
// size, so one object serves one triangle and must outlive the polygon pointing into it.
class ClipScratch {
public:
    SoftwarePolygonVertex* Take() { return &mVertices[mUsed++]; }

private:
    SoftwarePolygonVertex mVertices[kMaxPolygon];
    int mUsed = 0;
};

enum class ClipEdge { Left, Right, Top, Bottom };

// Far-outside input can make t NaN; such a channel reads as 0.
std::int32_t TruncateChannel(float value)
{
    // The negated test also catches NaN, whose conversion to an integer would be undefined.
    if (!(value >= 0.0f))
        return 0;
    return value > 255.0f ? 255 : static_cast<std::int32_t>(value);
}

// Makes the vertex where an edge crosses a bound. Both calls pass the outside end first, so an
// edge shared by two triangles gives the same vertex whichever way it is walked.
SoftwarePolygonVertex* Intersect(const SoftwarePolygonVertex& out, const SoftwarePolygonVertex& in, float outC,
                                 float inC, float bound, ClipScratch& scratch)
{
    // With the outside end at -10, the inside end at 30 and the bound at 0, t is 10 / 40 = 0.25.
    // Ordinary ends cannot coincide here, since just one of them lies beyond the bound.
    const float t = (bound - outC) / (inC - outC);
    SoftwarePolygonVertex* made = scratch.Take();
    made->mX = out.mX + (in.mX - out.mX) * t;
    made->mY = out.mY + (in.mY - out.mY) * t;
    made->mU = out.mU + (in.mU - out.mU) * t;
    made->mV = out.mV + (in.mV - out.mV) * t;
    std::uint32_t packed = 0;
    // Channels are blended one by one as signed values, because the difference may be negative:
    // 200 towards 100 at t 0.25 gives 175.
    for (int shift = 0; shift < 32; shift += 8) {
        const int from = static_cast<int>((out.mColor >> shift) & 0xFF);
        const int to = static_cast<int>((in.mColor >> shift) & 0xFF);
        const float channel = static_cast<float>(from) + static_cast<float>(to - from) * t;
        packed |= static_cast<std::uint32_t>(TruncateChannel(channel)) << shift;
    }
    made->mColor = packed;
    return made;
}

// A coordinate made NaN by far-outside input compares as inside; conversion
// pins it to the bounds.
template <ClipEdge kEdge>
int ClipAgainst(const SoftwarePolygonVertex* const* in, int count, const SoftwarePolygonVertex** out, float bound,
                ClipScratch& scratch)
{
    auto coordinate = [](const SoftwarePolygonVertex* v) {
        return kEdge == ClipEdge::Left || kEdge == ClipEdge::Right ? v->mX : v->mY;
    };
    // A vertex exactly on the bound counts as inside, so it is kept as it is.
    auto isOutside = [bound](float c) {
        if constexpr (kEdge == ClipEdge::Left || kEdge == ClipEdge::Top)
            return c < bound;
        else
            return c > bound;
    };
    // One Sutherland-Hodgman stage: each edge adds its start if that is inside, then the crossing
    // point if its ends lie on different sides. This keeps the corners in order around the
    // polygon.
    int made = 0;
    for (int i = 0; i < count; ++i) {
        const SoftwarePolygonVertex* cur = in[i];
        const SoftwarePolygonVertex* next = in[i + 1 == count ? 0 : i + 1];
        const float curC = coordinate(cur);
        const float nextC = coordinate(next);
        const bool curOut = isOutside(curC);
        const bool nextOut = isOutside(nextC);
        if (!curOut)
            out[made++] = cur;
        if (curOut && !nextOut)
            out[made++] = Intersect(*cur, *next, curC, nextC, bound, scratch);
        else if (!curOut && nextOut)
            out[made++] = Intersect(*next, *cur, nextC, curC, bound, scratch);
    }
    return made;
}

// Clips the strip triangle into out; returns the corner count, or 0 when
// nothing is left.
int ClipTriangle(const SoftwarePolygonVertex* const (&corners)[3], const ClipBounds& bounds,
                 const SoftwarePolygonVertex* (&out)[kMaxPolygon], ClipScratch& scratch)
{
    // A stage cannot write the list it is reading, so the stages alternate between the two arrays.
    // With four stages the last one ends in out, where the caller expects the result.
    const SoftwarePolygonVertex* between[kMaxPolygon];
    int count = ClipAgainst<ClipEdge::Left>(corners, 3, between, bounds.mLeft, scratch);
    if (count < 3)
        return 0;
    count = ClipAgainst<ClipEdge::Right>(between, count, out, bounds.mRight, scratch);
    if (count < 3)
        return 0;
    count = ClipAgainst<ClipEdge::Top>(out, count, between, bounds.mTop, scratch);
    if (count < 3)
        return 0;
    count = ClipAgainst<ClipEdge::Bottom>(between, count, out, bounds.mBottom, scratch);
    return count < 3 ? 0 : count;
}

// The clipped polygon can stray from the bounds by rounding (or far, from
// extreme input); fillers rely on every corner lying inside them.
std::int32_t ToFixedWithin(float value, float low, float high)
{
    // Written as a negation so that NaN becomes low instead of reaching the integer conversion.
    if (!(value >= low))
        value = low;
    else if (value > high)
        value = high;
    // The bounds were held to -32768 to 32767, so the product fits in 32 bits; 1.5 becomes 98304.
    return static_cast<std::int32_t>(value * 65536.0f);
}

std::int32_t ToFixedSaturated(float value)
{
    if (value != value)
        return 0;
    // The largest 32-bit integer has no exact float, so the test is against 2^31 itself, the first
    // value that no longer fits.
    if (value >= 2147483648.0f)
        return std::numeric_limits<std::int32_t>::max();
    if (value < -2147483648.0f)
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

// Texture coordinates are tested just for textured draws, as an untextured caller may leave them
// unset.
bool IsDrawable(const SoftwarePolygonVertex& v, bool textured)
{
    return std::isfinite(v.mX) && std::isfinite(v.mY) && (!textured || (std::isfinite(v.mU) && std::isfinite(v.mV)));
}

int Clamp32(std::int64_t value)
{
    return static_cast<int>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                     std::numeric_limits<std::int32_t>::max()));
}

void FillTextureRecord(const SoftwareTextureSource& source, SoftwareTriangleTexture& record)
{
    const int width = source.mWidth;
    const int height = source.mHeight;
    const std::uint32_t unsignedWidth = static_cast<std::uint32_t>(width);
    // A width of 300 has bit width 9, so the logarithm is 8 and mShift becomes 8. Widths of 0 and
    // 1 both count as logarithm 0.
    const int log2Width = unsignedWidth <= 1 ? 0 : std::bit_width(unsignedWidth) - 1;
    record.mPixels = source.mFetchPixels ? source.mFetchPixels(source.mOwner) : source.mPixels;
    record.mShift = 16 - log2Width;
    record.mULimit = Clamp32((std::int64_t{width} - 1) * 65536);
    record.mVLimit = Clamp32((std::int64_t{height} - 1) * 65536);
    record.mWidth = width;
    // Only as many pixels as the image holds: a negative size has none.
    record.mPixelCount = width > 0 && height > 0 ? Clamp32(std::int64_t{width} * height) : 0;
    record.mHeight = height;
}

} // namespace

void DrawSoftwareTriangles(const SoftwarePolygonVertex* vertices, int count, const SoftwareTextureSource* texture,
                           const Color& colour, int drawMode, const TRect<int>& clip,
                           const SoftwareDestination& destination, bool smoothing, bool vertexColours)
{
    const int pitch = destination.mPitch;
    const int pixelFormat = destination.mFormat;
    const ClipBounds bounds = MakeClipBounds(clip);
    const SoftwareTriangleColor colourRecord{colour.mAlpha, colour.mRed, colour.mGreen, colour.mBlue};

    SoftwareTriangleKey key = 0;
    if (colour != Color::White)
        key |= SoftwareTriangleKey_Colour;
    const bool textured = texture != nullptr;
    if (textured) {
        key |= SoftwareTriangleKey_Textured;
        // Smoothing selects the alpha fillers even when the texture itself is opaque.
        if (texture->mBlends || smoothing)
            key |= SoftwareTriangleKey_Alpha;
    }
    // Rows of a negative pitch would run backwards from a start the fillers
    // cannot know, so such a destination is refused.
    if (count <= 2 || pitch < 0)
        return;
    if (drawMode == 1)
        key |= SoftwareTriangleKey_Additive;
    if (vertexColours)
        key |= SoftwareTriangleKey_VertexColours;
    if (smoothing)
        key |= SoftwareTriangleKey_Smoothing;
    key |= GetSoftwareTriangleFormatBits(pixelFormat);
    // Equal bounds still hold one column or row, so just a reversed pair means an empty clip.
    if (bounds.mRight < bounds.mLeft || bounds.mBottom < bounds.mTop)
        return;

    SoftwareTriangleTexture textureRecord{};
    for (int i = 0; i + 2 < count; ++i) {
        // Odd triangles swap their last two corners to keep the strip's winding.
        const int second = (i & 1) ? i + 2 : i + 1;
        const int third = (i & 1) ? i + 1 : i + 2;
        const SoftwarePolygonVertex* const corners[3] = {&vertices[i], &vertices[second], &vertices[third]};
        // Skips this triangle alone; the next ones keep their winding because it depends on i, not
        // on how many were drawn.
        if (!IsDrawable(*corners[0], textured) || !IsDrawable(*corners[1], textured) ||
            !IsDrawable(*corners[2], textured))
            continue;

        ClipScratch scratch;
        const SoftwarePolygonVertex* polygon[kMaxPolygon];
        const int corner = ClipTriangle(corners, bounds, polygon, scratch);
        if (corner == 0)
            continue;

        SoftwareTriangleVertex fan[kMaxPolygon];
        for (int k = 0; k < corner; ++k) {
            const SoftwarePolygonVertex& p = *polygon[k];
            SoftwareTriangleVertex& v = fan[k];
            // Zeroes the words that the branches below leave unset, so the fan copies no
            // indeterminate values.
            v = SoftwareTriangleVertex{};
            v.mX = ToFixedWithin(p.mX, bounds.mLeft, bounds.mRight);
            v.mY = ToFixedWithin(p.mY, bounds.mTop, bounds.mBottom);
            if (textured) {
                // Scales to texels and then to 16.16: 0.5 on a texture 64 wide gives texel 32, or
                // 2097152.
                v.mU = ToFixedSaturated(static_cast<float>(texture->mWidth) * p.mU * 65536.0f);
                v.mV = ToFixedSaturated(static_cast<float>(texture->mHeight) * p.mV * 65536.0f);
            }
            if (vertexColours) {
                v.mAlpha = static_cast<std::int32_t>((p.mColor >> 24) << 16);
                v.mRed = static_cast<std::int32_t>(((p.mColor >> 16) & 0xFF) << 16);
                v.mGreen = static_cast<std::int32_t>(((p.mColor >> 8) & 0xFF) << 16);
                v.mBlue = static_cast<std::int32_t>((p.mColor & 0xFF) << 16);
            }
        }
        // Placed after the clip test so that a fetch callback is not run for a triangle that is
        // clipped away.
        if (textured)
            FillTextureRecord(*texture, textureRecord);

        // Five corners give the triangles 0-1-2, 0-2-3 and 0-3-4. Corner 0 stays in place while
        // slots 1 and 2 are overwritten, which is harmless because later steps read from higher
        // slots.
        for (int k = 2; k < corner; ++k) {
            if (k > 2) {
                // This copy must come first: at k = 3 it reads slot 2, which the next line
                // replaces.
                fan[1] = fan[k - 1];
                fan[2] = fan[k];
            }
            if (SoftwareTriangleFiller filler = SoftwareTriangleTable[key])
                filler(fan, destination.mPixels, pitch, &textureRecord, &colourRecord);
        }
    }
}

} // namespace Gliv
