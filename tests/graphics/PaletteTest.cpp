/*
 * Checks how BuildPalette turns 32-bit pixels into one-byte indices and a palette of at most 256
 * colours. Each test passes pixels, a width, a height and two output arrays, then compares what
 * was written with the input. Between them the tests cover the numbering of entries, the capacity
 * limit and sizes that hold no pixels.
 */
#include "graphics/Palette.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace Gliv {
namespace {

TEST(PaletteTest, EntriesFollowFirstAppearance)
{
    const std::uint32_t a = 0xFF102030, b = 0x80405060, c = 0x00000000;
    const std::uint32_t bits[] = {a, b, a, c};
    std::uint8_t indices[4] = {};
    std::uint32_t palette[256] = {};
    ASSERT_TRUE(BuildPalette(bits, 2, 2, indices, palette));
    EXPECT_EQ(palette[0], a);
    EXPECT_EQ(palette[1], b);
    EXPECT_EQ(palette[2], c);
    EXPECT_EQ((std::vector<int>{indices[0], indices[1], indices[2], indices[3]}), (std::vector<int>{0, 1, 0, 2}));
}

TEST(PaletteTest, AlphaAloneMakesADifferentColour)
{
    // The middle pixel differs from its neighbours in the top byte only, so two entries are needed
    // and the third pixel goes back to entry 0.
    const std::uint32_t bits[] = {0x00FFFFFF, 0xFFFFFFFF, 0x00FFFFFF};
    std::uint8_t indices[3] = {};
    std::uint32_t palette[256] = {};
    ASSERT_TRUE(BuildPalette(bits, 3, 1, indices, palette));
    EXPECT_EQ(palette[0], 0x00FFFFFFu);
    EXPECT_EQ(palette[1], 0xFFFFFFFFu);
    EXPECT_EQ(indices[2], 0);
}

// Distinct colours in a scattered order, each repeated, so that look-ups hit
// every part of the sorted table.
std::vector<std::uint32_t> Scattered(int colours)
{
    std::vector<std::uint32_t> bits;
    // 167 shares no factor with 256, so with 256 colours each round visits every byte value once:
    // i = 0, 1, 2 gives 0, 167, 78. The multiplication copies that byte into all four channels,
    // and the XOR with a constant keeps the colours distinct.
    for (int round = 0; round < 3; ++round)
        for (int i = 0; i < colours; ++i)
            bits.push_back(static_cast<std::uint32_t>((i * 167) % colours) * 0x01010101u ^ 0x5A00C3u);
    return bits;
}

TEST(PaletteTest, HoldsUpTo256Colours)
{
    const std::vector<std::uint32_t> bits = Scattered(256);
    std::vector<std::uint8_t> indices(bits.size());
    std::uint32_t palette[256] = {};
    ASSERT_TRUE(BuildPalette(bits.data(), static_cast<int>(bits.size()), 1, indices.data(), palette));
    for (size_t i = 0; i < bits.size(); ++i)
        ASSERT_EQ(palette[indices[i]], bits[i]) << "pixel " << i;
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(indices[i], i) << "the first round meets each colour for the first time";
}

TEST(PaletteTest, FailsOnThe257thColour)
{
    std::vector<std::uint32_t> bits = Scattered(256);
    // Three rounds fill pixels 0 to 767 with 256 colours, so this new value at pixel 768 is the
    // one that doesn't fit.
    bits.push_back(0x12345678);
    bits.push_back(bits[0]);
    // The fill value 0xEE is 238, so the 255 expected at pixel 767 must have been written by the
    // call.
    std::vector<std::uint8_t> indices(bits.size(), 0xEE);
    std::uint32_t palette[256] = {};
    EXPECT_FALSE(BuildPalette(bits.data(), 2, static_cast<int>(bits.size()) / 2, indices.data(), palette));
    EXPECT_EQ(indices[bits.size() - 3], 255) << "pixels before the failure keep their indices";
}

TEST(PaletteTest, EmptyImageSucceedsWithoutWriting)
{
    const std::uint32_t bits[4] = {1, 2, 3, 4};
    // The pair {-2, -2} multiplies to 4, so a check on the product alone would take it for a
    // four-pixel image.
    const int sizes[][2] = {{0, 0}, {0, 5}, {5, 0}, {-2, 3}, {-2, -2}};
    for (const auto& size : sizes) {
        std::uint8_t indices[4] = {9, 9, 9, 9};
        std::uint32_t palette[4] = {7, 7, 7, 7};
        EXPECT_TRUE(BuildPalette(bits, size[0], size[1], indices, palette));
        EXPECT_EQ(indices[0], 9);
        EXPECT_EQ(palette[0], 7u);
    }
}

} // namespace
} // namespace Gliv
