// Taking gems off the board: destruction and its bookkeeping, removal, the
// flame blast, the shattering of detonated gems, countdowns and the blast of
// a time bomb that ends the game.

#include "foundation/MathConstants.h"
#include "game/app/Utils.h"
#include "game/board/Board.h"
#include "game/board/BoardPowerGemsSupport.h"
#include "game/board/Piece.h"
#include "game/effects/Effect.h"
#include "game/effects/EffectTypes.h"
#include "game/effects/EffectsManager.h"
#include "game/effects/QuilAnimEffect.h"
#include "game/resources/ResourceTable.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Gliv {

namespace {

// Cells a flame blast reaches around its centre: the 3x3 block, and with a
// large blast the four cells two steps out in line.
constexpr int kBlastCells[13][2] = {{-1, -1}, {-1, 0}, {-1, 1}, {0, -1}, {0, 0}, {0, 1}, {1, -1},
                                    {1, 0},   {1, 1},  {-2, 0}, {2, 0},  {0, -2}, {0, 2}};

// Upward start speed given to the gems that will drop into a blasted column,
// by distance from the blast's column.
constexpr float kBlastKick[3] = {-6.0f, -4.0f, -2.0f};

// The game-ending blast reaches 280 units per unit of its curve and runs to
// beyond the far corner of the board in 150 ticks.
constexpr float kBombBlastUnit = 280.0f;
constexpr double kBombBlastReach = 5.5;
constexpr int kBombBlastTicks = 150;

bool IsCountdownPiece(const Piece* piece) {
    return piece->IsFlagSet(PIECEFLAG_MOVE_BOMB) || piece->IsFlagSet(PIECEFLAG_REALTIME_BOMB) ||
           piece->IsFlagSet(PIECEFLAG_BUTTERFLY) || piece->IsFlagSet(PIECEFLAG_DARK_ROCK);
}

bool EndsGameAtZero(const Piece* piece) {
    return piece->IsFlagSet(PIECEFLAG_MOVE_BOMB) || piece->IsFlagSet(PIECEFLAG_REALTIME_BOMB) ||
           piece->IsFlagSet(PIECEFLAG_DARK_ROCK);
}

bool IsSpecialGem(const Piece* piece) {
    return piece->IsFlagSet(PIECEFLAG_FLAME) || piece->IsFlagSet(PIECEFLAG_HYPERCUBE) ||
           piece->IsFlagSet(PIECEFLAG_STAR) || piece->IsFlagSet(PIECEFLAG_MULTIPLIER) ||
           piece->IsFlagSet(PIECEFLAG_COIN) || piece->IsFlagSet(PIECEFLAG_BLAST_GEM);
}

// A shard that tumbles away from (x, y) in the given colour.
void AddShard(EffectsManager* fx, float x, float y, float heading, float speed, const Color& color) {
    Effect* shard = fx->AllocEffect(TYPE_GEM_SHARD);
    shard->mX = x;
    shard->mY = y;
    shard->mDX = std::cos(heading) * speed;
    shard->mDY = std::sin(heading) * speed;
    shard->mFriction = Utils::RandFloatSigned() * 0.005f + 0.99f;
    shard->mAngle = heading;
    shard->mDAngle = Utils::RandFloatSigned() * 0.05f;
    shard->mGravity = 0.06f;
    shard->mValue[0] = 2 * std::numbers::pi_v<float> * Utils::RandFloatSigned();
    shard->mValue[1] = 2 * std::numbers::pi_v<float> * Utils::RandFloatSigned();
    shard->mValue[2] = (std::fabs(Utils::RandFloatSigned()) * 3 + 1) * 0.045f;
    shard->mValue[3] = (std::fabs(Utils::RandFloatSigned()) * 3 + 1) * 0.045f;
    shard->mColor = color;
    fx->AddEffect(shard);
}

// Shards, debris and smoke of a gem shattered by a blast at (x, y).
void AddShatterEffects(Board& board, Piece* piece, float x, float y, bool fromBlast) {
    EffectsManager* fx = board.mPostFXManager;
    const float cx = piece->GetScreenCenterX();
    const float cy = piece->GetScreenCenterY();
    const bool gentle = board.WantGentleEffects();

    // Pushed away from the blast point; a push along one axis only is doubled.
    float pushX = (cx - x) / 100;
    float pushY = (cy - y) / 100;
    if (pushY == 0)
        pushX *= 2;
    if (pushX == 0)
        pushY *= 2;

    for (int i = 0; i < 14; ++i) {
        Effect* shard = fx->AllocEffect(gentle ? TYPE_SPARKLE : TYPE_STEAM);
        const float heading = Utils::RandFloatSigned() * kPiF;
        const float speed = std::fabs(Utils::RandFloatSigned()) * 2;
        shard->mDX = std::cos(heading) * speed + pushX;
        shard->mDY = std::sin(heading) * speed + pushY;
        if (fromBlast) {
            const float t = Utils::RandFloat();
            shard->mX = x + (cx - x) * t;
            shard->mY = y + (cy - y) * t;
            shard->mColor = Color(255, 96, 32, 64);
        } else {
            shard->mX = cx;
            shard->mY = cy;
        }
        fx->AddEffect(shard);
    }

    const Color color = GetGemEffectColor(piece->mColor);
    for (int i = 0; i < 25; ++i) {
        const float heading = i * 2 * kPiF / 25 + Utils::RandFloatSigned() * 0.2f;
        AddShard(fx, cx, cy, heading, 2 + std::fabs(Utils::RandFloatSigned()) * 3, color);
    }

    for (int i = 0; i < 14; ++i) {
        Effect* smoke = fx->AllocEffect(TYPE_STEAM);
        const float heading = Utils::RandFloatSigned() * kPiF;
        const float speed = std::fabs(Utils::RandFloatSigned()) * 1.5f;
        smoke->mX = cx;
        smoke->mY = cy;
        smoke->mDX = std::cos(heading) * speed;
        smoke->mDY = std::sin(heading) * speed;
        smoke->mColor = Color(128, 128, 128);
        fx->AddEffect(smoke);
    }

    // Special gems glow: they go with a ring of sparks and a wave.
    if (piece->mFlags != 0) {
        for (int i = 0; i < 15; ++i) {
            Effect* glow = fx->AllocEffect(TYPE_FRUIT_SPARK);
            const float angle = i * 2 * kPiF / 15;
            glow->mX = cx + std::cos(angle) * 64;
            glow->mY = cy + std::sin(angle) * 64;
            fx->AddEffect(glow);
        }
        Shockwave& wave = fx->AddShockwave(cx, cy, 0.8f);
        wave.mProgress.SetCurve("b+0,1,0.02,1,#.<_         ~~Vf1");
        wave.mRadius.SetCurve("b+0,175,0.02,1,#59{         ~~###");
        wave.mRadius.mOutMax *= 0.8;
        wave.mFade.SetCurve("b+0,1,0.02,1,####  >~###       c####");
    }
}

} // namespace

void Board::DestroyPiece(Piece* piece, bool count) {
    if (!piece || piece->mDestroyed)
        return;
    piece->mDestroyed = true;
    PieceDestroyed(piece);
    if (!count)
        return;
    const int moveId = piece->mMoveCreditId;
    AddStat(kStatGemsDestroyed, 1, moveId, true);
    if (piece->mColor >= 0 && piece->mColor < kGemColorCount)
        AddStat(kStatFirstColorDestroyed + piece->mColor, 1, moveId, true);
}

void Board::PieceDestroyed(Piece* piece) {
    // A coin that goes with a gem is picked up; one collected by a match has
    // already lost its flag.
    if (piece->IsFlagSet(PIECEFLAG_COIN)) {
        piece->ClearFlag(PIECEFLAG_COIN);
        CollectCoin(piece);
    }
    if (EndsGameAtZero(piece) || piece->IsFlagSet(PIECEFLAG_COUNTDOWN))
        PlaySpecialSound(SOUND_COUNTDOWN_GEM_DESTROYED, GetPanForPiece(piece), 1.0);
}

void Board::RemovePiece(Piece* piece) {
    if (!piece)
        return;
    // A swap loses its record with either gem; the gem left behind comes to
    // rest in its cell instead of staying part way to the other.
    std::erase_if(mSwapDataVector, [piece](const SwapData& swap) {
        if (swap.mPieceA != piece && swap.mPieceB != piece)
            return false;
        if (Piece* other = swap.mPieceA == piece ? swap.mPieceB : swap.mPieceA) {
            other->mX = static_cast<float>(other->mCol * kCellSize);
            other->mY = static_cast<float>(other->mRow * kCellSize);
        }
        return true;
    });

    int row = piece->mRow;
    int col = piece->mCol;
    if (GetPieceAt(row, col) != piece) {
        row = -1;
        for (int r = 0; r < kBoardRows && row < 0; ++r)
            for (int c = 0; c < kBoardCols; ++c)
                if (mBoard[r][c] == piece) {
                    row = r;
                    col = c;
                    break;
                }
    }
    if (row >= 0) {
        mBoard[row][col] = nullptr;
        // The gems that drop into the gap, and the new ones above them, are
        // credited to the move that emptied it.
        const int moveId = piece->mMoveCreditId;
        if (moveId != -1) {
            for (int r = row - 1; r >= 0; --r)
                if (Piece* above = mBoard[r][col])
                    UpdatePieceMoveId(above, moveId);
            mNextColumnCredit[col] = std::max(mNextColumnCredit[col], moveId);
        }
    }

    if (mMouseUpPiece == piece)
        mMouseUpPiece = nullptr;
    if (mExplodingBomb == piece)
        mExplodingBomb = nullptr;
    std::erase(mNewestPieces, piece);
    delete piece;
}

void Board::ExplodeAt(int x, int y, const Piece* source) {
    const bool large = WantLargeFlameBlast();
    const int col = GetColAt(x - GetBoardX());
    const int row = GetRowAt(y - GetBoardY());
    if (!source)
        source = GetPieceAt(row, col);
    const int sourceId = source ? source->mId : -1;
    const int moveId = source ? source->mMoveCreditId : -1;
    const int sourceFlags = (source ? source->mFlags | source->mExplodeSourceFlags : 0) | (1 << PIECEFLAG_FLAME);

    if (col >= 0) {
        const int reach = large ? 2 : 1;
        for (int c = std::max(0, col - reach); c <= std::min(kBoardCols - 1, col + reach); ++c)
            mBumpVelocities[c] = std::min(mBumpVelocities[c], kBlastKick[std::abs(c - col)]);
    }

    // Gems are looked up by id: a blast may set off others that take gems
    // off the board while it runs.
    const int cellCount = large ? 13 : 9;
    if (row >= 0 && col >= 0) {
        for (int i = 0; i < cellCount; ++i) {
            const int r = row + kBlastCells[i][0];
            const int c = col + kBlastCells[i][1];
            if (r < 0 || r >= kBoardRows || c < 0 || c >= kBoardCols)
                continue;
            CelDestroyedBySpecial(c, r);
            Piece* piece = GetPieceAt(r, c);
            if (!piece || !piece->CanBeBlasted())
                continue;
            if (piece->mId != sourceId) {
                UpdatePieceMoveId(piece, moveId);
                piece->mExplodeSourceId = sourceId;
                piece->mExplodeSourceFlags |= sourceFlags;
                if (IsSpecialGem(piece) && TriggerSpecial(piece, GetPieceById(sourceId)))
                    continue;
            }
            piece->mExploding = true;
            DestroyPiece(piece, true);
            SmashPiece(piece, x, y, true, true);
        }
    }

    if (mPostFXManager) {
        mPostFXManager->AddShockwave(static_cast<float>(x), static_cast<float>(y), WantGentleEffects() ? 0.5f : 1.0f);
        auto* anim = new QuilAnimEffect(GetSpecialAnim("QUILANIM_FLAMEGEMEXPLODE"));
        anim->mX = static_cast<float>(x);
        anim->mY = static_cast<float>(y);
        anim->mScale = 2;
        anim->Play();
        mPostFXManager->AddEffect(anim);
    }
}

bool Board::SmashPays(Piece*) { return true; }

void Board::SmashPiece(Piece* piece, int x, int y, bool withPoints, bool fromBlast) {
    const bool pays = SmashPays(piece);
    if (pays && withPoints && !piece->IsBoostGem())
        AddPoints(static_cast<int>(piece->GetScreenX()), static_cast<int>(piece->GetScreenY()), 50,
                  GetPointsColor(piece->mColor), piece->mMatchPartnerId, true, true, piece->mMoveCreditId);

    if (pays && !piece->IsFlagSet(PIECEFLAG_COIN) && mPostFXManager)
        AddShatterEffects(*this, piece, static_cast<float>(x), static_cast<float>(y), fromBlast);

    piece->mExploding = true;
    DestroyPiece(piece, true);
    RemovePiece(piece);
}

bool Board::DecrementCounter(Piece* piece, bool) {
    if (!piece || !IsCountdownPiece(piece) || piece->mCounter <= 0)
        return false;
    // A shown countdown turns its digit over; the tick lowers the counter
    // halfway through the turn.
    if (piece->IsFlagSet(PIECEFLAG_COUNTDOWN)) {
        if (piece->mCounterFlipSpeed == 0) {
            piece->mCounterFlip = 0;
            piece->mCounterFlipSpeed = 1;
            return true;
        }
        // A step while the digit still turns for the one before, two moves
        // made in quick succession: the turn keeps its own step and this one
        // lowers the counter at once, short of the zero the turn may bring.
        const int turning = piece->mCounterFlipSpeed > 0 && piece->mCounterFlip <= kCounterDropFlip ? 1 : 0;
        if (piece->mCounter - turning > 0) {
            --piece->mCounter;
            piece->RenderCounterImages();
        }
        return true;
    }
    --piece->mCounter;
    if (piece->mCounter == 0 && EndsGameAtZero(piece))
        DoTimeBombExplosion(piece);
    return true;
}

void Board::DoTimeBombExplosion(Piece* piece) {
    if (!piece || mExplodingBomb || mGameOverCalled || mGameStats[kStatGameOver] > 0)
        return;
    mExplodingBomb = piece;
    mZoomX = static_cast<int>(piece->GetScreenCenterX());
    mZoomY = static_cast<int>(piece->GetScreenCenterY());
    mZoomStarted = true;

    mBombBlastCurve.SetConstant(0);
    mBombBlastCurve.SetCurveType(CurvedVal::TYPE_LINEAR);
    mBombBlastCurve.SetInRange(0, 1);
    mBombBlastCurve.SetOutRange(0, kBombBlastReach);
    mBombBlastCurve.mIncrement = 1.0 / kBombBlastTicks;
    mBombBlastCurve.SetInValue(0);

    PlaySpecialSound(SOUND_BOMB_EXPLODE, 0, 1.0);
    if (mPostFXManager)
        mPostFXManager->AddExplosion(piece->GetScreenCenterX(), piece->GetScreenCenterY(), Color(255, 96, 32));
}

void Board::UpdateTimeBombExplosion() {
    Piece* bomb = mExplodingBomb;
    if (!bomb)
        return;
    mBombBlastCurve.IncInValue();
    const float radius = kBombBlastUnit * static_cast<float>(mBombBlastCurve.GetOutValue());
    const float bombX = bomb->mX + kCellSize / 2;
    const float bombY = bomb->mY + kCellSize / 2;
    for (int r = 0; r < kBoardRows; ++r)
        for (int c = 0; c < kBoardCols; ++c) {
            Piece* piece = mBoard[r][c];
            if (!piece || piece == bomb || piece->mDestroyed)
                continue;
            const float dx = piece->mX + kCellSize / 2 - bombX;
            const float dy = piece->mY + kCellSize / 2 - bombY;
            if (dx * dx + dy * dy > radius * radius)
                continue;
            if (mPostFXManager) {
                const Color color = GetGemEffectColor(piece->mColor);
                for (int i = 0; i < 8; ++i)
                    AddShard(mPostFXManager, piece->GetScreenCenterX(), piece->GetScreenCenterY(),
                             std::atan2(dy, dx) + Utils::RandFloatSigned() * 0.5f,
                             3 + std::fabs(Utils::RandFloatSigned()) * 3, color);
            }
            piece->mExploding = true;
            DestroyPiece(piece, false);
            RemovePiece(piece);
        }
    if (mBombBlastCurve.HasReachedEnd())
        GameOver(true);
}

} // namespace Gliv
