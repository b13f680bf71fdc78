// The gold-lines sweep and the broken wall drawn on the built 600-line data:
// a row half way through its sweep, lead turning to gold with the glow at
// the front and the flash over the cells just turned; and a wall with a few
// cells broken out, through OpenGL's depth mask and, with no 3D device,
// clipped cell by cell. Each is held against a committed golden PNG
// (GLIV_UPDATE_GOLDEN=1 rewrites them).

#include "foundation/StringUtils.h"
#include "game/board/Piece.h"
#include "game/quest/GoldLinesGoal.h"
#include "game/quest/HeldQuestBoardScene.h"
#include "game/quest/WallBlastGoal.h"
#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace Gliv {
namespace {

constexpr int kCellPx = Testing::kHeldCellPx;

using Picture = Testing::ScenePicture;

int Red(std::uint32_t p) { return static_cast<int>(p >> 16 & 0xFF); }
int Blue(std::uint32_t p) { return static_cast<int>(p & 0xFF); }

class GoldWallDrawGLTest : public Testing::HeldQuestBoardScene {
protected:
    std::uint32_t CellCentre(const Picture& picture, int row, int col) const {
        return picture.At(mLeft + col * kCellPx + kCellPx / 2, mTop + row * kCellPx + kCellPx / 2);
    }

    // The mean red of a cell inset by 16 pixels: stone and mortar together.
    double CellRed(const Picture& picture, int row, int col) const {
        double sum = 0;
        int count = 0;
        for (int y = 16; y < kCellPx - 16; ++y)
            for (int x = 16; x < kCellPx - 16; ++x) {
                sum += Red(picture.At(mLeft + col * kCellPx + x, mTop + row * kCellPx + y));
                ++count;
            }
        return sum / count;
    }
};

TEST_F(GoldWallDrawGLTest, AGoldLineHalfWayThroughItsSweep) {
    auto* goal = static_cast<GoldLinesGoal*>(StartGoal(L"GOLD LINES", {{"Squares", L"64"}}));
    std::srand(3);
    std::vector<MatchSet> runs(1);
    for (int col = 2; col <= 4; ++col)
        runs[0].mPieces.push_back(mBoard->GetPieceAt(3, col));
    std::vector<Piece*> matched = runs[0].mPieces;
    goal->SetsMatched(runs, matched, true);
    // A tick and a frame at a time, as the game runs them.
    for (int step = 0; step < 24; ++step) {
        goal->DoUpdate();
        goal->StepUpdate();
    }
    const Picture frame = RenderScene([&](Graphics& g) { goal->DrawGameElementsPre(&g); }, true);

    // Gold is warm, lead cool; the cells further out are still lead.
    const std::uint32_t turned = CellCentre(frame, 3, 3);
    const std::uint32_t untouched = CellCentre(frame, 3, 7);
    EXPECT_GT(Red(turned), Blue(turned) + 60);
    EXPECT_LT(Red(untouched), Blue(untouched) + 10);
    EXPECT_LT(Red(CellCentre(frame, 4, 3)), Blue(CellCentre(frame, 4, 3)) + 10) << "other rows stay lead";
    const Picture half = BoardHalf(frame);
    EXPECT_TRUE(Testing::MatchesGoldenPicture(half.mPixels, half.mWidth, half.mHeight, "quest/gold_lines_sweep.png"));
}

class BrokenWallDrawGLTest : public GoldWallDrawGLTest, public testing::WithParamInterface<bool> {};

TEST_P(BrokenWallDrawGLTest, ABrokenWall) {
    const bool device3D = GetParam();
    SeedRandom(9);
    auto* goal = static_cast<WallBlastGoal*>(StartGoal(
        L"WALL BLAST", {{"Grids", L"00000000"
                                  L"01111110"
                                  L"01111110"
                                  L"01111110"
                                  L"01111110"
                                  L"01111110"
                                  L"01111110"
                                  L"00000000"}}));
    for (auto [row, col] : {std::pair{3, 3}, {3, 4}, {4, 3}, {1, 6}, {6, 1}})
        goal->BreakWall(row, col);
    const Picture frame = RenderScene([&](Graphics& g) { goal->DrawGameElementsPre(&g); }, device3D);

    // Broken cells and cells outside the wall show the black under it; the
    // rest is stone.
    for (auto [row, col] : {std::pair{3, 3}, {4, 3}, {0, 0}, {7, 4}})
        EXPECT_EQ(CellCentre(frame, row, col) & 0xFFFFFFu, 0u) << row << "," << col;
    for (auto [row, col] : {std::pair{1, 1}, {5, 5}, {2, 4}, {6, 6}})
        EXPECT_GT(CellRed(frame, row, col), 60) << row << "," << col;
    const Picture half = BoardHalf(frame);
    EXPECT_TRUE(Testing::MatchesGoldenPicture(half.mPixels, half.mWidth, half.mHeight,
                                              device3D ? "quest/wall_broken_mask.png" : "quest/wall_broken_clip.png"));
}

INSTANTIATE_TEST_SUITE_P(MaskAndClip, BrokenWallDrawGLTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("ThroughTheDepthMask") : std::string("ClippedWithout3D");
                         });

} // namespace
} // namespace Gliv
