// Memory-image blits drawn through the vector row loops and through the scalar
// rules must agree on every pixel.

#include "graphics/MemoryImage.h"
#include "graphics/simd/SimdBlend.h"
#include "tests/graphics/SoftwareDrawingFixtures.h"
#include "tests/graphics/simd/EveryVectorTarget.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>

using namespace Gliv;
using namespace Gliv::Testing;

namespace {

// A sprite of runs: transparent (with stray colour), opaque and translucent,
// of random lengths; with few colours, so that it can be palettized.
Pixels MakeSprite(std::mt19937& random, int width, int height, bool fewColours)
{
    Pixels pixels(static_cast<std::size_t>(width) * height);
    std::size_t i = 0;
    while (i < pixels.size()) {
        const std::size_t run = std::min<std::size_t>(1 + random() % 40, pixels.size() - i);
        const std::uint32_t kind = random() % 3;
        for (std::size_t k = 0; k < run; ++k, ++i) {
            const std::uint32_t colour = fewColours ? (random() % 6) * 0x2A3B4C : random() & 0xFFFFFF;
            const std::uint32_t alpha = kind == 0 ? 0 : kind == 1 ? 255 : fewColours ? 128 : 1 + random() % 254;
            pixels[i] = alpha << 24 | colour;
        }
    }
    return pixels;
}

Pixels MakeBackground(std::mt19937& random, int width, int height, bool opaque)
{
    Pixels pixels(static_cast<std::size_t>(width) * height);
    for (std::uint32_t& p : pixels)
        p = opaque ? random() | 0xFF000000u : random();
    return pixels;
}

Color RandomColour(std::mt19937& random)
{
    switch (random() % 4) {
    case 0:
        return Color::White;
    case 1: {
        const int level = static_cast<int>(random() % 256);
        return Color(level, level, level, static_cast<int>(random() % 256));
    }
    default:
        return Color(static_cast<int>(random() % 256), static_cast<int>(random() % 256),
                     static_cast<int>(random() % 256), static_cast<int>(random() % 256));
    }
}

TRect<int> RandomRect(std::mt19937& random, int width, int height)
{
    const int x = static_cast<int>(random() % (width + 20)) - 10;
    const int y = static_cast<int>(random() % (height + 20)) - 10;
    return TRect<int>(x, y, static_cast<int>(random() % (width + 10)), static_cast<int>(random() % (height + 10)));
}

// One scene from a seed: a destination, a sprite, and a series of blits of
// every family with random colours, places, clips and stretches.
Pixels DrawScene(std::uint32_t seed, bool vector)
{
    SimdBlend::SetVectorPathsEnabled(vector);
    std::mt19937 random(seed);
    const int destWidth = 1 + static_cast<int>(random() % 90);
    const int destHeight = 1 + static_cast<int>(random() % 40);
    auto dest = MakeImage(destWidth, destHeight, MakeBackground(random, destWidth, destHeight, random() % 2 == 0));
    const int width = 1 + static_cast<int>(random() % 70);
    const int height = 1 + static_cast<int>(random() % 30);
    const bool palettized = random() % 4 == 0;
    auto sprite = MakeImage(width, height, MakeSprite(random, width, height, palettized));
    if (palettized) {
        EXPECT_TRUE(sprite->Palettize());
    }
    for (int blit = 0; blit < 12; ++blit) {
        const TRect<int> src = RandomRect(random, width, height);
        const int x = static_cast<int>(random() % (destWidth + 40)) - 20;
        const int y = static_cast<int>(random() % (destHeight + 40)) - 20;
        const Color colour = RandomColour(random);
        switch (random() % 4) {
        case 0:
            dest->Blt(sprite.get(), x, y, src, colour, DrawMode_Normal);
            break;
        case 1:
            dest->Blt(sprite.get(), x, y, src, colour, DrawMode_Additive);
            break;
        case 2: {
            const TRect<int> to(x, y, static_cast<int>(random() % 150), static_cast<int>(random() % 80));
            const Color stretchColour = random() % 4 == 0 ? colour : Color::White;
            dest->BltStretched(sprite.get(), to, src, RandomRect(random, destWidth, destHeight), stretchColour,
                               DrawMode_Normal, true, false);
            break;
        }
        default:
            // The destination drawn onto itself, a little way off.
            dest->Blt(dest.get(), x / 4, y / 4, RandomRect(random, destWidth, destHeight), colour,
                      random() % 2 == 0 ? DrawMode_Normal : DrawMode_Additive);
            break;
        }
    }
    SimdBlend::SetVectorPathsEnabled(true);
    return PixelsOf(*dest);
}

TEST(SoftwareBlitDifferential, VectorAndScalarRulesDrawTheSamePixels)
{
    ForEveryVectorTarget([] {
        for (std::uint32_t seed = 1; seed <= 300; ++seed)
            ASSERT_EQ(DrawScene(seed, true), DrawScene(seed, false)) << "seed " << seed;
    });
}

// The benchmark's case at full size: a large sprite over an opaque and a
// translucent destination, plain, tinted and stretched.
TEST(SoftwareBlitDifferential, LargeSpritesOverOpaqueAndTranslucentDestinations)
{
    std::mt19937 random(2061);
    const Pixels sprite = MakeSprite(random, 256, 64, false);
    for (const bool opaque : {true, false}) {
        const Pixels background = MakeBackground(random, 300, 140, opaque);
        for (const Color& colour : {Color::White, Color(200, 150, 100, 200), Color(99, 99, 99, 255)}) {
            Pixels drawn[2];
            for (const bool vector : {true, false}) {
                SimdBlend::SetVectorPathsEnabled(vector);
                auto dest = MakeImage(300, 140, background);
                auto source = MakeImage(256, 64, sprite);
                dest->Blt(source.get(), 13, 7, TRect<int>(0, 0, 256, 64), colour, DrawMode_Normal);
                dest->Blt(source.get(), 40, 70, TRect<int>(3, 1, 250, 60), colour, DrawMode_Additive);
                dest->BltStretched(source.get(), TRect<int>(-5, 20, 512, 128), TRect<int>(0, 0, 256, 64),
                                   TRect<int>(0, 0, 300, 140), Color::White, DrawMode_Normal, true, false);
                drawn[vector] = PixelsOf(*dest);
            }
            SimdBlend::SetVectorPathsEnabled(true);
            EXPECT_EQ(drawn[1], drawn[0]) << (opaque ? "opaque" : "translucent") << " destination";
        }
    }
}

// How a blit's source stands: its run table built beforehand, or its pixels
// changed just before, so that the blit passes transparent runs without one.
enum class SourceState { WithRunTable, JustChanged };

// Normal blits of random sprites, tints, places and clips over opaque and
// translucent destinations, each from a source in the given state.
Pixels DrawNormalBlits(std::uint32_t seed, SourceState state)
{
    std::mt19937 random(seed);
    const int destWidth = 1 + static_cast<int>(random() % 300);
    const int destHeight = 1 + static_cast<int>(random() % 40);
    auto dest = MakeImage(destWidth, destHeight, MakeBackground(random, destWidth, destHeight, random() % 2 == 0));
    const int width = 1 + static_cast<int>(random() % 280);
    const int height = 1 + static_cast<int>(random() % 30);
    auto sprite = MakeImage(width, height, MakeSprite(random, width, height, false));
    for (int blit = 0; blit < 8; ++blit) {
        const TRect<int> src = RandomRect(random, width, height);
        const int x = static_cast<int>(random() % (destWidth + 40)) - 20;
        const int y = static_cast<int>(random() % (destHeight + 40)) - 20;
        const Color colour = RandomColour(random);
        if (state == SourceState::WithRunTable) {
            EXPECT_NE(sprite->GetRLAlphaData(), nullptr);
        } else {
            sprite->BitsChanged();
        }
        dest->Blt(sprite.get(), x, y, src, colour, DrawMode_Normal);
    }
    return PixelsOf(*dest);
}

// A source blitted right after it changed passes its transparent runs
// without the run table; it must draw what the table-led walk draws, through
// every vector target and the scalar rules.
TEST(SoftwareBlitDifferential, SourcesWithoutRunTableDrawAsWithIt)
{
    auto compare = [] {
        for (std::uint32_t seed = 1; seed <= 200; ++seed)
            ASSERT_EQ(DrawNormalBlits(seed, SourceState::JustChanged), DrawNormalBlits(seed, SourceState::WithRunTable))
                << "seed " << seed;
    };
    ForEveryVectorTarget(compare);
    SimdBlend::SetVectorPathsEnabled(false);
    compare();
    SimdBlend::SetVectorPathsEnabled(true);
}

// The run table costs more to build than a blit or two saves: a source gets
// it only after some blits with its pixels unchanged, and a change drops it.
TEST(SoftwareBlitDifferential, RunTableIsBuiltOnlyForSourcesBlittedUnchanged)
{
    std::mt19937 random(77);
    auto dest = MakeImage(64, 64, MakeBackground(random, 64, 64, true));
    auto sprite = MakeImage(40, 20, MakeSprite(random, 40, 20, false));
    auto blit = [&] { dest->Blt(sprite.get(), 3, 4, TRect<int>(0, 0, 40, 20), Color::White, DrawMode_Normal); };
    blit();
    EXPECT_FALSE(sprite->mRLAlphaData) << "a first blit builds no table";
    for (int i = 0; i < 10; ++i)
        blit();
    EXPECT_TRUE(sprite->mRLAlphaData) << "a source drawn unchanged again and again keeps one";
    sprite->GetBits()[0] ^= 1u;
    sprite->BitsChanged();
    EXPECT_FALSE(sprite->mRLAlphaData);
    blit();
    EXPECT_FALSE(sprite->mRLAlphaData) << "a changed source starts over";
}

} // namespace
