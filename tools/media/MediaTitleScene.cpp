#include "tools/media/MediaTitleScene.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Gliv::Media {

namespace {

constexpr double kPi = 3.14159265358979;
constexpr int kDesignHeight = 1200;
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

struct Rgb {
    double r = 0;
    double g = 0;
    double b = 0;
};

Rgb operator+(Rgb a, Rgb b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
Rgb operator*(Rgb a, double s) { return {a.r * s, a.g * s, a.b * s}; }
Rgb Mix(Rgb a, Rgb b, double t) { return a * (1.0 - t) + b * t; }

double Clamp01(double v) { return std::clamp(v, 0.0, 1.0); }

double SmoothStep(double e0, double e1, double x) {
    const double t = Clamp01((x - e0) / (e1 - e0));
    return t * t * (3.0 - 2.0 * t);
}

std::uint32_t Pack(double a, Rgb c) {
    auto byte = [](double v) { return static_cast<std::uint32_t>(std::lround(Clamp01(v) * 255.0)); };
    return byte(a) << 24 | byte(c.r) << 16 | byte(c.g) << 8 | byte(c.b);
}

double Hash(int x, int y, std::uint32_t seed) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 2654435761u ^ static_cast<std::uint32_t>(y) * 2246822519u ^
                      seed * 3266489917u;
    h = (h ^ (h >> 15)) * 668265263u;
    h ^= h >> 13;
    return static_cast<double>(h & 0xFFFFFFu) / static_cast<double>(0xFFFFFFu);
}

double Noise(double x, double y, std::uint32_t seed) {
    const double fx = std::floor(x);
    const double fy = std::floor(y);
    const int ix = static_cast<int>(fx);
    const int iy = static_cast<int>(fy);
    auto smooth = [](double t) { return t * t * (3.0 - 2.0 * t); };
    const double tx = smooth(x - fx);
    const double ty = smooth(y - fy);
    const double top = Hash(ix, iy, seed) * (1 - tx) + Hash(ix + 1, iy, seed) * tx;
    const double bottom = Hash(ix, iy + 1, seed) * (1 - tx) + Hash(ix + 1, iy + 1, seed) * tx;
    return top * (1 - ty) + bottom * ty;
}

double Fbm(double x, double y, std::uint32_t seed) {
    double sum = 0;
    double weight = 0.5;
    double total = 0;
    for (int i = 0; i < 4; ++i) {
        sum += weight * Noise(x, y, seed + static_cast<std::uint32_t>(i) * 131u);
        total += weight;
        weight *= 0.5;
        x *= 2.1;
        y *= 2.1;
    }
    return sum / total;
}

// A ridge line that wraps around the panorama's width, so that its two ends meet.
double Ridge(double x, double width, double base, double amplitude, std::uint32_t seed) {
    const double a = 2.0 * kPi * x / width;
    return base + amplitude * (0.55 * std::sin(3.0 * a + seed) + 0.3 * std::sin(7.0 * a + 2.0 * seed) +
                               0.15 * std::sin(17.0 * a + 0.5 * seed));
}

// The night around the temple: deep violet sky, a band of light on the
// horizon and two rows of dark hills.
Rgb MainMenuSky(double x, double y) {
    const double h = y / 600.0;
    Rgb color = Mix({0.03, 0.01, 0.09}, {0.16, 0.05, 0.24}, SmoothStep(0.0, 0.72, h));
    color = color + Rgb{0.35, 0.12, 0.35} * (std::exp(-std::pow((h - 0.72) / 0.06, 2.0)) * 0.6);
    const double cloud = SmoothStep(0.5, 0.85, Fbm(x / 160.0, y / 60.0, 7));
    color = Mix(color, {0.22, 0.1, 0.3}, cloud * 0.35 * (1.0 - h));
    const double s = Hash(static_cast<int>(x / 1.5), static_cast<int>(y / 1.5), 3);
    if (s > 0.996 && h < 0.65)
        color = color + Rgb{0.8, 0.75, 0.9} * ((s - 0.996) / 0.004);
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
    const double a = std::exp(-(dx * dx + dy * dy)) * 0.5;
    return Pack(a, {0.75, 0.55, 0.95});
}

template <typename Painter>
Texture PaintScene(const std::string& name, int designWidth, int designHeight, int artHeight, Painter paint) {
    Texture t;
    t.mFileName = name;
    t.mWidth = designWidth * artHeight / kDesignHeight;
    t.mHeight = designHeight * artHeight / kDesignHeight;
    t.mPixels.resize(static_cast<size_t>(t.mWidth) * static_cast<size_t>(t.mHeight));
    const double unit = static_cast<double>(kDesignHeight) / artHeight;
    for (int py = 0; py < t.mHeight; ++py)
        for (int px = 0; px < t.mWidth; ++px)
            t.mPixels[static_cast<size_t>(py) * static_cast<size_t>(t.mWidth) + static_cast<size_t>(px)] =
                paint((px + 0.5) * unit, (py + 0.5) * unit);
    return t;
}

} // namespace

const char* TitleSceneName() { return kName; }

std::string TitleSceneAnimFileName() {
    const std::string name = kName;
    return "images/1200/backgrounds/" + name + "/" + name + ".qam";
}

std::vector<Texture> TitleSceneImages(int artHeight) {
    const SceneSize& size = kSize;
    return {PaintScene("flattenedqam.png", size.mWidth, size.mHeight, artHeight,
                       [](double x, double y) { return Pack(1.0, MainMenuSky(x, y)); }),
            PaintScene("glow.png", size.mGlowWidth, size.mGlowHeight, artHeight, MainMenuGlow)};
}

QamFile TitleSceneAnim() {
    const SceneSize& size = kSize;
    QamFile file;
    file.mVersion = 5;
    file.mFrameRate = 30;
    file.mBounds = TRect<int>(0, 0, size.mWidth, size.mHeight);
    QamImageEntry still;
    still.mName = "flattenedqam";
    still.mAuthoredWidth = size.mWidth;
    still.mAuthoredHeight = size.mHeight;
    QamImageEntry light;
    light.mName = "glow";
    light.mAuthoredWidth = size.mGlowWidth;
    light.mAuthoredHeight = size.mGlowHeight;
    file.mImages = {still, light};

    QamSprite& main = file.mMainSprite;
    main.mName = "main";
    main.mFps = 30.0f;
    main.mLoopStart = kFadeInFrames;
    main.mLoopSpan = kLoopFrames - 1;
    for (int f = 0; f < kFadeInFrames + kLoopFrames; ++f) {
        QamFrame frame;
        if (f == 0) {
            QamAdd picture;
            picture.mObject = 0;
            picture.mSource = 0;
            QamAdd glow;
            glow.mObject = 1;
            glow.mSource = 1;
            glow.mAdditive = true;
            frame.mAdds = {picture, glow};
        }
        // Whole periods in the loop, so that it joins without a jump.
        const double phase = 2.0 * kPi * static_cast<double>(std::max(0, f - kFadeInFrames)) / kLoopFrames;
        const double fadeIn = std::min(1.0, static_cast<double>(f) / kFadeInFrames);
        QamMove picture;
        picture.mObject = 0;
        picture.mHasMatrix = true;
        QamMove glow;
        glow.mObject = 1;
        glow.mHasMatrix = true;
        glow.mMatrix[0][0] = 2.0f;
        glow.mMatrix[1][1] = 2.0f;
        glow.mX = static_cast<float>(-size.mGlowDrift + size.mGlowDrift * std::sin(phase));
        glow.mY = static_cast<float>(-size.mGlowDrift * 0.5 * std::cos(2.0 * phase));
        glow.mHasColor = true;
        const double breath = 0.8 + 0.2 * std::cos(2.0 * phase);
        glow.mColor = Color(255, 255, 255, static_cast<int>(std::lround(255.0 * fadeIn * breath)));
        frame.mMoves = {picture, glow};
        main.mFrames.push_back(frame);
    }
    return file;
}

} // namespace Gliv::Media
