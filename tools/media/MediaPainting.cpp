/*
 * Supplies the arithmetic for painting pixels and builds the two-layer animation of a lit scene.
 * The arithmetic keeps no state, so equal input gives equal pixels. GlowSceneAnim places both
 * layers in the first frame and moves them in each one; the light's drift and breathing follow one
 * loop phase, held at zero until the fade-in ends.
 */
#include "tools/media/MediaPainting.h"

#include <algorithm>

namespace Gliv::Media {

double Clamp01(double v) { return std::clamp(v, 0.0, 1.0); }

// The edges must differ, since their distance divides. With e0 above e1 the ramp falls: edges 10
// and 0 give 0 at x = 10 and 1 at x = 0.
double SmoothStep(double e0, double e1, double x) {
    const double t = Clamp01((x - e0) / (e1 - e0));
    return t * t * (3.0 - 2.0 * t);
}

std::uint32_t Pack(double a, Rgb c) {
    // Clamped first, because a sum of colours can pass 1 and would spill into the next channel's
    // bits.
    auto byte = [](double v) { return static_cast<std::uint32_t>(std::lround(Clamp01(v) * 255.0)); };
    return byte(a) << 24 | byte(c.r) << 16 | byte(c.g) << 8 | byte(c.b);
}

double LatticeHash(int x, int y, std::uint32_t seed) {
    // Unsigned arithmetic wraps, so negative lattice points hash as well as positive ones.
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u +
                      seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return static_cast<double>(h & 0xFFFFFFu) / static_cast<double>(0xFFFFFFu);
}

QamImageEntry ImageEntry(const std::string& name, int width, int height) {
    QamImageEntry image;
    image.mName = name;
    image.mAuthoredWidth = width;
    image.mAuthoredHeight = height;
    return image;
}

QamFile GlowSceneAnim(const GlowScene& scene) {
    QamFile file;
    file.mVersion = 5;
    file.mFrameRate = 30;
    file.mBounds = TRect<int>(0, 0, scene.mWidth, scene.mHeight);
    file.mImages = {ImageEntry("flattenedqam", scene.mWidth, scene.mHeight),
                    ImageEntry("glow", scene.mGlowWidth, scene.mGlowHeight)};

    QamSprite& main = file.mMainSprite;
    main.mName = "main";
    main.mFps = 30.0f;
    main.mLoopStart = scene.mFadeInFrames;
    // Start plus span is the last frame's index: 60 + 599 = 659 with the defaults.
    main.mLoopSpan = scene.mLoopFrames - 1;
    for (int f = 0; f < scene.mFadeInFrames + scene.mLoopFrames; ++f) {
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
        const double phase =
            2.0 * kPaintPi * static_cast<double>(std::max(0, f - scene.mFadeInFrames)) / scene.mLoopFrames;
        const double fadeIn = std::min(1.0, static_cast<double>(f) / scene.mFadeInFrames);
        QamMove picture;
        picture.mObject = 0;
        picture.mHasMatrix = true;
        QamMove glow;
        glow.mObject = 1;
        glow.mHasMatrix = true;
        glow.mMatrix[0][0] = 2.0f;
        glow.mMatrix[1][1] = 2.0f;
        // With the default drift of 40, x swings between -80 and 0; the doubled glow width of 2000
        // less 80 still reaches 1920.
        glow.mX = static_cast<float>(-scene.mGlowDrift + scene.mGlowDrift * std::sin(phase));
        glow.mY = static_cast<float>(scene.mGlowY(phase, scene.mGlowDrift));
        glow.mHasColor = true;
        // Ranges from 0.6 to 1 and is 1 at phase 0, so the fade-in meets the loop without a step.
        // A fractional mBreaths would make the light jump where the loop joins.
        const double breath = 0.8 + 0.2 * std::cos(scene.mBreaths * phase);
        glow.mColor = Color(255, 255, 255, static_cast<int>(std::lround(255.0 * fadeIn * breath)));
        frame.mMoves = {picture, glow};
        if (f == scene.mFadeInFrames && scene.mLoopSample != nullptr)
            frame.mCommands.emplace_back("PlaySample", scene.mLoopSample);
        main.mFrames.push_back(frame);
    }
    return file;
}

} // namespace Gliv::Media
