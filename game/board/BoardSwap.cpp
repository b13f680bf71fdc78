// Player moves: checking and queueing a swap, starting it, the scrambler, the
// swap animation with its check for a match at the end, and the move records
// that stay until every gem of a move has come to rest.

#include "game/app/OrvoApp.h"
#include "game/board/Board.h"
#include "game/board/ColorGrid.h"
#include "game/board/Piece.h"
#include "game/resources/ResourceTable.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace Gliv {

namespace {

constexpr const char* kSwapCurve = "b+-1,1,0.033333,1,~x:*    }Ppt+     $#LPR";
constexpr const char* kSwapDepthCurve = "b+-0.075,0.075,0.033333,1,P&X%     '~###    zPL=I";
constexpr const char* kDeselectCurve = "b+0,1,0.066667,1,~###         ~#@yd";
constexpr const char* kScrambleSlideCurve = "b+0,1,0.02,1,~###         ~####";
constexpr const char* kReplayOfferCurve = "b;0,1,0.02,1,####         ~~###";

// A held swap is let go after this many ticks even if its gems still swell.
constexpr int kMaxHoldTicks = 400;
constexpr int kScrambleMinCandidates = 10;
constexpr int kScrambleLockTicks = 200;
constexpr int kScrambleRearmTicks = 150;
constexpr int kScrambleAttempts = 250;
constexpr int kPartnerPicks = 1000;

void PlaySound(int resourceId) {
    if (gOrvoApp != nullptr)
        gOrvoApp->PlaySample(GetSoundById(resourceId), 0, 1.0, 0.0);
}

bool InBoard(int row, int col) { return row >= 0 && row < kBoardRows && col >= 0 && col < kBoardCols; }

// Puts the two gems of a swap into each other's cells (B may be null: an
// empty cell); positions are left to the caller.
void ExchangeCells(Board& board, SwapData& swap) {
    Piece* a = swap.mPieceA;
    Piece* b = swap.mPieceB;
    const int row = a->mRow;
    const int col = a->mCol;
    const int targetRow = row + swap.mDeltaRow;
    const int targetCol = col + swap.mDeltaCol;
    board.mBoard[targetRow][targetCol] = a;
    board.mBoard[row][col] = b;
    a->mRow = targetRow;
    a->mCol = targetCol;
    if (b != nullptr) {
        b->mRow = row;
        b->mCol = col;
    }
    swap.mDeltaRow = -swap.mDeltaRow;
    swap.mDeltaCol = -swap.mDeltaCol;
}

void PlaceAtCell(Piece* piece) {
    if (piece == nullptr)
        return;
    piece->mX = static_cast<float>(piece->mCol * kCellSize);
    piece->mY = static_cast<float>(piece->mRow * kCellSize);
}

// Whether the gem lies in a line of three or more of its colour.
bool InRun(Board& board, Piece* piece) {
    if (piece == nullptr || piece->mColor < 0)
        return false;
    static const int kDirs[2][2] = {{0, 1}, {1, 0}};
    for (const auto& dir : kDirs) {
        int count = 1;
        for (int sign : {-1, 1}) {
            int r = piece->mRow + sign * dir[0];
            int c = piece->mCol + sign * dir[1];
            while (InBoard(r, c) && board.mBoard[r][c] != nullptr && board.mBoard[r][c]->mColor == piece->mColor) {
                ++count;
                r += sign * dir[0];
                c += sign * dir[1];
            }
        }
        if (count >= 3)
            return true;
    }
    return false;
}

bool MatchedSince(Piece* piece, int tick) {
    return piece != nullptr && (piece->mDestroyed || piece->mChangedTick >= tick);
}

// Exchanges two gems of one row: cells, columns and positions.
void ExchangeInRow(Board& board, Piece* a, Piece* b) {
    std::swap(board.mBoard[a->mRow][a->mCol], board.mBoard[b->mRow][b->mCol]);
    std::swap(a->mCol, b->mCol);
    std::swap(a->mRow, b->mRow);
    std::swap(a->mX, b->mX);
    std::swap(a->mY, b->mY);
}

void Scramble(Board& board, Piece* scrambler) {
    std::vector<Piece*> candidates;
    for (auto& row : board.mBoard)
        for (Piece* piece : row)
            if (piece != nullptr && board.IsPieceStill(piece) && piece->mCanScramble &&
                !piece->IsFlagSet(PIECEFLAG_DETONATOR) && !piece->IsFlagSet(PIECEFLAG_SCRAMBLER))
                candidates.push_back(piece);

    if (board.mMoveTicks == 0 || static_cast<int>(candidates.size()) < kScrambleMinCandidates ||
        board.mScrambleTicks >= kScrambleRearmTicks) {
        PlaySound(SOUND_BADMOVE);
        return;
    }

    const int moveId = board.mMoveCounter;
    Buffer state;
    if (board.SaveGameState(state))
        board.mUndoBuffer = state;
    board.StartMove(scrambler, scrambler->mRow, scrambler->mCol);

    for (Piece* piece : candidates) {
        piece->mSrcCol = piece->mCol;
        piece->mSrcRow = piece->mRow;
        piece->mSlidePct.SetCurve(kScrambleSlideCurve);
    }
    board.mLastMatchTick = board.mMoveTicks;
    board.mScrambleTicks = kScrambleLockTicks;
    PlaySound(SOUND_SCRAMBLE);

    std::vector<std::pair<Piece*, Piece*>> exchanges;
    for (int attempt = 0;; ++attempt) {
        exchanges.clear();
        // Partners are chosen on the board as it stands before this attempt's
        // exchanges; a candidate alone in its row among the candidates has no
        // partner and stays where it is.
        std::vector<Piece*> partners;
        for (Piece* piece : candidates) {
            Piece* partner = nullptr;
            for (int pick = 0; pick < kPartnerPicks && partner == nullptr; ++pick) {
                Piece* other = board.mBoard[piece->mRow][board.mRand.Next(kBoardCols)];
                if (other != nullptr && other != piece &&
                    std::find(candidates.begin(), candidates.end(), other) != candidates.end())
                    partner = other;
            }
            partners.push_back(partner);
        }
        for (size_t i = 0; i < candidates.size(); ++i) {
            Piece* piece = candidates[i];
            Piece* partner = partners[i];
            if (partner == nullptr)
                continue;
            ExchangeInRow(board, piece, partner);
            piece->mMoveCreditId = moveId;
            exchanges.emplace_back(piece, partner);
        }
        if (ColorGrid(board).HasRun() || attempt == kScrambleAttempts)
            break;
        for (auto it = exchanges.rbegin(); it != exchanges.rend(); ++it)
            ExchangeInRow(board, it->first, it->second);
    }

    if (--board.mScramblesLeft <= 0)
        board.RemovePiece(scrambler);
}

// The record of a swap that has just arrived, after matching may have changed
// the list; the list's size when it is gone.
size_t FindArrivedSwap(std::vector<SwapData>& swaps, Piece* a, Piece* b, size_t hint) {
    auto matches = [&](const SwapData& swap) {
        return swap.mMatched && swap.mForward && swap.mHoldTicks == 0 && swap.mPieceA == a &&
               (swap.mPieceB == b || swap.mPieceB == nullptr);
    };
    if (hint < swaps.size() && matches(swaps[hint]))
        return hint;
    for (size_t j = 0; j < swaps.size(); ++j)
        if (matches(swaps[j]))
            return j;
    return swaps.size();
}

// The gems of a held swap still sit in their old cells and are exchanged
// once the hold ends; a second swap of either would move them first and the
// held exchange would then write a gem into a cell it no longer fits, leaving
// it in two cells of the grid.
bool InHeldSwap(const Board& board, const Piece* piece) {
    for (const SwapData& swap : board.mSwapDataVector)
        if (swap.mHoldTicks > 0 && (swap.mPieceA == piece || swap.mPieceB == piece))
            return true;
    return false;
}

bool IsFalling(const Board& board, const Piece* piece) {
    return piece != nullptr &&
           (piece->mFallVelocity != 0 || piece->mY != static_cast<float>(board.GetRowY(piece->mRow)));
}

// Whether the gems of an arrived swap no longer lie side by side at rest,
// or another record moves one of them.
bool LeftArrivedCells(const Board& board, const SwapData& swap, size_t index) {
    const Piece* a = swap.mPieceA;
    const Piece* b = swap.mPieceB;
    if (IsFalling(board, a) || IsFalling(board, b))
        return true;
    if (b != nullptr && (b->mRow != a->mRow + swap.mDeltaRow || b->mCol != a->mCol + swap.mDeltaCol))
        return true;
    for (size_t j = 0; j < board.mSwapDataVector.size(); ++j) {
        const SwapData& other = board.mSwapDataVector[j];
        if (j != index && (other.mPieceA == a || other.mPieceB == a || (b != nullptr && (other.mPieceA == b ||
                                                                                            other.mPieceB == b))))
            return true;
    }
    return false;
}

} // namespace

bool Board::IsPieceSwapping(Piece* piece) {
    if (piece == nullptr)
        return false;
    for (const SwapData& swap : mSwapDataVector)
        if ((swap.mPieceA == piece || swap.mPieceB == piece) && swap.mHoldTicks == 0 && !swap.mMatched)
            return true;
    return false;
}

bool Board::IsGapAwaitingSwap(int row, int col) {
    for (const SwapData& swap : mSwapDataVector) {
        // A held swap has put its gems back in their own cells for now; an
        // arrived one has nowhere left to go.
        const Piece* a = swap.mPieceA;
        if (a != nullptr && swap.mPieceB == nullptr && (swap.mHoldTicks > 0 || !swap.mMatched) &&
            a->mRow + swap.mDeltaRow == row && a->mCol + swap.mDeltaCol == col)
            return true;
    }
    return false;
}

bool Board::CanSwap(Piece* piece, int row, int col) {
    if (piece == nullptr || !InBoard(row, col) || mBoard[piece->mRow][piece->mCol] != piece)
        return false;
    if (std::abs(row - piece->mRow) + std::abs(col - piece->mCol) != 1)
        return false;
    // A gem still falling has not reached the cell the swap would start
    // from; swapping it would leave it hanging where it was caught. A gem
    // already set off (a hypercube whose storm runs) would go off again with
    // every swap, each storm waiting behind the last.
    if (!piece->mCanSelect || piece->mDestroyed || piece->mTriggered || !IsPieceMovable(piece) ||
        InHeldSwap(*this, piece) || IsFalling(*this, piece))
        return false;
    Piece* other = mBoard[row][col];
    // An empty cell already promised to a gem on its way there: a second gem
    // sent into it would arrive on top of the first and push it off the grid.
    if (other == nullptr && IsGapAwaitingSwap(row, col))
        return false;
    if (other != nullptr && (!other->mCanSelect || other->mDestroyed || other->mTriggered || !IsPieceMovable(other) ||
                             InHeldSwap(*this, other) || IsFalling(*this, other)))
        return false;
    return true;
}

bool Board::QueueSwap(Piece* piece, int row, int col, bool option1, bool option2, bool option3) {
    if (!CanSwap(piece, row, col))
        return false;
    QueuedMove move;
    move.mUpdateCount = mTickCount;
    move.mPieceId = piece->mId;
    move.mRow = row;
    move.mCol = col;
    move.mOption1 = option1;
    move.mOption2 = option2;
    move.mOption3 = option3;
    mQueuedMoves.push_back(move);
    return true;
}

bool Board::TrySwap(Piece* piece, int row, int col, bool forceSwap, bool playerMove, bool extraFlag) {
    if (piece == nullptr || !InBoard(row, col) || !CanSwap(piece, row, col))
        return false;
    mIdleTicks = 0;
    if (playerMove)
        mLastSwapColor = piece->mColor;
    if (mReplayOffered && !mInReplay)
        mReplayOfferCount = mReplayFromButton ? 3 : mReplayOfferCount + 1;

    Buffer state;
    if (SaveGameState(state))
        mUndoBuffer = state;

    if (playerMove) {
        piece->mSelected = false;
        piece->mSelectorAlpha.SetCurve(kDeselectCurve);
    }

    Piece* other = mBoard[row][col];
    const int moveId = mMoveCounter;
    StartMove(piece, row, col);
    piece->mMoveCreditId = moveId;
    if (other != nullptr)
        other->mMoveCreditId = moveId;

    if (piece->IsFlagSet(PIECEFLAG_SCRAMBLER)) {
        Scramble(*this, piece);
        return true;
    }

    Piece* hypercube = nullptr;
    Piece* target = nullptr;
    if (other != nullptr && piece->IsFlagSet(PIECEFLAG_HYPERCUBE)) {
        hypercube = piece;
        target = other;
    } else if (other != nullptr && other->IsFlagSet(PIECEFLAG_HYPERCUBE)) {
        hypercube = other;
        target = piece;
    }
    if (hypercube != nullptr) {
        if (!target->mCanDestroy)
            return false;
        for (auto& cells : mBoard)
            for (Piece* p : cells)
                if (p != nullptr && !p->IsFlagSet(PIECEFLAG_REALTIME_BOMB) && !p->IsFlagSet(PIECEFLAG_DARK_ROCK))
                    DecrementCounter(p, false);
        mIdleTicks = 0;
        StartHypercube(hypercube, target);
        return true;
    }

    if (playerMove)
        PlaySound(SOUND_START_ROTATE);
    piece->mLastActiveTick = mTickCount;
    if (other != nullptr)
        other->mLastActiveTick = mTickCount - 1;

    SwapData swap;
    swap.mPieceA = piece;
    swap.mPieceB = other;
    swap.mDeltaRow = row - piece->mRow;
    swap.mDeltaCol = col - piece->mCol;
    swap.mMoveCurve.SetCurve(kSwapCurve);
    swap.mMoveCurve.mIncrement *= GetSwapSpeedFactor();
    if (gOrvoApp != nullptr && gOrvoApp->Is3DAccelerated()) {
        swap.mDepthCurve.SetCurve(kSwapDepthCurve);
        swap.mDepthCurve.mIncrement *= GetSwapSpeedFactor();
    }
    swap.mForward = true;
    swap.mForceSwap = forceSwap;
    swap.mExtraFlag = extraFlag;
    mSwapDataVector.push_back(swap);
    return true;
}

void Board::StartMove(Piece* piece, int row, int col) {
    MoveData move;
    move.mUpdateCount = mTickCount;
    move.mPieceId = piece != nullptr ? piece->mId : -1;
    move.mTargetRow = row;
    move.mTargetCol = col;
    move.mStateBuffer = mUndoBuffer;
    move.mMoveId = mMoveCounter++;
    mMoveDataVector.push_back(move);
}

void Board::UpdateSwaps() {
    for (size_t i = 0; i < mSwapDataVector.size();) {
        SwapData& swap = mSwapDataVector[i];
        Piece* a = swap.mPieceA;
        Piece* b = swap.mPieceB;
        if (a == nullptr) {
            // The moved gem was taken off the board; the other goes home.
            PlaceAtCell(b);
            mSwapDataVector.erase(mSwapDataVector.begin() + static_cast<long>(i));
            continue;
        }

        if (swap.mHoldTicks > 0) {
            // Held while its run swells; matching sees the gems in their
            // target cells meanwhile. Once the swelling is over the
            // exchange is made for good.
            const bool swelling = a->mSwelling || (b != nullptr && b->mSwelling);
            if (swelling && swap.mHoldTicks < kMaxHoldTicks) {
                ++swap.mHoldTicks;
                ++i;
                continue;
            }
            ExchangeCells(*this, swap);
            PlaceAtCell(a);
            PlaceAtCell(b);
            mSwapDataVector.erase(mSwapDataVector.begin() + static_cast<long>(i));
            continue;
        }

        if (swap.mMatched) {
            // The move made a run that waits for its gems to come to rest.
            // Once a gem of it falls or is swapped again the run it waited for
            // is gone, and keeping the record would keep the move alive.
            if (MatchedSince(a, a->mSwapEndTick) || MatchedSince(b, a->mSwapEndTick) ||
                (!InRun(*this, a) && !InRun(*this, b)) || LeftArrivedCells(*this, swap, i)) {
                mSwapDataVector.erase(mSwapDataVector.begin() + static_cast<long>(i));
                continue;
            }
            ++i;
            continue;
        }

        swap.mMoveCurve.IncInValue();
        if (swap.mDepthCurve.IsInitialized())
            swap.mDepthCurve.IncInValue();
        const bool done = !swap.mMoveCurve.IsRunning();
        // The curve runs from 1 to -1: the share of the way travelled.
        float travelled = static_cast<float>((1.0 - swap.mMoveCurve.GetOutValue()) * 0.5);
        if (!swap.mForward)
            travelled = 1.0f - travelled;
        a->mX = static_cast<float>(a->mCol * kCellSize) + swap.mDeltaCol * kCellSize * travelled;
        a->mY = static_cast<float>(a->mRow * kCellSize) + swap.mDeltaRow * kCellSize * travelled;
        if (b != nullptr) {
            b->mX = static_cast<float>(b->mCol * kCellSize) - swap.mDeltaCol * kCellSize * travelled;
            b->mY = static_cast<float>(b->mRow * kCellSize) - swap.mDeltaRow * kCellSize * travelled;
        }
        if (!done) {
            ++i;
            continue;
        }

        if (!swap.mForward) {
            PlaceAtCell(a);
            PlaceAtCell(b);
            mSwapDataVector.erase(mSwapDataVector.begin() + static_cast<long>(i));
            continue;
        }

        // Arrived: the gems take their new cells and matching decides.
        ExchangeCells(*this, swap);
        PlaceAtCell(a);
        PlaceAtCell(b);
        a->mSwapEndTick = mTickCount;
        if (b != nullptr)
            b->mSwapEndTick = mTickCount;
        // Matching must see both gems at rest.
        swap.mMatched = true;
        const int aId = a->mId;
        const int bId = b != nullptr ? b->mId : -1;
        const int result = ProcessSets(true, a, b);
        // Matching may have taken gems off the board, which cancels them in
        // this record, or even the record itself.
        if (GetPieceById(aId) != a)
            a = nullptr;
        const bool bLost = b != nullptr && GetPieceById(bId) != b;
        if (bLost)
            b = nullptr;
        else if (b != nullptr && b->mDestroyed)
            PieceDestroyedInSwap(b);
        const size_t found = FindArrivedSwap(mSwapDataVector, a, b, i);
        if (found >= mSwapDataVector.size())
            continue;
        i = found;
        SwapData& current = mSwapDataVector[i];
        a = current.mPieceA;
        b = current.mPieceB;

        if (result == 2 && a != nullptr) {
            // A run of the swap is held for a tutorial: the gems go back to
            // their cells in the grid (drawn where they arrived) and the
            // swap waits for the swelling to end.
            current.mMatched = false;
            ExchangeCells(*this, current);
            current.mHoldTicks = 1;
            ++i;
            continue;
        }

        const int endTick = mTickCount;
        const bool madeRun = MatchedSince(a, endTick) || MatchedSince(b, endTick) || InRun(*this, a) ||
                             InRun(*this, b);
        // A forced swap (a butterfly climbing) stands without a run, and
        // only the player's swaps are moves that step the countdowns.
        if (a == nullptr || madeRun || current.mForceSwap || WantFreeSwaps()) {
            if (a != nullptr) {
                if (!current.mForceSwap)
                    StepMoveCountdowns();
                SwapSucceeded(current);
            }
            // A forced swap leaves a run it made to the board's next pass,
            // like any cascade: waiting on it would hold its gems forever.
            const bool waiting = a != nullptr && !current.mForceSwap && !MatchedSince(a, endTick) &&
                                 !MatchedSince(b, endTick) && (InRun(*this, a) || InRun(*this, b));
            if (waiting) {
                ++i;
                continue;
            }
            mSwapDataVector.erase(mSwapDataVector.begin() + static_cast<long>(i));
            continue;
        }

        // No match: back the way it came.
        current.mMatched = false;
        ExchangeCells(*this, current);
        current.mForward = false;
        current.mMoveCurve.SetCurve(kSwapCurve);
        current.mMoveCurve.mIncrement *= GetSwapSpeedFactor();
        if (current.mDepthCurve.IsInitialized()) {
            current.mDepthCurve.SetCurve(kSwapDepthCurve);
            current.mDepthCurve.mIncrement *= GetSwapSpeedFactor();
        }
        SwapFailed(current);
        PlaySound(SOUND_BADMOVE);
        if (gOrvoApp != nullptr)
            gOrvoApp->LogEvent(L"Illegal Move");
        ++i;
    }
}

void Board::RetireFinishedMoves() {
    bool retired = false;
    MoveData last;
    for (size_t i = 0; i < mMoveDataVector.size();) {
        const int moveId = mMoveDataVector[i].mMoveId;
        bool busy = false;
        for (int col = 0; col < kBoardCols && !busy; ++col)
            busy = mNextColumnCredit[col] == moveId;
        std::vector<Piece*> credited;
        for (auto& row : mBoard)
            for (Piece* piece : row) {
                if (busy)
                    break;
                if (piece == nullptr || piece->mMoveCreditId != moveId)
                    continue;
                if (!IsPieceStill(piece) || piece->mDestroyed || piece->mExplodeDelay > 0 || piece->mSwelling)
                    busy = true;
                credited.push_back(piece);
            }
        for (const SwapData& swap : mSwapDataVector)
            if ((swap.mPieceA != nullptr && swap.mPieceA->mMoveCreditId == moveId) ||
                (swap.mPieceB != nullptr && swap.mPieceB->mMoveCreditId == moveId))
                busy = true;
        // A run still on the board will be matched for this move next.
        if (busy || (!credited.empty() && HasSets()) || !mLightningStorms.empty()) {
            ++i;
            continue;
        }
        for (Piece* piece : credited) {
            piece->mLastMoveCreditId = moveId;
            piece->mMoveCreditId = -1;
        }
        last = mMoveDataVector[i];
        retired = true;
        mMoveDataVector.erase(mMoveDataVector.begin() + static_cast<long>(i));
    }

    if (retired && mMoveDataVector.empty() && WantsReplays() && !mInReplay && last.mStateBuffer.GetDataLen() > 0) {
        // The last move can be watched again from the state before it.
        mLastMoveReplay = ReplayData();
        mLastMoveReplay.mSaveBuffer = last.mStateBuffer;
        mLastMoveReplay.mTutorialFlags = mTutorialFlags;
        for (const QueuedMove& queued : mQueuedMoves)
            if (queued.mUpdateCount >= last.mUpdateCount)
                mLastMoveReplay.mQueuedMoves.push_back(queued);
        if (!mReplayOffered) {
            mReplayOffered = true;
            mReplayOfferCurve.SetCurve(kReplayOfferCurve);
        }
    }
}

} // namespace Gliv
