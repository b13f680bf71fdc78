// Scoring, statistics, the speed bonus, the level bar and the game clock.

#include "foundation/GlivTransform2D.h"
#include "game/app/OrvoApp.h"
#include "game/board/Board.h"
#include "game/board/Piece.h"
#include "game/effects/PointsManager.h"
#include "game/profile/Profile.h"
#include "game/resources/ResourceTable.h"
#include "particles/PIEffect.h"

#include <algorithm>
#include <climits>

namespace Gliv {

namespace {

// Points are booked in pieces of at most this size; each piece's share under
// the mode's factor is truncated on its own.
constexpr int kScoreChunk = 10;

// Entries of a level-statistics record: matches, special gems, speed bonus
// and two the Ice Storm mode uses.
constexpr int kLevelStatEntries = 5;

constexpr int kCoinPoints = 250;

// A running move set earns complement i once its complement score passes
// kComplementThresholds[i].
constexpr int kComplementThresholds[] = {5, 11, 19, 29, 44};
constexpr int kBlazingSpeedComplement = 6;
// Where the two Blazing Speed flames burn, design units.
constexpr int kBlazingFlameX = 1040;
constexpr int kBlazingFlameY[2] = {120, 1165};
// The spoken praise of each complement level; Blazing Speed speaks its own
// voice when it starts, so its complement is shown without one.
constexpr int kComplementVoices[] = {
    SOUND_VOICE_GOOD,          SOUND_VOICE_EXCELLENT,   SOUND_VOICE_AWESOME, SOUND_VOICE_SPECTACULAR,
    SOUND_VOICE_EXTRAORDINARY, SOUND_VOICE_UNBELIEVABLE, -1,
};
constexpr int kComplementCount = static_cast<int>(sizeof(kComplementVoices) / sizeof(kComplementVoices[0]));

// The banner curves a praise and the count popups run on.
const char* const kBannerFadeCurve = "b+0,1,0.004,1,#### F####  (~###    +~###  M####";
const char* const kBannerZoomCurve = "b+0,2,0.004,1,#### D####  ,P}}}    +P###  K####";
const char* const kBannerPopCurve = "b+0,1,0.02,1,####         ~~###";

// Ready ticks between two matched swaps that still count as one match chain
// at the fastest timing; slower timings stretch it.
constexpr int kChainGapTicks = 150;
constexpr double kChainDecay = 0.993;

// Share of the distance to its target the displayed bars cover each tick.
constexpr float kBarEase = 0.05f;
// The displayed score covers this share of the distance, at least one point.
constexpr int kScoreRollDivisor = 20;

// The clock starts after this many game ticks.
constexpr int kClockGraceTicks = 250;

void AddSaturating(int& value, int amount) {
    if (__builtin_add_overflow(value, amount, &value))
        value = amount > 0 ? INT_MAX : INT_MIN;
}

MoveData* FindMoveRecord(std::vector<MoveData>& moves, int moveId) {
    if (moveId < 0)
        return nullptr;
    for (MoveData& move : moves)
        if (move.mMoveId == moveId)
            return &move;
    return nullptr;
}

Profile* CurrentProfile() { return gOrvoApp ? gOrvoApp->mProfile : nullptr; }

void PlaySampleResource(int resourceId, int pan) {
    if (gOrvoApp)
        gOrvoApp->PlaySample(GetSoundById(resourceId), pan, 1.0, 0.0);
}

void PlayVoiceResource(int resourceId) {
    if (gOrvoApp && resourceId >= 0)
        gOrvoApp->PlayVoice(GetSoundById(resourceId), 0, 1.0, -1);
}

float ChainTimingFactor(int speedLevel) {
    if (speedLevel == 0)
        return 2.0f;
    if (speedLevel == 1)
        return 1.5f;
    return 1.0f;
}

} // namespace

Color Board::GetPointsColor(int gemColor) {
    static const Color kColors[kGemColorCount] = {
        Color(255, 128, 128), Color(255, 255, 255), Color(128, 255, 128), Color(255, 255, 128),
        Color(255, 128, 255), Color(255, 192, 128), Color(128, 255, 255),
    };
    if (gemColor < 0 || gemColor >= kGemColorCount)
        return Color(255, 255, 255);
    return kColors[gemColor];
}

Points* Board::AddPoints(int x, int y, int points, const Color& color, int popupId, bool levelPoints,
                         bool multiplier, int moveId, bool showZero, int statsEntry) {
    const int factor = multiplier ? mPointMultiplier : 1;
    // Points that name no entry of the level record count as matches.
    if (statsEntry < 0 || statsEntry >= kLevelStatEntries)
        statsEntry = 0;
    if (mLevelStats.empty())
        AddLevelStats();
    for (int left = points; left != 0;) {
        const int chunk = std::clamp(left, -kScoreChunk, kScoreChunk);
        left -= chunk;
        // The level counts the amount before the mode's factor, so the level
        // bar fills at one pace whatever the mode makes of the score.
        const int amount = chunk * factor;
        const int gain = static_cast<int>(static_cast<float>(amount) * GetPointMultiplier());
        AddSaturating(mPoints, gain);
        AddStat(kStatPoints, gain, moveId, true);
        AddSaturating(mLevelStats.back()[statsEntry], gain);
        if (levelPoints)
            AddSaturating(mLevelPoints, amount);
    }
    if (MoveData* move = FindMoveRecord(mMoveDataVector, moveId))
        MaxStat(kStatBestMove, move->mStats[kStatPoints], moveId);
    if (!mPointsManager)
        return nullptr;
    return mPointsManager->AddPoints(x, y, points, color, popupId, multiplier, moveId, showZero);
}

void Board::AddStat(int stat, int amount, int moveId, bool profile) {
    if (stat < 0 || stat >= kBoardStatCount)
        return;
    AddSaturating(mGameStats[stat], amount);
    if (profile && !mInReplay)
        if (Profile* player = CurrentProfile())
            player->AddStat(stat, amount);
    if (stat < kStatCount)
        if (MoveData* move = FindMoveRecord(mMoveDataVector, moveId))
            AddSaturating(move->mStats[stat], amount);
}

void Board::MaxStat(int stat, int value, int moveId) {
    if (stat < 0 || stat >= kBoardStatCount)
        return;
    mGameStats[stat] = std::max(mGameStats[stat], value);
    if (!mInReplay && stat < kStatCount)
        if (Profile* player = CurrentProfile())
            player->mStats[stat] = std::max(player->mStats[stat], value);
    if (stat < kStatCount)
        if (MoveData* move = FindMoveRecord(mMoveDataVector, moveId))
            move->mStats[stat] = std::max(move->mStats[stat], value);
}

int Board::GetMoveStat(int moveId, int stat, int defaultValue) {
    MoveData* move = FindMoveRecord(mMoveDataVector, moveId);
    if (!move || stat < 0 || stat >= kStatCount)
        return defaultValue;
    return move->mStats[stat];
}

void Board::AddLevelStats() { mLevelStats.emplace_back(kLevelStatEntries, 0); }

void Board::CollectCoin(Piece* piece) {
    PlaySampleResource(SOUND_COIN, GetPanForPiece(piece));
    AddPoints(static_cast<int>(piece->GetScreenCenterX()), static_cast<int>(piece->GetScreenCenterY()), kCoinPoints,
              GetPointsColor(piece->mColor), -1, true, true, piece->mMoveCreditId);
    ++mCoinCount;
    mCoinCollected = true;
}

void Board::CheckCountPopups() {
    int gems = 0;
    int cascades = 0;
    for (const MoveData& move : mMoveDataVector) {
        gems += move.mStats[kStatGemsDestroyed];
        cascades = std::max(cascades, move.mStats[kStatCascades]);
    }
    // The bests belong to the moves in play; a new move starts from nothing.
    if (mMoveDataVector.empty()) {
        mGemsPopupBest = 0;
        mCascadesPopupBest = 0;
        return;
    }
    if (gems >= GetGemsPopupThreshold() && gems > mGemsPopupBest) {
        mGemsPopupBest = gems;
        mGemsPopupCount = gems;
        mGemsPopupCurves[0].SetCurve(kBannerFadeCurve);
        mGemsPopupCurves[1].SetCurve(kBannerZoomCurve);
        mGemsPopupCurves[2].SetCurve(kBannerPopCurve);
    }
    if (cascades > 2 && cascades > mCascadesPopupBest) {
        mCascadesPopupBest = cascades;
        mCascadesPopupCount = cascades;
        mCascadesPopupCurves[0].SetCurve(kBannerFadeCurve);
        mCascadesPopupCurves[1].SetCurve(kBannerZoomCurve);
        mCascadesPopupCurves[2].SetCurve(kBannerPopCurve);
    }
}

int Board::GetMoveComplementScore(MoveData& move) {
    // Every set a move clears counts once; each special it sets off counts twice.
    return move.mStats[kStatSetsMatched] +
           2 * (move.mStats[kStatFlameDetonated] + move.mStats[kStatStarDetonated] +
                move.mStats[kStatHypercubeDetonated]);
}

void Board::UpdateComplements() {
    if (!WantPointComplements())
        return;
    int sum = 0;
    for (MoveData& move : mMoveDataVector)
        sum += GetMoveComplementScore(move);
    int level = -1;
    for (int i = 0; i < static_cast<int>(std::size(kComplementThresholds)); ++i)
        if (sum > kComplementThresholds[i])
            level = i;
    if (level > mComplementLevel)
        PlayComplement(level);
    mComplementLevel = level;
}

void Board::PlayComplement(int level) {
    if (level < GetMinComplementLevel() || level < 0 || level >= kComplementCount)
        return;
    mComplementIdx = level;
    mComplementCurve.SetCurve(kBannerFadeCurve);
    PlayVoiceResource(kComplementVoices[level]);
}

void Board::UpdateSpeedBonus() {
    if (!WantSpeedBonus())
        return;
    const double chainGap = kChainGapTicks * ChainTimingFactor(mSpeedLevel);
    // A player move that made its first match since the last tick joins or
    // starts the chain. Move ids only grow, so mMatchCount keeps the next one
    // still to be counted.
    for (const MoveData& move : mMoveDataVector) {
        if (move.mMoveId < mMatchCount || move.mStats[kStatSetsMatched] <= 0)
            continue;
        mMatchCount = move.mMoveId + 1;
        mLastMatchGap = mMoveTicks - mLastMatchTick;
        mLastMatchTick = mMoveTicks;
        if (mMatchChainLength > 0 && mLastMatchGap <= chainGap) {
            ++mMatchChainLength;
            mChainIntensity = std::min(1.0, mChainIntensity + GetSpeedBonusRate());
        } else {
            mMatchChainLength = 1;
        }
        mMatchChainMax = std::max(mMatchChainMax, mMatchChainLength);
        if (mChainIntensity >= 1.0 && mBlazingSpeed <= 0)
            StartBlazingSpeed();
    }
    const int idle = mMoveTicks - mLastMatchTick;
    if (mMatchChainLength > 0 && idle > chainGap) {
        mChainIntensity *= kChainDecay;
        if (idle > 2 * chainGap)
            EndMatchChain();
    }
    const int artHeight = gOrvoApp ? gOrvoApp->mArtRes : 1200;
    const float needleTarget = static_cast<float>((0.5 - mChainIntensity) * 132.0 * artHeight / 1200.0);
    mSpeedNeedle += (needleTarget - mSpeedNeedle) * 0.1f;
    mSpeedCurve.SetConstant(GetBaseSpeed() * (0.65 * mChainIntensity + 1.0));
}

void Board::EndMatchChain() {
    mLastMatchChainLength = mMatchChainLength;
    mMatchChainMax = std::max(mMatchChainMax, mMatchChainLength);
    mMatchChainLength = 0;
    mChainIntensity = 0;
    mSpeedBonusPoints = 0;
    mChainText.clear();
    for (CurvedVal& curve : mSpeedMeterCurves)
        curve.SetConstant(0);
}

void Board::StartBlazingSpeed() {
    PlaySampleResource(SOUND_FLAMEBONUS, 0);
    PlayVoiceResource(SOUND_VOICE_BLAZINGSPEED);
    PlayComplement(kBlazingSpeedComplement);
    // Flames along the top and the bottom of the screen while it lasts.
    const int flameId = GetResourceIdByName("PIEFFECT_SPEEDBOARD_FLAME");
    PIEffect* flame = flameId >= 0 ? GetPIEffectById(flameId) : nullptr;
    const int artHeight = gOrvoApp ? gOrvoApp->mArtRes : 1200;
    for (int i = 0; i < 2; ++i) {
        delete mNovaEffects[i];
        mNovaEffects[i] = flame ? flame->Duplicate() : nullptr;
        if (mNovaEffects[i]) {
            GlivTransform2D place;
            place.Translate(static_cast<float>(kBlazingFlameX * artHeight / 1200),
                            static_cast<float>(kBlazingFlameY[i] * artHeight / 1200));
            mNovaEffects[i]->mDrawTransform = place;
        }
    }
    mBlazingSpeed = 1.0f;
    AddStat(kStatBlazingSpeed, 1, -1, true);
}

int Board::GetLevelPointsTarget() { return mLevel * 750 + 2500; }

float Board::GetLevelPct() {
    const int target = GetLevelPointsTarget();
    if (target <= 0)
        return 0.0f;
    return std::min(1.0f, static_cast<float>(GetLevelPoints()) / static_cast<float>(target));
}

bool Board::CheckLevelUp() {
    // The level's points stay at the target until the transition reaches the
    // next level; another level-up meanwhile would restart the transition.
    if (mLevelUpPending || mHyperspace != nullptr || mGameStats[kStatGameOver] > 0)
        return false;
    const int target = GetLevelPointsTarget();
    if (target <= 0 || GetLevelPoints() < target)
        return false;
    // Without a clock the level ends only between moves, once nothing is in play.
    if (!IsTimedMode() && (!mMoveDataVector.empty() || !mSwapDataVector.empty() || !mQueuedMoves.empty()))
        return false;
    LevelUp();
    return true;
}

void Board::LevelUp() {
    if (gOrvoApp)
        gOrvoApp->LogEvent(L"LevelUp Level=%d Points=%d", mLevel + 1, mPoints);
    mLevelUpPending = true;
}

void Board::UpdateLevelBar() {
    mLevelBarPct += (GetLevelPct() - mLevelBarPct) * kBarEase;
    UpdateLevelBarEffect();
    CheckLevelUp();
}

void Board::UpdateCountdownBar() {
    const int limit = GetTimeLimit();
    if (limit <= 0)
        return;
    const float target = std::max(0, GetTicksLeft()) / (limit * 100.0f);
    mCountdownBarPct += (target - mCountdownBarPct) * kBarEase;
}

void Board::UpdateDisplayedScore() {
    const long long diff = static_cast<long long>(mPoints) - mDispPoints;
    if (diff == 0)
        return;
    long long step = diff / kScoreRollDivisor;
    if (step == 0)
        step = diff > 0 ? 1 : -1;
    mDispPoints = static_cast<int>(mDispPoints + step);
    if (mDispPoints == mPoints)
        mCoinCollected = false;
}

int Board::GetTicksLeft() {
    if (mEventPlaying)
        return mEventTicksLeftShown;
    const int limit = GetTimeLimit();
    if (limit <= 0)
        return -1;
    const int full = limit * 100;
    return std::clamp(full - std::max(0, mGameTicks - kClockGraceTicks), 0, full);
}

bool Board::IsTimeRunningOut() {
    const int limit = GetTimeLimit();
    if (limit <= 0)
        return false;
    return GetTicksLeft() < (limit <= 60 ? 1000 : 1500);
}

void Board::CheckTimeUp() {
    if (GetTimeLimit() <= 0 || GetTicksLeft() != 0 || mGameStats[kStatGameOver] != 0 || !mDeferredTutorials.empty())
        return;
    if (!IsReadyForGameOver())
        return;
    mTimeUpPending = true;
    GameOver(true);
}

void Board::AddClockTicks() {
    mClockShown += 100;
    if (mCoinGlow >= 1)
        mCoinGlow = 4;
    --mCoinCounter2;
}

void Board::ResetClock() {
    mClockStart = gOrvoApp ? gOrvoApp->mTickCount : 0;
    mClockShown = mClockStart;
}

} // namespace Gliv
