// The art around the playing field: sizes that follow the art height, a bar
// light enough to take the game's tint, a selection cursor that leaves its
// gem uncovered and a hint arrow that points down.

#include "tools/art/GameArt.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace Gliv {
namespace {

using Tools::ArtCanvas;

int Brightness(std::uint32_t pixel)
{
    return static_cast<int>((pixel >> 16 & 0xFF) + (pixel >> 8 & 0xFF) + (pixel & 0xFF)) / 3;
}

TEST(BoardFrameArt, PiecesTakeTheirDesignSizeAtEveryArtHeight)
{
    struct Piece {
        ArtCanvas (*render)(int);
        int width, height;
    };
    const Piece pieces[] = {{Tools::RenderBoardFrameTop, 1080, 60},
                            {Tools::RenderBoardFrameBottom, 1080, 100},
                            {Tools::RenderBoardBar, 984, 30},
                            {Tools::RenderBoardSelector, 144, 144},
                            {Tools::RenderBoardHintArrow, 80, 100}};
    for (int height : {600, 768, 1200}) {
        for (const Piece& piece : pieces) {
            const ArtCanvas canvas = piece.render(height);
            EXPECT_EQ(canvas.Width(), Tools::ArtPixels(piece.width, height)) << height;
            EXPECT_EQ(canvas.Height(), Tools::ArtPixels(piece.height, height)) << height;
        }
    }
}

TEST(BoardFrameArt, TheBarIsLightAndOpaqueAlongItsMiddle)
{
    const ArtCanvas bar = Tools::RenderBoardBar(1200);
    for (int x = 20; x < bar.Width() - 20; x += 37) {
        EXPECT_EQ(bar.Alpha(x, bar.Height() / 2), 255) << x;
        EXPECT_GT(Brightness(bar.Pixel(x, bar.Height() / 2)), 150) << x;
    }
}

TEST(BoardFrameArt, TheLowerFrameHoldsADarkChannelForTheBar)
{
    const ArtCanvas frame = Tools::RenderBoardFrameBottom(1200);
    // The bar lies 48 units in and 38 down from the frame's corner.
    EXPECT_LT(Brightness(frame.Pixel(frame.Width() / 2, 51)), 40);
    EXPECT_EQ(frame.Alpha(frame.Width() / 2, 51), 255);
}

TEST(BoardFrameArt, TheCursorRingsTheCellAndLeavesTheGemClear)
{
    const ArtCanvas selector = Tools::RenderBoardSelector(1200);
    const int middle = selector.Width() / 2;
    EXPECT_EQ(selector.Alpha(middle, middle), 0);
    EXPECT_EQ(selector.Alpha(middle, middle - 40), 0);
    // The ring runs 10 units in from each edge.
    EXPECT_GT(selector.Alpha(middle, 10), 200);
    EXPECT_GT(selector.Alpha(10, middle), 200);
    EXPECT_GT(selector.Alpha(selector.Width() - 11, middle), 200);
}

TEST(BoardFrameArt, TheHintArrowPointsDown)
{
    const ArtCanvas arrow = Tools::RenderBoardHintArrow(1200);
    auto inkWidth = [&](int y) {
        int width = 0;
        for (int x = 0; x < arrow.Width(); ++x)
            width += arrow.Alpha(x, y) > 200 ? 1 : 0;
        return width;
    };
    // Shaft, then the head at its widest, then its point.
    EXPECT_GT(inkWidth(55), inkWidth(30));
    EXPECT_GT(inkWidth(55), inkWidth(80));
    EXPECT_GT(inkWidth(80), 0);
}

} // namespace
} // namespace Gliv
