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
    scene.mBackground.resize(static_cast<std::size_t>(width + 12) * (height + 12));
    const bool opaque = random() % 3 == 0;
    for (std::uint32_t& p : scene.mBackground)
        p = opaque ? static_cast<std::uint32_t>(random()) | 0xFF000000u : static_cast<std::uint32_t>(random());
    return scene;
}

template <typename Word>
std::vector<Word> Draw(SoftwareTriangleKey key, const Scene& scene, int width, int height, bool vector)
{
    SimdBlend::SetVectorPathsEnabled(vector);
    BasicGuardedCanvas<Word> canvas(width, height, 6);
    std::size_t i = 0;
    for (int y = -6; y < height + 6; ++y)
        for (int x = -6; x < width + 6; ++x)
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

// Every key of a family (textured, with these bits) in every destination
// format, normal and additive, tinted by the constant colour, the vertex
// colours or both, opaque or weighed by texel alpha, over random scenes.
void ExpectEveryFormatDrawsBothWays(SoftwareTriangleKey familyBits, std::uint32_t seed, int rounds)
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
            const int width = RandomIn(random, 1, 90);
            const int height = RandomIn(random, 1, 24);
            const Scene scene = MakeScene(random, width, height);
            for (const SoftwareTriangleKey key : keys) {
                if ((key & SoftwareTriangleKey_FormatMask) >= GetSoftwareTriangleFormatBits(0x565))
                    ExpectSameBothWays<std::uint16_t>(key, scene, width, height, round);
                else
                    ExpectSameBothWays<std::uint32_t>(key, scene, width, height, round);
                if (testing::Test::HasFatalFailure())
                    return;
            }
        }
    });
}

TEST(VectorSpanRow, ShadedPointSampledTrianglesDrawAsPixelByPixelInEveryFormat)
{
    ExpectEveryFormatDrawsBothWays(0, 61, 60);
}

// The tinted bilinear keys draw pixel by pixel either way.
TEST(VectorSpanRow, BilinearTrianglesDrawAsPixelByPixelInEveryFormat)
{
    ExpectEveryFormatDrawsBothWays(SoftwareTriangleKey_Smoothing, 89, 80);
}

} // namespace
} // namespace Gliv
