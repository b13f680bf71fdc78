/*
 * Paints the background scenes from formulas and builds the animation that goes with each. A scene
 * number picks an entry from parallel tables: a name, a sky painter, a glow painter and an
 * optional sample. BackgroundImages passes the two painters to PaintDesign as functions of
 * position, giving an opaque sky and a translucent glow, while BackgroundAnim describes the glow's
 * motion. The painters keep no state and use fixed noise seeds, and each sky ends in Settle so
 * that the board area stays dim.
 */
#include "tools/media/MediaBackgrounds.h"

#include "tools/media/MediaPainting.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Gliv::Media {

namespace {

constexpr int kDesignWidth = 1920;
constexpr int kDesignHeight = 1200;

// The order is the scene number and must match the sky, glow and sample tables below. Names also
// form folder and file names.
const char* const kSceneNames[kBackgroundScenes] = {"nebula", "aurora", "reef", "dunes", "crystalcave", "canopy"};

struct Rgba {
    Rgb mColor;
    double mAlpha = 0;
};

// Adds layers of noise, each at half the weight and about twice the detail of the last, then
// divides by the total weight to stay in the range of Noise. Three octaves weigh 0.5, 0.25 and
// 0.125, so the sum is divided by 0.875. At least one octave is needed, or the division is zero by
// zero.
double Fbm(double x, double y, std::uint32_t seed, int octaves) {
    double sum = 0;
    double weight = 0.5;
    double total = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += weight * Noise(x, y, seed + static_cast<std::uint32_t>(i) * 101u);
        total += weight;
        weight *= 0.5;
        x *= 2.03;
        y *= 2.03;
    }
    return sum / total;
}

// 1 away from the board, 0 over it: the board covers design x 683 to 1707
// and y 75 to 1099 of the picture.
double Calm(double x, double y) {
    // Each term is the distance outside the board on that axis and zero within its span. At y 600,
    // x 263 is 420 units out and gives 1, while the strip above the board is only 75 units high
    // and so stays nearly as dim as the board.
    const double dx = std::max({683.0 - x, x - 1707.0, 0.0});
    const double dy = std::max({75.0 - y, y - 1099.0, 0.0});
    return SmoothStep(0.0, 420.0, std::sqrt(dx * dx + dy * dy));
}

// Faint points of light, fixed in design space so every art height shows
// the same sky.
double Stars(double x, double y, std::uint32_t seed, double density) {
    // Each 3 by 3 unit cell is lit or dark as a whole. Density sets the share of the hash range
    // that lights up: at 0.0015 the threshold is 0.9985, and a hash of 0.99925 gives brightness
    // 0.5.
    const double s = LatticeHash(static_cast<int>(x / 3.0), static_cast<int>(y / 3.0), seed);
    const double threshold = 1.0 - density;
    return s > threshold ? (s - threshold) / density : 0.0;
}

// Keeps the middle quiet and dim, whatever the scene does at its edges.
Rgb Settle(Rgb color, double x, double y) { return color * (0.62 + 0.38 * Calm(x, y)); }

Rgb NebulaSky(double x, double y) {
    Rgb color = Mix({0.02, 0.02, 0.07}, {0.06, 0.03, 0.12}, y / kDesignHeight);
    const double c1 = SmoothStep(0.45, 0.8, Fbm(x / 420.0, y / 420.0, 11, 5));
    // Another seed, scale and offset keep these clouds from following the first set.
    const double c2 = SmoothStep(0.5, 0.85, Fbm(x / 260.0 + 7.0, y / 260.0, 23, 4));
    color = color + Rgb{0.30, 0.08, 0.30} * (0.6 * c1) + Rgb{0.04, 0.22, 0.32} * (0.55 * c2);
    color = color + Rgb{0.8, 0.8, 0.9} * (0.6 * Stars(x, y, 5, 0.0015));
    // Settling comes last so that clouds and stars are dimmed over the board along with the sky.
    return Settle(color, x, y);
}

Rgba NebulaGlow(double x, double y) {
    const double wisp = SmoothStep(0.5, 0.9, Fbm(x / 200.0, y / 200.0, 31, 4));
    // Varies over a larger scale than the wisps, so colour shifts slowly along them.
    const double hue = Fbm(x / 500.0, y / 500.0, 37, 2);
    return {Mix({0.55, 0.35, 0.85}, {0.30, 0.70, 0.90}, hue), 0.35 * wisp};
}

// Height in design units, where larger y is lower: the sines keep it between 800 and 1060.
double MountainRidge(double x) { return 930.0 + 90.0 * std::sin(x / 260.0 + 0.5) + 40.0 * std::sin(x / 97.0); }

Rgb AuroraSky(double x, double y) {
    Rgb color = Mix({0.01, 0.02, 0.06}, {0.02, 0.10, 0.14}, Clamp01(y / 900.0));
    const double centre = 350.0 + 120.0 * std::sin(x / 300.0) + 60.0 * std::sin(x / 130.0 + 1.0);
    // The curtain fades over 260 units below its centre line but only 140 above, giving a crisper
    // top.
    const double d = (y - centre) / (y > centre ? 260.0 : 140.0);
    // Noise stretched five times further in y than in x makes upright streaks.
    const double band = std::exp(-d * d) * (0.5 + 0.5 * Fbm(x / 80.0, y / 400.0, 41, 3));
    const double crown = (y - centre + 110.0) / 90.0;
    color = color + Rgb{0.08, 0.45, 0.30} * (0.45 * band) +
            Rgb{0.25, 0.08, 0.30} * (0.22 * std::exp(-crown * crown) * (0.5 + 0.5 * Fbm(x / 120.0, 0.5, 45, 2)));
    color = color + Rgb{0.8, 0.85, 0.9} * (0.45 * Stars(x, y, 7, 0.001));
    const double ridge = MountainRidge(x) + 30.0 * Fbm(x / 60.0, 0.5, 43, 3);
    const double land = SmoothStep(ridge - 1.5, ridge + 1.5, y);
    // Land is mixed in after the aurora and stars so that the mountains hide them.
    color = Mix(color, Mix({0.015, 0.02, 0.035}, {0.005, 0.01, 0.02}, Clamp01((y - ridge) / 200.0)), land);
    return Settle(color, x, y);
}

Rgba AuroraGlow(double x, double y) {
    const double streaks = 0.5 + 0.5 * std::sin(x / 9.0 + 3.0 * Fbm(x / 150.0, y / 300.0, 47, 3));
    const double centre = 200.0 + 60.0 * std::sin(x / 160.0);
    const double d = (y - centre) / (y > centre ? 160.0 : 70.0);
    // The streaks vary the strength between 0.35 and 1, so alpha peaks at 0.28.
    const double a = std::exp(-d * d) * (0.35 + 0.65 * streaks) * 0.28;
    return {Mix({0.55, 0.35, 0.95}, {0.30, 1.0, 0.60}, SmoothStep(centre - 80.0, centre + 20.0, y)), a};
}

Rgb ReefWater(double x, double y) {
    // The fractional power needs y to be zero or more.
    Rgb color = Mix({0.05, 0.30, 0.42}, {0.0, 0.05, 0.12}, std::pow(y / kDesignHeight, 0.8));
    const double n = Fbm(x / 90.0, y / 90.0, 53, 3);
    // Bright lines form where the noise is near one half: 0.5 gives 1, but 0.6 gives 0.8 cubed,
    // about 0.51. The exponential fades them with depth.
    const double caustic = std::pow(1.0 - std::abs(2.0 * n - 1.0), 3.0) * std::exp(-y / 300.0);
    color = color + Rgb{0.5, 0.9, 1.0} * (0.10 * caustic);
    const double floor = 1080.0 + 40.0 * std::sin(x / 200.0) + 30.0 * Fbm(x / 50.0, 0.5, 59, 3);
    color = Mix(color, {0.02, 0.05, 0.07}, SmoothStep(floor - 2.0, floor + 2.0, y));
    return Settle(color, x, y);
}

Rgba ReefGlow(double x, double y) {
    // Points with equal t share a beam, so beams shift 35 units left for every 100 down.
    const double t = x + y * 0.35;
    // The eighth power narrows the beams: a wave value of 0.9 drops to 0.43 and 0.5 to almost
    // nothing.
    const double beam = std::pow(0.5 + 0.5 * std::sin(t / 55.0 + 2.0 * Fbm(t / 300.0, 0.5, 61, 2)), 8.0);
    return {{0.6, 0.95, 1.0}, beam * std::exp(-y / 380.0) * 0.4};
}

Rgb DunesDusk(double x, double y) {
    // Both gradients have the same colour at y 650, so no seam shows, and the split keeps the
    // first power's base below 1.
    Rgb color = y < 650.0 ? Mix({0.10, 0.05, 0.18}, {0.55, 0.22, 0.25}, std::pow(y / 650.0, 1.4))
                          : Mix({0.55, 0.22, 0.25}, {0.85, 0.45, 0.25}, Clamp01((y - 650.0) / 110.0));
    const double sun = std::hypot(x - 380.0, y - 700.0);
    color = color + Rgb{1.0, 0.7, 0.4} * (0.6 * std::exp(-(sun / 160.0) * (sun / 160.0)));
    const struct {
        double mRidge;
        Rgb mColor;
    } dunes[] = {
        {760.0 + 40.0 * std::sin(x / 380.0 + 1.0), {0.35, 0.16, 0.18}},
        {860.0 + 60.0 * std::sin(x / 290.0 + 2.0) + 20.0 * std::sin(x / 110.0), {0.25, 0.11, 0.12}},
        {990.0 + 70.0 * std::sin(x / 330.0), {0.14, 0.06, 0.07}},
    };
    // Runs from the farthest dune to the nearest, each covering those before it, so the table's
    // order matters. Each darkens to 0.65 of its colour 250 units below its ridge.
    for (const auto& dune : dunes) {
        const double shade = 1.0 - 0.35 * Clamp01((y - dune.mRidge) / 250.0);
        color = Mix(color, dune.mColor * shade, SmoothStep(dune.mRidge - 1.5, dune.mRidge + 1.5, y));
    }
    return Settle(color, x, y);
}

Rgba DunesGlow(double x, double y) {
    const double d = (y - 380.0) / 90.0;
    const double haze = std::exp(-d * d) * (0.5 + 0.5 * Fbm(x / 120.0, y / 60.0, 67, 3));
    return {{1.0, 0.6, 0.35}, 0.3 * haze};
}

// Distance to the nearest and the next-nearest of a jittered grid of points,
// and the nearest one's cell: the facets of the cave's crystals.
void Facets(double x, double y, double cell, double& nearest, double& next, double& shade) {
    // Rounding down, unlike a plain cast, keeps the cells on either side of zero apart.
    const int cx = static_cast<int>(std::floor(x / cell));
    const int cy = static_cast<int>(std::floor(y / cell));
    nearest = next = 1e9;
    shade = 0;
    for (int j = -1; j <= 1; ++j) {
        for (int i = -1; i <= 1; ++i) {
            const double px = (cx + i + LatticeHash(cx + i, cy + j, 71)) * cell;
            const double py = (cy + j + LatticeHash(cx + i, cy + j, 73)) * cell;
            const double d = std::hypot(x - px, y - py);
            // The old nearest moves down to next before it is replaced. Distances 50, 30, 40 end
            // as nearest 30 and next 40.
            if (d < nearest) {
                next = nearest;
                nearest = d;
                shade = LatticeHash(cx + i, cy + j, 79);
            } else if (d < next) {
                next = d;
            }
        }
    }
}

Rgb CrystalCave(double x, double y) {
    // Crystals are full at x 120 and below and at 1920, and absent between 600 and 1560 except
    // where the floor rises.
    const double edge = std::max(SmoothStep(600.0, 120.0, x), SmoothStep(1560.0, 1920.0, x));
    const double floorRise = SmoothStep(1000.0, 1200.0, y) * 0.7;
    const double crystal = std::max(edge, floorRise);
    Rgb color = Mix({0.035, 0.025, 0.065}, {0.06, 0.04, 0.11}, crystal);
    color = color + Rgb{0.05, 0.03, 0.09} * (0.6 * Fbm(x / 300.0, y / 300.0, 67, 4));
    double nearest = 0;
    double next = 0;
    double shade = 0;
    Facets(x, y, 150.0, nearest, next, shade);
    // The two distances are equal on the border between facets, so the rim is brightest there and
    // gone once they differ by 6 units.
    const double rim = SmoothStep(6.0, 0.0, next - nearest);
    color = color + (Rgb{0.22, 0.13, 0.42} * (0.4 + 0.6 * shade) + Rgb{0.45, 0.75, 0.95} * (0.45 * rim)) *
                        (crystal * 0.8);
    return Settle(color, x, y);
}

Rgba CrystalGlow(double x, double y) {
    // Converts glow x to the sky's design x, so that the sparkles keep to the sides where the
    // crystals are.
    const double design = x * 2.0 - kSceneGlowDrift;
    const double edge = std::max(SmoothStep(560.0, 200.0, design), SmoothStep(1560.0, 1880.0, design));
    const int gx = static_cast<int>(std::floor(x / 40.0));
    const int gy = static_cast<int>(std::floor(y / 40.0));
    double a = 0;
    for (int j = -1; j <= 1; ++j) {
        for (int i = -1; i <= 1; ++i) {
            if (LatticeHash(gx + i, gy + j, 83) < 0.8)
                continue;
            // Sparkles stay in the middle 0.2 to 0.8 of their cell. Any outside the nine cells
            // searched is at least 48 units away, where a falloff of 7 units leaves nothing
            // visible.
            const double px = (gx + i + 0.2 + 0.6 * LatticeHash(gx + i, gy + j, 89)) * 40.0;
            const double py = (gy + j + 0.2 + 0.6 * LatticeHash(gx + i, gy + j, 97)) * 40.0;
            const double d = std::hypot(x - px, y - py) / 7.0;
            // Taking the strongest sparkle instead of a sum keeps overlaps from passing 1.
            a = std::max(a, std::exp(-d * d));
        }
    }
    return {{0.7, 0.85, 1.0}, 0.6 * a * edge};
}

Rgb ForestCanopy(double x, double y) {
    Rgb color = Mix({0.05, 0.13, 0.07}, {0.015, 0.05, 0.03}, y / kDesignHeight);
    // Foliage thickest along the top and the sides, thinning towards the
    // middle, with bright sky showing through its holes near the top.
    const double frame = std::max({SmoothStep(520.0, 0.0, y), SmoothStep(560.0, 60.0, x),
                                   SmoothStep(1600.0, 1920.0, x) * SmoothStep(900.0, 300.0, y)});
    const double n = Fbm(x / 90.0, y / 90.0, 101, 6);
    // The noise level needed for leaves starts at 0.76 in the open middle and drops to 0.44 where
    // the frame is full.
    const double leaves = SmoothStep(0.76 - 0.32 * frame, 0.82 - 0.32 * frame, n);
    const double tone = Fbm(x / 40.0, y / 40.0, 103, 3);
    const Rgb leaf = Mix({0.01, 0.04, 0.02}, {0.05, 0.14, 0.05}, tone * SmoothStep(700.0, 0.0, y));
    // Sky needs noise below 0.30 and leaves need more than 0.44, so the two never overlap.
    const double sky = SmoothStep(0.30, 0.22, n) * SmoothStep(380.0, 0.0, y);
    color = Mix(color, {0.50, 0.62, 0.34}, 0.55 * sky);
    color = Mix(color, leaf, 0.9 * leaves);
    return Settle(color, x, y);
}

Rgba CanopyGlow(double x, double y) {
    // The minus sign leans these beams the other way from the reef's, 45 units right for every 100
    // down.
    const double t = x - y * 0.45;
    const double beam = std::pow(0.5 + 0.5 * std::sin(t / 70.0 + 2.0 * Fbm(t / 280.0, 0.5, 107, 2)), 10.0);
    return {{1.0, 0.95, 0.6}, beam * std::exp(-y / 450.0) * 0.35};
}

using SkyPainter = Rgb (*)(double, double);
using GlowPainter = Rgba (*)(double, double);

// Indexed by scene number like the names, and each sky is paired with the glow at the same place.
const SkyPainter kSkies[kBackgroundScenes] = {NebulaSky, AuroraSky, ReefWater, DunesDusk, CrystalCave, ForestCanopy};
const GlowPainter kGlows[kBackgroundScenes] = {NebulaGlow, AuroraGlow, ReefGlow, DunesGlow, CrystalGlow, CanopyGlow};

// A scene's sample, played softly each time its loop comes round.
const char* const kLoopSamples[kBackgroundScenes] = {nullptr, nullptr, "bubbles,volume=0.25", nullptr, nullptr,
                                                     nullptr};

} // namespace

// The number is used as an index unchecked, here and in the functions below, so it must be from 0
// to kBackgroundScenes - 1.
const char* BackgroundSceneName(int scene) { return kSceneNames[scene]; }

// Scene 2 gives "images/1200/backgrounds/reef/reef.qam".
std::string BackgroundAnimFileName(int scene) {
    const std::string name = kSceneNames[scene];
    return "images/1200/backgrounds/" + name + "/" + name + ".qam";
}

std::vector<Texture> BackgroundImages(int scene, int artHeight) {
    const SkyPainter sky = kSkies[scene];
    const GlowPainter glow = kGlows[scene];
    return {PaintDesign("flattenedqam.png", kDesignWidth, kDesignHeight, artHeight,
                  [sky](double x, double y) { return Pack(1.0, sky(x, y)); }),
            PaintDesign("glow.png", kSceneGlowWidth, kSceneGlowHeight, artHeight, [glow](double x, double y) {
                // The glow's alpha comes from its painter, unlike the sky's, which is fixed at 1.
                const Rgba c = glow(x, y);
                return Pack(c.mAlpha, c.mColor);
            })};
}

QamFile BackgroundAnim(int scene) {
    GlowScene glow;
    glow.mBreaths = 3.0;
    // The sample is the one setting here that differs between scenes, and it is null for those
    // without a sound.
    glow.mLoopSample = kLoopSamples[scene];
    return GlowSceneAnim(glow);
}

} // namespace Gliv::Media
