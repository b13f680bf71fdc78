// Diamond Mine's tiles and banners drawn on the built 600-line data through
// OpenGL: the tiles at depth 0 and 45 rows (where the tint has reached 85,
// 55, 55), the "CLEARED!" and "ALL CLEAR" banners at fixed ticks, and the
// tiles at board alpha 0 and 0.5. Each is held against a committed golden PNG
// (GLIV_UPDATE_GOLDEN=1 rewrites them; GLIV_DIG_PNG=<folder> also writes
// each whole frame there to look at). And the glitter of buried treasure,
// which shows only in the upper six rows.

#include "game/GameGLScene.h"
#include "game/resources/ResourceTable.h"
#include "game/board/BoardMatchTestSupport.h"
#include "game/board/Piece.h"
#include "game/effects/GoldenPicture.h"
#include "game/quest/BlingParticleEffect.h"
#include "game/quest/DigGoal.h"
#include "game/quest/DigWallDraws.h"
#include "game/quest/HeldMine.h"
#include "game/quest/QuestGoalTable.h"
#include "game/quest/TimeLimitBoard.h"
#include "graphics/Graphics.h"
#include "graphics/opengl/GLStats.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace Gliv {
namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;
// The board's square at 600 lines, moved by the mine's offsets (-30, 56).
constexpr int kBoardLeft = (523 - 30) / 2;
constexpr int kBoardTop = (75 + 56) / 2;
constexpr int kBoardSide = 512;
constexpr int kCellPx = 64;

class DigGoalDrawGLTest : public Testing::GLSceneSuite<kWidth, kWidth> {
protected:
    void SetUp() override {
        SetUpScene({.width = kWidth, .height = kHeight, .backBufferHeight = kWidth, .artRes = 600});
        if (IsSkipped() || HasFatalFailure())
            return;
        mBoard = Testing::HoldMine(kWidth, kHeight, mGoal);
        mGoal->mBoardOffsetX = -30;
        mGoal->mBoardOffsetY = 56;
        // The lower four rows are tiles: dirt of each strength, gold, a
        // diamond, a buried hypercube; the top tile of each column has grass.
        const int kinds[4][kBoardCols] = {{1, 1, 1, 1, 1, 1, 1, 1},
                                          {1, 2, 1, 1, 2, 1, 1, 1},
                                          {1, 1, 1, 2, 1, 1, 2, 1},
                                          {1, 1, 1, 1, 1, 1, 1, 1}};
        const int values[4][kBoardCols] = {{1, 2, 3, 4, 5, 1, 2, 3},
                                           {2, 1, 3, 5, 5, 4, 1, 2},
                                           {3, 4, 2, 2, 1, 3, 3, 5},
                                           {5, 5, 4, 3, 2, 1, 2, 4}};
        for (int r = 0; r < 4; ++r)
            for (int col = 0; col < kBoardCols; ++col) {
                Piece* piece = mBoard->GetPieceAt(4 + r, col);
                piece->ClearFlags();
                piece->SetFlag(PIECEFLAG_DIG_TILE);
                piece->mColor = -1;
                DigGoal::TileData& tile = mGoal->mTiles[piece->mId];
                mGoal->SetupTile(tile, kinds[r][col], values[r][col], piece);
                tile.mRandom = r * 8 + col;
                tile.mColumnTop = r == 0;
            }
        mGoal->mHypercubeTileIds.push_back(mBoard->GetPieceAt(7, 0)->mId);
    }

    void TearDown() override {
        mBoard.reset();
        TearDownScene();
    }

    void DrawTiles(Graphics& g) {
        mGoal->DrawGameElementsPre(&g);
        mBoard->DrawPieces(&g);
    }

    // The board's square averaged over 4 x 4 blocks.
    static std::vector<std::uint32_t> BoardQuarter(const Testing::ScenePicture& picture) {
        std::vector<std::uint32_t> board;
        for (int y = kBoardTop; y < kBoardTop + kBoardSide; ++y)
            for (int x = kBoardLeft; x < kBoardLeft + kBoardSide; ++x)
                board.push_back(picture.mPixels[static_cast<size_t>(y * picture.mWidth + x)]);
        return Testing::ShrinkPicture(board, kBoardSide, kBoardSide, 4);
    }

    // Mean of each channel over the lower half of the board.
    static void TileMean(const Testing::ScenePicture& picture, double mean[3]) {
        double sum[3] = {0, 0, 0};
        int count = 0;
        for (int y = kBoardTop + 4 * kCellPx; y < kBoardTop + kBoardSide; ++y)
            for (int x = kBoardLeft; x < kBoardLeft + kBoardSide; ++x) {
                const std::uint32_t p = picture.mPixels[static_cast<size_t>(y * picture.mWidth + x)];
                for (int c = 0; c < 3; ++c)
                    sum[c] += static_cast<double>(p >> (16 - 8 * c) & 0xFF);
                ++count;
            }
        for (int c = 0; c < 3; ++c)
            mean[c] = sum[c] / count;
    }

    static bool Golden(const Testing::ScenePicture& picture, const char* name) {
        if (const char* folder = std::getenv("GLIV_DIG_PNG")) {
            std::string file = name;
            file = std::string(folder) + "/" + file.substr(file.find('/') + 1);
            EXPECT_TRUE(Testing::WritePicturePng(picture.mPixels, picture.mWidth, picture.mHeight, file)) << file;
        }
        return Testing::MatchesGoldenPicture(BoardQuarter(picture), kBoardSide / 4, kBoardSide / 4, name);
    }

    std::unique_ptr<Testing::HeldMineBoard> mBoard;
    DigGoal* mGoal = nullptr;
};

TEST_F(DigGoalDrawGLTest, TilesDarkenAndReddenWithDepth) {
    const Testing::ScenePicture shallow = RenderScene([&](Graphics& g) { DrawTiles(g); });
    mGoal->mDepth = 45;
    const Testing::ScenePicture deep = RenderScene([&](Graphics& g) { DrawTiles(g); });
    double top[3];
    double low[3];
    TileMean(shallow, top);
    TileMean(deep, low);
    EXPECT_GT(top[0] + top[1] + top[2], 60) << "the tiles are drawn";
    // Deep tiles are darker, and their green and blue fall further than red.
    EXPECT_LT(low[0], top[0]);
    EXPECT_LT(low[1] / top[1], low[0] / top[0]);
    EXPECT_TRUE(Golden(shallow, "quest/dig_tiles_depth0.png"));
    EXPECT_TRUE(Golden(deep, "quest/dig_tiles_depth45.png"));
}

TEST_F(DigGoalDrawGLTest, TheBoardAlphaFadesTheTiles) {
    const Testing::ScenePicture full = RenderScene([&](Graphics& g) { DrawTiles(g); });
    mBoard->mBoardFadeCurve.SetConstant(0.5);
    const Testing::ScenePicture half = RenderScene([&](Graphics& g) { DrawTiles(g); });
    mBoard->mBoardFadeCurve.SetConstant(0);
    const Testing::ScenePicture none = RenderScene([&](Graphics& g) { DrawTiles(g); });
    double fullMean[3];
    double halfMean[3];
    double noneMean[3];
    TileMean(full, fullMean);
    TileMean(half, halfMean);
    TileMean(none, noneMean);
    const double fullSum = fullMean[0] + fullMean[1] + fullMean[2];
    const double halfSum = halfMean[0] + halfMean[1] + halfMean[2];
    // The tile, its walls and its shading lie over one another, each at half
    // its opacity: together they show a little more than half.
    EXPECT_GT(halfSum / fullSum, 0.4);
    EXPECT_LT(halfSum / fullSum, 0.75);
    EXPECT_LT(noneMean[0] + noneMean[1] + noneMean[2], 1.0) << "nothing is drawn at alpha 0";
    EXPECT_TRUE(Golden(half, "quest/dig_tiles_alpha_half.png"));
}

TEST_F(DigGoalDrawGLTest, TheBannersAtFixedTicks) {
    auto brightness = [](const Testing::ScenePicture& picture) {
        double sum = 0;
        for (std::uint32_t p : picture.mPixels)
            sum += static_cast<double>((p >> 16 & 0xFF) + (p >> 8 & 0xFF) + (p & 0xFF));
        return sum;
    };
    mGoal->mUpdateCount = 1000;
    mGoal->mRowsClearTick = 1000 - 120;
    const Testing::ScenePicture cleared = RenderScene([&](Graphics& g) { mGoal->DrawClearedBanner(&g, false); });
    mGoal->mAllClearTick = 1000 - 200;
    const Testing::ScenePicture allClear = RenderScene([&](Graphics& g) { mGoal->DrawClearedBanner(&g, true); });
    // Past its length a banner is gone.
    mGoal->mRowsClearTick = 1000 - 300;
    const Testing::ScenePicture over = RenderScene([&](Graphics& g) { mGoal->DrawClearedBanner(&g, false); });
    EXPECT_GT(brightness(cleared), 1000.0);
    EXPECT_GT(brightness(allClear), 1000.0);
    EXPECT_EQ(brightness(over), 0.0);
    EXPECT_TRUE(Golden(cleared, "quest/dig_banner_cleared.png"));
    EXPECT_TRUE(Golden(allClear, "quest/dig_banner_all_clear.png"));
}

TEST_F(DigGoalDrawGLTest, GlitterShowsOnlyOnTreasureInTheUpperSixRows) {
    struct Cell {
        int row, col;
    };
    // Gold in row 5 and in row 6, twice.
    const Cell treasure[] = {{5, 1}, {6, 3}, {6, 6}};
    auto sparkle = [&](const Cell& cell) { return mGoal->mTiles.at(mBoard->GetPieceAt(cell.row, cell.col)->mId).mSparkle; };
    for (const Cell& cell : treasure)
        ASSERT_NE(sparkle(cell), nullptr) << cell.row << "," << cell.col;
    mGoal->StepUpdate();
    EXPECT_TRUE(sparkle(treasure[0])->mVisible);
    EXPECT_FALSE(sparkle(treasure[1])->mVisible);
    EXPECT_FALSE(sparkle(treasure[2])->mVisible);

    // The gold of column 6 moves up a row: its glitter comes on; the gold of
    // column 1 moved down a row goes out.
    Piece* rising = mBoard->GetPieceAt(6, 6);
    Piece* above = mBoard->GetPieceAt(5, 6);
    std::swap(mBoard->mBoard[5][6], mBoard->mBoard[6][6]);
    std::swap(rising->mRow, above->mRow);
    mBoard->mBoard[5][1]->mRow = 6;
    mBoard->mBoard[6][1]->mRow = 5;
    std::swap(mBoard->mBoard[5][1], mBoard->mBoard[6][1]);
    mGoal->StepUpdate();
    EXPECT_FALSE(sparkle({6, 1})->mVisible);
    EXPECT_FALSE(sparkle(treasure[1])->mVisible);
    EXPECT_TRUE(sparkle({5, 6})->mVisible);
}

// The walls drawn picture by picture give the picture drawn in the given
// order, and batch to one draw a picture when no two draws sharing a pixel
// that both cover change places; where an earlier highlight lies under a
// later wall, the given order stands.
TEST_F(DigGoalDrawGLTest, WallsDrawnPictureByPictureMatchTheGivenOrder) {
    Image* wall = GetImageById(GetResourceIdByName("IMAGE_QUEST_DIG_BOARD_CENTER_LEFT"));
    Image* highlight = GetImageById(GetResourceIdByName("IMAGE_QUEST_DIG_BOARD_CENTER_LEFT_HIGHLIGHT"));
    Image* shadow = GetImageById(GetResourceIdByName("IMAGE_QUEST_DIG_BOARD_CENTER_LEFT_HIGHLIGHT_SHADOW"));
    ASSERT_NE(wall, nullptr);
    ASSERT_NE(highlight, nullptr);
    ASSERT_NE(shadow, nullptr);
    ASSERT_NE(wall, highlight);
    const int side = wall->GetWidth();
    DigWallCovers covers;
    struct Case {
        const char* mName;
        int mStepX;
        int mStepY;
        // Every other cell this much lower.
        int mJog;
        Image* mOver;
        bool mBatched;
    };
    // A pixel closer, the pictures' boxes share a column or a row. The
    // wall's rock lies along its left edge, which the column misses; its top
    // row ends where the shadow's column begins, so the row is no pixel
    // that both cover either.
    const Case cases[] = {{"cells apart", side, 0, side / 4, highlight, true},
                          {"boxes a column over one another", side - 1, 0, side / 4, highlight, true},
                          {"boxes a row over one another", 0, side - 1, 0, shadow, true},
                          {"cells overlapping", 3, 0, side / 4, highlight, false}};
    constexpr int kCells = 8;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        std::vector<DigWallDraw> draws;
        for (int i = 0; i < kCells; ++i) {
            const Color tint = i % 3 == 0 ? Color(255, 255, 255, 255) : Color(160, 120, 90, 255);
            const int x = 40 + c.mStepX * i;
            const int y = 20 + c.mStepY * i + (i % 2) * c.mJog;
            draws.push_back({2, wall, x, y, tint, i % 3 != 0, covers.Get(wall)});
            draws.push_back({3, c.mOver, x, y, Color(255, 255, 255, 255), i % 2 == 0, covers.Get(c.mOver)});
        }
        std::uint64_t drawCalls = 0;
        const Testing::ScenePicture batched = RenderScene([&](Graphics& g) {
            mDevice->Flush(1);
            const bool counting = IsGLCounting();
            StartGLCounting(false);
            gGLStats = GLStats();
            DrawDigWalls(&g, draws);
            mDevice->Flush(2);
            drawCalls = gGLStats.mDrawCalls;
            if (!counting)
                StopGLCounting();
        });
        const Testing::ScenePicture given = RenderScene([&](Graphics& g) {
            for (const DigWallDraw& draw : draws) {
                g.SetColor(draw.mColor);
                g.SetColorizeImages(draw.mColorize);
                g.DrawImage(draw.mImage, draw.mX, draw.mY);
            }
            g.SetColorizeImages(false);
        });
        EXPECT_TRUE(batched.mPixels == given.mPixels) << "the walls' picture changed with their order";
        if (c.mBatched)
            EXPECT_LE(drawCalls, 2u) << "one draw a picture";
        else
            EXPECT_GE(drawCalls, static_cast<std::uint64_t>(2 * kCells - 1)) << "the given order, draw by draw";
    }
}

} // namespace
} // namespace Gliv
