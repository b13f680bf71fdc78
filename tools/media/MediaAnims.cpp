#include "tools/media/MediaAnims.h"

#include <algorithm>
#include <cmath>

namespace Gliv::Media {

namespace {

std::uint32_t Argb(double a, double r, double g, double b)
{
    auto c = [](double v) { return static_cast<std::uint32_t>(std::clamp(std::lround(v * 255.0), 0L, 255L)); };
    return c(a) << 24 | c(r) << 16 | c(g) << 8 | c(b);
}

// A big cut stone, pale so that the animation's colour tints it: a tall
// octagon with a bright table and darker crown facets, a soft rim of light.
Texture MegaGem()
{
    Texture t;
    t.mFileName = "gem_mega.png";
    t.mWidth = 160;
    t.mHeight = 160;
    for (int y = 0; y < t.mHeight; ++y) {
        for (int x = 0; x < t.mWidth; ++x) {
            const double u = (x + 0.5) / t.mWidth * 2.0 - 1.0;
            const double v = (y + 0.5) / t.mHeight * 2.0 - 1.0;
            // Octagon distance (0 centre, 1 edge).
            const double d = std::max({std::abs(u) / 0.78, std::abs(v) / 0.95, (std::abs(u) + std::abs(v)) / 1.25});
            double alpha = std::clamp((1.0 - d) * 40.0, 0.0, 1.0);
            const double glow = std::exp(-std::pow(std::max(0.0, d - 1.0) * 6.0, 2.0)) * 0.5;
            alpha = std::max(alpha, d > 1.0 ? glow : 0.0);
            double light = 0.75;
            if (d < 0.5) {
                light = 1.0 - 0.2 * v;
            } else if (d <= 1.0) {
                // Crown facets: light from the upper left.
                const double angle = std::atan2(v, u);
                const int facet = static_cast<int>(std::floor((angle + 3.14159265) / (3.14159265 / 4.0)));
                light = 0.55 + 0.35 * std::cos(facet * 3.14159265 / 4.0 + 2.3);
            }
            t.mPixels.push_back(Argb(alpha, light, light, std::min(1.0, light * 1.05)));
        }
    }
    return t;
}

// A glowing vertical tube of energy, brightest along its middle.
Texture TubeGlow()
{
    Texture t;
    t.mFileName = "tube_glow.png";
    t.mWidth = 64;
    t.mHeight = 400;
    for (int y = 0; y < t.mHeight; ++y) {
        for (int x = 0; x < t.mWidth; ++x) {
            const double u = (x + 0.5) / t.mWidth * 2.0 - 1.0;
            const double v = (y + 0.5) / t.mHeight;
            const double across = std::exp(-u * u * 6.0);
            const double ends = std::min(1.0, std::min(v, 1.0 - v) * 12.0);
            const double ripple = 0.85 + 0.15 * std::sin(v * 3.14159265 * 18.0);
            const double a = across * ends * ripple;
            t.mPixels.push_back(Argb(a, 0.9 + 0.1 * across, 0.95, 1.0));
        }
    }
    return t;
}

struct State {
    const char* mLabel;
    int mFrames;
    // Colour at the end of the segment (r, g, b, a 0..255) and the scale the
    // segment swells to half-way.
    Color mColor;
    float mSwell;
};

// One object, moved every frame through the states' segments; each segment
// starts from the previous end colour and holds its own last frame.
QamFile StateAnim(const std::string& imageName, int width, int height, float x, float y, const State* states,
                  int stateCount, const Color& start)
{
    QamFile file;
    file.mVersion = 5;
    file.mFrameRate = 30;
    file.mBounds = TRect<int>(0, 0, static_cast<int>(x) + width, static_cast<int>(y) + height);
    QamImageEntry image;
    image.mName = imageName;
    image.mAuthoredWidth = width;
    image.mAuthoredHeight = height;
    file.mImages.push_back(image);
    file.mMainSprite.mName = "main";
    file.mMainSprite.mFps = 30.0f;
    file.mMainSprite.mLoopStart = 0;
    file.mMainSprite.mLoopSpan = -1;

    Color from = start;
    for (int s = 0; s < stateCount; ++s) {
        const State& state = states[s];
        for (int f = 0; f < state.mFrames; ++f) {
            QamFrame frame;
            if (file.mMainSprite.mFrames.empty()) {
                QamAdd add;
                add.mObject = 0;
                add.mSource = 0;
                frame.mAdds.push_back(add);
            }
            if (f == 0) {
                frame.mHasLabel = true;
                frame.mLabel = state.mLabel;
            }
            const float t = state.mFrames > 1 ? static_cast<float>(f) / static_cast<float>(state.mFrames - 1) : 1.0f;
            const float scale = 1.0f + (state.mSwell - 1.0f) * std::sin(t * 3.14159265f);
            auto mix = [t](int a, int b) { return static_cast<int>(std::lround(a + (b - a) * t)); };
            QamMove move;
            move.mObject = 0;
            move.mHasMatrix = true;
            move.mMatrix[0][0] = scale;
            move.mMatrix[1][1] = scale;
            // Swell about the image's centre.
            move.mX = x - (scale - 1.0f) * static_cast<float>(width) * 0.5f;
            move.mY = y - (scale - 1.0f) * static_cast<float>(height) * 0.5f;
            move.mHasColor = true;
            move.mColor = Color(mix(from.mRed, state.mColor.mRed), mix(from.mGreen, state.mColor.mGreen),
                                mix(from.mBlue, state.mColor.mBlue), mix(from.mAlpha, state.mColor.mAlpha));
            frame.mMoves.push_back(move);
            frame.mStop = f == state.mFrames - 1;
            file.mMainSprite.mFrames.push_back(frame);
        }
        from = state.mColor;
    }
    return file;
}

const Color kUnpowered(120, 140, 190, 150);

const State kStates[] = {
    {"unpowered", 8, kUnpowered, 1.0f},
    {"pulse1", 16, Color(130, 170, 255, 180), 1.04f},
    {"pulse2", 16, Color(150, 190, 255, 200), 1.05f},
    {"pulse3", 16, Color(170, 210, 255, 220), 1.06f},
    {"pulse4", 16, Color(200, 225, 255, 240), 1.07f},
    {"pulse5", 16, Color(230, 240, 255, 255), 1.08f},
    {"energize", 20, Color(255, 255, 255, 255), 1.2f},
    {"death", 24, Color(255, 60, 40, 0), 1.1f},
};

} // namespace

std::vector<std::string> AnimStateLabels()
{
    std::vector<std::string> labels;
    for (const State& state : kStates)
        labels.push_back(state.mLabel);
    return labels;
}

std::vector<NamedAnim> AllAnims()
{
    constexpr int kStateCount = static_cast<int>(sizeof(kStates) / sizeof(kStates[0]));
    std::vector<NamedAnim> anims;
    // The panel's tube, in the board's 1920-wide design space.
    anims.push_back({"QUILANIM_ANIMS_LIGHTNINGUI", "images/1200/anims/lightningui.qam",
                     StateAnim("tube_glow", 64, 400, 250.0f, 330.0f, kStates, kStateCount, kUnpowered), {TubeGlow()}});
    // The big gem, placed inside the panel's clip that starts 300 units down.
    anims.push_back({"QUILANIM_ANIMS_GEM_MEGA", "images/1200/anims/gem_mega.qam",
                     StateAnim("gem_mega", 160, 160, 50.0f, 330.0f, kStates, kStateCount, kUnpowered), {MegaGem()}});
    return anims;
}

} // namespace Gliv::Media
