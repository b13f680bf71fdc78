// The fillers against an ideal rasteriser in floating point: exact
// barycentric interpolation at each sample point, an exact bilinear filter and
// exact blends. Fixed point, truncation and the formats' shortcuts make every
// family a little off; these tests bound how far, so a rule that is merely
// self-consistent (wrong weight, swapped channels, lost carry) cannot pass.

#include "GuardedCanvas.h"

#include "graphics/swraster/SoftwareTriangle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace Gliv {
namespace {

// Colour with 1.0 as full scale. Values may pass 1 in an additive sum and are clamped only in
// Encode.
struct Rgb {
    double r;
    double g;
    double b;
};

// Describes a destination format by its channel fields, so the comparison code can treat all four
// alike.
struct Format {
    // The format's share of the table key; from 0x40 on, pixels are 16 bits wide.
    int mBits;
    // Field width and position of red, green, blue.
    int mWidth[3];
    // Distance of each field's lowest bit from bit 0.
    int mShift[3];
};

// IdealCase::mFormat indexes this table, so the order matters. The first two rows have the same
// fields and differ only in the key bits, which select other fillers.
constexpr Format kFormats[4] = {
    {0x00, {8, 8, 8}, {16, 8, 0}},
    {0x20, {8, 8, 8}, {16, 8, 0}},
    {0x40, {5, 6, 5}, {11, 5, 0}},
    {0x60, {5, 5, 5}, {10, 5, 0}},
};

// Channels as fractions of full scale.
Rgb Decode(const Format& format, std::uint32_t pixel)
{
    double c[3];
    for (int k = 0; k < 3; ++k) {
        const std::uint32_t max = (1u << format.mWidth[k]) - 1;
        // Dividing by the field's own maximum makes formats comparable: in 0x4A2C as 565, red is 9
        // of 31, about 0.29, and green 17 of 63, about 0.27.
        c[k] = static_cast<double>((pixel >> format.mShift[k]) & max) / max;
    }
    return {c[0], c[1], c[2]};
}

std::uint32_t Encode(const Format& format, Rgb colour)
{
    const double c[3] = {colour.r, colour.g, colour.b};
    // Fills the top byte of a 32-bit pixel. CompareWithIdeal masks out the three colour fields, so
    // this byte does not affect its result.
    std::uint32_t pixel = format.mBits < 0x40 ? 0xFF000000 : 0;
    for (int k = 0; k < 3; ++k) {
        const std::uint32_t max = (1u << format.mWidth[k]) - 1;
        // Rounds to the nearest step, where the fillers truncate; that difference is part of the
        // tolerance. The clamp is what makes an additive sum saturate instead of spilling into the
        // next field.
        pixel |= static_cast<std::uint32_t>(std::lround(std::clamp(c[k], 0.0, 1.0) * max)) << format.mShift[k];
    }
    return pixel;
}

// Corner of the ideal triangle. Units differ: u and v are in texels, alpha runs to 255, and the
// colour channels run to 1.
struct Vertex {
    double x;
    double y;
    double u;
    double v;
    double alpha;
    Rgb colour;
};

// Barycentric weights of (px, py); false outside the triangle by more than a
// hair, so that pixels on the edges, where the fill rule decides, are left out.
bool Weights(const Vertex* t, double px, double py, double w[3], bool& clearlyOutside)
{
    // Twice the signed area. Dividing by it cancels the sign, so the weights come out the same for
    // either winding; it must not be zero.
    const double area = (t[1].x - t[0].x) * (t[2].y - t[0].y) - (t[2].x - t[0].x) * (t[1].y - t[0].y);
    // Each weight is the share of the triangle formed by the point and the other two corners. At
    // corner 0 this gives 1, 0, 0, and the three always add up to 1.
    const double e[3] = {((t[1].x - px) * (t[2].y - py) - (t[2].x - px) * (t[1].y - py)) / area,
                         ((t[2].x - px) * (t[0].y - py) - (t[0].x - px) * (t[2].y - py)) / area,
                         ((t[0].x - px) * (t[1].y - py) - (t[1].x - px) * (t[0].y - py)) / area};
    // Measured in weight, not pixels. A smallest weight of 0.01 is neither inside nor clearly
    // outside, so such a pixel is not checked at all.
    const double margin = 0.02;
    clearlyOutside = std::min({e[0], e[1], e[2]}) < -margin;
    for (int i = 0; i < 3; ++i)
        w[i] = e[i];
    return std::min({e[0], e[1], e[2]}) > margin;
}

// Texels are stored row after row, with alpha in the top byte, then red, green and blue.
struct Texels {
    int mWidth;
    int mHeight;
    std::vector<std::uint32_t> mPixels;
};

// Premultiplied bilinear sample, texel centres on whole coordinates once half
// a texel is taken off; taps outside the texture count as transparent.
void IdealBilinear(const Texels& texture, double u, double v, Rgb& premultiplied, double& alpha)
{
    // At u = 1.5, the centre of texel 1, s is exactly 1 and the whole weight falls on that texel.
    const double s = u - 0.5;
    const double t = v - 0.5;
    // Floor, not a cast, so that -0.5 goes to -1 and the left tap is recognised as outside.
    const double fs = std::floor(s);
    const double ft = std::floor(t);
    premultiplied = {0, 0, 0};
    alpha = 0;
    // Bit 0 of tap picks the right column and bit 1 the lower row.
    for (int tap = 0; tap < 4; ++tap) {
        const int x = static_cast<int>(fs) + (tap & 1);
        const int y = static_cast<int>(ft) + (tap >> 1);
        // The skipped weight is not shared among the other taps, so alpha falls towards the
        // border: at u = 0, half of it is gone.
        if (x < 0 || y < 0 || x >= texture.mWidth || y >= texture.mHeight)
            continue;
        // For u = 1.75, s is 1.25, so column 1 gets 0.75 and column 2 gets 0.25; the row factor
        // works the same way.
        const double weight = ((tap & 1) ? s - fs : 1 - (s - fs)) * ((tap >> 1) ? t - ft : 1 - (t - ft));
        const std::uint32_t texel = texture.mPixels[static_cast<std::size_t>(y) * texture.mWidth + x];
        // Scaling colour by the texel's alpha keeps a nearly transparent texel from tinting the
        // result.
        const double a = (texel >> 24) / 255.0 * weight;
        alpha += a;
        premultiplied.r += a * ((texel >> 16) & 0xFF) / 255.0;
        premultiplied.g += a * ((texel >> 8) & 0xFF) / 255.0;
        premultiplied.b += a * (texel & 0xFF) / 255.0;
    }
}

// Kinds of filler under test; CompareWithIdeal maps each to its key bits and its ideal formula.
enum class Family { Gouraud, PointCopy, Bilinear, AdditiveBilinear };

struct Scene {
    Vertex mTriangle[3];
    Texels mTexture;
};

// A smooth texture, translucent in places, and a triangle that maps it at
// about 1.7 destination pixels per texel, turned a little.
Scene MakeScene()
{
    Scene scene;
    scene.mTexture.mWidth = 16;
    scene.mTexture.mHeight = 16;
    // Alpha rises from 160 to 250 across the columns and so crosses 240, above which the blend is
    // left out. Each channel changes by only a few steps per texel, which keeps small sampling
    // errors small in colour.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            scene.mTexture.mPixels.push_back(static_cast<std::uint32_t>(160 + 6 * x) << 24 |
                                             static_cast<std::uint32_t>(16 * x) << 16 |
                                             static_cast<std::uint32_t>(16 * y) << 8 |
                                             static_cast<std::uint32_t>(240 - 8 * (x + y) / 2));
    // The corners lie off the pixel grid, and the texture coordinates stay within 1 to 15, so
    // bilinear taps remain inside the 16 x 16 texture. The corner alphas 250, 120 and 200 cover
    // both sides of 240.
    scene.mTriangle[0] = {2.25, 1.5, 1.0, 1.0, 250, {1.0, 0.1, 0.2}};
    scene.mTriangle[1] = {27.5, 5.75, 15.0, 2.0, 120, {0.1, 0.9, 0.3}};
    scene.mTriangle[2] = {6.5, 26.25, 2.0, 15.0, 200, {0.2, 0.3, 1.0}};
    return scene;
}

std::int32_t Fixed(double v)
{
    return static_cast<std::int32_t>(v * 65536.0);
}

// Draws the scene once with the filler under test, then works out each inner pixel in floating
// point and compares channel by channel. The table must be filled beforehand, and Canvas must have
// the pixel size of the format.
template <class Canvas>
void CompareWithIdeal(Family family, const Format& format, std::uint32_t background, int tolerance)
{
    const Scene scene = MakeScene();
    SoftwareTriangleKey key = static_cast<SoftwareTriangleKey>(format.mBits);
    switch (family) {
    case Family::Gouraud:
        // Vertex colours without a texture.
        key |= 0x04;
        break;
    case Family::PointCopy:
        key |= 0x10;
        break;
    case Family::Bilinear:
        // Texture, alpha and smoothing together; the additive family adds 0x80 to the same bits.
        key |= 0x19;
        break;
    case Family::AdditiveBilinear:
        key |= 0x99;
        break;
    }
    SoftwareTriangleVertex triangle[3];
    for (int i = 0; i < 3; ++i) {
        const Vertex& v = scene.mTriangle[i];
        // Colours go from 0 to 1 up to 0 to 255 before the conversion, while alpha already has
        // that range.
        triangle[i] = {Fixed(v.x), Fixed(v.y), Fixed(v.alpha), Fixed(v.colour.r * 255), Fixed(v.colour.g * 255),
                       Fixed(v.colour.b * 255), Fixed(v.u), Fixed(v.v)};
    }
    // Width 16 gives shift 16 - 4 = 12, the limits are the last texel 15 in 16.16, and 256 is the
    // pixel count of 16 x 16.
    const SoftwareTriangleTexture texture{scene.mTexture.mPixels.data(), 12, 15 << 16, 15 << 16, 16, 256, 16};
    const SoftwareTriangleColor white{255, 255, 255, 255};
    Canvas canvas(32, 32, 2);
    // At returns a reference, so its type has to be stripped before it can serve as the target of
    // the cast.
    canvas.Fill(static_cast<std::remove_cvref_t<decltype(canvas.At(0, 0))>>(background));
    // Calls the slot directly, so nothing clips the triangle; it has to fit the 32 x 32 canvas by
    // itself.
    SoftwareTriangleTable[key](triangle, canvas.Origin(), canvas.Pitch(), &texture, &white);

    // Decoded from the packed background, so the ideal blend starts from the same rounded colour
    // the filler reads.
    const Rgb destination = Decode(format, background);
    int compared = 0;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            double w[3];
            bool clearlyOutside = false;
            // Samples at whole coordinates: pixel (x, y) stands for the point (x, y), not for a
            // centre at + 0.5.
            const bool inside = Weights(scene.mTriangle, x, y, w, clearlyOutside);
            const std::uint32_t actual = canvas.At(x, y);
            if (clearlyOutside) {
                // Takes the background from a guard pixel, which already has the canvas's word
                // size.
                EXPECT_EQ(actual, static_cast<std::uint32_t>(canvas.At(-1, -1))) << x << "," << y;
            }
            if (!inside)
                continue;
            // Interpolates one attribute at the pixel; field picks it from a corner.
            auto mix = [&](auto field) {
                return w[0] * field(scene.mTriangle[0]) + w[1] * field(scene.mTriangle[1]) +
                       w[2] * field(scene.mTriangle[2]);
            };
            Rgb ideal;
            if (family == Family::Gouraud) {
                const double a = mix([](const Vertex& v) { return v.alpha; }) / 255.0;
                const Rgb c{mix([](const Vertex& v) { return v.colour.r; }),
                            mix([](const Vertex& v) { return v.colour.g; }),
                            mix([](const Vertex& v) { return v.colour.b; })};
                // Above 240 of 255 the source is expected to replace the destination unblended. At
                // alpha 245 the ideal is therefore the plain colour, not a 96 percent mix.
                ideal = a > 240.0 / 255 ? c
                                        : Rgb{c.r * a + destination.r * (1 - a), c.g * a + destination.g * (1 - a),
                                              c.b * a + destination.b * (1 - a)};
            } else {
                const double u = mix([](const Vertex& v) { return v.u; });
                const double v = mix([](const Vertex& v) { return v.v; });
                if (family == Family::PointCopy) {
                    // Texel centres sit half a texel in; the point sampler truncates.
                    const std::uint32_t texel = scene.mTexture.mPixels[static_cast<std::size_t>(
                        std::clamp(static_cast<int>(v), 0, 15) * 16 + std::clamp(static_cast<int>(u), 0, 15))];
                    // The texture is 8888 whatever the destination, hence format 0. Its alpha is
                    // ignored, as this family copies.
                    ideal = Decode(kFormats[0], texel);
                    // Within 0.05 of a texel border the fixed-point coordinate may land on the
                    // neighbour, which would be a difference in sampling and not in colour.
                    if (std::abs(u - std::round(u)) < 0.05 || std::abs(v - std::round(v)) < 0.05)
                        continue;
                } else {
                    Rgb premultiplied;
                    double alpha;
                    IdealBilinear(scene.mTexture, u, v, premultiplied, alpha);
                    // Adds the premultiplied sample without dimming the destination, so the sum
                    // can pass 1.
                    if (family == Family::AdditiveBilinear)
                        ideal = {destination.r + premultiplied.r, destination.g + premultiplied.g,
                                 destination.b + premultiplied.b};
                    else if (alpha > 240.0 / 255)
                        ideal = premultiplied;
                    else
                        ideal = {premultiplied.r + destination.r * (1 - alpha),
                                 premultiplied.g + destination.g * (1 - alpha),
                                 premultiplied.b + destination.b * (1 - alpha)};
                }
            }
            // Packs the ideal into the same format, so the error is counted in steps of each
            // field: one step of red in 565 is 1/31, one of green 1/63.
            const std::uint32_t expected = Encode(format, ideal);
            for (int k = 0; k < 3; ++k) {
                const int max = (1 << format.mWidth[k]) - 1;
                const int got = static_cast<int>((actual >> format.mShift[k]) & static_cast<std::uint32_t>(max));
                const int want = static_cast<int>((expected >> format.mShift[k]) & static_cast<std::uint32_t>(max));
                EXPECT_LE(std::abs(got - want), tolerance)
                    << "key 0x" << std::hex << int(key) << std::dec << " pixel " << x << "," << y << " channel " << k;
            }
            ++compared;
        }
    }
    // Keeps the test from passing on an empty comparison. The triangle covers about 303 pixels,
    // and the edge margin and the texel borders take only part of them.
    EXPECT_GT(compared, 150);
}

struct IdealCase {
    Family mFamily;
    int mFormat;
    // Packed in the layout of the case's own format.
    std::uint32_t mBackground;
    // Largest error allowed in each channel, in steps of its field.
    int mTolerance;
};

TEST(IdealRasteriser, EveryFamilyStaysNearTheIdealImage)
{
    // Has to come first, because CompareWithIdeal calls straight through the table.
    InitSoftwareTriangleTable();
    // Truncation costs up to three steps of 8 bits for the Gouraud blend, and
    // the bilinear weights (254/256 at a texel centre) one more; the 16-bit
    // packing keeps top bits instead of rounding.
    const IdealCase cases[] = {
        {Family::Gouraud, 0, 0xFF405060, 3},          {Family::Gouraud, 1, 0x00405060, 3},
        {Family::Gouraud, 2, 0x4A2C, 2},              {Family::Gouraud, 3, 0x2516, 2},
        {Family::PointCopy, 0, 0xFF000000, 0},        {Family::PointCopy, 1, 0x00000000, 0},
        {Family::PointCopy, 2, 0x0000, 1},            {Family::PointCopy, 3, 0x0000, 1},
        {Family::Bilinear, 0, 0xFF405060, 4},         {Family::Bilinear, 1, 0x00405060, 4},
        {Family::Bilinear, 2, 0x4A2C, 2},             {Family::Bilinear, 3, 0x2516, 2},
        {Family::AdditiveBilinear, 1, 0x00102030, 4}, {Family::AdditiveBilinear, 2, 0x10A4, 1},
        {Family::AdditiveBilinear, 3, 0x0C44, 1},
    };
    for (const IdealCase& c : cases) {
        const Format& format = kFormats[c.mFormat];
        // The canvas word must match the pixel size, since the pitch and the pixel reads follow
        // from it.
        if (format.mBits >= 0x40)
            CompareWithIdeal<Testing::GuardedCanvas16>(c.mFamily, format, c.mBackground, c.mTolerance);
        else
            CompareWithIdeal<Testing::GuardedCanvas>(c.mFamily, format, c.mBackground, c.mTolerance);
    }
}

} // namespace
} // namespace Gliv
