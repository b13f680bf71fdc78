// The board's storm step: the veil over the board, the running storms in list
// order with their stagger, the release of electrocuted gems, the ring steps
// of the star and supernova storms, and the refill once the last storm ends.

#include "game/app/OrvoApp.h"
#include "game/app/Utils.h"
#include "game/board/Board.h"
#include "game/board/LightningStorm.h"
#include "game/board/Piece.h"
#include "game/effects/Effect.h"
#include "game/effects/EffectTypes.h"
#include "game/effects/EffectsManager.h"
#include "game/resources/ResourceTable.h"

#include <algorithm>
#include <cstdlib>

namespace Gliv {

namespace {

// Each storm after the second waits until the one before it has run this many
// more ticks than the one before that.
constexpr int kStormStagger = 25;

bool AnyStormLists(const std::vector<LightningStorm*>& storms, int pieceId)
{
    for (const LightningStorm* storm : storms)
        if (std::find(storm->mPieceIds.begin(), storm->mPieceIds.end(), pieceId) != storm->mPieceIds.end())
            return true;
    return false;
}

bool AnyHypercubeStorm(const std::vector<LightningStorm*>& storms)
{
    return std::any_of(storms.begin(), storms.end(),
                       [](const LightningStorm* storm) { return storm->mKind == kStormHypercube; });
}

// Gems the storm electrocuted fill up and are set off; returns whether one is
// still filling.
bool ReleaseElectrocuted(Board& board, LightningStorm& storm, bool gentle)
{
    bool pending = false;
    for (size_t i = 1; i < storm.mPieceIds.size();) {
        const int id = storm.mPieceIds[i];
        Piece* gem = board.GetPieceById(id);
        if (gem == nullptr || !gem->mCanDestroy) {
            ++i;
            continue;
        }
        gem->mElectrocutePercent += gentle ? 0.01f : 0.015f;
        if (gem->mElectrocutePercent < 1) {
            pending = true;
            ++i;
            continue;
        }
        if (!gem->mTriggered) {
            gem->mMoveCreditId = std::max(gem->mMoveCreditId, storm.mMoveCreditId);
            gem->mMatchPartnerId = storm.mMatchPartnerId;
            gem->mExplodeSourceId = storm.mSourceId;
            gem->mExplodeSourceFlags |= storm.mSourceFlags;
            if (gem->IsFlagSet(PIECEFLAG_MULTIPLIER)) {
                gem->mExplodeDelay = 5;
            } else {
                const bool fired = board.TriggerSpecial(gem, board.GetPieceById(storm.mSourceId));
                Piece* still = board.GetPieceById(id);
                if (!fired && still != nullptr && !still->mTriggered)
                    still->mExplodeDelay = 1;
            }
        }
        // Looked up again rather than trusted at i: firing a special runs
        // other parts of the board.
        auto at = std::find(storm.mPieceIds.begin() + 1, storm.mPieceIds.end(), id);
        if (at != storm.mPieceIds.end())
            storm.mPieceIds.erase(at);
    }
    return pending;
}

void TimeElectrocutedCels(Board& board, LightningStorm& storm, bool gentle)
{
    for (size_t i = 0; i < storm.mElectrocutedCels.size();) {
        ElectrocutedCel& cel = storm.mElectrocutedCels[i];
        cel.mTimer += gentle ? 0.01f : 0.015f;
        if (cel.mTimer >= 1) {
            const int col = cel.mCol;
            const int row = cel.mRow;
            storm.mElectrocutedCels.erase(storm.mElectrocutedCels.begin() + static_cast<std::ptrdiff_t>(i));
            board.CelDestroyedBySpecial(col, row);
            continue;
        }
        ++i;
    }
}

void AddRingSparkles(Board& board, int x, int y, int dx, int dy)
{
    EffectsManager* post = board.mPostFXManager;
    if (post == nullptr)
        return;
    const int ax = std::abs(dx);
    const int ay = std::abs(dy);
    for (int i = 0; i < 20; ++i) {
        Effect* spark = post->AllocEffect(TYPE_SPARKLE);
        spark->mX = x + board.GetBoardX() + Utils::RandFloatSigned() * ax * kCellSize / 3;
        spark->mY = y + board.GetBoardY() + Utils::RandFloatSigned() * ay * kCellSize / 3;
        spark->mDX = static_cast<float>(static_cast<int>(Utils::RandFloatSigned() * (ay + 0.5f) * 10));
        spark->mDY = static_cast<float>(static_cast<int>(Utils::RandFloatSigned() * (ax + 0.5f) * 10));
        post->AddEffect(spark);
    }
}

// One ring step at distance mStep; returns whether it struck a gem that keeps
// the storm from finishing.
bool RingStep(Board& board, LightningStorm& storm, bool gentle)
{
    static const int kDirections[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    const bool wide = storm.mKind == kStormSupernova;
    bool struck = false;
    for (const auto& direction : kDirections) {
        const int dx = direction[0];
        const int dy = direction[1];
        for (int o = wide ? -1 : 0; o <= (wide ? 1 : 0); ++o) {
            const int px = storm.mCenterX + kCellSize * (dx * storm.mStep + dy * o);
            const int py = storm.mCenterY + kCellSize * (dy * storm.mStep + dx * o);
            if (storm.mStep > storm.mMaxDist || px < 0 || px >= kBoardSize || py < 0 || py >= kBoardSize)
                continue;

            // Where the gem is now: a falling gem is hit in flight. The cell's
            // own gem comes first where another passes over it: a run frozen
            // for this storm waits to be struck, and a gem flying by must
            // not take its strike and leave it waiting for good.
            auto covers = [px, py](const Piece* gem) {
                return gem != nullptr && px >= gem->mX && px < gem->mX + kCellSize && py >= gem->mY &&
                       py < gem->mY + kCellSize;
            };
            Piece* own = board.mBoard[py / kCellSize][px / kCellSize];
            Piece* hit = covers(own) ? own : nullptr;
            for (int row = 0; row < kBoardRows && hit == nullptr; ++row)
                for (int col = 0; col < kBoardCols && hit == nullptr; ++col) {
                    if (covers(board.mBoard[row][col]))
                        hit = board.mBoard[row][col];
                }

            if (px != storm.mCenterX || py != storm.mCenterY)
                storm.mElectrocutedCels.push_back({px / kCellSize, py / kCellSize, 0.01f});

            if (hit == nullptr || hit->mTriggered || AnyStormLists(board.mLightningStorms, hit->mId))
                continue;
            // A charge that no running storm will release (left on a storm's
            // own gem, or on a gem a storm dropped for a tutorial's hold had
            // struck) counts for nothing: the strike takes the gem afresh,
            // or it would never go, and a run frozen round it would wait for
            // it for good. Only a hypercube's storm, which lists none of its
            // gems, fills a charge that no storm lists.
            const bool hypercubeFilling =
                hit->mElectrocutePercent > 0 && hit->mElectrocuting && AnyHypercubeStorm(board.mLightningStorms);
            if (!hypercubeFilling) {
                storm.mPieceIds.push_back(hit->mId);
                hit->mElectrocutePercent = 0.01f;
                AddRingSparkles(board, px, py, dx, dy);
            }
            hit->mShakeAmount = std::max(hit->mShakeAmount, std::min(1.0f, hit->mElectrocutePercent));
            struck = true;
        }
    }

    if (storm.mStep == 0 && gOrvoApp != nullptr)
        gOrvoApp->PlaySample(GetSoundById(SOUND_ELECTRO_EXPLODE), 0, gentle ? 0.6 : 1.0, gentle ? -1.0 : 0.0);
    ++storm.mStep;
    return struck;
}

// Detonates the source and weakens the storm; the fourth such step ends it.
void FinishingStep(Board& board, LightningStorm& storm)
{
    if (Piece* source = board.GetPieceById(storm.mSourceId)) {
        source->ClearFlag(PIECEFLAG_STAR);
        if (source->IsFlagSet(PIECEFLAG_HYPERCUBE)) {
            board.TriggerSpecial(source, source);
        } else {
            board.CelDestroyedBySpecial(source->mCol, source->mRow);
            // A mode's cell hook may have taken the gem away.
            if ((source = board.GetPieceById(storm.mSourceId)) != nullptr) {
                source->mExplodeDelay = 1;
                source->mExplodeSourceId = source->mId;
                source->mExplodeSourceFlags |= source->mFlags;
            }
        }
    }
    storm.mStrength -= 0.25f;
    for (int row = 0; row < kBoardRows; ++row)
        for (int col = 0; col < kBoardCols; ++col)
            if (Piece* gem = board.mBoard[row][col])
                gem->mFallVelocity = 0;
}

} // namespace

void Board::UpdateLightningStorms()
{
    mDarkness = std::max(0.0f, mDarkness - 0.02f);
    if (!mLightningStorms.empty())
        mDarkness = std::min(1.0f, mDarkness + 0.05f);

    const bool gentle = WantGentleEffects();
    int stagger = 0;
    // By index: setting off a special may append storms while we walk.
    for (size_t i = 0; i < mLightningStorms.size();) {
        LightningStorm* storm = mLightningStorms[i];
        storm->Update();

        // Every kind but the hypercube's rings outwards.
        if (storm->mKind != kStormHypercube) {
            bool blocked = ReleaseElectrocuted(*this, *storm, gentle);
            TimeElectrocutedCels(*this, *storm, gentle);
            storm->mStepTimer -= 0.01f;
            if (storm->mStepTimer <= 0) {
                storm->mStepTimer = gentle ? 0.15f : 0.1f;
                blocked = RingStep(*this, *storm, gentle) || blocked;
                if (storm->mStep >= storm->mMaxDist && !blocked)
                    FinishingStep(*this, *storm);
            }
        }

        bool remove = storm->mStrength <= 0;
        if (storm->mDeleteCountdown > 0 && --storm->mDeleteCountdown == 0)
            remove = true;
        if (remove) {
            // Firing specials may have moved the storm in the list.
            auto at = std::find(mLightningStorms.begin(), mLightningStorms.end(), storm);
            if (at - mLightningStorms.begin() < static_cast<std::ptrdiff_t>(i))
                --i;
            mLightningStorms.erase(at);
            delete storm;
            if (mLightningStorms.empty())
                FillInBlanks(true);
            continue;
        }

        if (stagger > storm->mUpdateCnt)
            break;
        stagger += kStormStagger;
        ++i;
    }
}

} // namespace Gliv
