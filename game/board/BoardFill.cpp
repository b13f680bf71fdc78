// Falling and refill: gems drop into the gaps that matches and blasts leave,
// new gems enter above the board in colours the board's rules accept, and
// falling gems accelerate until they land.

#include "game/board/Board.h"
#include "game/board/ColorGrid.h"
#include "game/board/Piece.h"

#include "game/app/OrvoApp.h"
#include "game/resources/ResourceTable.h"

#include <algorithm>
#include <cmath>

namespace Gliv {

namespace {

constexpr float kFallAcceleration = 0.275f;
// The settle estimate assumes a slightly gentler pull, so that the board
// never counts itself settled before the last gem is down.
constexpr double kSettleAcceleration = 0.265;
constexpr float kNewGemVelocityStep = 0.55f;
constexpr int kRefillLimitSettled = 200;
constexpr int kRefillLimitNewGame = 200000;
constexpr int kAnnihilatorPicks = 64;

} // namespace

// The base board drops no special pieces, so it has no sound for them; the
// modes that drop them say so.
void Board::SpecialPiecesDropped(bool) {}

std::vector<int> Board::GetNewGemColors() {
    std::vector<int> colors = mColorPool;
    if (mUseExtraColors)
        colors.insert(colors.end(), mExtraColors.begin(), mExtraColors.end());
    return colors;
}

// A held swap or one still under way places its gems itself; a record that
// has arrived and matched only waits for its run and moves nothing.
static bool MovedBySwap(Board& board, const Piece* piece) {
    for (const SwapData& swap : board.mSwapDataVector)
        if ((swap.mHoldTicks > 0 || !swap.mMatched) && (swap.mPieceA == piece || swap.mPieceB == piece))
            return true;
    return false;
}

// A gem falls into a gap unless something else is moving it: a swap that has
// not matched, a slide, or the shrink of a match.
static bool MayDrop(Board& board, Piece* piece) {
    for (const SwapData& swap : board.mSwapDataVector)
        if (!swap.mMatched && (swap.mPieceA == piece || swap.mPieceB == piece))
            return false;
    if (piece->mSlidePct.IsRunning() || piece->mSrcRow == -1)
        return false;
    return !(piece->mScale.mType == CurvedVal::TYPE_CURVE_DATA && piece->mScale.IsRunning());
}

// A gem of an arrived swap that drops has left the run its move waited for.
// The record goes with the drop rather than at the next swap update: a game
// saved in between would keep a record whose gems no longer stand side by
// side, which no load takes.
static void RetireArrivedSwapsOf(Board& board, const Piece* piece) {
    std::erase_if(board.mSwapDataVector, [piece](const SwapData& swap) {
        return swap.mMatched && swap.mHoldTicks == 0 && (swap.mPieceA == piece || swap.mPieceB == piece);
    });
}

void Board::FillInBlanks(bool allowSets) {
    if (mExplodingBomb != nullptr)
        return;
    for (int row = 0; row <= std::min(mFillBottomRow, kBoardRows - 1); ++row)
        for (Piece* piece : mBoard[row])
            if (piece != nullptr && piece->mExplodeDelay > 0)
                return;

    std::vector<Piece*> newPieces;
    float lastVelocity[kBoardCols];
    int lastMoveId[kBoardCols];
    bool anyFell[kBoardCols] = {};
    const int bottom = std::min(mFillBottomRow, kBoardRows - 1);
    bool moved = true;
    while (moved) {
        moved = false;
        for (int col = 0; col < kBoardCols; ++col) {
            bool gapOpen = false;
            for (int row = bottom; row >= 0; --row) {
                Piece* piece = mBoard[row][col];
                if (piece == nullptr) {
                    // The gem swapping in fills this gap; what stands above
                    // waits on it like on any gem.
                    gapOpen = !IsGapAwaitingSwap(row, col);
                    continue;
                }
                piece->mCanMove = true;
                if (!gapOpen)
                    continue;
                if (!MayDrop(*this, piece)) {
                    gapOpen = false;
                    continue;
                }
                RetireArrivedSwapsOf(*this, piece);
                mBoard[row + 1][col] = piece;
                mBoard[row][col] = nullptr;
                piece->mRow = row + 1;
                if (piece->mFallVelocity == 0) {
                    piece->mFallVelocity = mBumpVelocities[col] + 1;
                    piece->mLastActiveTick = mTickCount;
                }
                lastVelocity[col] = piece->mFallVelocity;
                lastMoveId[col] = piece->mMoveCreditId;
                anyFell[col] = true;
                moved = true;
            }
            if (mBoard[0][col] != nullptr || IsGapAwaitingSwap(0, col))
                continue;

            Piece* piece = new Piece(this);
            piece->mCreationTick = mTickCount;
            piece->mLastActiveTick = mTickCount;
            piece->mCol = col;
            piece->mRow = 0;
            piece->mX = static_cast<float>(GetColX(col));
            piece->mFallVelocity = (anyFell[col] ? lastVelocity[col] : mBumpVelocities[col]) - kNewGemVelocityStep;
            piece->mMoveCreditId = anyFell[col] ? lastMoveId[col] : mNextColumnCredit[col];
            float top = static_cast<float>(-GetBoardY());
            for (int row = 0; row < kBoardRows; ++row)
                if (mBoard[row][col] != nullptr)
                    top = std::min(top, mBoard[row][col]->mY);
            piece->mY = top - kCellSize - static_cast<float>(mRand.Next() % 15) - 10;
            if (piece->mY + GetBoardY() > -kCellSize)
                piece->mY = static_cast<float>(-kCellSize - GetBoardY());
            mBoard[0][col] = piece;
            newPieces.push_back(piece);
            lastVelocity[col] = piece->mFallVelocity;
            lastMoveId[col] = piece->mMoveCreditId;
            anyFell[col] = true;

            // Gems above the board enter one after another: the k-th of them
            // from the bottom is reckoned 256 units further up.
            int above = 0;
            for (int row = kBoardRows - 1; row >= 0; --row) {
                const Piece* gem = mBoard[row][col];
                if (gem == nullptr)
                    continue;
                double y = gem->mY;
                if (gem->mY < 0)
                    y = -2.0 * kCellSize * ++above;
                const double distance = std::max(0.0, row * kCellSize - y);
                const int ticks = static_cast<int>(
                    std::floor(std::sqrt(2 * distance / (GetFallSpeedFactor() * kSettleAcceleration))));
                mSettleCountdown = std::max(mSettleCountdown, ticks);
            }
            mNextColumnCredit[col] = -1;
            moved = true;
        }
    }
    if (newPieces.empty())
        return;

    bool accept = AcceptFirstFill();
    const bool wantSpecial = WantSpecialDrop(newPieces);
    const std::vector<int> colors = GetNewGemColors();
    int tries = 0;
    bool specialDropped = false;
    Piece* hypermixer = nullptr;
    for (;;) {
        for (Piece* piece : newPieces) {
            piece->ClearFlags();
            piece->mColor = -1;
            piece->mCanDestroy = true;
            piece->mCanMove = true;
            piece->mCounter = 0;
        }
        specialDropped = wantSpecial && DropSpecialPieces(newPieces);

        hypermixer = nullptr;
        bool haveHypermixer = false;
        for (auto& row : mBoard)
            for (Piece* piece : row)
                if (piece != nullptr && IsHypermixerPiece(piece))
                    haveHypermixer = true;
        if (WantHypermixers() && !haveHypermixer) {
            bool drop = false;
            int move[4];
            if (WantHypermixerBottomCheck()) {
                drop = FindMove(move, 0, true, true, nullptr, false) && move[0] < mFillMoveMax &&
                       move[2] < mFillMoveMax;
            } else if (WantHypermixerEdgeCheck()) {
                bool left = false;
                bool right = false;
                for (int n = 0; FindMove(move, n, true, true, nullptr, false); ++n) {
                    left = left || std::min(move[1], move[3]) < kBoardCols / 2;
                    right = right || std::max(move[1], move[3]) >= kBoardCols / 2;
                }
                drop = !(left && right);
            }
            if (drop) {
                std::vector<Piece*> plain;
                for (Piece* piece : newPieces)
                    if (piece->mFlags == 0)
                        plain.push_back(piece);
                if (!plain.empty()) {
                    hypermixer = plain[mRand.Next(static_cast<unsigned>(plain.size()))];
                    hypermixer->mColor = -1;
                    hypermixer->SetFlag(PIECEFLAG_HYPERCUBE);
                    HypermixerDropped();
                }
            }
        }

        const int bombs = (1 << PIECEFLAG_MOVE_BOMB) | (1 << PIECEFLAG_REALTIME_BOMB);
        if (!colors.empty())
            for (Piece* piece : newPieces)
                if (piece->mFlags == 0 || (piece->mFlags & bombs) != 0)
                    piece->mColor = colors[mRand.Next(static_cast<unsigned>(colors.size()))];

        const bool limitReached = tries >= (mHasSettled ? kRefillLimitSettled : kRefillLimitNewGame);
        if (limitReached)
            accept = true;
        if (WantMoveOnFill(newPieces, tries) &&
            FindMove(nullptr, 0, true, true, nullptr, tries < GetFillMoveTries()))
            accept = true;
        if (!allowSets && !limitReached && ColorGrid(*this).HasRun())
            accept = false;
        if (accept && !HasSets() && IsFillAcceptable(newPieces))
            break;
        ++tries;
        accept = false;
    }

    if (WantAnnihilatorReplacement() && newPieces.size() == kBoardRows * kBoardCols && mGameTicks > 0) {
        for (int cube = 0; cube < 2; ++cube)
            for (int pick = 0; pick < kAnnihilatorPicks; ++pick) {
                Piece* piece = newPieces[mRand.Next(static_cast<unsigned>(newPieces.size()))];
                if (piece->mFlags != 0)
                    continue;
                piece->mColor = -1;
                piece->SetFlag(PIECEFLAG_HYPERCUBE);
                break;
            }
    }

    if (hypermixer != nullptr)
        NewHyperMixer(hypermixer);
    SpecialPiecesDropped(specialDropped);
    for (Piece* piece : newPieces)
        StartPieceEffect(piece);
}

void Board::UpdateFalling() {
    if (!CanPiecesFall())
        return;
    const float acceleration = GetFallSpeedFactor() * kFallAcceleration;
    bool anyFalling = false;
    for (int col = 0; col < kBoardCols; ++col) {
        const Piece* below = nullptr;
        for (int row = kBoardRows - 1; row >= 0; below = mBoard[row][col], --row) {
            Piece* piece = mBoard[row][col];
            if (piece == nullptr)
                continue;
            const float rest = static_cast<float>(GetRowY(row));
            if (piece->mFallVelocity == 0 && piece->mY >= rest)
                continue;
            if (MovedBySwap(*this, piece))
                continue;
            anyFalling = true;
            piece->mY += piece->mFallVelocity;
            piece->mFallVelocity += acceleration;
            if (piece->mY >= rest) {
                piece->mY = rest;
                piece->mFallVelocity = 0;
                if (gOrvoApp != nullptr)
                    gOrvoApp->PlaySample(GetSoundById(SOUND_GEM_HIT), GetPanForPiece(piece), 1.0, 0);
            } else if (below != nullptr && below->mRow == row + 1 && piece->mY > below->mY - kCellSize) {
                // Caught up with a gem still falling below: it rides on it.
                piece->mY = below->mY - kCellSize;
                piece->mFallVelocity = below->mFallVelocity;
            }
        }
    }
    if (anyFalling)
        mLastFallTick = mTickCount;
}

} // namespace Gliv
