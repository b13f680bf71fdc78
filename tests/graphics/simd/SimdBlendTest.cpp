#include "graphics/simd/SimdBlend.h"
#include "tests/graphics/simd/EveryVectorTarget.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

using namespace Gliv;
using namespace Gliv::SoftwarePixels;
using Gliv::Testing::ForEveryVectorTarget;

namespace {

using Pixels = std::vector<std::uint32_t>;

// Runs `draw` on a copy of dest through the vector loops and through the
// scalar rules, and answers both results.
template <typename Draw>
std::pair<Pixels, Pixels> DrawBothWays(const Pixels& dest, Draw draw)
{
    const bool was = SimdBlend::VectorPathsEnabled();
    Pixels vector = dest;
    Pixels scalar = dest;
    SimdBlend::SetVectorPathsEnabled(true);
    draw(vector);
    SimdBlend::SetVectorPathsEnabled(false);
    draw(scalar);
    SimdBlend::SetVectorPathsEnabled(was);
    return {vector, scalar};
}

// The first pixel where the two differ, for a readable failure.
std::string FirstDifference(const Pixels& vector, const Pixels& scalar, const Pixels& dest, const Pixels& src)
{
    for (std::size_t i = 0; i < vector.size(); ++i)
        if (vector[i] != scalar[i]) {
            char text[160];
            std::snprintf(text, sizeof text, "pixel %zu: dest %08X src %08X -> vector %08X, scalar %08X", i, dest[i],
                          src[i], vector[i], scalar[i]);
            return text;
        }
    return "";
}

struct TintCase {
    const char* name;
    BlitTint tint;
};

class SimdBlendRow : public testing::TestWithParam<TintCase> {};

// Every pair of destination alpha and (tinted) source alpha, each with
// sixteen values of every destination channel, and every channel value with
// every source alpha over a clear, a half and an opaque destination: the
// alpha division and the channel weights meet each of their inputs.
TEST_P(SimdBlendRow, MatchesTheScalarRuleForEveryAlphaPair)
{
    const BlitTint tint = GetParam().tint;
    Pixels dest;
    Pixels src;
    auto add = [&](std::uint32_t destAlpha, std::uint32_t a, std::uint32_t c) {
        dest.push_back(Pack(destAlpha, c, 255 - c, (c * 37 + a) & 0xFF));
        src.push_back(Pack(a, (c * 91 + destAlpha) & 0xFF, (c * 13 + 7) & 0xFF, 255 - c));
    };
    for (std::uint32_t destAlpha = 0; destAlpha < 256; ++destAlpha)
        for (std::uint32_t a = 0; a < 256; ++a)
            for (std::uint32_t k = 0; k < 16; ++k)
                add(destAlpha, a, k * 17 + ((destAlpha ^ a) & 15));
    for (const std::uint32_t destAlpha : {0u, 128u, 255u})
        for (std::uint32_t a = 0; a < 256; ++a)
            for (std::uint32_t c = 0; c < 256; ++c)
                add(destAlpha, a, c);
    const char* const rows[] = {"BlendRow", "BlendRowOverOpaque", "BlitRowOverOpaque"};
    ForEveryVectorTarget([&] {
        for (const char* row : rows) {
            // The plain blit's row knows no tint.
            if (row == rows[2] && tint.mKind != BlitTint::kWhite)
                continue;
            const auto [vector, scalar] = DrawBothWays(dest, [&](Pixels& out) {
                if (row == rows[0])
                    SimdBlend::BlendRow(out.data(), src.data(), out.size(), tint);
                else if (row == rows[1])
                    SimdBlend::BlendRowOverOpaque(out.data(), src.data(), out.size(), tint);
                else
                    SimdBlend::BlitRowOverOpaque(out.data(), src.data(), out.size());
            });
            EXPECT_EQ(FirstDifference(vector, scalar, dest, src), "") << row;
        }
    });
}

// The tint's alpha scales the source alpha by a division of its own: every
// tint alpha with every source alpha.
TEST_P(SimdBlendRow, MatchesTheScalarRuleForEveryTintAlpha)
{
    if (GetParam().tint.mKind == BlitTint::kWhite)
        GTEST_SKIP() << "white has no alpha of its own";
    std::mt19937 random(11);
    Pixels dest(256);
    Pixels src(dest.size());
    ForEveryVectorTarget([&] {
        for (std::uint32_t alpha = 0; alpha < 256; ++alpha) {
            for (std::uint32_t i = 0; i < dest.size(); ++i) {
                dest[i] = random();
                src[i] = i << 24 | (random() & 0xFFFFFF);
            }
            BlitTint tint = GetParam().tint;
            tint.mAlpha = alpha;
            const auto [vector, scalar] = DrawBothWays(
                dest, [&](Pixels& out) { SimdBlend::BlendRow(out.data(), src.data(), out.size(), tint); });
            ASSERT_EQ(FirstDifference(vector, scalar, dest, src), "") << "tint alpha " << alpha;
        }
    });
}

INSTANTIATE_TEST_SUITE_P(SimdBlend, SimdBlendRow,
                         testing::Values(TintCase{"White", BlitTint::White()},
                                         TintCase{"Grey", BlitTint::Grey(255, 130)},
                                         TintCase{"DarkGrey", BlitTint::Grey(90, 3)},
                                         TintCase{"Colour", BlitTint::Colour(200, 255, 0, 131)},
                                         TintCase{"WhiteColourTint", BlitTint::Colour(255, 255, 255, 255)}),
                         [](const testing::TestParamInfo<TintCase>& info) { return std::string(info.param.name); });

TEST(SimdBlend, AddRowMatchesTheScalarRuleForEveryWeighting)
{
    std::mt19937 random(61);
    Pixels dest(4099);
    Pixels src(dest.size());
    for (std::size_t i = 0; i < dest.size(); ++i) {
        dest[i] = random();
        // Runs of black and of alpha 0 let whole vectors be passed over.
        src[i] = (i / 64) % 3 == 0 ? random() & 0xFF000000u : (i / 64) % 3 == 1 ? random() & 0x00FFFFFFu : random();
    }
    const AddWeights weightings[] = {{{256, 256, 256}, false}, {{256, 256, 256}, true}, {{200, 0, 255}, false},
                                     {{17, 255, 128}, true}, {{0, 0, 0}, true}};
    ForEveryVectorTarget([&] {
        for (const AddWeights& weights : weightings) {
            const auto [vector, scalar] = DrawBothWays(
                dest, [&](Pixels& out) { SimdBlend::AddRow(out.data(), src.data(), out.size(), weights); });
            EXPECT_EQ(FirstDifference(vector, scalar, dest, src), "")
                << weights.mChannel[0] << " " << weights.mChannel[1] << " " << weights.mChannel[2] << " "
                << weights.mByAlpha;
        }
    });
}

// A row's last pixels that fill no whole vector take a road of their own:
// every length up to a few of the widest vectors, from every start within
// one, with the pixels past the row left as they were.
TEST(SimdBlend, RowsOfEveryLengthDrawAsTheScalarRuleAndStopAtTheirEnd)
{
    std::mt19937 random(33);
    Pixels dest(96);
    Pixels src(dest.size());
    for (std::size_t i = 0; i < dest.size(); ++i) {
        dest[i] = random();
        // Translucent, opaque and transparent sources alternate in short runs.
        const std::uint32_t kind = (i / 3) % 3;
        src[i] = (random() & 0xFFFFFF) | (kind == 0 ? 0u : kind == 1 ? 0xFF000000u : (1 + random() % 254) << 24);
    }
    const BlitTint tint = BlitTint::Colour(170, 90, 255, 30);
    const AddWeights weights{{120, 256, 7}, true};
    ForEveryVectorTarget([&] {
        for (std::size_t start = 0; start < 16; ++start)
            for (std::size_t count = 1; start + count + 8 <= dest.size(); ++count) {
                const auto [vector, scalar] = DrawBothWays(dest, [&](Pixels& out) {
                    std::uint32_t* to = out.data() + start;
                    const std::uint32_t* from = src.data() + start;
                    SimdBlend::BlendRow(to, from, count, tint);
                    SimdBlend::BlendRowOverOpaque(to, from, count, BlitTint::White());
                    SimdBlend::BlitRowOverOpaque(to, from, count);
                    SimdBlend::AddRow(to, from, count, weights);
                });
                ASSERT_EQ(FirstDifference(vector, scalar, dest, src), "") << "start " << start << " count " << count;
            }
    });
}

// Counts of the pixels from each one on that share its alpha class along its
// row, at most 255, as a memory image keeps them.
std::vector<std::uint8_t> AlphaRuns(const Pixels& pixels, std::size_t width)
{
    auto alphaClass = [](std::uint32_t p) { return Alpha(p) == 0 ? 0 : Alpha(p) == 255 ? 1 : 2; };
    std::vector<std::uint8_t> runs(pixels.size());
    for (std::size_t row = 0; row < pixels.size(); row += width) {
        unsigned run = 0;
        for (std::size_t x = width; x-- > 0;) {
            const bool same = x + 1 < width && alphaClass(pixels[row + x]) == alphaClass(pixels[row + x + 1]);
            run = same ? run + 1 : 1;
            runs[row + x] = static_cast<std::uint8_t>(std::min(run, 255u));
        }
    }
    return runs;
}

// A rectangle drawn in one call, its rows passing over transparent runs
// longer and shorter than a vector and than the longest run the counts hold,
// draws each pixel as the scalar rule does and leaves the pixels beside it
// alone: every target, tint and a range of widths, with the run counts and
// without them.
TEST(SimdBlend, RectanglesDrawEveryPixelAsTheScalarRule)
{
    std::mt19937 random(5);
    constexpr std::size_t kSourceWidth = 700;
    constexpr std::size_t kDestWidth = 720;
    constexpr std::size_t kHeight = 6;
    Pixels src(kSourceWidth * kHeight);
    for (std::size_t i = 0; i < src.size();) {
        const std::uint32_t kind = random() % 4;
        const std::size_t run = std::min<std::size_t>(kind == 0 ? 1 + random() % 400 : 1 + random() % 30,
                                                      src.size() - i);
        for (std::size_t k = 0; k < run; ++k, ++i) {
            const std::uint32_t alpha = kind == 0 ? 0 : kind == 1 ? 255 : 1 + random() % 254;
            src[i] = alpha << 24 | (random() & 0xFFFFFF);
        }
    }
    const std::vector<std::uint8_t> runs = AlphaRuns(src, kSourceWidth);
    Pixels translucent(kDestWidth * (kHeight + 1));
    Pixels opaque(translucent.size());
    for (std::size_t i = 0; i < translucent.size(); ++i) {
        translucent[i] = random();
        opaque[i] = translucent[i] | 0xFF000000u;
    }
    const BlitTint tints[] = {BlitTint::White(), BlitTint::Grey(140, 77), BlitTint::Colour(230, 10, 250, 128)};
    ForEveryVectorTarget([&] {
        for (const std::size_t width : {std::size_t{1}, std::size_t{15}, std::size_t{33}, std::size_t{300},
                                        kSourceWidth - 3})
            for (const std::size_t left : {std::size_t{0}, std::size_t{3}})
                for (const bool withRuns : {true, false}) {
                    const std::size_t height = kHeight - 1;
                    auto rect = [&](Pixels& dest) {
                        return SimdBlend::PixelRect{dest.data() + kDestWidth + 5, kDestWidth, src.data() + left,
                                                    kSourceWidth, withRuns ? runs.data() + left : nullptr, width,
                                                    height};
                    };
                    // The scalar rule, pixel by pixel.
                    auto expect = [&](Pixels dest, auto pixel) {
                        for (std::size_t y = 0; y < height; ++y)
                            for (std::size_t x = 0; x < width; ++x) {
                                std::uint32_t& d = dest[(y + 1) * kDestWidth + 5 + x];
                                d = pixel(d, src[y * kSourceWidth + left + x]);
                            }
                        return dest;
                    };
                    for (const BlitTint& tint : tints) {
                        Pixels drawn = translucent;
                        SimdBlend::BlendRect(rect(drawn), tint);
                        const Pixels wanted = expect(
                            translucent, [&](std::uint32_t d, std::uint32_t s) { return BlendBlitTinted(d, s, tint); });
                        ASSERT_EQ(FirstDifference(drawn, wanted, translucent, translucent), "")
                            << "width " << width << " left " << left << " runs " << withRuns << " tint kind "
                            << int{tint.mKind};
                    }
                    Pixels drawn = opaque;
                    SimdBlend::BlitRectOverOpaque(rect(drawn));
                    const Pixels wanted = expect(opaque, [](std::uint32_t d, std::uint32_t s) {
                        return Alpha(s) == 255 ? s : Alpha(s) == 0 ? d : BlendBlitPixel(d, s);
                    });
                    ASSERT_EQ(FirstDifference(drawn, wanted, opaque, opaque), "")
                        << "width " << width << " left " << left << " runs " << withRuns;
                }
    });
}

// A blit of an image onto itself a few pixels to the right reads, in the
// scalar rule, source pixels it has already blended.
TEST(SimdBlend, RowsOverlappingTheirSourceDrawAsTheScalarRule)
{
    std::mt19937 random(7);
    Pixels start(300);
    for (std::uint32_t& p : start)
        p = random();
    ForEveryVectorTarget([&] {
        for (const int shift : {-17, -3, -1, 0, 1, 5, 16}) {
            const auto [vector, scalar] = DrawBothWays(start, [&](Pixels& out) {
                std::uint32_t* dest = out.data() + 20;
                SimdBlend::BlendRow(dest, dest + shift, 250, BlitTint::Colour(180, 30, 200, 255));
                SimdBlend::AddRow(dest, dest + shift, 250, AddWeights{{256, 256, 256}, true});
            });
            EXPECT_EQ(vector, scalar) << "source shifted by " << shift;
        }
    });
}

} // namespace
