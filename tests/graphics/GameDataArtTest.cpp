// The game's generated images: gems that differ in shape as well as colour,
// cel grids that hold whole cels at every art height, and cursors drawn
// around the hot spot the system gives them.

#include "tools/art/GameArt.h"
#include "tools/art/GemArt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace Gliv {
namespace {

using Tools::ArtCanvas;

constexpr int kArtHeights[] = {600, 768, 1200};

// The gem's own body: shadows are drawn at half opacity at most.
std::vector<bool> GemMask(const ArtCanvas& sheet, int cel, int cell)
{
    std::vector<bool> mask(static_cast<size_t>(cell) * cell);
    for (int y = 0; y < cell; ++y)
        for (int x = 0; x < cell; ++x)
            mask[static_cast<size_t>(y * cell + x)] = sheet.Alpha(cel * cell + x, y) > 200;
    return mask;
}

double Overlap(const std::vector<bool>& a, const std::vector<bool>& b)
{
    int both = 0, either = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        both += a[i] && b[i];
        either += a[i] || b[i];
    }
    return either ? static_cast<double>(both) / either : 1.0;
}

TEST(GameDataArt, GemsFillTheirCelsWithSevenDifferentShapesAtEveryArtHeight)
{
    for (int height : kArtHeights) {
        const int cell = Tools::ArtPixels(Tools::kGemCelDesign, height);
        const ArtCanvas sheet = Tools::RenderGemsShadowed(cell);
        ASSERT_EQ(sheet.Width(), cell * Tools::kGemColorCount) << height;
        ASSERT_EQ(sheet.Height(), cell) << height;

        std::vector<std::vector<bool>> masks;
        for (int gem = 0; gem < Tools::kGemColorCount; ++gem) {
            masks.push_back(GemMask(sheet, gem, cell));
            int left = cell, right = -1, top = cell, bottom = -1;
            for (int y = 0; y < cell; ++y)
                for (int x = 0; x < cell; ++x)
                    if (masks.back()[static_cast<size_t>(y * cell + x)]) {
                        left = std::min(left, x);
                        right = std::max(right, x);
                        top = std::min(top, y);
                        bottom = std::max(bottom, y);
                    }
            // Large enough to read at a glance, and clear of the cel's edges
            // so neighbours on the board never touch.
            EXPECT_GE(std::max(right - left, bottom - top) + 1, cell * 6 / 10) << "gem " << gem << " at " << height;
            EXPECT_GT(left, 0) << "gem " << gem << " at " << height;
            EXPECT_GT(top, 0) << "gem " << gem << " at " << height;
            EXPECT_LT(right, cell - 1) << "gem " << gem << " at " << height;
            EXPECT_LT(bottom, cell - 1) << "gem " << gem << " at " << height;
        }
        for (int a = 0; a < Tools::kGemColorCount; ++a)
            for (int b = a + 1; b < Tools::kGemColorCount; ++b)
                EXPECT_LT(Overlap(masks[static_cast<size_t>(a)], masks[static_cast<size_t>(b)]), 0.85)
                    << "gems " << a << " and " << b << " have nearly one outline at " << height;
    }
}

TEST(GameDataArt, GemColoursAreFarApart)
{
    for (int a = 0; a < Tools::kGemColorCount; ++a)
        for (int b = a + 1; b < Tools::kGemColorCount; ++b) {
            const Tools::Rgb p = Tools::GemBaseColor(a);
            const Tools::Rgb q = Tools::GemBaseColor(b);
            EXPECT_GT(std::hypot(p.r - q.r, p.g - q.g, p.b - q.b), 0.3) << a << " and " << b;
        }
}

// Every cel of a grid image has something drawn in it, and the image is a
// whole number of cels, as the manifest's rows and cols ask.
TEST(GameDataArt, CelGridsHoldWholeDrawnCels)
{
    struct Grid {
        ArtCanvas (*render)(int);
        int cols, rows;
        double celWidth, celHeight;
    };
    const Grid grids[] = {
        {Tools::RenderCrystalBall, Tools::kCrystalBallCols, Tools::kCrystalBallRows,
         Tools::kCrystalBallCelDesign, Tools::kCrystalBallCelDesign},
        {Tools::RenderWindowedButton, 3, 1, 48, 40},
        {Tools::RenderDialogButton, 1, 3, 240, 72},
        {Tools::RenderHelpButton, 2, 1, 100, 100},
        {Tools::RenderQuitButton, 2, 1, 100, 100},
    };
    for (const Grid& grid : grids) {
        for (int height : kArtHeights) {
            const ArtCanvas image = grid.render(height);
            const int celW = Tools::ArtPixels(grid.celWidth, height);
            const int celH = Tools::ArtPixels(grid.celHeight, height);
            ASSERT_EQ(image.Width(), celW * grid.cols) << height;
            ASSERT_EQ(image.Height(), celH * grid.rows) << height;
            for (int cel = 0; cel < grid.cols * grid.rows; ++cel) {
                const int x0 = (cel % grid.cols) * celW, y0 = (cel / grid.cols) * celH;
                int inked = 0;
                for (int y = 0; y < celH; ++y)
                    for (int x = 0; x < celW; ++x)
                        inked += image.Alpha(x0 + x, y0 + y) > 0;
                EXPECT_GT(inked, celW * celH / 10) << "cel " << cel << " at " << height;
            }
        }
    }
}

TEST(GameDataArt, CrystalBallCelsTurnTheMistAndComeBackToTheStart)
{
    const ArtCanvas ball = Tools::RenderCrystalBall(600);
    const int cel = Tools::ArtPixels(Tools::kCrystalBallCelDesign, 600);
    auto difference = [&](int a, int b) {
        long sum = 0;
        for (int y = 0; y < cel; ++y)
            for (int x = 0; x < cel; ++x) {
                const std::uint32_t p = ball.Pixel((a % 8) * cel + x, (a / 8) * cel + y);
                const std::uint32_t q = ball.Pixel((b % 8) * cel + x, (b / 8) * cel + y);
                for (int shift = 0; shift < 32; shift += 8)
                    sum += std::abs(static_cast<int>((p >> shift) & 0xFF) - static_cast<int>((q >> shift) & 0xFF));
            }
        return sum;
    };
    // Neighbouring cels differ a little, cels half a turn apart a lot, and
    // the last cel leads back into the first as smoothly as any other step.
    const long step = difference(0, 1);
    EXPECT_GT(step, 0);
    EXPECT_GT(difference(0, 20), 2 * step);
    EXPECT_LT(difference(39, 0), 2 * step);
}

// Pictures that stand on their own fade out inside their borders: a glow
// or shadow cut off by the edge shows as a box on the screen.
TEST(GameDataArt, FreeStandingPicturesFadeOutInsideTheirBorders)
{
    struct Picture {
        const char* name;
        ArtCanvas (*render)(int);
    };
    const Picture pictures[] = {
        {"pointer", Tools::RenderCursorPointer},       {"hand", Tools::RenderCursorHand},
        {"dragging", Tools::RenderCursorDragging},     {"title", Tools::RenderTitle},
        {"maker logo", Tools::RenderMakerLogo},        {"question mark", Tools::RenderQuestionMark},
        {"menu arrow", Tools::RenderMenuArrow},        {"ball shadow", Tools::RenderCrystalBallShadow},
        {"shadow swirl", Tools::RenderCrystalShadowSwirl}, {"ball glow", Tools::RenderCrystalBallGlow},
        {"progress dot", Tools::RenderLoaderWhiteDot},
    };
    for (const Picture& picture : pictures) {
        for (int height : kArtHeights) {
            const ArtCanvas image = picture.render(height);
            int edge = 0;
            for (int x = 0; x < image.Width(); ++x)
                edge = std::max({edge, image.Alpha(x, 0), image.Alpha(x, image.Height() - 1)});
            for (int y = 0; y < image.Height(); ++y)
                edge = std::max({edge, image.Alpha(0, y), image.Alpha(image.Width() - 1, y)});
            EXPECT_LE(edge, 16) << picture.name << " at " << height;
        }
    }
}

// The system puts a cursor's hot spot at the middle of its image.
TEST(GameDataArt, CursorsPointAtTheMiddleOfTheirImage)
{
    for (int height : kArtHeights) {
        const ArtCanvas pointer = Tools::RenderCursorPointer(height);
        const int cx = pointer.Width() / 2, cy = pointer.Height() / 2;
        // The arrow's tip is at the middle, its body below and to the right.
        EXPECT_GT(pointer.Alpha(cx + 1, cy + 2), 128) << height;
        EXPECT_GT(pointer.Alpha(cx + pointer.Width() / 12, cy + pointer.Height() / 5), 128) << height;
        int aboveLeft = 0;
        for (int y = 0; y < cy - 2; ++y)
            for (int x = 0; x < cx - 2; ++x)
                aboveLeft += pointer.Alpha(x, y) > 0;
        EXPECT_EQ(aboveLeft, 0) << height;

        const ArtCanvas hand = Tools::RenderCursorHand(height);
        // The pointing finger covers the middle.
        EXPECT_GT(hand.Alpha(hand.Width() / 2, hand.Height() / 2 + 2), 128) << height;
    }
}

} // namespace
} // namespace Gliv
