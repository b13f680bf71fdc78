// The digging rules: how tiles are hit, broken and collected, what a
// treasure or artifact is worth, and how buried hypercubes come free.

#include "foundation/MathConstants.h"
#include "foundation/StringUtils.h"
#include "game/app/Utils.h"
#include "game/effects/DiamondEffect.h"
#include "game/effects/Effect.h"
#include "game/effects/EffectTypes.h"
#include "game/effects/EffectsManager.h"
#include "game/effects/ParticleEffect.h"
#include "game/quest/BlingParticleEffect.h"
#include "game/quest/DigGoal.h"
#include "game/quest/DigGoalSupport.h"
#include "game/quest/GoldCollectEffect.h"
#include "game/quest/PointsEffect.h"
#include "game/quest/QuestBoard.h"
#include "graphics/Image.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace Gliv {

using namespace DigSupport;

namespace {

// Neighbour order of the digging: right, left, down, up (column, row).
constexpr int kDirections[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};

// Has to hold before a row indexes the per-tick masks or a column picks a bit in them.
bool OnBoard(int col, int row) { return col >= 0 && col < kBoardCols && row >= 0 && row < kBoardRows; }

// Tests bits 0 and 2 of the source flags, either being enough; the hypercube test below looks at
// bit 1, so a piece can satisfy both.
bool DestroyedByFlameOrStar(const Piece* piece) { return (piece->mExplodeSourceFlags & 0b101) != 0; }

bool DestroyedByHypercube(const Piece* piece) { return (piece->mExplodeSourceFlags & 0b010) != 0; }

// Compares before adding because signed overflow is undefined. With a = INT_MAX - 5, b = 5 still
// fits and b = 6 is refused.
bool SumWouldOverflow(int a, int b) { return b > 0 ? a > INT_MAX - b : a < INT_MIN - b; }

} // namespace

// Treasure yields first, then the hit wears the tile down. False covers several outcomes: a cell
// already dug, no tile, a special gem set off, or a tile still standing or left broken for the
// caller. After true the piece is gone, and after false the board may still have changed, so
// callers look the cell up again.
bool DigGoal::DigTile(Piece* source, Piece* target, bool special, bool removeWhenBroken, bool playSound,
                      bool ignoreMark) {
    // Row and column are copied because the cell is also marked after RemovePiece, when the target
    // can no longer be read.
    const int row = target->mRow;
    const int col = target->mCol;
    const uint8_t bit = static_cast<uint8_t>(1u << col);
    const bool onBoard = OnBoard(col, row);
    auto mark = [&] {
        if (onBoard)
            mDugThisTick[row] |= bit;
    };
    // Limits a cell to one hit in a tick unless the caller overrides it, as ProcessCheckPieces
    // does.
    if (!ignoreMark && onBoard && (mDugThisTick[row] & bit) != 0)
        return false;
    // A cell without a tile is marked as well, so a tile that comes into it in the same tick is
    // not hit by a call that respects the marks.
    if (!target->IsFlagSet(PIECEFLAG_DIG_TILE)) {
        mark();
        return false;
    }
    target->mShakeAmount = 0;

    // A special gem buried as a tile is set off instead of being worn down, so its tile record
    // isn't touched here.
    if (IsSpecialGem(target)) {
        if (target->IsFlagSet(PIECEFLAG_HYPERCUBE) && !mQuestBoard->mColorPool.empty()) {
            const auto& pool = mQuestBoard->mColorPool;
            // The cast to an unsigned size comes before the remainder, so even a negative draw
            // gives an index inside the pool.
            auto draw = [&] { return pool[static_cast<size_t>(DealRand()) % pool.size()]; };
            if (source == nullptr) {
                target->mSpareColor = draw();
            } else if (DestroyedByHypercube(source)) {
                // Looks for a colour other than the source's. The tries are bounded because the
                // pool may hold nothing else; then the last draw stands.
                for (int tries = 0; tries < 20; ++tries) {
                    target->mSpareColor = draw();
                    if (target->mSpareColor != source->mColor)
                        break;
                }
            }
        }
        mQuestBoard->TriggerSpecial(target, source);
        target->mElectrocutePercent = 0;
        mark();
        return false;
    }

    auto found = mTiles.find(target->mId);
    if (found != mTiles.end()) {
        TileData& tile = found->second;
        // A broken tile can stay on the board until the board removes it; without this it would
        // yield its treasure again.
        if (tile.mBroken)
            return false;
        // Keeps the kind from before the hit. SetupTile may turn the tile into dirt below, and
        // testing the old kind keeps a treasure from also playing the dirt sounds.
        const int kind = tile.mKind;
        if (kind == kKindTreasure || kind == kKindArtifact) {
            if (kind == kKindTreasure)
                LaunchTreasure(source, target, tile, tile.mValue);
            else
                LaunchArtifact(source, target, tile);
            // In the mine, grades up to 8 and artifacts are used up at once, while in a quest only
            // value 1 is. A used-up tile becomes dirt of strength 1, which the damage below breaks
            // within the same hit.
            const bool usedUp =
                tile.mValue == 1 || (IsSecretSetting() && (tile.mValue <= 8 || kind == kKindArtifact));
            // Otherwise the tile keeps its kind and the damage below lowers
            // it: a rich vein of grade 9 drops to 7 and yields again.
            if (usedUp)
                SetupTile(tile, kKindDirt, 1, target);
        }

        int& value = tile.mValue;
        // A special hit brings dark rock down to 1, so it breaks in this hit. An ordinary hit on
        // dark rock is turned away by the next test and costs it nothing.
        if (special && kind == kKindDirt && value == kDarkRock)
            value = 1;
        if (!(value <= 0 || (value == kDarkRock && kind == kKindDirt))) {
            if (playSound && kind == kKindDirt) {
                const char* sound = value == 1           ? "SOUND_DIAMOND_MINE_DIRT_CRACKED"
                                    : value == kDarkRock ? "SOUND_DIAMOND_MINE_BIGSTONE_CRACKED"
                                                         : "SOUND_DIAMOND_MINE_STONE_CRACKED";
                PlayNamed(sound, mQuestBoard->GetPanForPiece(target));
            }
            // Values above 4 lose two instead of one: hard dirt goes from 5 to 3, stepping over
            // the dark rock value that would stop ordinary digging, and a rich treasure goes from
            // 9 to 7.
            if (value > kDarkRock)
                --value;
            --value;
            if (value == 0) {
                SpawnDigBurst(target, true);
                tile.mBroken = true;
                // DestroyPiece passes false: the tile then stays, marked broken, until the board's
                // own removal takes it.
                if (removeWhenBroken) {
                    // The piece and its record go: nothing of either is
                    // touched after this.
                    mQuestBoard->RemovePiece(target);
                    mark();
                    return true;
                }
            } else {
                SpawnDigBurst(target, false);
            }
        }
    }
    target->mElectrocutePercent = 0;
    mark();
    return false;
}

// Credits the unit to the move that cleared the source gem, or to the target's move when there is
// no source. The best move is raised after each unit, so it keeps up with a move whose units are
// added one by one.
void DigGoal::CountUnitInMove(Piece* source, Piece* target, int value) {
    const int moveId = source != nullptr ? source->mMoveCreditId : target->mMoveCreditId;
    mQuestBoard->AddStat(kStatPoints, value, moveId, true);
    mQuestBoard->MaxStat(kStatBestMove, mQuestBoard->GetMoveStat(moveId, kStatPoints, 0));
}

// In a quest a treasure sends one nugget worth one. In the mine the grade picks a range of units,
// and each unit flies and is counted by itself, though the popup shows their total at once.
void DigGoal::LaunchTreasure(Piece* source, Piece* target, TileData& tile, int grade) {
    const int pan = mQuestBoard->GetPanForPiece(target);
    PlayNamed(grade <= 3 ? "SOUND_DIAMOND_MINE_TREASUREFIND" : "SOUND_DIAMOND_MINE_TREASUREFIND_DIAMONDS", pan);
    const bool gem = grade > 3;
    int units = (grade == kRichGrade || !IsSecretSetting()) ? 1 : grade;
    int points = 1;
    int unitValue = 1;
    if (IsSecretSetting()) {
        units = 0;
        if (!mTreasureMax.empty() && !mTreasureMin.empty()) {
            const int last = static_cast<int>(std::min(mTreasureMin.size(), mTreasureMax.size())) - 1;
            // Grades count from 1 and the ranges from 0. A rich treasure draws from the first
            // range like grade 1, and a grade beyond the table takes the last one: grade 8 with
            // seven pairs reads index 6.
            const int p = std::clamp((grade == kRichGrade ? 1 : grade) - 1, 0, last);
            const int low = mTreasureMin[static_cast<size_t>(p)];
            const int high = mTreasureMax[static_cast<size_t>(p)];
            // A pair whose max is below its min gives the min.
            units = high > low ? low + DealRand(high - low + 1) : low;
        } else {
            // Without ranges a grade is worth its own number of units.
            units = grade == kRichGrade ? 1 : grade;
        }
        // Every unit becomes an effect of its own below, so this also caps how many one tile can
        // launch.
        units = std::clamp(units, 0, 1000);
        unitValue = gem ? mDiamondValue : mGoldValue;
        // Multiplied in 64 bits and then clamped, since a large unit value could carry the product
        // past the range of int.
        const long long total = static_cast<long long>(units) * unitValue;
        points = static_cast<int>(std::clamp<long long>(total, INT_MIN, INT_MAX));
    }
    AddPointsPopup(target, points);

    const int left = mQuestBoard->GetBoardX() + static_cast<int>(target->mX);
    const int top = mQuestBoard->GetBoardY() + static_cast<int>(target->mY);
    if (!IsSecretSetting()) {
        // Leaves without an effect when the target has no tile record; the popup has been added by
        // then.
        if (mTiles.count(target->mId) == 0)
            return;
        PlayNamed("SOUND_DIAMOND_MINE_TREASUREFIND");
        auto* effect = new GoldCollectEffect(this, tile);
        // This nugget's picture comes from the application's generator, so it uses up no draw of
        // the mine's own.
        effect->mImageId = effect->mSmallImageId =
            GetResourceIdByName("IMAGE_QUEST_DIG_BOARD_NUGGET" + std::to_string(1 + Rand() % 9) + "PART");
        effect->mStartX = left + kCellSize / 2;
        effect->mStartY = top + kCellSize / 2;
        effect->mTargetX = 250;
        effect->mTargetY = 240;
        effect->mKindIndex = kCollectedGold;
        effect->mTrailColor = 0xF5F384;
        effect->mTrailCurve.SetCurve("b+0.2,1,0.01,1,~###     -~###    8####_####");
        effect->mDelayFraction = Utils::RandFloat() * 0.5f;
        effect->mQuestPath = true;
        effect->mFadeEnd = 0.9;
        effect->mInFront = true;
        effect->mValue = 1;
        effect->Start();
        effect->mProgressCurve.SetCurve("b-0,1,0.01,2,####        'o15{ z~Xdl");
        effect->mScaleCurve.SetCurve("b+0,1.3,0.01,2,j###   }~### Q~###  *~### o)###X*###");
        effect->mTrailCurve.SetCurve("b+0.2,1,0.01,1,~###     -~###    8####_####");
        mCollectEffects.push_back(effect);
        return;
    }

    static const int kGemTrails[4][2] = {
        {0x3DD5DA, 0x47F9FF}, {0x646AFB, 0x33ADFB}, {0xF970FD, 0xFB47FD}, {0xFAAFAF, 0xFA7D5B}};
    // How the units fly decides when each lands and is counted: the mine's
    // own generator draws it.
    for (int unit = 0; unit < units; ++unit) {
        auto* effect = new GoldCollectEffect(this, tile);
        int imageId = -1;
        if (gem && tile.mDiamond != nullptr)
            imageId = tile.mDiamond->GetPartImageId(DealRand());
        else
            imageId = GetResourceIdByName("IMAGE_QUEST_DIG_BOARD_NUGGET" + std::to_string(1 + DealRand(9)) + "PART");
        effect->mImageId = effect->mSmallImageId = imageId;
        // Starts at a random point 10 to 117 units into the cell, so units from one tile don't fly
        // as a single clump. The order of the draws in this loop is part of the dealt game: moving
        // one changes everything dealt after it.
        effect->mStartX = left + 10 + DealRand(108);
        effect->mStartY = top + 10 + DealRand(108);
        Image* image = GetImageById(imageId);
        // Picture sizes are in pixels and the pile works in design units, hence the conversion; a
        // picture that can't be found counts as 0 by 0.
        const int width = image != nullptr ? image->GetWidth() * 1200 / ArtHeight() : 0;
        const int height = image != nullptr ? image->GetHeight() * 1200 / ArtHeight() : 0;
        const TPoint<int> landing = GetPileLandingPoint(width, height, false);
        effect->mTargetX = landing.mX;
        effect->mTargetY = landing.mY;
        effect->mKindIndex = gem ? kCollectedGems : kCollectedGold;
        if (gem) {
            // Grades 4 to 7 have a colour pair each; higher gem grades share the last one.
            const int* colors = kGemTrails[std::clamp(grade - 4, 0, 3)];
            effect->mTrailColor = colors[0];
            effect->mTrailColor2 = colors[1];
            effect->mUseBaseTrail = false;
        } else {
            effect->mTrailColor = 0xF5F384;
        }
        effect->mTrailCurve.SetCurve("b+0.2,1,0.01,1,~###     -~###    t#><@");
        effect->mDelayFraction = DealRandFloat() * 0.5f;
        effect->mInFront = false;
        effect->mValue = unitValue;
        effect->Start();
        mCollectEffects.push_back(effect);
        // The move is credited at launch, while AddCollected raises the level's points when the
        // unit lands, so the two totals differ while units are in flight.
        CountUnitInMove(source, target, unitValue);
    }
}

void DigGoal::LaunchArtifact(Piece* source, Piece* target, TileData& tile) {
    PlayNamed("SOUND_QUEST_GET");
    mQuestBoard->AddStat(kStatArtifacts, 1, -1, true);
    // Recorded and counted before the index is checked: an index outside the artifact list still
    // counts as found, but it has no showcase and scores nothing.
    mArtifactsFound.push_back(tile.mValue);
    if (tile.mValue < 0 || tile.mValue >= static_cast<int>(mArtifacts.size()))
        return;
    const ArtifactData& artifact = mArtifacts[static_cast<size_t>(tile.mValue)];
    const long long worth = static_cast<long long>(mArtifactBaseValue) * artifact.mValue;
    const int value = static_cast<int>(std::clamp<long long>(worth, INT_MIN, INT_MAX));

    auto* effect = new GoldCollectEffect(this, tile);
    effect->mImageId = artifact.mBigImageId;
    effect->mSmallImageId = artifact.mImageId;
    effect->mGlowImageId = artifact.mBigGlowImageId;
    effect->mStartX = mQuestBoard->GetBoardX() + static_cast<int>(target->mX) + kCellSize / 2;
    effect->mStartY = mQuestBoard->GetBoardY() + static_cast<int>(target->mY) + kCellSize / 2;
    Image* big = GetImageById(artifact.mBigImageId);
    const int width = big != nullptr ? big->GetWidth() * 1200 / ArtHeight() : 0;
    const int height = big != nullptr ? big->GetHeight() * 1200 / ArtHeight() : 0;
    const TPoint<int> landing = GetPileLandingPoint(width, height, true);
    effect->mTargetX = landing.mX;
    effect->mTargetY = landing.mY;
    effect->mKindIndex = kCollectedArtifacts;
    effect->mTrailColor = 0x994E7A;
    effect->mTrailCurve.SetCurve("b+0.2,1,0.01,1,~###     -~###    t#><@");
    effect->mIsArtifact = true;
    effect->mInFront = true;
    effect->mStampScale = 0.75;
    effect->mValue = value;
    effect->mArtifactValue = value;
    effect->mArtifactName = artifact.mDisplayName;
    // Showcases follow one another 200 ticks apart.
    int delay = 0;
    // Takes the longest wait that any artifact still in the list imposes. One created 50 ticks ago
    // with no delay of its own leaves 0 + 200 - 50 = 150 ticks.
    for (GoldCollectEffect* other : mCollectEffects)
        if (other->mIsArtifact)
            delay = std::max(delay, other->mDelayTicks + 200 - mQuestBoard->mTickCount + other->mCreatedTick);
    effect->mDelayTicks = delay;
    effect->Start();
    // Artifacts go to the front of the list, whereas treasure units are appended.
    mCollectEffects.insert(mCollectEffects.begin(), effect);
    CountUnitInMove(source, target, value);
}

// A piece has one popup at a time: a later yield from the same piece adds to the amount on show
// instead of stacking a second number over it.
void DigGoal::AddPointsPopup(Piece* piece, int amount) {
    if (mPointsEffects == nullptr)
        return;
    PointsEffect* popup = nullptr;
    for (auto& [type, effect] : mPointsEffects->mEffectMap) {
        auto* points = dynamic_cast<PointsEffect*>(effect);
        if (points != nullptr && points->mPieceId == piece->mId) {
            popup = points;
            break;
        }
    }
    if (popup != nullptr) {
        // A sum that wouldn't fit is dropped whole, and the popup keeps its former amount.
        if (!SumWouldOverflow(popup->mAmount, amount))
            popup->mAmount += amount;
    } else {
        popup = new PointsEffect(amount, piece->mId, !IsSecretSetting());
        mPointsEffects->AddEffect(popup);
    }
    popup->mX = static_cast<float>(mQuestBoard->GetBoardX()) + piece->mX + kCellSize / 2;
    popup->mY = static_cast<float>(mQuestBoard->GetBoardY()) + piece->mY + kCellSize / 2;
    // Moves the popup down 50 when another effect lies within 200 across and 40 down. It stops at
    // the first one found, so the new place isn't checked against the rest.
    for (auto& [type, effect] : mPointsEffects->mEffectMap) {
        if (effect == popup)
            continue;
        if (std::fabs(effect->mX - popup->mX) <= 200 && std::fabs(effect->mY - popup->mY) <= 40) {
            popup->mY += 50;
            break;
        }
    }
}

void DigGoal::PieceDestroyed(Piece* piece) {
    mTutorialPieceId = -1;
    if (!piece->IsFlagSet(PIECEFLAG_DIG_TILE)) {
        // Notes the gem's own cell as dug, so a tile found there later in the tick takes no hit
        // that respects the marks.
        if (OnBoard(piece->mCol, piece->mRow))
            mDugThisTick[piece->mRow] |= static_cast<uint8_t>(1u << piece->mCol);
        // Coloured gems caught in a flame or star blast are not queued, so their neighbours aren't
        // dug on their account. A piece without colour is queued in any case and counts as a
        // hypercube hit.
        const bool caughtInBlast = piece->mExploding && piece->mColor != -1 && DestroyedByFlameOrStar(piece);
        if (!caughtInBlast)
            mCheckPieces.push_back(
                {piece->mCol, piece->mRow, piece->mColor == -1 || DestroyedByHypercube(piece), piece->mMoveCreditId});
    }
    QuestGoal::PieceDestroyed(piece);
}

void DigGoal::DestroyPiece(Piece* piece, bool counted) {
    // The board goes on with the piece after this hook, so a tile broken
    // here is never removed here: the board's removal of the destroyed
    // piece takes it and its record away.
    if (piece != nullptr && piece->IsFlagSet(PIECEFLAG_DIG_TILE) && !IsSpecialGem(piece) &&
        !mQuestBoard->mIsLoading) {
        // Any of the three source bits makes it a blast, which hits twice and breaks dark rock;
        // without one the tile takes a single ordinary hit.
        const bool blasted = piece->mExploding && (piece->mExplodeSourceFlags & 0b111) != 0;
        if (blasted) {
            const int row = piece->mRow;
            const bool onBoard = OnBoard(piece->mCol, row);
            // The first hit marks the cell, which would turn the second away, so the row's marks
            // are put back in between. Dirt of strength 3 thus ends at 1, and in the mine a rich
            // treasure yields at 9 and again at 7. If the cell was marked beforehand, both hits
            // are refused.
            const uint8_t noted = onBoard ? mDugThisTick[row] : 0;
            DigTile(nullptr, piece, true, false, true, false);
            if (onBoard)
                mDugThisTick[row] = noted;
            // The second hit is silent, so one blast makes one cracking sound. If the first one
            // broke the tile, this one stops at the broken mark.
            DigTile(nullptr, piece, true, false, false, false);
        } else {
            DigTile(nullptr, piece, false, false, true, false);
        }
    }
    QuestGoal::DestroyPiece(piece, counted);
}

// Strength 1 has nothing left after a hit, so it doesn't stand again; an artifact's value is an
// index, which says nothing about strength, so its kind decides.
bool DigGoal::OutlivesHit(const TileData& tile) {
    return tile.mValue > 1 || tile.mKind == kKindArtifact;
}

bool DigGoal::CountsDestroyedPiece(Piece* piece) {
    // A tile whose cell has taken its hit in this update takes none from
    // being taken out again, and with strength left it then stands again as
    // it was: nothing of it went, and the count that took it once does not
    // take it twice.
    if (piece->mDestroyed || !piece->IsFlagSet(PIECEFLAG_DIG_TILE) || IsSpecialGem(piece) ||
        !OnBoard(piece->mCol, piece->mRow) || (mDugThisTick[piece->mRow] & (1u << piece->mCol)) == 0)
        return true;
    // Broken tiles and buried hypercubes count as usual. What is left out is a tile already hit in
    // this tick that still has strength or is an artifact.
    auto found = mTiles.find(piece->mId);
    if (found == mTiles.end() || found->second.mBroken ||
        std::find(mHypercubeTileIds.begin(), mHypercubeTileIds.end(), piece->mId) != mHypercubeTileIds.end())
        return true;
    return !OutlivesHit(found->second);
}

bool DigGoal::SmashPays(Piece* piece) {
    // Two blasts of one update that both cover a tile smash it twice, but it
    // takes one hit in an update: the second smash finds it standing as the
    // first left it, and it pays its points and shatters once.
    if (!piece->IsFlagSet(PIECEFLAG_DIG_TILE) || IsSpecialGem(piece) || !OnBoard(piece->mCol, piece->mRow))
        return true;
    // Smashes have a mask of their own because a dug cell says nothing about payment: a tile may
    // have been dug by a neighbouring gem before its first smash.
    const uint8_t bit = static_cast<uint8_t>(1u << piece->mCol);
    if ((mSmashedThisTick[piece->mRow] & bit) != 0)
        return false;
    mSmashedThisTick[piece->mRow] |= bit;
    return true;
}

// Does more than answer. It may turn the piece into a hypercube, dig it, or remove it together
// with its record. True leaves the removal to the board; false means the piece stays or has
// already been dealt with here.
bool DigGoal::CanRemovePiece(Piece* piece) {
    if (mQuestBoard->mIsLoading)
        return true;
    auto cube = std::find(mHypercubeTileIds.begin(), mHypercubeTileIds.end(), piece->mId);
    if (cube != mHypercubeTileIds.end()) {
        // Taken off the list first, so that a later removal of the same piece no longer enters
        // this branch.
        mHypercubeTileIds.erase(cube);
        mQuestBoard->MakeHypercube(piece, true);
        int counts[kGemColorCount] = {};
        for (int row = 0; row < kBoardRows; ++row)
            for (int col = 0; col < kBoardCols; ++col)
                if (Piece* other = mQuestBoard->GetPieceAt(row, col))
                    if (other->mColor >= 0 && other->mColor < kGemColorCount)
                        ++counts[other->mColor];
        // The cube is set off on the most common colour on the board. A tie goes to the lower
        // index, so counts of 5, 9, 9 choose colour 1, and a board without coloured pieces gives
        // 0.
        const int color = static_cast<int>(std::max_element(counts, counts + kGemColorCount) - counts);
        piece->ClearFlag(PIECEFLAG_DIG_TILE);
        piece->mElectrocuting = false;
        piece->mElectrocutePercent = 0;
        mQuestBoard->DoHypercube(piece, color);
        return false;
    }
    auto off = std::find(mScrolledOffPieces.begin(), mScrolledOffPieces.end(), piece);
    // The list owns its pieces until the scroll ends. Emptying the slot gives this one up to the
    // board, so it isn't deleted a second time.
    if (off != mScrolledOffPieces.end()) {
        *off = nullptr;
        return true;
    }
    auto found = mTiles.find(piece->mId);
    if (found == mTiles.end())
        return true;
    // The id is kept because the destruction below may delete the piece, after which its fields
    // can't be read.
    const int id = piece->mId;
    if (piece->IsFlagSet(PIECEFLAG_DIG_TILE) && OutlivesHit(found->second)) {
        mQuestBoard->DestroyPiece(piece, true);
        // The dig may have taken the piece and its record away already.
        found = mTiles.find(id);
        // Compares the pointer without following it, since the piece may no longer exist.
        if (found == mTiles.end() || mQuestBoard->GetPieceById(id) != piece)
            return false;
        if (!found->second.mBroken) {
            // The tile outlived the hit and stays in its cell: it is a live
            // tile again, which later blasts reach and the board keeps, not a
            // destroyed piece that nothing would ever take away.
            piece->mDestroyed = false;
            piece->mExploding = false;
            return false;
        }
    }
    // The record is copied before it is erased because its effects still have to be released, and
    // a reference into the map would no longer be valid.
    TileData tile = found->second;
    mTiles.erase(found);
    ReleaseTileEffects(tile);
    // The qualified call runs Board's own removal, past any override in QuestBoard. Returning
    // false afterwards keeps the caller from removing the piece again.
    mQuestBoard->Board::RemovePiece(piece);
    return false;
}

// Looks for a neighbouring cell without a tile whose column is free of tiles up to the top row. An
// open cell at row 5 with a tile above it at row 2 doesn't count. The cell below a tile can't
// qualify either, as the walk up from it meets the tile itself.
bool DigGoal::IsTileExposed(Piece* piece) {
    for (const auto& direction : kDirections) {
        const int col = piece->mCol + direction[0];
        const int row = piece->mRow + direction[1];
        if (!OnBoard(col, row))
            continue;
        if (IsTile(mQuestBoard->GetPieceAt(row, col)))
            continue;
        bool open = true;
        for (int r = row; r >= 0 && open; --r)
            if (IsTile(mQuestBoard->GetPieceAt(r, col)))
                open = false;
        if (open)
            return true;
    }
    return false;
}

// Each queued cell hits its four neighbours, ignoring the marks of the tick. Gems cleared on two
// sides of a tile therefore both dig it: strength 3 drops to 1.
void DigGoal::ProcessCheckPieces() {
    for (const CheckPiece& check : mCheckPieces) {
        for (const auto& direction : kDirections) {
            const int col = check.mCol + direction[0];
            const int row = check.mRow + direction[1];
            if (!OnBoard(col, row))
                continue;
            Piece* neighbour = mQuestBoard->GetPieceAt(row, col);
            if (neighbour == nullptr)
                continue;
            mQuestBoard->UpdatePieceMoveId(neighbour, check.mMoveId);
            // Looked up again for each direction, because an earlier hit can change the board; it
            // is null when the cleared cell is empty.
            Piece* gem = OnBoard(check.mCol, check.mRow) ? mQuestBoard->GetPieceAt(check.mRow, check.mCol) : nullptr;
            bool firstHit = false;
            if (check.mByHypercube) {
                // A hypercube adds a special hit that respects the marks ahead of the usual one.
                // If it removes the tile, the second hit is skipped so that it can't strike
                // whatever the cell holds next.
                if (DigTile(gem, neighbour, true, true, true, false))
                    continue;
                firstHit = true;
            }
            // The first hit may have set off a special gem or otherwise changed the cell, so the
            // earlier pointer isn't used again.
            neighbour = mQuestBoard->GetPieceAt(row, col);
            if (neighbour == nullptr)
                continue;
            // After a hypercube's first hit this one is special too but silent, even when the
            // first was turned away by a mark.
            DigTile(gem, neighbour, firstHit, true, !firstHit, true);
        }
    }
    mCheckPieces.clear();
}

// Collects the ids that stay buried in a new list instead of erasing during the walk. Ids whose
// piece is gone drop out, and a destroyed or exposed tile becomes a hypercube and leaves the list.
void DigGoal::UpdateHypercubeTiles() {
    std::vector<int> kept;
    for (int id : mHypercubeTileIds) {
        Piece* piece = mQuestBoard->GetPieceById(id);
        if (piece == nullptr)
            continue;
        if (piece->mDestroyed) {
            mQuestBoard->MakeHypercube(piece, true);
            continue;
        }
        if (IsTileExposed(piece)) {
            // Only an exposed tile is made selectable; one that was destroyed while buried is
            // turned into a cube without it.
            piece->mCanSelect = true;
            mQuestBoard->MakeHypercube(piece, true);
            continue;
        }
        kept.push_back(id);
    }
    mHypercubeTileIds = kept;
}

// In the mine the unit's value goes to the level's points and to the counter of its kind, each
// checked for overflow by itself. In a quest every unit counts as one, whatever its value.
void DigGoal::AddCollected(int kind, int value) {
    QuestBoard* board = mQuestBoard;
    if (IsSecretSetting()) {
        if (!SumWouldOverflow(board->mLevelPoints, value))
            board->mLevelPoints += value;
        mTreasureFlashTicks = 120;
        if (kind >= 0 && kind < 3 && !SumWouldOverflow(mCollected[kind], value))
            mCollected[kind] += value;
    } else {
        if (board->mLevelPoints < INT_MAX)
            ++board->mLevelPoints;
        if (board->mPoints < INT_MAX)
            ++board->mPoints;
    }
}

// Purely for looks, so its random draws come from the application's generator and leave the mine's
// dealing untouched.
void DigGoal::SpawnDigBurst(Piece* piece, bool broken) {
    const int centerX = mQuestBoard->GetBoardX() + static_cast<int>(piece->mX) + kCellSize / 2;
    const int centerY = mQuestBoard->GetBoardY() + static_cast<int>(piece->mY) + kCellSize / 2;
    if (mDigEffects != nullptr) {
        if (PIEffect* spray = GetPIEffectById(GetResourceIdByName("PIEFFECT_SANDSTORM_DIG"))) {
            auto* effect = new ParticleEffect(spray);
            effect->mX = static_cast<float>(centerX);
            effect->mY = static_cast<float>(centerY);
            mDigEffects->AddEffect(effect);
        }
    }
    const int spread = 96 * ArtHeight() / 1200;
    // Offsets are centred on zero: at an art height of 1200 the spread is 96 and they run from -48
    // to 47. A spread of 0 skips the draw, as there is no range to draw from.
    auto jitter = [spread] { return (spread > 0 ? Rand(spread) : 0) - spread / 2; };
    if (broken) {
        const int id = GetResourceIdByName("IMAGE_WALLROCKS_SMALL_BROWN");
        // The count is drawn once, when the loop starts: 25 to 34 pieces.
        for (int i = 25 + Rand(10); i > 0; --i)
            SpawnDebris(centerX + jitter(), centerY + jitter(), id, 10);
        return;
    }
    // A tile that still stands throws one large rock, 10 to 14 medium and 15 to 24 small ones, the
    // smaller the faster.
    SpawnDebris(centerX, centerY, GetResourceIdByName("IMAGE_WALLROCKS_LARGE"), 2);
    for (int i = 10 + Rand(5); i > 0; --i)
        SpawnDebris(centerX + jitter(), centerY + jitter(), GetResourceIdByName("IMAGE_WALLROCKS_MEDIUM"), 6);
    for (int i = 15 + Rand(10); i > 0; --i)
        SpawnDebris(centerX + jitter(), centerY + jitter(), GetResourceIdByName("IMAGE_WALLROCKS_SMALL"), 8);
}

void DigGoal::SpawnDebris(int x, int y, int imageId, float speed) {
    EffectsManager* effects = mQuestBoard->mPostFXManager;
    Image* image = GetImageById(imageId);
    // Checked before an effect is allocated, so a missing manager or picture simply means no
    // debris.
    if (effects == nullptr || image == nullptr)
        return;
    Effect* rock = effects->AllocEffect(TYPE_FALLING_CEL);
    rock->mImage = image;
    // Moved back by half a cel, so that the rock's middle rather than its corner lies on the given
    // point.
    rock->mX = static_cast<float>(x - image->GetCelWidth() / 2);
    rock->mY = static_cast<float>(y - image->GetCelHeight() / 2);
    // Speed is given for an art height of 1200 and scaled to the present one, so rocks cover the
    // same share of the screen at each size: 10 becomes 6.4 at 768.
    const float pixels = speed * static_cast<float>(ArtHeight()) / 1200.0f;
    const float angle = kPiF * Utils::RandFloatSigned();
    rock->mDX = pixels * std::cos(angle);
    rock->mDY = pixels * std::sin(angle);
    rock->mFriction = 0.95f;
    rock->mValue[0] = 0.33f;
    rock->mFrame = Rand(4);
    effects->AddEffect(rock);
}

} // namespace Gliv
