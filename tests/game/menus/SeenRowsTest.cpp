#include "game/menus/SeenRows.h"

#include "game/menus/RelicUnderlay.h"
#include "graphics/MemoryImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace Gliv {
namespace {

// A picture drawn in characters, one row a string: '.' clear, 'a' alpha 1
// (seen however faintly), 'h' alpha 128, '#' opaque.
struct Drawn {
    int mWidth = 0;
    int mHeight = 0;
    std::vector<std::uint32_t> mBits;
};

Drawn Draw(const std::vector<std::string>& rows) {
    Drawn drawn;
    drawn.mHeight = static_cast<int>(rows.size());
    drawn.mWidth = rows.empty() ? 0 : static_cast<int>(rows[0].size());
    for (const std::string& row : rows)
        for (const char c : row) {
            const std::uint32_t alpha = c == '#' ? 255u : c == 'h' ? 128u : c == 'a' ? 1u : 0u;
            // The colour plays no part.
            drawn.mBits.push_back(alpha << 24 | 0x00FFFFFFu);
        }
    return drawn;
}

bool Seen(const Drawn& drawn, int x, int y, int alphaAbove) {
    return static_cast<int>(drawn.mBits[static_cast<size_t>(y * drawn.mWidth + x)] >> 24) > alphaAbove;
}

// Each row's runs are the texels above the level, each run as long as they
// go on and no longer; the box holds exactly the seen texels' rows and
// columns.
TEST(SeenRows, EveryRowHoldsTheRunsOfItsSeenTexelsAndTheBoxHoldsThemAll) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        int alphaAbove;
    } cases[] = {
        {"two runs and an empty row", {"..##..#.", "........", "#......#"}, 0},
        {"faint texels seen above 0", {".a.", "aaa", ".a."}, 0},
        {"faint texels not seen above 127", {".a.h", "ahaa", ".#.."}, 127},
        {"whole rows", {"####", "####"}, 0},
        {"one texel in a corner", {"....", "...a"}, 0},
        {"nothing seen", {"....", "...."}, 0},
    };
    for (const Case& c : cases) {
        const Drawn drawn = Draw(c.rows);
        const SeenRows rows(drawn.mBits.data(), drawn.mWidth, drawn.mHeight, c.alphaAbove);
        ASSERT_TRUE(rows.IsReadable()) << c.name;
        EXPECT_EQ(rows.GetWidth(), drawn.mWidth) << c.name;
        EXPECT_EQ(rows.GetHeight(), drawn.mHeight) << c.name;
        int left = drawn.mWidth, right = 0, top = drawn.mHeight, bottom = 0;
        for (int y = 0; y < drawn.mHeight; ++y) {
            std::string got(static_cast<size_t>(drawn.mWidth), '.');
            int previousEnd = -1;
            for (const SeenRun* run = rows.RowBegin(y); run != rows.RowEnd(y); ++run) {
                // Left to right, apart from each other, within the row.
                EXPECT_GT(run->mFirst, previousEnd) << c.name << " row " << y;
                EXPECT_LT(run->mFirst, run->mEnd) << c.name << " row " << y;
                EXPECT_LE(run->mEnd, drawn.mWidth) << c.name << " row " << y;
                previousEnd = run->mEnd;
                for (int x = std::max(0, run->mFirst); x < std::min(drawn.mWidth, run->mEnd); ++x)
                    got[static_cast<size_t>(x)] = 'x';
            }
            std::string want(static_cast<size_t>(drawn.mWidth), '.');
            for (int x = 0; x < drawn.mWidth; ++x)
                if (Seen(drawn, x, y, c.alphaAbove)) {
                    want[static_cast<size_t>(x)] = 'x';
                    left = std::min(left, x);
                    right = std::max(right, x + 1);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y + 1);
                }
            EXPECT_EQ(got, want) << c.name << " row " << y;
        }
        const TRect<int> box = rows.GetBox();
        if (right <= left) {
            EXPECT_LE(box.mWidth, 0) << c.name;
            continue;
        }
        EXPECT_EQ(box, TRect<int>(left, top, right - left, bottom - top)) << c.name;
    }
}

// Without pixels nothing is seen, and no row is there to be asked of.
TEST(SeenRows, NoPixelsGiveNothingSeen) {
    const std::uint32_t one = 0xFF000000u;
    for (const SeenRows& rows : {SeenRows(nullptr, 4, 4, 0), SeenRows(&one, 0, 1, 0), SeenRows(&one, 1, 0, 0),
                                 SeenRows::Of(nullptr, 0), SeenRows()}) {
        EXPECT_FALSE(rows.IsReadable());
        EXPECT_LE(rows.GetBox().mWidth, 0);
        EXPECT_EQ(rows.RowBegin(0), rows.RowEnd(0));
    }
    MemoryImage image;
    image.Create(3, 2);
    std::fill(image.GetBits(), image.GetBits() + 6, 0x80000000u);
    image.CommitBits();
    const SeenRows rows = SeenRows::Of(&image, 0);
    ASSERT_TRUE(rows.IsReadable());
    EXPECT_EQ(rows.GetBox(), TRect<int>(0, 0, 3, 2));
}

// The parts laid of a picture, made from its rows, hold every seen texel
// with its margin round it, in its band of rows and the bands its margin
// reaches; and each part begins and ends within a margin of a texel seen in
// the rows it answers for, so that no part is wider than its texels need.
TEST(SeenRows, PartsMadeFromTheRowsHoldEverySeenTexelWithItsMarginAndNoMore) {
    constexpr int kWidth = 70;
    constexpr int kHeight = 2 * RelicUnderlay::kPartRows + 5;
    std::vector<std::string> picture(kHeight, std::string(kWidth, '.'));
    // A ring, a lone texel, a faint bar and two runs closer than two margins.
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const int d = (x - 20) * (x - 20) + (y - 18) * (y - 18);
            if (d >= 12 * 12 && d <= 16 * 16)
                picture[static_cast<size_t>(y)][static_cast<size_t>(x)] = '#';
        }
    picture[3][60] = 'h';
    for (int y = 10; y < 30; ++y)
        picture[static_cast<size_t>(y)][45] = 'a';
    picture[34][50] = '#';
    picture[34][53] = '#';
    const Drawn drawn = Draw(picture);
    for (const int margin : {0, 1, 2}) {
        const SeenRows rows(drawn.mBits.data(), kWidth, kHeight, 0);
        const std::vector<TRect<int>> parts = RelicUnderlay::SeenParts(rows, margin);
        EXPECT_EQ(parts, RelicUnderlay::SeenParts(drawn.mBits.data(), kWidth, kHeight, 0, margin)) << margin;
        const auto seenInBand = [&](int x, int top, int bottom) {
            for (int y = std::max(0, top - margin); y < std::min(kHeight, bottom + margin); ++y)
                if (Seen(drawn, x, y, 0))
                    return true;
            return false;
        };
        for (int top = 0; top < kHeight; top += RelicUnderlay::kPartRows) {
            const int bottom = std::min(top + RelicUnderlay::kPartRows, kHeight);
            std::vector<int> covered(kWidth, 0);
            for (const TRect<int>& part : parts) {
                if (part.mY != top)
                    continue;
                EXPECT_EQ(part.mHeight, bottom - top) << margin;
                const int right = part.mX + part.mWidth;
                bool begins = false, ends = false;
                for (int k = 0; k <= margin; ++k) {
                    begins = begins || (part.mX + k < kWidth && seenInBand(part.mX + k, top, bottom));
                    ends = ends || (right - 1 - k >= 0 && seenInBand(right - 1 - k, top, bottom));
                }
                EXPECT_TRUE(begins && ends) << "margin " << margin << " part at " << part.mX << "," << top;
                for (int x = std::max(0, part.mX); x < std::min(kWidth, right); ++x)
                    ++covered[static_cast<size_t>(x)];
            }
            for (int x = 0; x < kWidth; ++x) {
                EXPECT_LE(covered[static_cast<size_t>(x)], 1) << "margin " << margin << " column " << x;
                bool needed = false;
                for (int dx = -margin; dx <= margin; ++dx)
                    needed = needed || (x + dx >= 0 && x + dx < kWidth && seenInBand(x + dx, top, bottom));
                if (needed) {
                    EXPECT_EQ(covered[static_cast<size_t>(x)], 1)
                        << "margin " << margin << " column " << x << " rows from " << top;
                }
            }
        }
    }
}

} // namespace
} // namespace Gliv
