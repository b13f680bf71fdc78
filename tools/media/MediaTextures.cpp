/*
 * Paints small procedural textures in memory and stores them as PNG. Painted calls a paint
 * function once per pixel with the pixel's centre in the 0 to 1 range, and the function answers
 * with a colour packed by Argb. Several painters build a seeded TiledNoise first and capture it by
 * reference, which works because Painted finishes before the painter returns. AllTextures gathers
 * the results, and WriteTexturePng saves one of them. The seeds are fixed, so a run repeats the
 * same pictures.
 */
#include "tools/media/MediaTextures.h"

#include "graphics/codecs/ImageLib.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Gliv::Media {

namespace {

// Channels are on a 0 to 255 scale. Rounding comes before clamping, so painters may overshoot:
// 255.2 becomes 255 and a negative value becomes 0 instead of spilling into the neighbouring
// channel.
std::uint32_t Argb(double a, double r, double g, double b)
{
    auto c = [](double v) { return static_cast<std::uint32_t>(std::clamp(std::lround(v), 0L, 255L)); };
    return c(a) << 24 | c(r) << 16 | c(g) << 8 | c(b);
}

// Smooth value noise that tiles with the given period.
class TiledNoise {
public:
    TiledNoise(int period, std::uint32_t seed) : mPeriod(period), mValues(static_cast<std::size_t>(period * period))
    {
        // A linear congruential generator that relies on unsigned wrap-around at 32 bits. Dropping
        // the low 8 bits leaves 24, so dividing by 2^24 gives values from 0 up to but not
        // including 1.
        std::uint32_t state = seed;
        for (double& value : mValues) {
            state = state * 1664525u + 1013904223u;
            value = static_cast<double>(state >> 8) / static_cast<double>(1u << 24);
        }
    }

    double At(double x, double y) const
    {
        // floor, not a plain cast, keeps the fractions within 0 to 1 for negative coordinates too.
        const int x0 = static_cast<int>(std::floor(x));
        const int y0 = static_cast<int>(std::floor(y));
        const double fx = Smooth(x - x0);
        const double fy = Smooth(y - y0);
        const double top = Lerp(Cell(x0, y0), Cell(x0 + 1, y0), fx);
        const double bottom = Lerp(Cell(x0, y0 + 1), Cell(x0 + 1, y0 + 1), fx);
        return Lerp(top, bottom, fy);
    }

    // Octaves over a unit square that tiles.
    double Fractal(double u, double v, int octaves) const
    {
        // Weights halve from 0.5 and the sum is not normalised, so four octaves stay below 0.9375
        // and five below 0.96875. The painters' level formulas count on that range.
        double sum = 0.0;
        double weight = 0.5;
        double scale = 1.0;
        for (int i = 0; i < octaves; ++i) {
            sum += weight * At(u * mPeriod * scale / 4.0, v * mPeriod * scale / 4.0);
            weight *= 0.5;
            scale *= 2.0;
        }
        return sum;
    }

private:
    static double Smooth(double t) { return t * t * (3.0 - 2.0 * t); }
    static double Lerp(double a, double b, double t) { return a + (b - a) * t; }
    // The double modulo folds negative indices into the grid as well: with a period of 8, x = -1
    // gives 7 and x = 8 gives 0.
    double Cell(int x, int y) const
    {
        const int px = ((x % mPeriod) + mPeriod) % mPeriod;
        const int py = ((y % mPeriod) + mPeriod) % mPeriod;
        return mValues[static_cast<std::size_t>(py * mPeriod + px)];
    }

    int mPeriod;
    std::vector<double> mValues;
};

template <typename Paint> Texture Painted(const std::string& name, int width, int height, Paint paint)
{
    Texture texture;
    texture.mFileName = name;
    texture.mWidth = width;
    texture.mHeight = height;
    // The buffer is filled by row from the top, so v grows downwards. The half-pixel offset in the
    // paint call samples centres: at width 256 the first u is 0.5 / 256, and u never reaches 0 or
    // 1.
    texture.mPixels.resize(static_cast<std::size_t>(width * height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            texture.mPixels[static_cast<std::size_t>(y * width + x)] =
                paint((x + 0.5) / width, (y + 0.5) / height);
    return texture;
}

Texture Board()
{
    // Eight by eight cells in two dark violet tones, each with a soft inner
    // bevel, over a faint veined ground.
    const TiledNoise noise(16, 7u);
    return Painted("board.png", 512, 512, [&](double u, double v) {
        const int col = std::min(7, static_cast<int>(u * 8));
        const int row = std::min(7, static_cast<int>(v * 8));
        const double cu = u * 8 - col;
        const double cv = v * 8 - row;
        // Distance to the nearest cell side, in cell widths. The bevel ramps over 0.08 of a cell,
        // about 5 of its 64 pixels, from 70% brightness at the side to full inside.
        const double edge = std::min(std::min(cu, 1 - cu), std::min(cv, 1 - cv));
        const double bevel = std::clamp(edge / 0.08, 0.0, 1.0);
        const double grain = noise.Fractal(u, v, 4);
        const bool light = (row + col) % 2 == 0;
        const double base = light ? 46 : 30;
        // Grain scales the base by 0.75 to about 1.22, so a light cell peaks near 56 before the
        // violet tint and the two tones stay dark.
        const double shade = base * (0.75 + 0.5 * grain) * (0.7 + 0.3 * bevel);
        return Argb(200, shade * 1.05, shade * 0.8, shade * 1.5);
    });
}

Texture BoardFrame()
{
    const TiledNoise noise(8, 11u);
    return Painted("board_frame.png", 64, 64, [&](double u, double v) {
        const double grain = noise.Fractal(u, v, 3);
        // Two whole cosine waves down the texture, swinging between 0.7 and 1.0. A whole number of
        // waves makes the stripes meet when the texture repeats in v.
        const double stripe = 0.85 + 0.15 * std::cos(v * 2 * 3.14159265 * 2);
        const double level = (150 + 70 * grain) * stripe;
        return Argb(255, level * 0.95, level * 0.85, level * 1.1);
    });
}

Texture TubeCap()
{
    // A white-hot centre fading through violet to nothing at the rim; drawn
    // additively, so black is transparent.
    return Painted("warptube_cap.png", 256, 256, [](double u, double v) {
        const double dx = u - 0.5;
        const double dy = v - 0.5;
        // Scaled so that d is 1 at the middle of each side and about 1.41 in the corners; the halo
        // is zero from 1 outwards.
        const double d = std::sqrt(dx * dx + dy * dy) * 2.0;
        const double core = std::exp(-d * d * 18.0);
        const double halo = std::max(0.0, 1.0 - d) * 0.7;
        const double angle = std::atan2(dy, dx);
        // Twelve rays. The factor must be a whole number, or a seam would show where atan2 jumps
        // from pi to -pi.
        const double rays = 0.5 + 0.5 * std::cos(angle * 12.0);
        const double glow = std::clamp(core + halo * (0.6 + 0.4 * rays), 0.0, 1.0);
        return Argb(255, 255 * glow, 255 * (core + halo * 0.45), 255 * std::min(1.0, glow * 1.2));
    });
}

Texture Stone(const std::string& name, std::uint32_t seed)
{
    // Pale marble: soft clouds with thin veins.
    const TiledNoise noise(8, seed);
    const TiledNoise veins(4, seed + 1);
    return Painted(name, 128, 128, [&](double u, double v) {
        const double cloud = noise.Fractal(u, v, 5);
        const double swirl = std::sin((u + v + veins.Fractal(u, v, 4) * 1.5) * 3.14159265 * 4);
        // A vein lies where the sine crosses zero. The power of 12 keeps it thin: at |swirl| = 0
        // it is 1, at 0.2 it has already dropped to about 0.07. The noise added to u + v bends
        // what would be straight diagonals.
        const double vein = std::pow(1.0 - std::abs(swirl), 12.0);
        const double level = 200 + 45 * cloud - 70 * vein;
        return Argb(255, level, level * 0.97, level * 1.02);
    });
}

Texture Floor(const std::string& name, int tiles, std::uint32_t seed, double hue)
{
    // Square flagstones with dark joints and a small inlaid star at every
    // crossing; the texture repeats across the floor.
    const TiledNoise noise(16, seed);
    return Painted(name, 256, 256, [&](double u, double v) {
        const double tu = u * tiles;
        const double tv = v * tiles;
        const double fu = tu - std::floor(tu);
        const double fv = tv - std::floor(tv);
        const double joint = std::min(std::min(fu, 1 - fu), std::min(fv, 1 - fv));
        const double mortar = std::clamp(joint / 0.03, 0.0, 1.0);
        // du and dv are the distances to the nearest joint in either direction, so their sum is
        // small only around a crossing. The limit of 0.1 draws a diamond reaching about 6 pixels
        // from the crossing when a flagstone is 64 pixels wide.
        const double du = std::min(fu, 1 - fu);
        const double dv = std::min(fv, 1 - fv);
        const double star = du + dv < 0.1 ? 1.0 : 0.0;
        // Neighbouring flagstones alternate between 175 and 150. The tile count has to be even, as
        // the 4 used here, for the alternation to continue across the repeat.
        const int parity = (static_cast<int>(std::floor(tu)) + static_cast<int>(std::floor(tv))) % 2;
        const double grain = noise.Fractal(u, v, 4);
        const double level = (parity ? 150 : 175) + 50 * grain;
        double r = level * (1.0 - 0.1 * hue);
        double g = level * 0.95;
        double b = level * (1.0 + 0.15 * hue);
        r = r * (0.45 + 0.55 * mortar);
        g = g * (0.45 + 0.55 * mortar);
        b = b * (0.45 + 0.55 * mortar);
        // Comes after the mortar step, so the inlay covers the dark joints and takes neither grain
        // nor hue.
        if (star > 0.0) {
            r = 220;
            g = 190;
            b = 120;
        }
        return Argb(255, r, g, b);
    });
}

} // namespace

std::vector<Texture> AllTextures()
{
    return {Board(),
            BoardFrame(),
            TubeCap(),
            Stone("temple_stone.png", 3u),
            Floor("temple_floor.png", 4, 5u, 0.4),
            Floor("questtemple_floor.png", 4, 9u, 1.0)};
}

bool WriteTexturePng(const Texture& texture, const std::string& path)
{
    ImageLib::Image image;
    image.mWidth = texture.mWidth;
    image.mHeight = texture.mHeight;
    // The pixels are copied as whole 32-bit words, keeping their ARGB packing. The size comes from
    // mPixels while the image carries mWidth and mHeight, so a caller must keep mPixels at width
    // times height.
    image.mBits = new std::uint32_t[texture.mPixels.size()];
    std::memcpy(image.mBits, texture.mPixels.data(), texture.mPixels.size() * sizeof(std::uint32_t));
    return ImageLib::WritePNGImage(path, &image, 72);
}

} // namespace Gliv::Media
