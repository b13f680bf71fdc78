// Lightning storms on a board laid out by hand, drawn whole through OpenGL on
// the built 600-line data: the storm's zaps and bolts must light the board
// where they run, and the board's square, halved to 256 x 256, is held against
// a committed golden PNG (GLIV_UPDATE_GOLDEN=1 rewrites it).

#include "foundation/StringUtils.h"
#include "game/app/OrvoApp.h"
#include "game/board/Board.h"
#include "game/board/LightningStorm.h"
#include "game/board/Piece.h"
#include "game/dialogs/DialogTestSupport.h"
#include "game/BoardGLScene.h"
#include "game/effects/GoldenPicture.h"
#include "game/profile/Profile.h"
#include "game/resources/CustomResourceManager.h"
#include "game/resources/ResourceTable.h"
#include "graphics/DeviceImage.h"
#include "graphics/Graphics.h"
#include "graphics/opengl/MacosxRenderDevice.h"
#include "support/GraphicsTestDoubles.h"
#include "support/HiddenGLContext.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Gliv {
namespace {

constexpr int kWidth = Testing::kBoardSceneWidth;
constexpr int kHeight = Testing::kBoardSceneHeight;
constexpr int kBoardLeft = Testing::kBoardSceneLeft;
constexpr int kBoardTop = Testing::kBoardSceneTop;
// The halved picture of the board's square.
constexpr int kHalf = Testing::kBoardSceneSide / 2;

class BoardStormDrawGoldenGLTest : public Testing::BoardGLScene {
protected:
    void SetUp() override
    {
        BoardGLScene::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        DealStripes(11, L"Classic");
    }

    LightningStorm* Start(int row, int col, int flag, int kind)
    {
        Piece* source = mBoard->mBoard[row][col];
        source->mFlags = 1 << flag;
        auto* storm = new LightningStorm(mBoard.get(), source, kind);
        mBoard->mLightningStorms.push_back(storm);
        return storm;
    }

    void RunStorms(int ticks)
    {
        for (int tick = 0; tick < ticks; ++tick)
            mBoard->UpdateLightningStorms();
    }

    // One frame as the screen draws it, on black; the board's square halved
    // by averaging each 2 x 2 block.
    std::vector<std::uint32_t> RenderBoard()
    {
        const Testing::ScenePicture frame = RenderWidget(*mBoard, true);
        const std::uint32_t* bits = frame.mPixels.data();
        std::vector<std::uint32_t> half(static_cast<size_t>(kHalf * kHalf));
        for (int y = 0; y < kHalf; ++y)
            for (int x = 0; x < kHalf; ++x) {
                std::uint32_t pixel = 0xFF000000u;
                for (int shift = 0; shift < 24; shift += 8) {
                    int sum = 0;
                    for (int dy = 0; dy < 2; ++dy)
                        for (int dx = 0; dx < 2; ++dx)
                            sum += static_cast<int>(
                                bits[(kBoardTop + 2 * y + dy) * kWidth + kBoardLeft + 2 * x + dx] >> shift & 0xFF);
                    pixel |= static_cast<std::uint32_t>(sum / 4) << shift;
                }
                half[static_cast<size_t>(y * kHalf + x)] = pixel;
            }
        return half;
    }

    // Pixels of a halved picture that are brighter than in another by more
    // than 60 in a channel, within a rectangle of the halved picture.
    static int Lit(const std::vector<std::uint32_t>& storm, const std::vector<std::uint32_t>& calm, int x, int y,
                   int width, int height)
    {
        int lit = 0;
        for (int py = y; py < y + height; ++py)
            for (int px = x; px < x + width; ++px) {
                const size_t i = static_cast<size_t>(py * kHalf + px);
                for (int shift = 0; shift < 24; shift += 8)
                    if (static_cast<int>(storm[i] >> shift & 0xFF) - static_cast<int>(calm[i] >> shift & 0xFF) > 60) {
                        ++lit;
                        break;
                    }
            }
        return lit;
    }
};

// A cell of the halved picture is 32 pixels.
constexpr int kCell = 32;

TEST_F(BoardStormDrawGoldenGLTest, AStarStormsZapsLightItsRowAndColumn)
{
    const std::vector<std::uint32_t> calm = RenderBoard();
    Start(3, 5, PIECEFLAG_STAR, kStormStar);
    // The zaps grow their ribbons on their fifth update; no ring has struck.
    RunStorms(8);
    const std::vector<std::uint32_t> storm = RenderBoard();

    // Along the row and the column, away from the source's own cell.
    EXPECT_GT(Lit(storm, calm, 0, 3 * kCell + 8, 4 * kCell, 16), 200) << "row, left of the star";
    EXPECT_GT(Lit(storm, calm, 5 * kCell + 8, 4 * kCell, 16, 4 * kCell), 200) << "column, below the star";
    // A corner far from both stays unlit.
    EXPECT_EQ(Lit(storm, calm, 0, 6 * kCell, 2 * kCell, 2 * kCell), 0);
    EXPECT_TRUE(Testing::MatchesGoldenPicture(storm, kHalf, kHalf, "board/storm_star.png"));
}

TEST_F(BoardStormDrawGoldenGLTest, AHypercubeStormsBoltsReachTheGemsOfItsColour)
{
    const std::vector<std::uint32_t> calm = RenderBoard();
    LightningStorm* storm = Start(4, 1, PIECEFLAG_HYPERCUBE, kStormHypercube);
    storm->mTargetColor = 2;
    for (int tick = 0; tick < 200 && storm->mLightnings.size() < 2; ++tick)
        RunStorms(1);
    ASSERT_GE(storm->mLightnings.size(), 2u);
    RunStorms(6);
    const std::vector<std::uint32_t> stormy = RenderBoard();

    EXPECT_GT(Lit(stormy, calm, 0, 0, kHalf, kHalf), 300);
    EXPECT_TRUE(Testing::MatchesGoldenPicture(stormy, kHalf, kHalf, "board/storm_hypercube.png"));
}

} // namespace
} // namespace Gliv
