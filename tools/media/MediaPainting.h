#pragma once

// What the painted scenes share: colour arithmetic, smooth value noise,
// painting a picture pixel by pixel in design units at an art height, and
// the animation that lays a drifting, breathing light over a still picture.

#include "tools/animation/QamWriter.h"
#include "tools/media/MediaTextures.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace Gliv::Media {

inline constexpr double kPaintPi = 3.14159265358979;
// Design units are lines of the 1200-line art.
inline constexpr int kPaintDesignHeight = 1200;

struct Rgb {
    double r = 0;
    double g = 0;
    double b = 0;
};

inline Rgb operator+(Rgb a, Rgb b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
inline Rgb operator*(Rgb a, double s) { return {a.r * s, a.g * s, a.b * s}; }
inline Rgb Mix(Rgb a, Rgb b, double t) { return a * (1.0 - t) + b * t; }

double Clamp01(double v);
double SmoothStep(double e0, double e1, double x);
// 0xAARRGGBB from components in 0..1.
std::uint32_t Pack(double a, Rgb c);

// A value in 0..1 for each lattice point and seed.
double LatticeHash(int x, int y, std::uint32_t seed);

// Smooth value noise in 0..1 with one cell per unit, over a lattice hash.
template <typename Hash>
double ValueNoise(double x, double y, std::uint32_t seed, Hash hash) {
    const double fx = std::floor(x);
    const double fy = std::floor(y);
    const int ix = static_cast<int>(fx);
    const int iy = static_cast<int>(fy);
    auto smooth = [](double t) { return t * t * (3.0 - 2.0 * t); };
    const double tx = smooth(x - fx);
    const double ty = smooth(y - fy);
    const double top = hash(ix, iy, seed) * (1 - tx) + hash(ix + 1, iy, seed) * tx;
    const double bottom = hash(ix, iy + 1, seed) * (1 - tx) + hash(ix + 1, iy + 1, seed) * tx;
    return top * (1 - ty) + bottom * ty;
}

inline double Noise(double x, double y, std::uint32_t seed) { return ValueNoise(x, y, seed, LatticeHash); }

// A picture of a design size at an art height, each pixel painted at its
// centre in design units.
template <typename Painter>
Texture PaintDesign(const std::string& name, int designWidth, int designHeight, int artHeight, Painter paint) {
    Texture t;
    t.mFileName = name;
    t.mWidth = designWidth * artHeight / kPaintDesignHeight;
    t.mHeight = designHeight * artHeight / kPaintDesignHeight;
    t.mPixels.resize(static_cast<std::size_t>(t.mWidth) * static_cast<std::size_t>(t.mHeight));
    const double unit = static_cast<double>(kPaintDesignHeight) / artHeight;
    for (int py = 0; py < t.mHeight; ++py)
        for (int px = 0; px < t.mWidth; ++px)
            t.mPixels[static_cast<std::size_t>(py) * static_cast<std::size_t>(t.mWidth) + static_cast<std::size_t>(px)] =
                paint((px + 0.5) * unit, (py + 0.5) * unit);
    return t;
}

QamImageEntry ImageEntry(const std::string& name, int width, int height);

// The light of a full-screen scene: painted at this design size and drawn
// twice as large, so that it can drift without showing an edge.
inline constexpr int kSceneGlowWidth = 1000;
inline constexpr int kSceneGlowHeight = 640;
inline constexpr float kSceneGlowDrift = 40.0f;

// A still picture ("flattenedqam") under its light ("glow", drawn twice as
// large so that its drift never shows an edge): the light fades in, then
// loops with motions of whole periods so that the loop joins without a jump.
struct GlowScene {
    int mWidth = 1920;
    int mHeight = 1200;
    int mGlowWidth = kSceneGlowWidth;
    int mGlowHeight = kSceneGlowHeight;
    float mGlowDrift = kSceneGlowDrift;
    // A fade-in of 2 s, then a loop of 20 s, at 30 frames a second.
    int mFadeInFrames = 60;
    int mLoopFrames = 600;
    // The light's vertical place at a phase of the loop (0..2π).
    std::function<double(double phase, float drift)> mGlowY = [](double phase, float drift) {
        return -drift + drift * 0.6 * std::sin(2.0 * phase + 1.0);
    };
    // How many breaths the light takes per loop.
    double mBreaths = 2.0;
    // Played each time the loop comes round, or none.
    const char* mLoopSample = nullptr;
};

QamFile GlowSceneAnim(const GlowScene& scene);

} // namespace Gliv::Media
