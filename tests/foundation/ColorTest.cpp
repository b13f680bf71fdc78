/*
 * Checks how Color converts between packed 0xAARRGGBB words and four int components, and how it
 * multiplies, indexes and compares them. Components are stored without clamping, so out-of-range
 * values survive until packing, where ToInt lets them spill into neighbouring bytes and ToRGBA
 * masks each to eight bits. Most tests pass their result to ExpectComponents, which looks at the
 * four fields directly.
 */
#include "foundation/Color.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace Gliv {
namespace {

// Does not rely on the equality operator under test, and a failure shows which component differs.
// Failures are reported inside this helper, so looping callers add a trace naming the case.
void ExpectComponents(const Color& c, int r, int g, int b, int a)
{
    EXPECT_EQ(c.mRed, r);
    EXPECT_EQ(c.mGreen, g);
    EXPECT_EQ(c.mBlue, b);
    EXPECT_EQ(c.mAlpha, a);
}

TEST(ColorTest, PackedValueWithZeroAlphaByteIsOpaque)
{
    // A zero top byte is taken as missing alpha and becomes 255, while any other value is kept:
    // 0x01000000 has alpha 1.
    struct Case {
        std::uint32_t packed;
        int r, g, b, a;
    } const cases[] = {
        {0x00000000u, 0, 0, 0, 255},          // plain 0 is opaque black
        {0x00FFFFFFu, 255, 255, 255, 255},    // largest value without an alpha byte
        {0x80000000u, 0, 0, 0, 128},          // top byte read unsigned
        {0xFFFFFFFFu, 255, 255, 255, 255},    // -1 as an int
        {0x12345678u, 0x34, 0x56, 0x78, 0x12},
        {0x01000000u, 0, 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.packed);
        ExpectComponents(Color(static_cast<int>(c.packed)), c.r, c.g, c.b, c.a);
    }
}

TEST(ColorTest, FromARGBKeepsZeroAlpha)
{
    // Unlike the packed constructor, FromARGB takes the alpha byte literally, so 0 stays
    // transparent.
    ExpectComponents(Color::FromARGB(0x00FF0000u), 255, 0, 0, 0);
    ExpectComponents(Color::FromARGB(0x80102030u), 0x10, 0x20, 0x30, 0x80);
    ExpectComponents(Color::FromARGB(0xFFFFFFFFu), 255, 255, 255, 255);
}

TEST(ColorTest, OtherConstructorsCarryComponentsAsGiven)
{
    ExpectComponents(Color(), 0, 0, 0, 255);
    ExpectComponents(Color(1, 2, 3), 1, 2, 3, 255);
    ExpectComponents(Color(-5, 300, 7, 1000), -5, 300, 7, 1000);
    // Only the RGB word is masked; the separate alpha is not, and the top byte is ignored.
    ExpectComponents(Color(static_cast<int>(0x7F123456u), 300), 0x12, 0x34, 0x56, 300);
    ExpectComponents(Color(0x123456, 0), 0x12, 0x34, 0x56, 0);

    // Passing the second row checks that the three values are read from the pointer given, with
    // alpha set to 255.
    const int table[2][3] = {{10, 20, 30}, {40, 50, 60}};
    ExpectComponents(Color(table[1]), 40, 50, 60, 255);

    // A 0xAARRGGBB pixel in memory: its bytes are blue, green, red, alpha.
    const std::uint8_t pixel[4] = {0x10, 0x20, 0x30, 0x00};
    ExpectComponents(Color(pixel), 0x30, 0x20, 0x10, 0x00);
}

TEST(ColorTest, PackingSpillsOrMasksOutOfRangeComponents)
{
    // 300 is 0x12C, so shifted into green it leaves 0x2C there and carries 1 into red; ToRGBA cuts
    // the carry off. An alpha of 256 shifts out of the 32-bit word altogether.
    struct Case {
        Color color;
        std::uint32_t toInt;
        std::uint32_t toRGBA;
    } const cases[] = {
        {Color(0x12, 0x34, 0x56, 0x78), 0x78123456u, 0x78123456u},
        {Color(0, 300, 0, 255), 0xFF012C00u, 0xFF002C00u},      // excess green lands in red
        {Color(0, 0, 0, 256), 0x00000000u, 0x00000000u},        // alpha 256 packs to byte 0
        {Color(0, 0, -1, 255), 0xFFFFFFFFu, 0xFF0000FFu},       // a negative blue floods the word
        {Color(255, 255, 255, 255), 0xFFFFFFFFu, 0xFFFFFFFFu},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.color.mRed << "," << c.color.mGreen << "," << c.color.mBlue << ","
                                        << c.color.mAlpha);
        EXPECT_EQ(static_cast<std::uint32_t>(c.color.ToInt()), c.toInt);
        EXPECT_EQ(static_cast<std::uint32_t>(c.color.ToRGBA()), c.toRGBA);
    }
}

TEST(ColorTest, PackedRoundTripForOpaqueAndTranslucentColours)
{
    // Each value has a non-zero alpha byte, which the packed constructor needs to return it
    // unchanged.
    for (std::uint32_t packed : {0xFF000000u, 0xFF123456u, 0x01ABCDEFu, 0x80808080u}) {
        EXPECT_EQ(static_cast<std::uint32_t>(Color(static_cast<int>(packed)).ToInt()), packed);
        EXPECT_EQ(static_cast<std::uint32_t>(Color::FromARGB(packed).ToRGBA()), packed);
    }
    // Through the packed constructor a transparent colour comes back opaque.
    EXPECT_EQ(static_cast<std::uint32_t>(Color(0x00123456).ToInt()), 0xFF123456u);
}

TEST(ColorTest, MultiplicationScalesEachComponentBy255)
{
    const Color c(12, 200, 255, 77);
    EXPECT_EQ(c * Color::White, c);
    EXPECT_EQ(Color::White * c, c);
    ExpectComponents(c * Color(0, 0, 0, 0), 0, 0, 0, 0);
    // Each component is a * b / 255, cut toward zero: 128 * 128 / 255 is 64.25, giving 64. In the
    // next check 1 * 254 / 255 falls to 0 and -128 * 128 / 255 to -64.
    ExpectComponents(Color(128, 128, 128, 128) * Color(128, 128, 128, 128), 64, 64, 64, 64);
    // Truncating signed division.
    ExpectComponents(Color(-128, 1, 254, 255) * Color(128, 254, 254, 255), -64, 0, 253, 255);
}

TEST(ColorTest, AlphaFromFloatTruncatesTowardZero)
{
    // The factor is multiplied by 255 and the fraction dropped: 0.999 gives 254.745, so 254, and
    // 0.5 gives 127.5, so 127.
    struct Case {
        float in;
        int alpha;
    } const cases[] = {{0.5f, 127}, {1.0f, 255}, {0.0f, 0}, {0.999f, 254}, {0.3f, 76}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        ExpectComponents(Color::WhiteWithAlpha(c.in), 255, 255, 255, c.alpha);
        ExpectComponents(Color(1, 2, 3, 255).ScaleAlpha(c.in), 1, 2, 3, c.alpha);
    }
    EXPECT_EQ(Color(1, 2, 3, 100).ScaleAlpha(0.5f).mAlpha, 50);
}

TEST(ColorTest, IndexingReachesComponentsAndAbsorbsOtherIndices)
{
    Color c(1, 2, 3, 4);
    const Color& cc = c;
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(cc[i], i + 1);
    EXPECT_EQ(cc[-1], 0);
    EXPECT_EQ(cc[4], 0);

    c[2] = 30;
    EXPECT_EQ(c.GetBlue(), 30);

    // Writing through an index outside 0 to 3 is allowed and must change no component. Reading
    // such an index still gives 0 afterwards, and a Color made later has its normal defaults.
    c[7] = 99;
    c[-3] = 98;
    ExpectComponents(c, 1, 2, 30, 4);
    EXPECT_EQ(cc[7], 0);
    Color other;
    ExpectComponents(other, 0, 0, 0, 255);
}

TEST(ColorTest, EqualityComparesAllFourComponents)
{
    const Color base(10, 20, 30, 40);
    EXPECT_TRUE(base == Color(10, 20, 30, 40));
    EXPECT_FALSE(base != Color(10, 20, 30, 40));
    for (int i = 0; i < 4; ++i) {
        Color changed = base;
        // Changes one component at a time through the writable index, so a comparison that skipped
        // any of the four would fail for that index.
        changed[i] += 1;
        EXPECT_NE(base, changed) << "component " << i;
        EXPECT_FALSE(base == changed);
    }
}

} // namespace
} // namespace Gliv
