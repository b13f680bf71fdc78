#pragma once

// A plain board at 600-line art in an 800 x 600 scene, drawn into a square
// back buffer as wide as the screen: the set-up shared by the pictures of
// what a board draws over its gems.

#include "foundation/CurvedVal.h"
#include "foundation/StringUtils.h"
#include "game/GameGLScene.h"
#include "game/board/Board.h"
#include "game/board/Piece.h"

#include <gtest/gtest.h>

#include <memory>

namespace Gliv::Testing {

constexpr int kBoardSceneWidth = 800;
constexpr int kBoardSceneHeight = 600;
// The board's square on the screen at 600 lines.
constexpr int kBoardSceneLeft = 523 / 2;
constexpr int kBoardSceneTop = 75 / 2;
constexpr int kBoardSceneSide = 512;

class BoardGLScene : public GLSceneSuite<kBoardSceneWidth, kBoardSceneWidth> {
protected:
    // A derived set-up goes on only while !IsSkipped() && !HasFatalFailure().
    void SetUp() override
    {
        SetUpScene({.width = kBoardSceneWidth,
                    .height = kBoardSceneHeight,
                    .backBufferHeight = kBoardSceneWidth,
                    .artRes = 600});
    }

    void TearDown() override
    {
        mBoard.reset();
        CurvedVal::SetUpdateCounter(nullptr);
        TearDownScene();
    }

    // The curves run on mClock, which the test moves.
    void RunCurvesOnOwnClock() { CurvedVal::SetUpdateCounter(&mClock); }

    void NewBoard()
    {
        mBoard = std::make_unique<Board>();
        mBoard->Resize(0, 0, kBoardSceneWidth, kBoardSceneHeight);
    }

    // An empty board, reset, its curves on mClock.
    void NewClockedBoard()
    {
        RunCurvesOnOwnClock();
        NewBoard();
        mBoard->Reset();
    }

    // The mode's board from the seed with every cell filled, the colours
    // running so that no three in a line match.
    void DealStripes(int seed, const wchar_t* title)
    {
        SeedRandom(seed);
        NewBoard();
        mBoard->mRand.Seed(seed);
        mBoard->Reset();
        mBoard->mParams["Title"] = title;
        for (int row = 0; row < kBoardRows; ++row)
            for (int col = 0; col < kBoardCols; ++col)
                mBoard->CreatePiece(row, col)->mColor = (row * 3 + col) % 7;
        mBoard->CreateButtons();
    }

    int mClock = 0;
    std::unique_ptr<Board> mBoard;
};

} // namespace Gliv::Testing
