#include "tools/media/MediaPicker.h"

#include "tools/media/MediaPainting.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

namespace Gliv::Media {

namespace {

constexpr int kDesignWidth = 1920;
constexpr int kDesignHeight = 1200;

// The wreath's texture and where its centre lies in the crest animation:
// the picker draws the animation 275 units left of and 50 above the QUEST
// orb's corner, so the orb's centre falls at (365, 140).
constexpr int kWreathSize = 320;
constexpr float kWreathCentreX = 365.0f;
constexpr float kWreathCentreY = 140.0f;
constexpr int kCrestFrames = 90;
constexpr int kAwardFrames = 60;

// A laurel wreath open at the top: two rows of leaves along a ring, gold
// from a pale centre to a deep rim, and a small star where the stems meet.
std::uint32_t WreathPixel(double u, double v)
{
    const double r = std::sqrt(u * u + v * v);
    // 0 at the bottom, growing up both sides to pi at the top.
    const double angle = std::fabs(std::atan2(u, v));
    const double open = SmoothStep(2.55, 2.35, angle);
    double leaf = 0.0;
    for (int row = 0; row < 2; ++row) {
        const double centre = row == 0 ? 0.70 : 0.84;
        const double phase = angle * 14.0 / kPaintPi + row * 0.5;
        const double along = phase - std::floor(phase);
        const double half = 0.075 * std::sin(along * kPaintPi);
        leaf = std::max(leaf, SmoothStep(half, half * 0.6, std::fabs(r - centre - 0.03 * (along - 0.5))));
    }
    const double stem = SmoothStep(0.025, 0.012, std::fabs(r - 0.77));
    const double starAngle = std::atan2(v - 0.82, u);
    const double starR = std::hypot(u, v - 0.82);
    const double star = SmoothStep(0.13, 0.10, starR / (0.55 + 0.45 * std::fabs(std::cos(2.5 * starAngle))));
    const double a = std::max({leaf * open, stem * open, star});
    const double shade = 0.75 + 0.25 * Noise(u * 9.0, v * 9.0, 7u);
    const double light = Clamp01(0.55 + 0.45 * (1.0 - r) - 0.25 * v) * shade;
    return Pack(a, {1.0 * light + 0.2, 0.8 * light + 0.1, 0.3 * light});
}

// The overworld: a violet night over rolling hills, a band of mist at the
// horizon and a scatter of stars; the middle stays calm under the orbs.
std::uint32_t OverworldSky(double x, double y)
{
    const double h = y / kDesignHeight;
    double r = 0.05 + 0.10 * h;
    double g = 0.03 + 0.05 * h;
    double b = 0.16 + 0.14 * (1.0 - h);
    const double cloud = Noise(x / 260.0, y / 180.0, 3u) * 0.6 + Noise(x / 90.0, y / 70.0, 5u) * 0.4;
    r += 0.10 * cloud * (1.0 - h);
    b += 0.12 * cloud * (1.0 - h);
    const double star = LatticeHash(static_cast<int>(x / 3), static_cast<int>(y / 3), 11u);
    if (star > 0.9985 && h < 0.7) {
        r += 0.7;
        g += 0.7;
        b += 0.8;
    }
    const double ridge = 0.72 + 0.05 * std::sin(x / 210.0) + 0.03 * std::sin(x / 83.0 + 1.3) +
                         0.02 * (Noise(x / 40.0, 0.5, 9u) - 0.5);
    const double mist = std::exp(-std::pow((h - ridge) * 14.0, 2.0));
    r += 0.18 * mist;
    g += 0.10 * mist;
    b += 0.22 * mist;
    if (h > ridge) {
        const double depth = Clamp01((h - ridge) * 3.0);
        r = 0.04 + 0.05 * (1.0 - depth);
        g = 0.03 + 0.04 * (1.0 - depth);
        b = 0.08 + 0.06 * (1.0 - depth);
    }
    return Pack(1.0, {r, g, b});
}

std::uint32_t OverworldGlow(double x, double y)
{
    const double u = x / kSceneGlowWidth * 2.0 - 1.0;
    const double v = y / kSceneGlowHeight * 2.0 - 1.0;
    const double d = std::sqrt(u * u + v * v * 1.4);
    const double a = 0.35 * SmoothStep(1.0, 0.2, d) * (0.7 + 0.3 * Noise(x / 120.0, y / 120.0, 13u));
    return Pack(a, {0.55, 0.35, 0.85});
}

// The wreath scaled about its centre and tinted.
QamMove PickerWreathMove(float scale, const Color& color)
{
    QamMove move;
    move.mObject = 0;
    move.mHasMatrix = true;
    move.mMatrix[0][0] = scale;
    move.mMatrix[1][1] = scale;
    move.mX = kWreathCentreX - scale * kWreathSize * 0.5f;
    move.mY = kWreathCentreY - scale * kWreathSize * 0.5f;
    move.mHasColor = true;
    move.mColor = color;
    return move;
}

} // namespace

NamedAnim CrestAnim()
{
    Texture wreath;
    wreath.mFileName = "crest_wreath.png";
    wreath.mWidth = kWreathSize;
    wreath.mHeight = kWreathSize;
    for (int y = 0; y < kWreathSize; ++y)
        for (int x = 0; x < kWreathSize; ++x)
            wreath.mPixels.push_back(WreathPixel((x + 0.5) / kWreathSize * 2.0 - 1.0,
                                                 (y + 0.5) / kWreathSize * 2.0 - 1.0));

    QamFile file;
    file.mVersion = 5;
    file.mFrameRate = 30;
    file.mBounds = TRect<int>(0, 0, static_cast<int>(kWreathCentreX) + kWreathSize / 2,
                              static_cast<int>(kWreathCentreY) + kWreathSize / 2);
    file.mImages = {ImageEntry("crest_wreath", kWreathSize, kWreathSize)};
    file.mMainSprite.mName = "main";
    file.mMainSprite.mFps = 30.0f;
    file.mMainSprite.mLoopStart = 0;
    file.mMainSprite.mLoopSpan = -1;
    for (int f = 0; f < kCrestFrames; ++f) {
        QamFrame frame;
        if (f == 0) {
            QamAdd add;
            add.mObject = 0;
            add.mSource = 0;
            frame.mAdds.push_back(add);
            frame.mHasLabel = true;
            frame.mLabel = "idle";
        }
        // One slow breath of light and size per run of the segment.
        const double breath = 0.5 - 0.5 * std::cos(2.0 * kPaintPi * f / kCrestFrames);
        const float scale = static_cast<float>(1.0 + 0.03 * breath);
        const int glow = static_cast<int>(std::lround(215.0 + 40.0 * breath));
        frame.mMoves.push_back(PickerWreathMove(scale, Color(255, glow, glow, 255)));
        frame.mStop = f == kCrestFrames - 1;
        file.mMainSprite.mFrames.push_back(frame);
    }
    // The quest map's final victory awards the crest: the wreath swells past
    // its size with a flash of light and settles, then stays.
    for (int f = 0; f < kAwardFrames; ++f) {
        QamFrame frame;
        if (f == 0) {
            frame.mHasLabel = true;
            frame.mLabel = "award";
        }
        const double t = static_cast<double>(f) / (kAwardFrames - 1);
        const double swell = std::sin(std::min(1.0, t * 1.6) * kPaintPi) * (1.0 - t);
        const float scale = static_cast<float>(1.0 + 0.25 * swell);
        frame.mMoves.push_back(
            PickerWreathMove(scale, Color(255, 255, static_cast<int>(std::lround(215.0 + 40.0 * swell)), 255)));
        frame.mStop = f == kAwardFrames - 1;
        file.mMainSprite.mFrames.push_back(frame);
    }
    return {"QUILANIM_ANIMS_100CREST", "images/1200/anims/crest.qam", file, {wreath}, {"idle", "award"}};
}

std::string OverworldAnimFileName()
{
    return "images/1200/backgrounds/overworld/overworld.qam";
}

std::vector<Texture> OverworldImages(int artHeight)
{
    return {PaintDesign("flattenedqam.png", kDesignWidth, kDesignHeight, artHeight, OverworldSky),
            PaintDesign("glow.png", kSceneGlowWidth, kSceneGlowHeight, artHeight, OverworldGlow)};
}

QamFile OverworldAnim()
{
    return GlowSceneAnim(GlowScene());
}

} // namespace Gliv::Media
