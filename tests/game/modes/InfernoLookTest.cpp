// The Ice Storm board's small rules of look: combo ranks, colours and growth,
// where the multiplier's "x" lands, the banner's colour strip, how deep a
// column is drawn, the mountain over a full column and the lose image's fade.

#include "game/modes/InfernoLook.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace Gliv {
namespace {

using namespace InfernoLook;

TEST(InfernoLook, ComboRankPaletteAndGrowthFollowTheCount)
{
    const Color gold(0xFF, 0xD7, 0x71);
    const Color orange(0xAE, 0x36, 0x00);
    const Color white(0xFF, 0xFF, 0xFF);
    const Color blue(0x00, 0x00, 0xFF);
    struct Case {
        int count;
        const wchar_t* prefix;
        Color first;
        Color last;
        float bonusOfFive;
    };
    const Case cases[] = {
        {3, L"", gold, orange, 0.0f},
        {4, L"COOL ", gold, orange, 0.0575f},
        {5, L"CHILL ", gold, orange, 0.115f},
        {9, L"POLAR ", gold, orange, 0.115f},
        {10, L"ARCTIC ", white, blue, 0.115f},
        {11, L"SUB ZERO ", white, blue, 0.115f},
        {12, L"ICE ICE ", white, blue, 0.115f},
        {13, L"MAX ", white, blue, 0.115f},
        {40, L"MAX ", white, blue, 0.115f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(std::wstring(ComboRankPrefix(c.count)), c.prefix) << c.count;
        const std::array<Color, 3> palette = ComboPalette(c.count);
        EXPECT_EQ(palette[0], c.first) << c.count;
        EXPECT_EQ(palette[2], c.last) << c.count;
        EXPECT_NEAR(ComboSizeBonus(c.count, 5), c.bonusOfFive, 1e-6) << c.count;
    }
    EXPECT_EQ(ComboPalette(9)[1], Color(0xFF, 0xFF, 0x37));
    EXPECT_EQ(ComboPalette(10)[1], white);
}

TEST(InfernoLook, ComboGrowthIsDefinedWithThreeBonusEntriesOrFewer)
{
    for (const std::size_t entries : {0u, 1u, 3u}) {
        EXPECT_EQ(ComboSizeBonus(3, entries), 0.0f) << entries;
        EXPECT_EQ(ComboSizeBonus(4, entries), 0.115f) << entries;
        EXPECT_EQ(ComboSizeBonus(12, entries), 0.115f) << entries;
    }
    // Four entries: the whole growth between three and four columns.
    EXPECT_EQ(ComboSizeBonus(3, 4), 0.0f);
    EXPECT_NEAR(ComboSizeBonus(4, 4), 0.115f, 1e-6);
}

TEST(InfernoLook, MultiplierXStandsByLastDigitAndDigitCount)
{
    const int kerning[10] = {0, 0, -2, -2, -10, -4, -6, 0, -4, -4};
    for (int digit = 0; digit < 10; ++digit) {
        EXPECT_EQ(MultiplierKerning(digit), kerning[digit]) << digit;
        EXPECT_EQ(MultiplierKerning(20 + digit), kerning[digit]) << digit;
    }
    // At 1200-line art, before the half scale: one digit at panel + k - 282,
    // two digits a further 35 left.
    const int panel = 250;
    EXPECT_EQ(MultiplierXPixels(panel, 1, 1200), panel - 282);
    EXPECT_EQ(MultiplierXPixels(panel, 4, 1200), panel - 10 - 282);
    EXPECT_EQ(MultiplierXPixels(panel, 10, 1200), panel - 282 - 35);
    EXPECT_EQ(MultiplierXPixels(panel, 16, 1200), panel - 6 - 282 - 35);
    // On the screen the half scale halves every difference.
    EXPECT_FLOAT_EQ(MultiplierXOnScreen(panel, 1, 1200) - MultiplierXOnScreen(panel, 10, 1200), 17.5f);
    EXPECT_FLOAT_EQ(MultiplierXOnScreen(panel, 1, 1200) - MultiplierXOnScreen(panel, 4, 1200), 5.0f);
    EXPECT_NEAR(MultiplierXOnScreen(panel, 1, 1200), panel - 17, 1.0f);
    // Each term is scaled on its own at a smaller art height.
    EXPECT_EQ(MultiplierXPixels(250, 12, 600), 124 - 141 - 17);
}

TEST(InfernoLook, BannerPixelsTakeTheStripColourOfTheirRow)
{
    const std::uint32_t strip[3] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu};
    // Row 0 white text, row 1 a pixel at half alpha, row 2 dark text, row 3
    // transparent.
    const std::vector<std::uint32_t> banner = {0xFFFFFFFFu, 0x80FFFFFFu, 0xFF808080u, 0x00000000u};
    struct Case {
        int offset;
        std::vector<std::uint32_t> expected;
    };
    const Case cases[] = {
        {0, {0xFFFE0000u, 0x8000FE00u, 0xFF00007Fu, 0x00000000u}},
        // Two updates later the strip has scrolled four rows.
        {4, {0xFF00FE00u, 0x800000FEu, 0xFF7F0000u, 0x00000000u}},
        {-1, {0xFF0000FEu, 0x80FE0000u, 0xFF007F00u, 0x00000000u}},
    };
    for (const Case& c : cases) {
        std::vector<std::uint32_t> pixels = banner;
        TintWithStrip(pixels.data(), 1, 4, strip, 3, c.offset);
        EXPECT_EQ(pixels, c.expected) << c.offset;
    }
    // A strip that did not load leaves the banner white.
    std::vector<std::uint32_t> pixels = banner;
    TintWithStrip(pixels.data(), 1, 4, strip, 0, 6);
    EXPECT_EQ(pixels, banner);
    TintWithStrip(pixels.data(), 1, 4, nullptr, 3, 6);
    EXPECT_EQ(pixels, banner);
}

TEST(InfernoLook, ColumnsAreDrawnAtTheirDepth)
{
    struct Case {
        bool active;
        bool halfRisen;
        bool crushing;
        float height;
        float depth;
    };
    const Case cases[] = {
        // Never half-risen: below 0 it sinks out of sight.
        {true, false, false, -0.2f, 1024},
        {false, false, false, 0.0f, 1024},
        // Risen once: half a row stays in sight.
        {true, true, false, 0.3f, 960},
        {true, true, false, 0.5f, 960},
        {true, true, false, 4.0f, 512},
        {true, true, false, 8.0f, 0},
        // A crushed column sinks freely.
        {true, true, true, 0.25f, 992},
        {true, true, true, -0.2f, 1024},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(ColumnDepth(c.active, c.halfRisen, c.crushing, c.height), c.depth)
            << c.height << (c.crushing ? " crushing" : "");
    }
}

TEST(InfernoLook, MountainRisesWithTheLoseFraction)
{
    const struct {
        float fraction;
        float rise;
    } cases[] = {{0.0f, 0}, {0.4f, 0}, {0.41f, 0.01f / 0.53f}, {0.665f, 0.5f}, {0.93f, 1}, {0.99f, 1}, {1.5f, 1}};
    for (const auto& c : cases)
        EXPECT_NEAR(MountainRise(c.fraction), c.rise, 1e-5) << c.fraction;
}

TEST(InfernoLook, LoseImageFadesInOverOneSecond)
{
    EXPECT_EQ(LoseImageAlpha(0), 0.0f);
    float last = 0;
    for (int updates = 10; updates <= 100; updates += 10) {
        const float alpha = LoseImageAlpha(updates);
        EXPECT_GE(alpha, last) << updates;
        last = alpha;
    }
    EXPECT_GT(LoseImageAlpha(50), 0.0f);
    EXPECT_LT(LoseImageAlpha(50), 1.0f);
    EXPECT_FLOAT_EQ(LoseImageAlpha(100), 1.0f);
    EXPECT_FLOAT_EQ(LoseImageAlpha(500), 1.0f);
}

} // namespace
} // namespace Gliv
