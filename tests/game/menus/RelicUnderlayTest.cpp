// The relic's still layers laid together once: over any background the one
// picture must give what the layers give drawn one by one with the normal
// blend (source alpha, one minus source alpha) or the additive one (source
// alpha, one), each texel colourised by its layer's colour.

#include "game/menus/QuestObject.h"
#include "game/menus/RelicUnderlay.h"
#include "graphics/MemoryImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

namespace Gliv {
namespace {

struct Rgb {
    double r, g, b;
};

std::unique_ptr<MemoryImage> RandomImage(std::mt19937& random, int width, int height) {
    auto image = std::make_unique<MemoryImage>();
    image->Create(width, height);
    std::uint32_t* bits = image->GetBits();
    std::uniform_int_distribution<std::uint32_t> any;
    for (int i = 0; i < width * height; ++i) {
        bits[i] = any(random);
        // Fully clear and fully solid texels are common in the relic's art.
        if (i % 5 == 0)
            bits[i] &= 0x00FFFFFFu;
        else if (i % 7 == 0)
            bits[i] |= 0xFF000000u;
    }
    return image;
}

RelicUnderlay::Layer Place(MemoryImage* image, int x, int y, const Color& color, bool additive = false) {
    RelicUnderlay::Layer layer;
    layer.mImage = image;
    layer.mWidth = image->GetWidth();
    layer.mHeight = image->GetHeight();
    layer.mX = x;
    layer.mY = y;
    layer.mColor = color;
    layer.mAdditive = additive;
    return layer;
}

// The layers drawn one by one over the background at one pixel of the
// layers' coordinates, as the device blends them, each sum held to 1.
Rgb OneByOne(const std::vector<RelicUnderlay::Layer>& layers, int x, int y, Rgb dst) {
    for (const RelicUnderlay::Layer& layer : layers) {
        const int lx = x - layer.mX;
        const int ly = y - layer.mY;
        if (lx < 0 || ly < 0 || lx >= layer.mWidth || ly >= layer.mHeight)
            continue;
        const std::uint32_t texel = layer.mImage->AsMemoryImage()->GetBits()[ly * layer.mWidth + lx];
        const double a = (texel >> 24) / 255.0 * (layer.mColor.mAlpha / 255.0);
        if (layer.mAdditive) {
            dst.r = std::min(1.0, dst.r + ((texel >> 16) & 0xFF) / 255.0 * (layer.mColor.mRed / 255.0) * a);
            dst.g = std::min(1.0, dst.g + ((texel >> 8) & 0xFF) / 255.0 * (layer.mColor.mGreen / 255.0) * a);
            dst.b = std::min(1.0, dst.b + (texel & 0xFF) / 255.0 * (layer.mColor.mBlue / 255.0) * a);
            continue;
        }
        dst.r = ((texel >> 16) & 0xFF) / 255.0 * (layer.mColor.mRed / 255.0) * a + dst.r * (1 - a);
        dst.g = ((texel >> 8) & 0xFF) / 255.0 * (layer.mColor.mGreen / 255.0) * a + dst.g * (1 - a);
        dst.b = (texel & 0xFF) / 255.0 * (layer.mColor.mBlue / 255.0) * a + dst.b * (1 - a);
    }
    return dst;
}

Rgb Over(std::uint32_t pixel, Rgb dst) {
    const double a = (pixel >> 24) / 255.0;
    return Rgb{((pixel >> 16) & 0xFF) / 255.0 * a + dst.r * (1 - a), ((pixel >> 8) & 0xFF) / 255.0 * a + dst.g * (1 - a),
               (pixel & 0xFF) / 255.0 * a + dst.b * (1 - a)};
}

TEST(RelicUnderlay, OnePictureGivesOverAnyBackgroundWhatTheLayersGiveOneByOne) {
    std::mt19937 random(7);
    auto mask = RandomImage(random, 9, 7);
    auto relic = RandomImage(random, 6, 8);
    // The relic's own stack: the shadow, a violet tint and a darkening, the
    // mask standing out of the relic's box on two sides.
    const std::vector<RelicUnderlay::Layer> layers = {Place(mask.get(), -2, 3, Color(0, 0, 0, 77)),
                                                      Place(relic.get(), 0, 0, Color(90, 0, 190, 25)),
                                                      Place(relic.get(), 0, 0, Color(0, 0, 0, 100))};
    const int left = -2, top = 0, width = 8, height = 10;
    std::vector<std::uint32_t> picture(static_cast<size_t>(width * height), 0xDEADBEEFu);
    ASSERT_TRUE(RelicUnderlay::Composite(layers, left, top, width, height, picture.data()));

    const std::array<Rgb, 4> backgrounds = {Rgb{0, 0, 0}, Rgb{1, 1, 1}, Rgb{0.8, 0.3, 0.1}, Rgb{0.2, 0.6, 0.9}};
    double worst = 0.0;
    for (const Rgb& background : backgrounds) {
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const Rgb want = OneByOne(layers, x + left, y + top, background);
                const Rgb got = Over(picture[static_cast<size_t>(y * width + x)], background);
                worst = std::max({worst, std::fabs(want.r - got.r), std::fabs(want.g - got.g),
                                  std::fabs(want.b - got.b)});
            }
        }
    }
    // Rounding to bytes once, where one by one the device rounds each layer.
    EXPECT_LT(worst * 255.0, 1.5);
    // Where no layer reaches the picture is clear.
    EXPECT_EQ(picture[0], 0u);
}

// The picture laid premultiplied (one, one minus source alpha), the sum held
// to 1.
Rgb PremultipliedOver(std::uint32_t pixel, Rgb dst) {
    const double a = (pixel >> 24) / 255.0;
    return Rgb{std::min(1.0, ((pixel >> 16) & 0xFF) / 255.0 + dst.r * (1 - a)),
               std::min(1.0, ((pixel >> 8) & 0xFF) / 255.0 + dst.g * (1 - a)),
               std::min(1.0, (pixel & 0xFF) / 255.0 + dst.b * (1 - a))};
}

// With added lights on top (the relic's grey glows over its underlay), the
// picture is premultiplied and holds the light where no layer covers, even
// over a background the light saturates.
TEST(RelicUnderlay, APictureWithLightsOnTopGivesWhatTheLayersGiveOneByOne) {
    std::mt19937 random(11);
    auto mask = RandomImage(random, 9, 7);
    auto relic = RandomImage(random, 6, 8);
    auto pale = RandomImage(random, 6, 8);
    auto dark = RandomImage(random, 7, 5);
    const std::vector<RelicUnderlay::Layer> layers = {
        Place(mask.get(), -2, 3, Color(0, 0, 0, 77)), Place(relic.get(), 0, 0, Color(90, 0, 190, 25)),
        Place(relic.get(), 0, 0, Color(0, 0, 0, 100)), Place(pale.get(), 0, 0, Color(0xAA, 0x66, 0xFF, 51)),
        Place(dark.get(), 1, 4, Color(0xDD, 0xAA, 0xFF, 255), true),
        Place(relic.get(), 0, 0, Color(255, 255, 255, 90), true)};
    const int left = -2, top = 0, width = 9, height = 10;
    std::vector<std::uint32_t> picture(static_cast<size_t>(width * height), 0xDEADBEEFu);
    ASSERT_TRUE(RelicUnderlay::Composite(layers, left, top, width, height, picture.data()));

    const std::array<Rgb, 4> backgrounds = {Rgb{0, 0, 0}, Rgb{1, 1, 1}, Rgb{0.8, 0.3, 0.1}, Rgb{0.2, 0.6, 0.9}};
    double worst = 0.0;
    int lightOnly = 0;
    for (const Rgb& background : backgrounds) {
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const Rgb want = OneByOne(layers, x + left, y + top, background);
                const std::uint32_t pixel = picture[static_cast<size_t>(y * width + x)];
                const Rgb got = PremultipliedOver(pixel, background);
                worst = std::max({worst, std::fabs(want.r - got.r), std::fabs(want.g - got.g),
                                  std::fabs(want.b - got.b)});
                lightOnly += (pixel >> 24) == 1 && (pixel & 0xFFFFFFu) != 0 ? 1 : 0;
            }
        }
    }
    // Rounding to bytes once, and the least coverage given to light alone.
    EXPECT_LT(worst * 255.0, 2.0);
    // The dark glow stands out of the other layers' boxes at the bottom.
    EXPECT_GT(lightOnly, 0);
}

// Only lights on top are laid in one picture with what is under them: a
// normal layer over a light starts a second picture, and a light under a
// normal layer in that one too leaves the layers to be drawn one by one.
TEST(RelicUnderlay, LayersAreSplitAfterTheirLight) {
    std::mt19937 random(5);
    auto image = RandomImage(random, 2, 2);
    const auto stack = [&](const char* kinds) {
        std::vector<RelicUnderlay::Layer> layers;
        for (const char* kind = kinds; *kind != 0; ++kind)
            layers.push_back(Place(image.get(), static_cast<int>(kind - kinds), 0, Color::White, *kind == '+'));
        return layers;
    };
    struct Case {
        const char* mLayers;
        size_t mUnder;
        size_t mOver;
        bool mSplit;
    };
    const Case cases[] = {
        {"nnn", 3, 0, true},   {"nn+", 3, 0, true},    {"nn++", 4, 0, true}, {"nn+nnn", 3, 3, true},
        {"n+nn+", 2, 3, true}, {"n+n+n", 2, 3, false}, {"+n", 1, 1, true},   {"", 0, 0, true},
    };
    for (const Case& each : cases) {
        std::vector<RelicUnderlay::Layer> layers = stack(each.mLayers);
        std::vector<RelicUnderlay::Layer> over;
        EXPECT_EQ(QuestObject::SplitAfterLight(&layers, &over), each.mSplit) << each.mLayers;
        EXPECT_EQ(layers.size(), each.mUnder) << each.mLayers;
        EXPECT_EQ(over.size(), each.mOver) << each.mLayers;
        if (!over.empty() && !layers.empty()) {
            EXPECT_EQ(over.front().mX, layers.back().mX + 1) << each.mLayers;
        }
    }
}

TEST(RelicUnderlay, ALayerWhoseImageChangedSizeIsNotRead) {
    std::mt19937 random(3);
    auto relic = RandomImage(random, 4, 4);
    RelicUnderlay::Layer layer = Place(relic.get(), 0, 0, Color(0, 0, 0, 100));
    layer.mWidth = 8;
    std::vector<std::uint32_t> picture(64);
    EXPECT_FALSE(RelicUnderlay::Composite({layer}, 0, 0, 8, 8, picture.data()));
}

} // namespace
} // namespace Gliv
