// Time gems on a dealt board drawn through OpenGL with the built 600-line art
// and held against a coarse golden picture of the board's square: a 5- and a
// 10-second gem showing their number, their glowing rim and the bolts that
// crawl around them (the bolts are random; the picture seeds them).
// GLIV_TIME_GEM_PNG=<path> also writes the full frame there to look at.

#include "foundation/CurvedVal.h"
#include "game/BoardGLScene.h"
#include "game/app/OrvoApp.h"
#include "game/board/Board.h"
#include "game/board/Piece.h"
#include "game/effects/EffectsManager.h"
#include "game/effects/GoldenPicture.h"
#include "graphics/DeviceImage.h"
#include "graphics/Graphics.h"
#include "graphics/opengl/MacosxRenderDevice.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace Gliv {
namespace {

constexpr int kWidth = Testing::kBoardSceneWidth;
constexpr int kHeight = Testing::kBoardSceneHeight;
constexpr int kBoardLeft = Testing::kBoardSceneLeft;
constexpr int kBoardTop = Testing::kBoardSceneTop;
constexpr int kBoardSide = Testing::kBoardSceneSide;
constexpr int kBlock = 4;
// Flag of a time gem.
constexpr int kTimeGemFlag = 1 << 17;

class TimeGemDrawGoldenGLTest : public Testing::BoardGLScene {
protected:
    void SetUp() override
    {
        BoardGLScene::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        RunCurvesOnOwnClock();
        DealStripes(5, L"Lightning");
    }

    void MakeTimeGem(int row, int col, int seconds)
    {
        Piece* gem = mBoard->mBoard[row][col];
        gem->mFlags |= kTimeGemFlag;
        gem->mCounter = seconds;
        mBoard->AddTimeBonusEffect(gem);
    }

    // The board's square of one frame, each 4 x 4 block averaged.
    std::vector<std::uint32_t> RenderBoard()
    {
        const Testing::ScenePicture frame = RenderWidget(*mBoard, true);
        const std::uint32_t* bits = frame.mPixels.data();
        if (const char* path = std::getenv("GLIV_TIME_GEM_PNG"))
            Testing::WritePicturePng(std::vector<std::uint32_t>(bits, bits + kWidth * kHeight), kWidth, kHeight,
                                     path);
        std::vector<std::uint32_t> square;
        for (int y = 0; y < kBoardSide; ++y)
            for (int x = 0; x < kBoardSide; ++x)
                square.push_back(bits[(kBoardTop + y) * kWidth + kBoardLeft + x]);
        return Testing::ShrinkPicture(square, kBoardSide, kBoardSide, kBlock);
    }
};

TEST_F(TimeGemDrawGoldenGLTest, TimeGemsShowTheirSecondsRimAndBolts)
{
    MakeTimeGem(2, 2, 5);
    MakeTimeGem(5, 5, 10);
    for (int tick = 0; tick < 40; ++tick) {
        ++mClock;
        mBoard->mPostFXManager->Update();
    }
    EXPECT_TRUE(Testing::MatchesGoldenPicture(RenderBoard(), kBoardSide / kBlock, kBoardSide / kBlock,
                                              "modes/time_gems.png"));
}

} // namespace
} // namespace Gliv
