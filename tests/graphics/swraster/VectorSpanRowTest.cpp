// The point-sampled and bilinear fillers hand whole spans to vector rows;
// drawn with the vector rows and pixel by pixel, random triangles must come
// out the same in every pixel, the guard band around the canvas included.

#include "GuardedCanvas.h"

#include "graphics/simd/SimdBlend.h"
#include "graphics/swraster/SoftwareTriangle.h"
#include "tests/graphics/simd/EveryVectorTarget.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <random>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace Gliv {
namespace {

using Testing::ForEveryVectorTarget;
using Testing::BasicGuardedCanvas;

std::int32_t RandomIn(std::mt19937& random, std::int32_t low, std::int32_t high)
{
    return std::uniform_int_distribution<std::int32_t>(low, high)(random);
}

struct Scene {
    std::vector<std::uint32_t> mTexels;
    SoftwareTriangleTexture mTexture{};
    SoftwareTriangleVertex mTriangle[3]{};
    SoftwareTriangleColor mColour{255, 255, 255, 255};
    std::vector<std::uint32_t> mBackground;
};

// The rows and columns drawn around a canvas to catch writes outside it.
constexpr int kGuard = 6;

// A background for a width x height canvas and its guard, of random alpha or
// opaque.
std::vector<std::uint32_t> RandomBackground(std::mt19937& random, int width, int height, bool opaque)
{
    std::vector<std::uint32_t> background(static_cast<std::size_t>(width + 2 * kGuard) * (height + 2 * kGuard));
    for (std::uint32_t& p : background)
        p = opaque ? static_cast<std::uint32_t>(random()) | 0xFF000000u : static_cast<std::uint32_t>(random());
    return background;
}

// A channel of a vertex colour or of the constant colour: mostly anything,
// often one of the ends, where the weights turn opaque or vanish.
std::int32_t RandomChannel(std::mt19937& random)
{
    static const std::int32_t kEnds[] = {0, 1, 8, 9, 239, 240, 254, 255};
    return random() % 3 == 0 ? kEnds[random() % std::size(kEnds)] : RandomIn(random, 0, 255);
}

// A texture with alphas at the rules' thresholds, a background of random
// alpha (or opaque), and a triangle whose texture coordinates reach past the
// texture's edges, often sampling one texel per pixel along a row, as an
// unscaled, unturned sprite does.
Scene MakeScene(std::mt19937& random, int width, int height)
{
    Scene scene;
    const int texWidth = RandomIn(random, 1, 70);
    const int texHeight = RandomIn(random, 1, 40);
    static const std::uint32_t kAlphas[] = {0, 8, 9, 128, 239, 240, 255};
    scene.mTexels.resize(static_cast<std::size_t>(texWidth) * texHeight);
    for (std::uint32_t& t : scene.mTexels)
        t = (static_cast<std::uint32_t>(random()) & 0xFFFFFF) |
            (random() % 2 ? kAlphas[random() % std::size(kAlphas)] : random() % 256) << 24;
    scene.mTexture = {scene.mTexels.data(), 0, 0, 0, texWidth, texWidth * texHeight, texHeight};

    const bool plainRows = random() % 2 == 0;
    const std::int32_t u0 = RandomIn(random, -(8 << 16), (texWidth + 8) << 16);
    const std::int32_t v0 = RandomIn(random, -(8 << 16), (texHeight + 8) << 16);
    const double scale = std::uniform_real_distribution<double>(0.3, 3.0)(random);
    for (SoftwareTriangleVertex& corner : scene.mTriangle) {
        corner.mX = RandomIn(random, -(20 << 16), (width + 20) << 16);
        corner.mY = RandomIn(random, -(4 << 16), (height + 4) << 16);
        if (plainRows) {
            corner.mU = u0 + (corner.mX - scene.mTriangle[0].mX);
            corner.mV = v0;
        } else {
            corner.mU = u0 + static_cast<std::int32_t>((corner.mX - scene.mTriangle[0].mX) * scale);
            corner.mV = v0 + static_cast<std::int32_t>((corner.mY - scene.mTriangle[0].mY) / scale);
        }
    }
    // Vertex colours as callers give them, whole channels, or now and then
    // any word, so that the words interpolated across the span wrap.
    const bool wildWords = random() % 8 == 0;
    for (SoftwareTriangleVertex& corner : scene.mTriangle)
        for (std::int32_t* word : {&corner.mAlpha, &corner.mRed, &corner.mGreen, &corner.mBlue})
            *word = wildWords ? static_cast<std::int32_t>(random()) : RandomChannel(random) << 16;
    scene.mColour = {RandomChannel(random), RandomChannel(random), RandomChannel(random), RandomChannel(random)};
    // The walker keeps to the canvas only through its callers' clipping.
    for (SoftwareTriangleVertex& corner : scene.mTriangle) {
        corner.mX = std::clamp(corner.mX, 0, (width - 1) << 16);
        corner.mY = std::clamp(corner.mY, 0, (height - 1) << 16);
    }
    const bool opaque = random() % 3 == 0;
    scene.mBackground = RandomBackground(random, width, height, opaque);
    return scene;
}

template <typename Word>
std::vector<Word> Draw(SoftwareTriangleKey key, const Scene& scene, int width, int height, bool vector)
{
    SimdBlend::SetVectorPathsEnabled(vector);
    BasicGuardedCanvas<Word> canvas(width, height, kGuard);
    std::size_t i = 0;
    for (int y = -kGuard; y < height + kGuard; ++y)
        for (int x = -kGuard; x < width + kGuard; ++x)
            canvas.At(x, y) = static_cast<Word>(scene.mBackground[i++]);
    SoftwareTriangleTable[key](scene.mTriangle, canvas.Origin(), canvas.Pitch(), &scene.mTexture, &scene.mColour);
    SimdBlend::SetVectorPathsEnabled(true);
    return canvas.Words();
}

template <typename Word>
void ExpectSameBothWays(SoftwareTriangleKey key, const Scene& scene, int width, int height, int round)
{
    ASSERT_EQ(Draw<Word>(key, scene, width, height, true), Draw<Word>(key, scene, width, height, false))
        << "round " << round << " key " << int{key};
}

TEST(VectorSpanRow, PointSampledTrianglesInto8888DrawAsPixelByPixel)
{
    InitSoftwareTriangleTable();
    // Textured, opaque and weighed by texel alpha.
    const SoftwareTriangleKey keys[] = {SoftwareTriangleKey_Textured,
                                        SoftwareTriangleKey_Textured | SoftwareTriangleKey_Alpha};
    ForEveryVectorTarget([&] {
        std::mt19937 random(2026);
        for (int round = 0; round < 400; ++round) {
            const int width = RandomIn(random, 1, 120);
            const int height = RandomIn(random, 1, 30);
            Scene scene = MakeScene(random, width, height);
            scene.mColour = {255, 255, 255, 255};
            for (const SoftwareTriangleKey key : keys) {
                ExpectSameBothWays<std::uint32_t>(key, scene, width, height, round);
                if (testing::Test::HasFatalFailure())
                    return;
            }
        }
    });
}

// The two triangles of an axis-aligned quad: a sprite scaled (or mirrored)
// on each axis, its v moving only from row to row, as the bilinear span
// walker for such rows takes it. Its corners lie anywhere in the canvas,
// and its texture coordinates reach past the texture's edges as often as
// not.
std::vector<Scene> MakeAxisAlignedQuad(std::mt19937& random, int width, int height)
{
    Scene scene = MakeScene(random, width, height);
    const std::int32_t texWidth = scene.mTexture.mWidth;
    const std::int32_t texHeight = scene.mTexture.mHeight;
    std::int32_t x[2] = {RandomIn(random, 0, (width - 1) << 16), RandomIn(random, 0, (width - 1) << 16)};
    std::int32_t y[2] = {RandomIn(random, 0, (height - 1) << 16), RandomIn(random, 0, (height - 1) << 16)};
    // Whole scales now and then, where texel edges fall on pixel edges.
    auto scale = [&] {
        const double s = random() % 4 == 0 ? static_cast<double>(RandomIn(random, 1, 3))
                                            : std::uniform_real_distribution<double>(0.25, 4.0)(random);
        return random() % 5 == 0 ? -s : s;
    };
    const double perPixelU = 1 / scale();
    const double perPixelV = 1 / scale();
    const std::int32_t u0 = RandomIn(random, -(4 << 16), (texWidth + 4) << 16);
    const std::int32_t v0 = RandomIn(random, -(4 << 16), (texHeight + 4) << 16);
    SoftwareTriangleVertex corners[4];
    for (int i = 0; i < 4; ++i) {
        corners[i] = scene.mTriangle[i % 3];
        corners[i].mX = x[i % 2];
        corners[i].mY = y[i / 2];
        corners[i].mU = u0 + static_cast<std::int32_t>((x[i % 2] - x[0]) * perPixelU);
        corners[i].mV = v0 + static_cast<std::int32_t>((y[i / 2] - y[0]) * perPixelV);
    }
    std::vector<Scene> halves(2, scene);
    for (int k = 0; k < 3; ++k) {
        static constexpr int kFirst[3] = {0, 1, 2};
        static constexpr int kSecond[3] = {1, 3, 2};
        halves[0].mTriangle[k] = corners[kFirst[k]];
        halves[1].mTriangle[k] = corners[kSecond[k]];
    }
    // Both halves read the one texture of the first scene.
    halves[1].mTexels = halves[0].mTexels;
    for (Scene& half : halves)
        half.mTexture.mPixels = half.mTexels.data();
    return halves;
}

// Every key of a family (textured, with these bits) in every destination
// format, normal and additive, tinted by the constant colour, the vertex
// colours or both, opaque or weighed by texel alpha, over random scenes
// (from makeScenes, the triangles of one scene each).
template <typename MakeScenes>
void ExpectEveryFormatDrawsBothWays(SoftwareTriangleKey familyBits, std::uint32_t seed, int rounds, int maxWidth,
                                    MakeScenes makeScenes)
{
    InitSoftwareTriangleTable();
    std::vector<SoftwareTriangleKey> keys;
    for (const int format : {0x8888, 0x888, 0x565, 0x555})
        for (const SoftwareTriangleKey additive : {0, int{SoftwareTriangleKey_Additive}})
            for (SoftwareTriangleKey bits = 0; bits < 8; ++bits)
                keys.push_back(static_cast<SoftwareTriangleKey>(GetSoftwareTriangleFormatBits(format) | additive |
                                                                SoftwareTriangleKey_Textured | familyBits |
                                                                bits << 1));
    ForEveryVectorTarget([&] {
        std::mt19937 random(seed);
        for (int round = 0; round < rounds; ++round) {
            const int width = RandomIn(random, 1, maxWidth);
            const int height = RandomIn(random, 1, 24);
            for (const Scene& scene : makeScenes(random, width, height)) {
                for (const SoftwareTriangleKey key : keys) {
                    if ((key & SoftwareTriangleKey_FormatMask) >= GetSoftwareTriangleFormatBits(0x565))
                        ExpectSameBothWays<std::uint16_t>(key, scene, width, height, round);
                    else
                        ExpectSameBothWays<std::uint32_t>(key, scene, width, height, round);
                    if (testing::Test::HasFatalFailure())
                        return;
                }
            }
        }
    });
}

// Moved, not copied, so that the texture still points at the scene's texels.
std::vector<Scene> OneTriangle(std::mt19937& random, int width, int height)
{
    std::vector<Scene> scenes;
    scenes.push_back(MakeScene(random, width, height));
    return scenes;
}

TEST(VectorSpanRow, ShadedPointSampledTrianglesDrawAsPixelByPixelInEveryFormat)
{
    ExpectEveryFormatDrawsBothWays(0, 61, 60, 90, OneTriangle);
}

// The tinted bilinear keys draw pixel by pixel either way.
TEST(VectorSpanRow, BilinearTrianglesDrawAsPixelByPixelInEveryFormat)
{
    ExpectEveryFormatDrawsBothWays(SoftwareTriangleKey_Smoothing, 89, 80, 90, OneTriangle);
}

// Axis-aligned bilinear quads, wide enough for many whole vectors a span,
// go through the row walker for rows of constant v: every pixel as the
// per-pixel rule draws it.
TEST(VectorSpanRow, AxisAlignedBilinearQuadsDrawAsPixelByPixelInEveryFormat)
{
    ExpectEveryFormatDrawsBothWays(SoftwareTriangleKey_Smoothing, 2027, 60, 200, MakeAxisAlignedQuad);
}

// The two triangles of an axis-aligned quad from column 3, width pixels wide
// and height rows high, its u starting at u0 and moving perPixelU a pixel,
// its v starting at v0 and moving perRowV a row: draw() runs with each in
// the scene, until a fatal failure.
template <class Draw>
void ForEachHalfOfAxisAlignedQuad(Scene& scene, int width, int height, std::int32_t u0, double perPixelU,
                                  std::int32_t v0, double perRowV, Draw&& draw)
{
    // Corner indices: top left, top right, bottom left, bottom right.
    static constexpr int kHalves[2][3] = {{0, 1, 2}, {1, 3, 2}};
    const std::int32_t x[2] = {3 << 16, (3 + width) << 16};
    const std::int32_t y[2] = {0, (height - 1) << 16};
    SoftwareTriangleVertex corners[4] = {};
    for (int i = 0; i < 4; ++i) {
        corners[i].mX = x[i % 2];
        corners[i].mY = y[i / 2];
        corners[i].mU = u0 + static_cast<std::int32_t>((x[i % 2] - x[0]) * perPixelU);
        corners[i].mV = v0 + static_cast<std::int32_t>((y[i / 2] - y[0]) * perRowV);
    }
    for (const auto& half : kHalves) {
        for (int k = 0; k < 3; ++k)
            scene.mTriangle[k] = corners[half[k]];
        draw();
        if (testing::Test::HasFatalFailure())
            return;
    }
}

// The last pixels of a span, fewer than a vector, which the row walker may
// take as well: axis-aligned quads 1 to 33 pixels wide, so that the spans of
// their two triangles end at every lane count, over a table of scales (up,
// down, whole, mirrored) and texel origins (whole, half, at the ends of the
// fraction, and with the spans ending at the texture's last columns, where
// loads for a whole vector would leave the texels), with translucent texels
// at the rules' thresholds over a translucent destination.
TEST(VectorSpanRow, AxisAlignedBilinearSpanEndsDrawAsPixelByPixel)
{
    InitSoftwareTriangleTable();
    constexpr int kWidth = 40;
    constexpr int kHeight = 5;
    constexpr std::int32_t kTexWidth = 24;
    constexpr std::int32_t kTexHeight = 6;
    std::mt19937 random(44);
    Scene scene;
    static const std::uint32_t kAlphas[] = {0, 8, 9, 128, 239, 240, 254, 255};
    scene.mTexels.resize(kTexWidth * kTexHeight);
    for (std::uint32_t& t : scene.mTexels)
        t = (static_cast<std::uint32_t>(random()) & 0xFFFFFF) | kAlphas[random() % std::size(kAlphas)] << 24;
    scene.mTexture = {scene.mTexels.data(), 0, 0, 0, kTexWidth, kTexWidth * kTexHeight, kTexHeight};
    scene.mBackground = RandomBackground(random, kWidth, kHeight, false);

    const double perPixelUs[] = {0.25, 0.7, 1.0 / 1.4, 1.0, 2.0, 3.0, -0.7};
    const std::int32_t origins[] = {2 << 16, (2 << 16) + 0x8000, (2 << 16) + 0xFFFE, (2 << 16) + 1,
                                    (kTexWidth - 9) << 16, (kTexWidth - 3) << 16, (kTexWidth - 1) << 16};
    const SoftwareTriangleKey family = SoftwareTriangleKey_Textured | SoftwareTriangleKey_Smoothing;
    const SoftwareTriangleKey alpha = family | SoftwareTriangleKey_Alpha;
    const SoftwareTriangleKey keys32[] = {
        family, alpha,
        static_cast<SoftwareTriangleKey>(alpha | SoftwareTriangleKey_Additive | GetSoftwareTriangleFormatBits(0x888))};
    const SoftwareTriangleKey keys16[] = {
        static_cast<SoftwareTriangleKey>(alpha | GetSoftwareTriangleFormatBits(0x565))};
    ForEveryVectorTarget([&] {
        int round = 0;
        for (const double perPixelU : perPixelUs) {
            for (const std::int32_t u0 : origins) {
                for (int width = 1; width <= 33; ++width, ++round) {
                    ForEachHalfOfAxisAlignedQuad(scene, width, kHeight, u0, perPixelU, 0x15432, 1.0 / 1.4, [&] {
                        for (const SoftwareTriangleKey key : keys32)
                            ExpectSameBothWays<std::uint32_t>(key, scene, kWidth, kHeight, round);
                        for (const SoftwareTriangleKey key : keys16)
                            ExpectSameBothWays<std::uint16_t>(key, scene, kWidth, kHeight, round);
                    });
                    if (testing::Test::HasFatalFailure())
                        return;
                }
            }
        }
    });
}

// A span whose walked vectors end one texel short of the texture's last
// column, on its last row pair: the lanes past the span's end would take
// their taps past the texels. With the texels ending where an unreadable
// page begins, a read there ends the program; the last pixels are sampled
// within the texels or not by the walker at all.
TEST(VectorSpanRow, AxisAlignedBilinearSpanEndsReadNothingPastTheTexels)
{
    InitSoftwareTriangleTable();
    constexpr int kWidth = 40;
    constexpr int kHeight = 3;
    constexpr std::int32_t kTexWidth = 24;
    constexpr std::int32_t kTexHeight = 6;
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    void* pages = mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(pages, MAP_FAILED);
    ASSERT_EQ(mprotect(static_cast<char*>(pages) + page, page, PROT_NONE), 0);
    auto* texels = reinterpret_cast<std::uint32_t*>(static_cast<char*>(pages) + page) - kTexWidth * kTexHeight;
    std::mt19937 random(45);
    for (int i = 0; i < kTexWidth * kTexHeight; ++i)
        texels[i] = static_cast<std::uint32_t>(random()) | 0xFF000000u;
    Scene scene;
    scene.mTexture = {texels, 0, 0, 0, kTexWidth, kTexWidth * kTexHeight, kTexHeight};
    scene.mBackground = RandomBackground(random, kWidth, kHeight, false);
    const SoftwareTriangleKey key = SoftwareTriangleKey_Textured | SoftwareTriangleKey_Smoothing;
    ForEveryVectorTarget([&] {
        int round = 0;
        for (const double perPixelU : {1.0, 0.7, 2.0}) {
            for (int width = 1; width <= 17; ++width) {
                // The last pixel's left tap in the column before the last.
                const double lastU = (kTexWidth - 2) * 65536.0 + 0x4000;
                const auto u0 = static_cast<std::int32_t>(lastU - (width - 1) * perPixelU * 65536.0);
                if (u0 < 0)
                    continue;
                ForEachHalfOfAxisAlignedQuad(scene, width, kHeight, u0, perPixelU, ((kTexHeight - 2) << 16) + 0x8000,
                                             0.0, [&] {
                                                 ExpectSameBothWays<std::uint32_t>(key, scene, kWidth, kHeight,
                                                                                   round++);
                                             });
                if (testing::Test::HasFatalFailure())
                    return;
            }
        }
    });
    munmap(pages, 2 * page);
}

} // namespace
} // namespace Gliv
