#pragma once

// A quest board laid out with no move and never refilled, drawn on the
// built 600-line data in an 800 x 600 scene: the set-up shared by the
// pictures of the goals that draw on the board's square.

#include "game/GameGLScene.h"
#include "game/board/BoardMatchTestSupport.h"
#include "game/effects/GoldenPicture.h"
#include "game/quest/QuestBoard.h"
#include "game/quest/QuestGoal.h"
#include "game/quest/QuestGoalTable.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Gliv::Testing {

constexpr int kHeldSceneWidth = 800;
constexpr int kHeldSceneHeight = 600;
// The board's square at 600 lines; a cell is 64 pixels.
constexpr int kHeldBoardSide = 512;
constexpr int kHeldCellPx = 64;

// A board whose cells stay as laid out.
class HeldQuestBoard : public QuestBoard {
public:
    void FillInBlanks(bool) override {}
};

class HeldQuestBoardScene : public GLSceneSuite<kHeldSceneWidth, kHeldSceneWidth> {
protected:
    void SetUp() override {
        SetUpScene({.width = kHeldSceneWidth,
                    .height = kHeldSceneHeight,
                    .backBufferHeight = kHeldSceneWidth,
                    .artRes = 600});
        if (IsSkipped() || HasFatalFailure())
            return;
        mBoard = std::make_unique<HeldQuestBoard>();
        mBoard->Resize(0, 0, kHeldSceneWidth, kHeldSceneHeight);
        mBoard->Reset();
        LayOut(*mBoard, kNoMoves);
        mLeft = mBoard->GetBoardX() / 2;
        mTop = mBoard->GetBoardY() / 2;
    }

    void TearDown() override {
        mBoard.reset();
        TearDownScene();
    }

    QuestGoal* StartGoal(const wchar_t* name, const std::map<std::string, std::wstring>& params) {
        mBoard->mParams = params;
        mBoard->mGoal = CreateQuestGoal(name, mBoard.get());
        mBoard->mGoal->ReadQuestParams();
        return mBoard->mGoal;
    }

    static ScenePicture Crop(const ScenePicture& picture, int x, int y, int width, int height) {
        ScenePicture crop{{}, width, height};
        for (int py = y; py < y + height; ++py)
            for (int px = x; px < x + width; ++px)
                crop.mPixels.push_back(picture.At(px, py));
        return crop;
    }

    // The board's square averaged over 2 x 2 blocks.
    ScenePicture BoardHalf(const ScenePicture& picture) const {
        const ScenePicture board = Crop(picture, mLeft, mTop, kHeldBoardSide, kHeldBoardSide);
        return {ShrinkPicture(board.mPixels, kHeldBoardSide, kHeldBoardSide, 2), kHeldBoardSide / 2,
                kHeldBoardSide / 2};
    }

    std::unique_ptr<HeldQuestBoard> mBoard;
    // The board's top left corner on the screen.
    int mLeft = 0;
    int mTop = 0;
};

} // namespace Gliv::Testing
