#include "tools/media/MediaAnims.h"

#include "tools/media/MediaIceStorm.h"
#include "tools/media/MediaLightningPanel.h"
#include "tools/media/MediaSpider.h"
#include "tools/media/MediaDigAnim.h"

#include "tools/media/MediaPicker.h"
#include "tools/media/MediaQuestMap.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace Gliv::Media {

namespace {

std::uint32_t Argb(double a, double r, double g, double b)
{
    auto c = [](double v) { return static_cast<std::uint32_t>(std::clamp(std::lround(v * 255.0), 0L, 255L)); };
    return c(a) << 24 | c(r) << 16 | c(g) << 8 | c(b);
}

// A texture painted from a function of the offset from its centre (-1..1)
// giving ARGB parts 0..1.
struct Argb4 {
    double a, r, g, b;
};

Texture Paint(const std::string& fileName, int width, int height, const std::function<Argb4(double, double)>& paint)
{
    Texture t;
    t.mFileName = fileName;
    t.mWidth = width;
    t.mHeight = height;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Argb4 c = paint((x + 0.5) / width * 2.0 - 1.0, (y + 0.5) / height * 2.0 - 1.0);
            t.mPixels.push_back(Argb(c.a, c.r, c.g, c.b));
        }
    }
    return t;
}

// Fire's colour by heat 0..1: dark red, orange, yellow, white.
Argb4 Heat(double alpha, double heat)
{
    heat = std::clamp(heat, 0.0, 1.0);
    return {std::clamp(alpha, 0.0, 1.0), std::min(1.0, 0.6 + heat), std::clamp(heat * 1.4 - 0.2, 0.0, 1.0),
            std::clamp(heat * 2.0 - 1.2, 0.0, 1.0)};
}

// A repeatable ripple standing in for the flicker of flame tongues.
double Tongues(double angle, double count, double phase)
{
    return 0.5 + 0.3 * std::sin(angle * count + phase) + 0.2 * std::sin(angle * count * 2.3 + phase * 1.7);
}

// A ring of flame tongues pointing outwards.
Texture FlameRing()
{
    return Paint("flame_ring.png", 128, 128, [](double u, double v) {
        const double d = std::sqrt(u * u + v * v);
        const double angle = std::atan2(v, u);
        const double reach = 0.62 + 0.3 * Tongues(angle, 9.0, 0.4);
        const double body = std::exp(-std::pow((d - 0.55) * 6.0, 2.0));
        const double tongue = d > 0.55 && d < reach ? (reach - d) / (reach - 0.55) : 0.0;
        const double a = std::max(body, tongue * 0.9) * (d < 1.0 ? 1.0 : 0.0);
        return Heat(a, 0.35 + 0.65 * body);
    });
}

// A star-shaped flash of flame with a white-hot heart.
Texture FlameBurst()
{
    return Paint("flame_burst.png", 128, 128, [](double u, double v) {
        const double d = std::sqrt(u * u + v * v);
        const double angle = std::atan2(v, u);
        const double reach = 0.45 + 0.5 * Tongues(angle, 7.0, 1.1);
        const double a = std::clamp((reach - d) / reach * 1.6, 0.0, 1.0);
        return Heat(a, 1.0 - d / std::max(reach, 0.01));
    });
}

// A streak of flame lying along x, hottest at its right end where the gem
// is, trailing off to the left.
Texture FlameSmear()
{
    return Paint("flame_smear.png", 128, 32, [](double u, double v) {
        const double along = (u + 1.0) * 0.5;
        const double width = 0.25 + 0.75 * along;
        const double across = std::exp(-v * v / (width * width) * 3.0);
        const double ends = std::min(1.0, (1.0 - along) * 8.0);
        const double a = across * along * ends * (0.85 + 0.15 * std::sin(u * 17.0));
        return Heat(a, along * across);
    });
}

// A billowing ball of fire, white in the middle and ragged at the rim.
Texture Fireball()
{
    return Paint("fireball.png", 160, 160, [](double u, double v) {
        const double d = std::sqrt(u * u + v * v);
        const double angle = std::atan2(v, u);
        const double rim = 0.78 + 0.18 * Tongues(angle, 11.0, 2.0) + 0.04 * std::sin(d * 31.0);
        const double a = std::clamp((rim - d) * 6.0, 0.0, 1.0);
        return Heat(a, 1.1 - d / rim);
    });
}

// One image drawn by a segment: its index in the file's images and size,
// and its scale, colour and alpha over the segment (t from 0 to 1). The
// image's centre stays on the animation's centre unless offset.
struct Layer {
    int mImage;
    int mWidth;
    int mHeight;
    bool mAdditive;
    std::function<void(float t, float& scaleX, float& scaleY, float& offsetX, float& offsetY, Color& color)> mAt;
};

struct Segment {
    std::string mLabel;
    int mFrames;
    std::vector<Layer> mLayers;
};

// One segment after another, each adding its own objects on its first frame
// (taking away the previous segment's) and stopping on its last.
QamFile SegmentAnim(const std::vector<QamImageEntry>& images, int width, int height,
                    const std::vector<Segment>& segments)
{
    QamFile file;
    file.mVersion = 5;
    file.mFrameRate = 30;
    file.mBounds = TRect<int>(0, 0, width, height);
    file.mImages = images;
    file.mMainSprite.mName = "main";
    file.mMainSprite.mFps = 30.0f;
    file.mMainSprite.mLoopStart = 0;
    file.mMainSprite.mLoopSpan = -1;
    int nextObject = 0;
    std::vector<int> live;
    for (size_t s = 0; s < segments.size(); ++s) {
        const Segment& segment = segments[s];
        for (int f = 0; f < segment.mFrames; ++f) {
            QamFrame frame;
            if (f == 0) {
                frame.mRemoves = live;
                live.clear();
                for (const Layer& layer : segment.mLayers) {
                    QamAdd add;
                    add.mObject = nextObject;
                    add.mSource = layer.mImage;
                    add.mAdditive = layer.mAdditive;
                    frame.mAdds.push_back(add);
                    live.push_back(nextObject++);
                }
                frame.mHasLabel = true;
                frame.mLabel = segment.mLabel;
            }
            const float t = segment.mFrames > 1 ? static_cast<float>(f) / static_cast<float>(segment.mFrames - 1) : 1.0f;
            for (size_t l = 0; l < segment.mLayers.size(); ++l) {
                const Layer& layer = segment.mLayers[l];
                float scaleX = 1.0f;
                float scaleY = 1.0f;
                float offsetX = 0.0f;
                float offsetY = 0.0f;
                Color color = Color::White;
                layer.mAt(t, scaleX, scaleY, offsetX, offsetY, color);
                QamMove move;
                move.mObject = live[l];
                move.mHasMatrix = true;
                move.mMatrix[0][0] = scaleX;
                move.mMatrix[1][1] = scaleY;
                move.mX = static_cast<float>(width) * 0.5f + offsetX - scaleX * static_cast<float>(layer.mWidth) * 0.5f;
                move.mY = static_cast<float>(height) * 0.5f + offsetY - scaleY * static_cast<float>(layer.mHeight) * 0.5f;
                move.mHasColor = true;
                move.mColor = color;
                frame.mMoves.push_back(move);
            }
            frame.mStop = f == segment.mFrames - 1;
            file.mMainSprite.mFrames.push_back(frame);
        }
    }
    return file;
}

QamImageEntry Image(const Texture& texture)
{
    QamImageEntry image;
    image.mName = texture.mFileName.substr(0, texture.mFileName.find('.'));
    image.mAuthoredWidth = texture.mWidth;
    image.mAuthoredHeight = texture.mHeight;
    return image;
}

float Lerp(float a, float b, float t) { return a + (b - a) * t; }

// Bright at once, fading out over the last part of the segment.
int FadeOut(float t, float from) { return static_cast<int>(std::lround(255.0f * std::clamp((1.0f - t) / (1.0f - from), 0.0f, 1.0f))); }

// The flame gem's birth, played at twice its size on the new gem: a ring of
// fire spreading flat under the gem, a flash over it, and the smears of the
// gems sliding in to make it.
NamedAnim FlameGemCreation()
{
    const std::vector<Texture> textures = {FlameRing(), FlameBurst(), FlameSmear()};
    std::vector<QamImageEntry> images;
    for (const Texture& texture : textures)
        images.push_back(Image(texture));
    const std::vector<Segment> segments = {
        {"Creation_Below Gem_Horizontal", 22,
         {{0, 128, 128, true, [](float t, float& sx, float& sy, float&, float&, Color& c) {
               sx = Lerp(0.3f, 1.25f, std::sqrt(t));
               sy = sx * 0.55f;
               c = Color(255, 220, 160, FadeOut(t, 0.35f));
           }}}},
        {"Creation_Above Gem", 18,
         {{1, 128, 128, true, [](float t, float& sx, float& sy, float&, float&, Color& c) {
               sx = sy = Lerp(0.35f, 0.9f, std::sqrt(t));
               c = Color(255, 255, 230, FadeOut(t, 0.2f));
           }}}},
        {"smear horizontal", 14,
         {{2, 128, 32, true, [](float t, float& sx, float& sy, float& dx, float&, Color& c) {
               sx = Lerp(0.4f, 1.0f, std::min(1.0f, t * 3.0f));
               sy = 1.0f;
               // The hot end stays on the gem; the tail trails behind it.
               dx = -64.0f * sx;
               c = Color(255, 240, 200, FadeOut(t, 0.4f));
           }}}},
        {"smear vertical", 14,
         {{3, 32, 128, true, [](float t, float& sx, float& sy, float&, float& dy, Color& c) {
               sx = 1.0f;
               sy = Lerp(0.4f, 1.0f, std::min(1.0f, t * 3.0f));
               dy = -64.0f * sy;
               c = Color(255, 240, 200, FadeOut(t, 0.4f));
           }}}},
    };
    NamedAnim anim{"QUILANIM_FLAMEGEMCREATION", "images/1200/anims/flamegemcreation.qam", {}, textures, {}};
    // The vertical smear: the same streak turned to point down.
    Texture down;
    down.mFileName = "flame_smear_down.png";
    down.mWidth = textures[2].mHeight;
    down.mHeight = textures[2].mWidth;
    down.mPixels.resize(textures[2].mPixels.size());
    for (int y = 0; y < down.mHeight; ++y)
        for (int x = 0; x < down.mWidth; ++x)
            down.mPixels[static_cast<size_t>(y * down.mWidth + x)] = textures[2].mPixels[static_cast<size_t>(x * textures[2].mWidth + y)];
    images.push_back(Image(down));
    anim.mImages.push_back(down);
    anim.mFile = SegmentAnim(images, 160, 160, segments);
    for (const Segment& segment : segments)
        anim.mLabels.push_back(segment.mLabel);
    return anim;
}

// A flame gem going off: a fireball swelling over its three-by-three blast
// and a ring of fire racing out past it.
NamedAnim FlameGemExplode()
{
    const std::vector<Texture> textures = {Fireball(), FlameRing()};
    std::vector<QamImageEntry> images;
    for (const Texture& texture : textures)
        images.push_back(Image(texture));
    const std::vector<Segment> segments = {
        {"explode", 28,
         {{0, 160, 160, true, [](float t, float& sx, float& sy, float&, float&, Color& c) {
               sx = sy = Lerp(0.25f, 1.15f, std::sqrt(t));
               const int g = static_cast<int>(std::lround(Lerp(255.0f, 110.0f, t)));
               c = Color(255, g, static_cast<int>(std::lround(Lerp(220.0f, 40.0f, t))), FadeOut(t, 0.3f));
           }},
          {1, 128, 128, true, [](float t, float& sx, float& sy, float&, float&, Color& c) {
               sx = sy = Lerp(0.3f, 1.9f, t);
               c = Color(255, 200, 120, FadeOut(t, 0.0f));
           }}}},
    };
    NamedAnim anim{"QUILANIM_FLAMEGEMEXPLODE", "images/1200/anims/flamegemexplode.qam",
                   SegmentAnim(images, 256, 256, segments), textures, {}};
    for (const Segment& segment : segments)
        anim.mLabels.push_back(segment.mLabel);
    return anim;
}


// A shard of the board's glass: a bright-edged splinter of violet.
Texture BoardShard()
{
    return Paint("board_shard.png", 96, 96, [](double u, double v) {
        // A lopsided triangle, its edges lit.
        const double e0 = v + 0.8;
        const double e1 = 0.9 - (u * 0.8 + v * 0.6);
        const double e2 = 0.85 + (u * 0.9 - v * 0.45);
        const double inside = std::min({e0, e1, e2});
        if (inside <= 0.0)
            return Argb4{0, 0, 0, 0};
        const double edge = std::exp(-inside * 14.0);
        return Argb4{0.85, 0.45 + 0.55 * edge, 0.3 + 0.6 * edge, 0.75 + 0.25 * edge};
    });
}

// The board breaking apart as the camera dives into the tube: shards fly
// out from the middle, turning and fading. The Zen flight uses a slower,
// softer burst.
NamedAnim BoardShatter()
{
    const std::vector<Texture> textures = {BoardShard()};
    std::vector<QamImageEntry> images;
    for (const Texture& texture : textures)
        images.push_back(Image(texture));
    auto burst = [](float speed, int alpha) {
        std::vector<Layer> layers;
        for (int i = 0; i < 16; ++i) {
            const float angle = static_cast<float>(i) * 2.0f * 3.14159265f / 16.0f + 0.3f * static_cast<float>(i % 3);
            const float reach = (380.0f + 60.0f * static_cast<float>(i % 4)) * speed;
            const float size = 0.9f + 0.35f * static_cast<float>((i * 7) % 5) / 4.0f;
            layers.push_back({0, 96, 96, false,
                              [angle, reach, size, alpha](float t, float& sx, float& sy, float& dx, float& dy, Color& c) {
                                  const float out = std::sqrt(t);
                                  const float start = 260.0f;
                                  dx = std::cos(angle) * (start + reach * out);
                                  dy = std::sin(angle) * (start + reach * out);
                                  sx = size * (1.0f - 0.5f * t);
                                  sy = size * (1.0f - 0.3f * t) * (0.6f + 0.4f * std::cos(t * 9.0f + angle));
                                  c = Color(255, 255, 255, static_cast<int>(alpha * FadeOut(t, 0.4f) / 255));
                              }});
        }
        return layers;
    };
    const std::vector<Segment> segments = {{"shatter", 33, burst(1.0f, 255)}, {"zen", 33, burst(0.7f, 200)}};
    NamedAnim anim{"QUILANIM_ANIMS_BOARDSHATTER", "images/1200/anims/boardshatter.qam",
                   SegmentAnim(images, 1500, 1500, segments), textures, {}};
    for (const Segment& segment : segments)
        anim.mLabels.push_back(segment.mLabel);
    return anim;
}
} // namespace

std::vector<NamedAnim> AllAnims()
{
    std::vector<NamedAnim> anims;
    // The Lightning panel's tube and its big gem lead, the panel's other
    // two layers follow the rest.
    anims.push_back(LightningPanelTube());
    anims.push_back(LightningMegaGem());
    anims.push_back(FlameGemCreation());
    anims.push_back(FlameGemExplode());
    anims.push_back(BoardShatter());
    anims.push_back(CrestAnim());
    anims.push_back(LightningPanelBottom());
    anims.push_back(LightningPanelTop());
    anims.push_back(SpiderAnim());
    anims.push_back(DigAnim());
    for (NamedAnim& anim : IceStormAnims())
        anims.push_back(std::move(anim));
    anims.push_back(QuestFanfareBackAnim());
    anims.push_back(QuestFanfareAnim());
    return anims;
}

} // namespace Gliv::Media
