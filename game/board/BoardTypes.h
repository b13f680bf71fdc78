#pragma once

// The value records a board keeps about the game in play: swaps under way,
// the player's moves and queued moves, replay checkpoints and the sounds and
// tutorials it holds back for later. They are copied by value.

#include "foundation/Buffer.h"
#include "foundation/CurvedVal.h"
#include "game/profile/GameStats.h"

#include <vector>

namespace Gliv {

class Piece;

constexpr int kBoardRows = 8;
constexpr int kBoardCols = 8;
constexpr int kCellSize = 128;
constexpr int kBoardSize = kCellSize * 8;
constexpr int kGemColorCount = 7;

// One swap under way. The members keep the order of the saved record.
struct SwapData {
    Piece* mPieceA = nullptr;   // the gem the player moved
    Piece* mPieceB = nullptr;   // the gem in the target cell; null for an empty cell
    int mDeltaRow = 0;          // target row minus gem A's row
    int mDeltaCol = 0;          // target column minus gem A's column
    CurvedVal mMoveCurve;       // swap progress
    CurvedVal mDepthCurve;      // depth wobble in 3D mode; unset otherwise
    bool mForward = true;       // runs towards its target; cleared when it runs back
    int mHoldTicks = 0;         // ticks held while its gems swell for a tutorial
    bool mMatched = false;      // the finished swap made a match
    bool mForceSwap = false;    // match processing skips every run until it ends
    bool mExtraFlag = false;
};

// One run matched by a pass of match processing.
struct MatchSet {
    std::vector<Piece*> mPieces; // in scan order
    int mSetId = 0;              // taken from the move counter
    int mMoveId = -1;            // highest move id among its gems
    int mFlameCount = 0;         // flame gems in the run
    int mBlastCount = 0;         // blast gems in the run
};

struct MoveData {
    int mUpdateCount = 0;
    int mPieceId = -1;
    int mTargetRow = 0;
    int mTargetCol = 0;
    Buffer mStateBuffer;
    bool mFlag = false;
    int mMoveId = 0;
    int mStats[kStatCount] = {};
};

struct QueuedMove {
    int mUpdateCount = 0;
    int mPieceId = -1;
    int mRow = 0;
    int mCol = 0;
    bool mOption1 = false;
    bool mOption2 = false;
    bool mOption3 = false;
};

struct StateInfo {
    int mValues[5] = {};
};

// A replayable stretch of play: the board state where it starts and the moves
// to play from there.
struct ReplayData {
    Buffer mSaveBuffer;
    std::vector<QueuedMove> mQueuedMoves;
    int mTutorialFlags = 0;
    int mExtra = 0;
    std::vector<StateInfo> mStateInfoVector;
};

struct DeferredTutorial {
    int mTutorialId = 0;
    int mState = -2;
    int mPieceId = -1; // the gem the tutorial is about
    ReplayData mReplay;
};

struct DeferredSound {
    int mSoundId = 0;
    int mPlayTick = 0;
    double mVolume = 1.0;
};

// One 8x8 tile layout of a quest's "Grids" text, row by row: each tile is a
// digit, optionally followed by a letter (0 when it has none).
struct GridData {
    struct TileData {
        int mValue = 0;
        wchar_t mLetter = 0;
    };
    std::vector<TileData> mTiles;
};

struct DistortionQuad {
    float mX[4] = {};
    float mY[4] = {};
    float mAmount = 0;
};

} // namespace Gliv
