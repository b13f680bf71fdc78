// Moves around a level change, on screen: Classic and Zen started as the
// menus start them, their level completed, and the level transition run by
// the application's frames, which carry the board off and mirror its grid
// some hundreds of updates later. A swap clicked in the updates before the
// mirror, or one already under way as it comes, must leave every gem in its
// own cell, the board at rest and its game saving and loading whole.

#include "ScreenPlaySupport.h"

#include "foundation/StringUtils.h"
#include "framework/Dialog.h"
#include "game/effects/Hyperspace.h"
#include "game/profile/Profile.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace Gliv {
namespace {

// The mirror comes within this many frames of the level's end.
constexpr int kTransitionFrames = 1000;
// Frames a board has to come to rest once the new level is in play.
constexpr int kRestFrames = 600;
constexpr int kUpdatesBeforeMirror = 30;

struct Mode {
    const char* mName;
    const char* mKind;
    std::function<Board*()> mMake;
    std::vector<unsigned> mSeeds;
};

const Mode kModes[] = {
    {"Classic", "classic", [] { return new ClassicBoard(); }, {1, 2, 3}},
    {"Zen", "zen", [] { return new ZenBoard(); }, {4, 5}},
};

std::vector<int> CellIds(Board& board) {
    std::vector<int> ids;
    for (int row = 0; row < kBoardRows; ++row)
        for (int col = 0; col < kBoardCols; ++col)
            ids.push_back(board.GetEffectsCellPieceId(row, col));
    return ids;
}

class LevelChangeMoves : public testing::Test, public Testing::ScreenPlayApp {
protected:
    void SetUp() override {
        ASSERT_TRUE(mLoaded) << mResources->GetErrorText();
        mApp.mProfile->SetFlag(FLAG_ZEN_INTRO_SHOWN, true);
    }

    void TearDown() override { mApp.DiscardBoard(); }

    // A new game of the mode dealt from the seed, played to the frame its
    // level transition starts.
    Board* PlayToLevelEnd(const Mode& mode, unsigned seed) {
        mApp.DiscardBoard();
        Frame();
        SeedRandom(seed);
        // The game the last one left behind is not taken up.
        Board* board = Start(mode.mKind, false);
        if (board == nullptr)
            return nullptr;
        for (int frame = 0; frame < 3000 && !board->CanPlay(); ++frame)
            Frame();
        if (!board->CanPlay())
            return nullptr;
        board->mLevelPoints = board->GetLevelPointsTarget();
        for (int frame = 0; frame < 100 && board->mHyperspace == nullptr; ++frame)
            Frame();
        return board->mHyperspace != nullptr ? board : nullptr;
    }

    // The transition's own update count at the frame its mirror changes the
    // grid, or -1.
    int FindMirrorUpdate(const Mode& mode, unsigned seed) {
        Board* board = PlayToLevelEnd(mode, seed);
        if (board == nullptr)
            return -1;
        const std::vector<int> before = CellIds(*board);
        for (int frame = 0; frame < kTransitionFrames && board->mHyperspace != nullptr; ++frame) {
            const int update = board->mHyperspace->mTickCount;
            Frame();
            if (CellIds(*board) != before)
                return update;
        }
        return -1;
    }

    // Plays the transition out and the new level to rest; what broke, or
    // empty. The grid is read at every frame.
    std::string PlayOut(Board& board) {
        for (int frame = 0; frame < kTransitionFrames + kRestFrames; ++frame) {
            if (const std::string lost = BoardSim::GemsOffTheGrid(board); !lost.empty())
                return "frame " + std::to_string(frame) + ": " + lost;
            const bool rests = board.mHyperspace == nullptr && board.mSwapDataVector.empty() && Testing::GridAtRest(board);
            if (rests && frame > 0)
                return SavesWhole(board);
            Frame();
        }
        return "the board never comes to rest: " + Testing::Standing(board);
    }

    // The game saved as it stands, taken up by a new board of its mode,
    // stands as it did and saves back the same.
    static std::string SavesWhole(Board& board) {
        Buffer saved;
        if (!board.SaveGameState(saved))
            return "the board at rest does not save";
        std::unique_ptr<Board> resumed(sMode->mMake());
        if (!resumed->LoadGameState(saved, false))
            return "its saved game is refused";
        if (Testing::Standing(*resumed) != Testing::Standing(board))
            return "its saved game loads as\n" + Testing::Standing(*resumed) + "\nnot\n" + Testing::Standing(board);
        Buffer again;
        std::unique_ptr<Board> twice(sMode->mMake());
        if (!resumed->SaveGameState(again) || !twice->LoadGameState(again, false))
            return "the game taken up does not save again";
        Buffer third;
        if (!twice->SaveGameState(third) || Testing::Bytes(third) != Testing::Bytes(again))
            return "the game taken up saves differently each time";
        return std::string();
    }

    // Runs the game to the transition's given update, with the grid sound.
    static bool RunTo(Testing::ScreenPlayApp& app, Board& board, int update) {
        while (board.mHyperspace != nullptr && board.mHyperspace->mTickCount < update)
            app.Frame();
        return board.mHyperspace != nullptr;
    }

    static const Mode* sMode;
};

const Mode* LevelChangeMoves::sMode = nullptr;

TEST_F(LevelChangeMoves, ASwapClickedInTheUpdatesBeforeTheMirrorIsDroppedAndTheBoardStaysSound) {
    for (const Mode& mode : kModes) {
        sMode = &mode;
        for (unsigned seed : mode.mSeeds) {
            const int mirror = FindMirrorUpdate(mode, seed);
            ASSERT_GT(mirror, kUpdatesBeforeMirror) << mode.mName << " seed " << seed;
            for (int before = 1; before <= kUpdatesBeforeMirror; ++before) {
                SCOPED_TRACE(std::string(mode.mName) + " seed " + std::to_string(seed) + ", clicked " +
                             std::to_string(before) + " updates before the mirror");
                Board* board = PlayToLevelEnd(mode, seed);
                ASSERT_NE(board, nullptr);
                ASSERT_TRUE(RunTo(*this, *board, mirror - before));
                // A legal swap, clicked gem by gem; every other time dragged.
                int move[4];
                ASSERT_TRUE(board->FindMove(move, 0, kBoardRows, kBoardCols, nullptr, false));
                const int moves = board->mMoveCounter;
                if (before % 2 == 0) {
                    Testing::ClickCell(*board, move[0], move[1]);
                    Testing::ClickCell(*board, move[2], move[3]);
                } else {
                    Testing::DragCell(*board, move[0], move[1], move[2] - move[0], move[3] - move[1]);
                }
                EXPECT_TRUE(board->mQueuedMoves.empty()) << "a move was taken while the level changes";
                const std::string broke = PlayOut(*board);
                EXPECT_EQ(broke, "");
                EXPECT_EQ(board->mMoveCounter, moves);
                EXPECT_EQ(board->mLevel, 1);
                if (!broke.empty())
                    return;
            }
        }
    }
}

TEST_F(LevelChangeMoves, ASwapUnderWayAsTheMirrorComesEndsInItsCells) {
    for (const Mode& mode : kModes) {
        sMode = &mode;
        const unsigned seed = mode.mSeeds.front();
        const int mirror = FindMirrorUpdate(mode, seed);
        ASSERT_GT(mirror, kUpdatesBeforeMirror) << mode.mName;
        for (int before : {1, 5, 12, 20, 29}) {
            SCOPED_TRACE(std::string(mode.mName) + ", swap started " + std::to_string(before) +
                         " updates before the mirror");
            Board* board = PlayToLevelEnd(mode, seed);
            ASSERT_NE(board, nullptr);
            ASSERT_TRUE(RunTo(*this, *board, mirror - before));
            int move[4];
            ASSERT_TRUE(board->FindMove(move, 0, kBoardRows, kBoardCols, nullptr, false));
            // Started by the board itself, as a move made before the level
            // ended would be.
            ASSERT_TRUE(board->TrySwap(board->GetPieceAt(move[0], move[1]), move[2], move[3], false, true, false));
            EXPECT_EQ(PlayOut(*board), "");
        }
    }
}

TEST_F(LevelChangeMoves, TheNewLevelTakesMovesOnceInPlay) {
    sMode = &kModes[0];
    Board* board = PlayToLevelEnd(kModes[0], 7);
    ASSERT_NE(board, nullptr);
    EXPECT_FALSE(board->CanPlay());
    ASSERT_EQ(PlayOut(*board), "");
    EXPECT_EQ(board->mLevel, 1);
    ASSERT_TRUE(board->CanPlay());
    int move[4];
    ASSERT_TRUE(board->FindMove(move, 0, kBoardRows, kBoardCols, nullptr, false));
    const int moves = board->mMoveCounter;
    Testing::ClickCell(*board, move[0], move[1]);
    Testing::ClickCell(*board, move[2], move[3]);
    Frame();
    EXPECT_EQ(board->mMoveCounter, moves + 1);
}

} // namespace
} // namespace Gliv
