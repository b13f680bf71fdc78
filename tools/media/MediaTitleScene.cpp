/*
 * Paints the title screen's night panorama and describes its animation. MainMenuSky gives the
 * opaque still and MainMenuGlow a translucent light; TitleSceneImages hands both to PaintDesign
 * for a requested art height, while TitleSceneAnim passes the timing and the same design sizes to
 * GlowSceneAnim. kSize is shared by pictures and animation, so the two agree on dimensions. The
 * painting functions hold literal coordinates for those sizes and must be changed along with them.
 */
#include "tools/media/MediaTitleScene.h"

#include "tools/media/MediaPainting.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Gliv::Media {

namespace {

constexpr int kFadeInFrames = 60;
constexpr int kLoopFrames = 600;

struct SceneSize {
    int mWidth;
    int mHeight;
    int mGlowWidth;
    int mGlowHeight;
    float mGlowDrift;
};

// Half size: the title screen draws the scene twice as large.
const SceneSize kSize{1920, 600, 960, 300, 30.0f};
const char* const kName = "main_menu";

// The panorama's own lattice, apart from the other scenes'.
double Hash(int x, int y, std::uint32_t seed) {
    // Casting to unsigned lets negative coordinates wrap in a defined way. The low 24 bits are
    // scaled to 0 to 1 with both ends included.
    std::uint32_t h = static_cast<std::uint32_t>(x) * 2654435761u ^ static_cast<std::uint32_t>(y) * 2246822519u ^
                      seed * 3266489917u;
    h = (h ^ (h >> 15)) * 668265263u;
    h ^= h >> 13;
    return static_cast<double>(h & 0xFFFFFFu) / static_cast<double>(0xFFFFFFu);
}

double Fbm(double x, double y, std::uint32_t seed) {
    double sum = 0;
    double weight = 0.5;
    double total = 0;
    for (int i = 0; i < 4; ++i) {
        sum += weight * ValueNoise(x, y, seed + static_cast<std::uint32_t>(i) * 131u, Hash);
        total += weight;
        weight *= 0.5;
        x *= 2.1;
        y *= 2.1;
    }
    // Dividing by the summed weights (0.9375 for four octaves) restores the full range of the
    // noise, which the cloud thresholds of 0.5 and 0.85 rely on.
    return sum / total;
}

// A ridge line that wraps around the panorama's width, so that its two ends meet.
double Ridge(double x, double width, double base, double amplitude, std::uint32_t seed) {
    // 3, 7 and 17 whole waves fit the width, which is what makes the ends meet; a fractional count
    // would leave a step. The weights add up to 1, so the line stays within base plus or minus
    // amplitude, and the seed only shifts the phases.
    const double a = 2.0 * kPaintPi * x / width;
    return base + amplitude * (0.55 * std::sin(3.0 * a + seed) + 0.3 * std::sin(7.0 * a + 2.0 * seed) +
                               0.15 * std::sin(17.0 * a + 0.5 * seed));
}

// The night around the temple: deep violet sky, a band of light on the
// horizon and two rows of dark hills.
Rgb MainMenuSky(double x, double y) {
    // y grows downwards. The horizon at h = 0.72 is y = 432, close to the rear ridge's base of
    // 430.
    const double h = y / 600.0;
    Rgb color = Mix({0.03, 0.01, 0.09}, {0.16, 0.05, 0.24}, SmoothStep(0.0, 0.72, h));
    color = color + Rgb{0.35, 0.12, 0.35} * (std::exp(-std::pow((h - 0.72) / 0.06, 2.0)) * 0.6);
    const double cloud = SmoothStep(0.5, 0.85, Fbm(x / 160.0, y / 60.0, 7));
    color = Mix(color, {0.22, 0.1, 0.3}, cloud * 0.35 * (1.0 - h));
    // Stars sit in cells of 1.5 units, and about 0.4% of cells pass the threshold. Their
    // brightness grows from 0 at 0.996 to full at 1. The limit h < 0.65 stops them at y = 390,
    // above the rear ridge's highest possible point at 404.
    const double s = Hash(static_cast<int>(x / 1.5), static_cast<int>(y / 1.5), 3);
    if (s > 0.996 && h < 0.65)
        color = color + Rgb{0.8, 0.75, 0.9} * ((s - 0.996) / 0.004);
    // The hills replace the colour instead of blending with it, so order matters: the rear row
    // covers the sky, then the front row covers the rear.
    if (y > Ridge(x, 1920.0, 430.0, 26.0, 5))
        color = Mix({0.09, 0.04, 0.13}, {0.05, 0.02, 0.08}, SmoothStep(430.0, 600.0, y));
    if (y > Ridge(x, 1920.0, 470.0, 18.0, 9))
        color = Mix({0.05, 0.02, 0.07}, {0.02, 0.01, 0.03}, SmoothStep(470.0, 600.0, y));
    return color;
}

// Soft moonlight drifting over the horizon.
std::uint32_t MainMenuGlow(double x, double y) {
    const double dx = (x - 480.0) / 420.0;
    const double dy = (y - 190.0) / 110.0;
    // The colour is constant and only the alpha falls off: 0.5 at the centre (480, 190), about
    // 0.18 at 420 units to the side or 110 up or down.
    const double a = std::exp(-(dx * dx + dy * dy)) * 0.5;
    return Pack(a, {0.75, 0.55, 0.95});
}

} // namespace

const char* TitleSceneName() { return kName; }

std::string TitleSceneAnimFileName() {
    const std::string name = kName;
    return "images/1200/backgrounds/" + name + "/" + name + ".qam";
}

std::vector<Texture> TitleSceneImages(int artHeight) {
    const SceneSize& size = kSize;
    // The sky function returns a bare colour, so the lambda packs it at full alpha; MainMenuGlow
    // packs its own.
    return {PaintDesign("flattenedqam.png", size.mWidth, size.mHeight, artHeight,
                       [](double x, double y) { return Pack(1.0, MainMenuSky(x, y)); }),
            PaintDesign("glow.png", size.mGlowWidth, size.mGlowHeight, artHeight, MainMenuGlow)};
}

QamFile TitleSceneAnim() {
    GlowScene glow;
    glow.mWidth = kSize.mWidth;
    glow.mHeight = kSize.mHeight;
    glow.mGlowWidth = kSize.mGlowWidth;
    glow.mGlowHeight = kSize.mGlowHeight;
    glow.mGlowDrift = kSize.mGlowDrift;
    glow.mFadeInFrames = kFadeInFrames;
    glow.mLoopFrames = kLoopFrames;
    // A drift of 30 moves the glow from -15 at phase 0 to +15 at pi / 2 and back at pi. The whole
    // factor of 2 brings it back to its start after a full turn of 2 pi.
    glow.mGlowY = [](double phase, float drift) { return -drift * 0.5 * std::cos(2.0 * phase); };
    return GlowSceneAnim(glow);
}

} // namespace Gliv::Media
