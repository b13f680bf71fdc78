#include "tools/media/MediaQuestMap.h"

#include "tools/media/MediaPainting.h"
#include "tools/media/MediaParticleBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

namespace Gliv::Media {

namespace {

// A soft ring: the flash of an orb settling into its socket.
double Ring(double u, double v)
{
    const double r = std::sqrt(u * u + v * v);
    const double d = (r - 0.72) / 0.16;
    return r > 1.0 ? 0.0 : std::exp(-d * d);
}

// The quest orb in flight, drawn where the map moves it each update: a
// pulsing violet-white core, a halo, and twinkles thrown off all round that
// fade within half a second.
void QuestOrb(PIEffect& effect)
{
    EffectBuilder b(effect);
    const int dot = b.AddTexture("core", PaintCel(48, 48, SoftDot));
    const int twinkle = b.AddTexture("twinkle", PaintCel(32, 32, Twinkle));
    PIEmitter& emitter = b.AddEmitterType("orb");
    PIParticleDef& core = b.AddParticleType(emitter, "core", dot);
    SetValues(core, {.number = 30.0f, .life = 0.4f, .size = 1.3f, .sizeVar = 0.3f,
                     .sizeOverLife = Keys({{0.0f, 0.6f}, {0.5f, 1.0f}, {1.0f, 0.8f}})});
    core.mColorKeys = {{0xFFFFFFFFu, 0.0f}, {0xFFE0B0FFu, 0.5f}, {0xFFA050FFu, 1.0f}};
    PIParticleDef& spark = b.AddParticleType(emitter, "spark", twinkle);
    SetValues(spark, {.number = 40.0f, .life = 0.5f, .lifeVar = 0.2f, .size = 0.6f, .sizeVar = 0.3f,
                      .sizeOverLife = Keys({{0.0f, 1.0f}, {1.0f, 0.2f}}), .velocity = 70.0f, .velocityVar = 30.0f,
                      .velocityOverLife = Keys({{0.0f, 1.0f}, {1.0f, 0.2f}}), .spin = 90.0f, .emissionRange = 360.0f});
    spark.mColorKeys = {{0xFFFFFFFFu, 0.0f}, {0xFFD8A0FFu, 0.6f}, {0xFF8040E0u, 1.0f}};
    PILayerDef& layer = b.AddLayer("orb");
    b.AddInstance(layer, "point", 0, 0.0, 0.0);
    b.Finish(128, 128, 60);
}

// An orb landing in its socket: a ring of light that widens and fades, and
// a burst of twinkles, gone within a second.
void QuestGemGet(PIEffect& effect)
{
    EffectBuilder b(effect);
    const int ring = b.AddTexture("ring", PaintCel(64, 64, Ring));
    const int twinkle = b.AddTexture("twinkle", PaintCel(32, 32, Twinkle));
    PIEmitter& emitter = b.AddEmitterType("landing");
    PIParticleDef& flash = b.AddParticleType(emitter, "ring", ring);
    SetValues(flash, {.number = Burst(60.0f, 2.0f), .life = 0.6f, .size = 1.0f,
                      .sizeOverLife = Keys({{0.0f, 0.4f}, {1.0f, 2.4f}})});
    flash.mColorKeys = {{0xFFFFFFFFu, 0.0f}, {0xFFC890FFu, 1.0f}};
    PIParticleDef& spark = b.AddParticleType(emitter, "spark", twinkle);
    SetValues(spark, {.number = Burst(500.0f, 3.0f), .life = 0.7f, .lifeVar = 0.25f, .size = 0.8f, .sizeVar = 0.4f,
                      .velocity = 150.0f, .velocityVar = 70.0f, .velocityOverLife = Keys({{0.0f, 1.0f}, {1.0f, 0.15f}}),
                      .emissionRange = 360.0f});
    spark.mColorKeys = {{0xFFFFFFFFu, 0.0f}, {0xFFE8C0FFu, 0.5f}, {0xFFA060FFu, 1.0f}};
    PILayerDef& layer = b.AddLayer("landing");
    b.AddInstance(layer, "point", 0, 0.0, 0.0);
    b.Finish(128, 128, 30);
}


// The temple's sky: five relics wide (822 units each, and the screen's width
// beyond the last), a deep indigo night with violet clouds and stars, warmer
// towards the horizon, where a band of rose light lies behind the columns.
// The map moves the sky 822 units a relic from 160 units left of the
// screen, so at the last relic it must still reach the 1920-unit span's
// right edge, or the menu under the map shows through.
constexpr int kRelicSpacing = 822;
constexpr int kPanoramaWidth = 4 * kRelicSpacing + 1920;
constexpr int kPanoramaHeight = 1200;
constexpr int kPanoramaGlowWidth = 2100;
constexpr int kPanoramaGlowHeight = 640;

std::uint32_t QuestSky(double x, double y)
{
    const double h = y / kPanoramaHeight;
    Rgb sky = Mix(Rgb{0.03, 0.02, 0.1}, Rgb{0.2, 0.08, 0.26}, Clamp01(h * 1.3));
    const double cloud = Noise(x / 300.0, y / 140.0, 21u) * 0.55 + Noise(x / 110.0, y / 60.0, 22u) * 0.45;
    const double band = std::exp(-std::pow((h - 0.35 - 0.08 * std::sin(x / 520.0)) * 4.0, 2.0));
    sky = sky + Rgb{0.22, 0.08, 0.3} * (cloud * cloud * band);
    const double horizon = std::exp(-std::pow((h - 0.62) * 7.0, 2.0));
    sky = sky + Rgb{0.35, 0.12, 0.22} * horizon * (0.7 + 0.3 * cloud);
    const double star = LatticeHash(static_cast<int>(x / 3), static_cast<int>(y / 3), 23u);
    if (star > 0.9975 && h < 0.55) {
        const double bright = (star - 0.9975) / 0.0025;
        sky = sky + Rgb{0.6, 0.6, 0.75} * (0.4 + 0.6 * bright) * (1.0 - h / 0.55);
    }
    if (h > 0.66)
        sky = Mix(sky, Rgb{0.04, 0.02, 0.07}, Clamp01((h - 0.66) * 4.0));
    return Pack(1.0, sky);
}

std::uint32_t QuestSkyGlow(double x, double y)
{
    const double u = x / kPanoramaGlowWidth * 2.0 - 1.0;
    const double v = y / kPanoramaGlowHeight * 2.0 - 1.0;
    const double d = std::sqrt(u * u * 0.6 + v * v * 1.6);
    const double a = 0.3 * SmoothStep(1.0, 0.15, d) * (0.6 + 0.4 * Noise(x / 160.0, y / 120.0, 24u));
    return Pack(a, {0.7, 0.35, 0.9});
}

// Sixteen rays of gold round the centre, soft at their edges and fading out.
std::uint32_t FanfareRays(double u, double v)
{
    const double r = std::sqrt(u * u + v * v);
    const double angle = std::atan2(v, u);
    const double ray = std::pow(0.5 + 0.5 * std::cos(angle * 16.0), 6.0);
    const double a = ray * SmoothStep(1.0, 0.4, r) * SmoothStep(0.0, 0.12, r) * 0.8 + SmoothStep(0.5, 0.0, r) * 0.4;
    return Pack(Clamp01(a), {1.0, 0.85, 0.45});
}

// A warm haze that turns the night to a golden dawn behind the rays.
std::uint32_t FanfareHaze(double u, double v)
{
    const double r = std::sqrt(u * u + v * v * 1.3);
    return Pack(0.85, Mix(Rgb{0.95, 0.7, 0.35}, Rgb{0.3, 0.08, 0.3}, Clamp01(r)));
}

// A crown of light: a ring of twelve points round a bright rim.
std::uint32_t FanfareCrown(double u, double v)
{
    const double r = std::sqrt(u * u + v * v);
    const double angle = std::atan2(v, u);
    const double points = 0.78 + 0.18 * std::pow(0.5 + 0.5 * std::cos(angle * 12.0), 8.0);
    const double rim = SmoothStep(0.05, 0.0, std::fabs(r - 0.74));
    const double spikes = SmoothStep(0.02, 0.0, r - points) * SmoothStep(0.7, 0.76, r);
    const double glow = SmoothStep(1.0, 0.7, r) * SmoothStep(0.55, 0.74, r) * 0.4;
    return Pack(Clamp01(std::max({rim, spikes, glow})), Mix(Rgb{1.0, 0.95, 0.7}, Rgb{1.0, 0.7, 0.25}, Clamp01((r - 0.7) * 4)));
}

double TwinklePixel(double u, double v) { return Twinkle(u, v); }

Texture PaintUnit(const std::string& name, int size, const std::function<std::uint32_t(double, double)>& paint)
{
    Texture t;
    t.mFileName = name;
    t.mWidth = size;
    t.mHeight = size;
    t.mPixels.reserve(static_cast<std::size_t>(size) * static_cast<std::size_t>(size));
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            t.mPixels.push_back(paint((x + 0.5) / size * 2.0 - 1.0, (y + 0.5) / size * 2.0 - 1.0));
    return t;
}

// The image turned by angle and scaled about its centre, the centre at (cx, cy).
QamMove Turned(int object, double size, double scale, double angle, double cx, double cy, int alpha)
{
    QamMove move;
    move.mObject = object;
    move.mHasMatrix = true;
    const double c = std::cos(angle) * scale;
    const double s = std::sin(angle) * scale;
    move.mMatrix[0][0] = static_cast<float>(c);
    move.mMatrix[0][1] = static_cast<float>(-s);
    move.mMatrix[1][0] = static_cast<float>(s);
    move.mMatrix[1][1] = static_cast<float>(c);
    move.mX = static_cast<float>(cx - (c * size / 2 - s * size / 2));
    move.mY = static_cast<float>(cy - (s * size / 2 + c * size / 2));
    move.mHasColor = true;
    move.mColor = Color(255, 255, 255, std::clamp(alpha, 0, 255));
    return move;
}

QamAdd Add(int object, int source, bool additive)
{
    QamAdd add;
    add.mObject = object;
    add.mSource = source;
    add.mAdditive = additive;
    return add;
}

// The fanfares fill the map's 1920 x 1200 units, centred on the middle.
constexpr double kFanfareCentreX = 960;
constexpr double kFanfareCentreY = 600;
constexpr int kFanfareFadeIn = 30;
constexpr int kFanfareLoop = 360;

QamFile FanfareFile(const std::vector<QamImageEntry>& images)
{
    QamFile file;
    file.mVersion = 5;
    file.mFrameRate = 30;
    file.mBounds = TRect<int>(0, 0, 1920, 1200);
    file.mImages = images;
    file.mMainSprite.mName = "main";
    file.mMainSprite.mFps = 30.0f;
    file.mMainSprite.mLoopStart = kFanfareFadeIn;
    file.mMainSprite.mLoopSpan = kFanfareLoop - 1;
    return file;
}

} // namespace

bool IsQuestMapEffect(const std::string& id)
{
    return id == "PIEFFECT_QUESTOBJ_ORB" || id == "PIEFFECT_QUESTOBJ_GEMGET";
}

bool BuildQuestMapEffect(const std::string& id, PIEffect& effect)
{
    if (id == "PIEFFECT_QUESTOBJ_ORB")
        QuestOrb(effect);
    else if (id == "PIEFFECT_QUESTOBJ_GEMGET")
        QuestGemGet(effect);
    else
        return false;
    return true;
}

std::string QuestMapAnimFileName() { return "images/1200/backgrounds/quest/quest.qam"; }

QamFile QuestMapAnim()
{
    GlowScene scene;
    scene.mWidth = kPanoramaWidth;
    scene.mHeight = kPanoramaHeight;
    scene.mGlowWidth = kPanoramaGlowWidth;
    scene.mGlowHeight = kPanoramaGlowHeight;
    return GlowSceneAnim(scene);
}

std::vector<Texture> QuestMapImages(int artHeight)
{
    return {PaintDesign("flattenedqam.png", kPanoramaWidth, kPanoramaHeight, artHeight, QuestSky),
            PaintDesign("glow.png", kPanoramaGlowWidth, kPanoramaGlowHeight, artHeight, QuestSkyGlow)};
}

std::string QuestMapFlatBackgroundFileName() { return "images/NonResize/2donly/questmenu/background.png"; }

Texture QuestMapFlatBackground()
{
    // 1400 x 600 pixels showing 2800 x 1200 units of the sky: the flat map
    // scrolls it 200 units a relic.
    Texture t;
    t.mFileName = "background.png";
    t.mWidth = 1400;
    t.mHeight = 600;
    t.mPixels.reserve(static_cast<std::size_t>(t.mWidth) * static_cast<std::size_t>(t.mHeight));
    for (int y = 0; y < t.mHeight; ++y)
        for (int x = 0; x < t.mWidth; ++x)
            t.mPixels.push_back(QuestSky((x + 0.5) * 2.0, (y + 0.5) * 2.0));
    return t;
}

NamedAnim QuestFanfareBackAnim()
{
    constexpr int kRays = 512;
    constexpr int kHaze = 256;
    std::vector<Texture> images = {PaintUnit("fanfare_rays.png", kRays, FanfareRays),
                                   PaintUnit("fanfare_haze.png", kHaze, FanfareHaze)};
    QamFile file = FanfareFile({ImageEntry("fanfare_rays", kRays, kRays), ImageEntry("fanfare_haze", kHaze, kHaze)});
    for (int f = 0; f < kFanfareFadeIn + kFanfareLoop; ++f) {
        QamFrame frame;
        if (f == 0) {
            frame.mAdds = {Add(0, 1, false), Add(1, 0, true)};
            frame.mHasLabel = true;
            frame.mLabel = "fanfare";
        }
        const double fade = std::min(1.0, static_cast<double>(f) / kFanfareFadeIn);
        const double loop = static_cast<double>(std::max(0, f - kFanfareFadeIn)) / kFanfareLoop;
        frame.mMoves.push_back(Turned(0, kHaze, 9.0, 0.0, kFanfareCentreX, kFanfareCentreY,
                                      static_cast<int>(std::lround(255 * fade))));
        // A sixteenth of a turn per loop: the rays' symmetry joins the loop.
        const double turn = 2.0 * kPaintPi / 16.0 * loop;
        const double pulse = 0.85 + 0.15 * std::cos(2.0 * kPaintPi * loop * 2.0);
        frame.mMoves.push_back(Turned(1, kRays, 4.2, turn, kFanfareCentreX, kFanfareCentreY,
                                      static_cast<int>(std::lround(255 * fade * pulse))));
        file.mMainSprite.mFrames.push_back(frame);
    }
    return {"QUILANIM_ANIMS_QUESTFANFAREBG", "images/1200/anims/questfanfarebg.qam", file, std::move(images),
            {"fanfare"}};
}

NamedAnim QuestFanfareAnim()
{
    constexpr int kCrown = 512;
    constexpr int kStar = 96;
    constexpr int kStars = 24;
    std::vector<Texture> images = {PaintUnit("fanfare_crown.png", kCrown, FanfareCrown),
                                   PaintUnit("fanfare_star.png", kStar, [](double u, double v) {
                                       return Pack(Clamp01(TwinklePixel(u, v)), {1.0, 0.95, 0.8});
                                   })};
    QamFile file =
        FanfareFile({ImageEntry("fanfare_crown", kCrown, kCrown), ImageEntry("fanfare_star", kStar, kStar)});
    for (int f = 0; f < kFanfareFadeIn + kFanfareLoop; ++f) {
        QamFrame frame;
        if (f == 0) {
            frame.mAdds.push_back(Add(0, 0, true));
            for (int i = 0; i < kStars; ++i)
                frame.mAdds.push_back(Add(1 + i, 1, true));
            frame.mHasLabel = true;
            frame.mLabel = "fanfare";
        }
        const double fade = std::min(1.0, static_cast<double>(f) / kFanfareFadeIn);
        const double loop = static_cast<double>(std::max(0, f - kFanfareFadeIn)) / kFanfareLoop;
        const double breath = 0.5 - 0.5 * std::cos(2.0 * kPaintPi * loop * 3.0);
        frame.mMoves.push_back(Turned(0, kCrown, 1.5 + 0.05 * breath, -2.0 * kPaintPi / 12.0 * loop, kFanfareCentreX,
                                      kFanfareCentreY + 50, static_cast<int>(std::lround(255 * fade * (0.8 + 0.2 * breath)))));
        // Twinkles scattered over the screen, each flaring in its own time,
        // a whole number of times per loop.
        for (int i = 0; i < kStars; ++i) {
            const double x = 160 + 1600 * LatticeHash(i, 1, 31u);
            const double y = 80 + 1040 * LatticeHash(i, 2, 31u);
            const int flares = 2 + static_cast<int>(LatticeHash(i, 3, 31u) * 3.0);
            const double phase = LatticeHash(i, 4, 31u);
            const double t = loop * flares + phase;
            const double flare = std::pow(std::max(0.0, std::sin(2.0 * kPaintPi * t)), 3.0);
            frame.mMoves.push_back(Turned(1 + i, kStar, 0.3 + 1.2 * flare, 2.0 * kPaintPi * t / 4.0, x, y,
                                          static_cast<int>(std::lround(255 * fade * flare))));
        }
        file.mMainSprite.mFrames.push_back(frame);
    }
    return {"QUILANIM_ANIMS_QUESTFANFARE", "images/1200/anims/questfanfare.qam", file, std::move(images), {"fanfare"}};
}

} // namespace Gliv::Media
