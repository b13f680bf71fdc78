/*
 * Runs a timed gem round in which destroyed time gems bank extra seconds. Update drives each
 * frame: the base board moves first, the round clock advances only if the base counted a game
 * tick, then the level bar, penalty, point goal, collect effects, music and shake follow.
 * GetLevelPct measures progress and also ends the game when its measure runs out, so asking for
 * the value can change the game. mElapsedTicks, mClockRate and mBonusSeconds are the state most of
 * this shares. Reset rereads the mode's parameters, and SaveModeState and LoadModeState must keep
 * to one field order.
 */
#include "game/modes/SpeedBoard.h"

#include "audio/CustomBassMusicInterface.h"
#include "audio/SoundInstance.h"
#include "audio/SoundManager.h"
#include "foundation/GlivTransform2D.h"
#include "foundation/StringUtils.h"
#include "game/app/OrvoApp.h"
#include "game/app/Utils.h"
#include "game/board/Piece.h"
#include "game/effects/EffectsManager.h"
#include "game/modes/SpeedCollectEffect.h"
#include "game/effects/Points.h"
#include "game/resources/ResourceTable.h"
#include "particles/PIEffect.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <cwchar>

namespace Gliv {

namespace {

constexpr int kTickTockFrom = 800;
// GetLevelPct compares this both with ticks left and with the bar's fraction times 4000, where
// 1000 means a bar a quarter full.
constexpr int kWarningTicks = 1000;
// Below this many ticks left the clock starts to slow; ClockStep reaches kSlowestClock at zero.
constexpr float kSlowdownTicks = 600;
constexpr float kSlowestClock = 0.7f;
// Both penalty delays count calls of UpdatePenalty, one per Update: the first follows a reset, the
// longer one a level-up.
constexpr int kPenaltyDelayStart = 250;
constexpr int kPenaltyDelayLevel = 500;
constexpr int kNoTimeGemTicks = 100;
constexpr int kTubeX = 240;
constexpr int kTubeY = 430;

// Falls back to 1200 with no app or no art height, which makes ArtScale 1; a height of 600 gives
// 0.5.
int ArtHeight() { return gOrvoApp != nullptr && gOrvoApp->mArtRes > 0 ? gOrvoApp->mArtRes : 1200; }
float ArtScale() { return static_cast<float>(ArtHeight()) / 1200.0f; }

// A sound our data may not carry is looked up by name and skipped when absent.
void PlayNamed(const char* name, int pan, double volume, double pitch) {
    const int id = GetResourceIdByName(name);
    if (gOrvoApp == nullptr || id < 0)
        return;
    // A name can have a resource id and still no sound, so the second id is checked as well.
    const int sound = GetSoundById(id);
    if (sound >= 0)
        gOrvoApp->PlaySample(sound, pan, volume, pitch);
}

// Takes the map as non-const because operator[] adds a missing key with empty text. Text that is
// not a number reads as 0, and parsing stops at the first character that does not fit, so "12x"
// gives 12.
int ParamInt(std::map<std::string, std::wstring>& params, const char* key) {
    return static_cast<int>(std::wcstol(params[key].c_str(), nullptr, 10));
}

float ParamFloat(std::map<std::string, std::wstring>& params, const char* key) {
    return std::wcstof(params[key].c_str(), nullptr);
}

// A missing curve leaves the chance curve empty: its chance is then 0.
void ParamCurve(std::map<std::string, std::wstring>& params, const char* key, CurvedVal& curve) {
    const std::string text = WStringToString(params[key]);
    curve = CurvedVal();
    if (!text.empty())
        curve.SetCurve(text);
}

// An uninitialised curve counts as 0, which TimeGemChance turns into no chance and Update into a
// silent hum.
float CurveValue(CurvedVal& curve) { return curve.IsInitialized() ? static_cast<float>(curve.GetOutValue()) : 0.0f; }

} // namespace

SpeedBoard::SpeedBoard() {
    mShowMultiplier = true;
    mCollectFXManager = new EffectsManager(this);
    mBarPixelOffset = static_cast<int>(24 * ArtScale());
    if (gOrvoApp != nullptr && gOrvoApp->mSoundManager != nullptr) {
        // The hum starts here looping at volume 0 and keeps playing; Update only changes its
        // volume from mEnergyCurve. mHumLoop can stay null, so its users test it first.
        const int id = GetResourceIdByName("SOUND_LIGHTNING_HUMLOOP");
        if (id >= 0)
            mHumLoop = gOrvoApp->mSoundManager->GetSoundInstance(static_cast<unsigned>(GetSoundById(id)));
        if (mHumLoop != nullptr) {
            mHumLoop->SetVolume(0);
            mHumLoop->Play(true, false);
        }
    }
    mBoardStyle = 1;
    for (const char* name : {"PIEFFECT_LIGHTNING_POWERED_MEGASHARD", "PIEFFECT_LIGHTNING_POWERED_LEFTRIGHT"})
        if (PIEffect* effect = GetPIEffectById(GetResourceIdByName(name))) {
            effect->ResetAnim();
            GlivTransform2D scale;
            scale.Scale(ArtScale(), ArtScale());
            effect->mDrawTransform = scale;
        }
    // Zero means no tempo chosen yet: UpdateMusic then jumps straight to its target instead of
    // creeping up to it.
    mMusicTempo = 0;
    mParams["Title"] = kModeName;
}

SpeedBoard::~SpeedBoard() {
    delete mCollectFXManager;
    if (mHumLoop != nullptr)
        mHumLoop->Release();
}

// The base reset runs first so that the values set below are the ones that stand. ReadParams must
// follow the clearing of the goal fields, since it fills the point goal, penalty rates and gem
// curves for the new round.
void SpeedBoard::Reset() {
    Board::Reset();
    SetAnimState("unpowered", 0);
    mFinalPoints = 0;
    mGoalLevel = 0;
    mPrevPointsGoal = 0;
    mSpecialDrops = 0;
    // The board's thirty-second voice belongs to single-round games.
    mWantThirtySecondVoice = false;
    mUsePointMultipliers = false;
    mTimeUp = false;
    mTimeUpTicks = 0;
    mBonusSeconds = 0;
    mTotalBonusSeconds = 0;
    mDispBonusSeconds = 0;
    mPenalty = 0;
    mPenaltyDelay = kPenaltyDelayStart;
    ReadParams();
    mTimeCap = kRoundSeconds * 100;
    mMusicBlend = 0;
    mElapsedTicks = 0;
    // Zero hands the pace back to ClockStep; any other value is used by AdvanceClock as a fixed
    // step.
    mClockRate = 0;
    mMusicTempo = 0;
    mTimeTextCurve.SetConstant(1);
    mEnergyCurve.SetConstant(0);
    mLastHurrahCurve.SetConstant(0);
    if (mCollectFXManager != nullptr)
        mCollectFXManager->Clear();
}

void SpeedBoard::ReadParams() {
    // Every key is looked up as the map's insert-on-lookup does: a missing
    // one reads as 0 or as no curve.
    mUsePointMultipliers = ParamInt(mParams, "UsePM") != 0;
    mPointsGoal = ParamInt(mParams, "PointsGoalStart");
    // mPointsGoal grows during play while mGoalStart keeps the configured value, from which later
    // goal steps and level targets are worked out.
    mGoalStart = mPointsGoal;
    mGoalPerLevel = ParamInt(mParams, "AddPointsGoalPerLevel");
    mGoalPower = ParamFloat(mParams, "PointsGoalAddPower");
    mTimeStart = ParamInt(mParams, "TimeStart");
    // The result is dropped; the lookup only leaves an entry for the key in the map.
    ParamInt(mParams, "TimeChange");
    ParamCurve(mParams, "5SecChanceCurve", mTimeGemCurve5);
    mTimeGemCount5 = mTimeGemChance5 = 0;
    ParamCurve(mParams, "10SecChanceCurve", mTimeGemCurve10);
    mTimeGemCount10 = mTimeGemChance10 = 0;
    ParamCurve(mParams, "15SecChanceCurve", mTimeGemCurve15);
    mTimeGemCount15 = mTimeGemChance15 = 0;
    for (const char* ignored : {"5SecChanceDec", "10SecChanceDec", "15SecChanceDec"})
        ParamFloat(mParams, ignored);
    mPenaltyVelocity = ParamFloat(mParams, "TimedPenaltyVelocity");
    mPenaltyAccel = ParamFloat(mParams, "TimedPenaltyAccel");
    mPenaltyJerk = ParamFloat(mParams, "TimedPenaltyJerk");
    mLevelBonus = ParamFloat(mParams, "TimedLevelBonus");
    mTimeStep = ParamFloat(mParams, "TimeStep");
    mLevelTimeStep = ParamFloat(mParams, "LevelTimeStep");
    ParamFloat(mParams, "PointMultiplierStart");
    ParamFloat(mParams, "AddPointMultiplierPerLevel");
    // Both values must be positive. In this mode the level bar shows points towards the next goal,
    // while the clock still decides when the round ends.
    mPointsGoalMode = mPointsGoal > 0 && mTimeStart > 0;
}

// --- Small answers -------------------------------------------------------------

std::string SpeedBoard::GetSavedGameName() { return "speed.sav"; }
std::string SpeedBoard::GetMusicName() { return "Speed"; }
int SpeedBoard::GetTimeLimit() { return kRoundSeconds; }
int SpeedBoard::GetHintDelay() { return 5; }
float SpeedBoard::GetPointMultiplier() { return 5.0f; }
float SpeedBoard::GetRankPointMultiplier() { return 5.6666665f; }
int SpeedBoard::GetHudModeValue() { return 1; }
int SpeedBoard::GetBoardY() { return mLayoutOffsetY + 130; }

// Banked seconds make the game ready to end at once, without asking the base board, so gems still
// in motion do not hold it up.
bool SpeedBoard::IsReadyForGameOver() { return mBonusSeconds != 0 || Board::IsReadyForGameOver(); }

// While seconds are banked time does not count as running out. PlayCountdownTick therefore keeps
// ticking, and the time warning at the end of GetLevelPct stays quiet.
bool SpeedBoard::IsTimeRunningOut() { return mBonusSeconds == 0 && Board::IsTimeRunningOut(); }

// --- The clock -----------------------------------------------------------------

int SpeedBoard::GetTicksLeft() {
    // During an event the shown value replaces the computed one for every caller, the countdown
    // and the level bar included.
    if (mEventPlaying)
        return mEventTicksLeftShown;
    const float limit = static_cast<float>(GetTimeLimit() * 100);
    // The first kGraceTicks of elapsed time cost nothing. The inner max keeps the grace period
    // from adding time, and the outer one stops the result at 0 once the limit has passed.
    float left = std::max(0.0f, limit - std::max(0.0f, mElapsedTicks - kGraceTicks));
    left = std::min(limit, left);
    return std::min(static_cast<int>(left), mTimeCap);
}

// mElapsedTicks is a float because a step is often less than a whole tick. A nonzero mClockRate,
// set during a blazing stretch, takes precedence over the end-of-round slowdown.
void SpeedBoard::AdvanceClock() {
    if (mClockRate != 0) {
        mElapsedTicks += mClockRate;
        return;
    }
    mElapsedTicks += ClockStep(GetTicksLeft());
}

// Returns how far the clock moves in one game tick. With 600 or more ticks left it is 1, with 300
// it is 0.7 + 0.3 * 0.5 = 0.85, and at 0 it is 0.7, so the last seconds last longer than real
// ones.
float SpeedBoard::ClockStep(int ticksLeft) {
    return std::min(1.0f, kSlowestClock + (1.0f - kSlowestClock) * static_cast<float>(ticksLeft) / kSlowdownTicks);
}

void SpeedBoard::PlayCountdownTick() {
    if (IsTimeRunningOut())
        return;
    const int left = GetTicksLeft();
    // Sounds only on whole seconds from 8 down to 1, and not while the clock still stands at its
    // full value.
    if (left % 100 != 0 || left <= 0 || left > kTickTockFrom || left == mTimeCap)
        return;
    // Odd seconds are pitched 5 lower than even ones, giving a tick and a tock: 300 ticks left is
    // second 3 and sounds low.
    PlayNamed("SOUND_TICK", 0, 0.3, (left / 100) % 2 != 0 ? -5.0 : 0.0);
}

// Stretches the remaining time so that a blazing run is not cut short. The rate is fixed once,
// when the stretch begins, and kept until mBlazingSpeed falls to 0 or below.
void SpeedBoard::UpdateBlazingStretch() {
    if (mBlazingSpeed <= 0) {
        mClockRate = 0;
        return;
    }
    if (mClockRate != 0)
        return;
    const int left = GetTicksLeft();
    const int stretch = static_cast<int>(800 * mBlazingSpeed);
    // With mBlazingSpeed 1 the stretch is 800 ticks. If 400 are left, 800 exceeds 520 and the rate
    // becomes 400 / 800 = 0.5, so the 400 last for 800 game ticks. With 700 left, 910 is not
    // exceeded and the normal pace stays. The factor 1.3 also keeps the rate below 1.
    if (stretch > 1.3 * left)
        mClockRate = static_cast<float>(left) / static_cast<float>(stretch);
}

// Ends the game only once the board is still, no tutorial is waiting and no game over has been
// counted. Until then GetLevelPct simply asks again on later calls. mTimeUpPending also keeps
// IsFillAcceptable from making new time gems.
void SpeedBoard::EndCheck() {
    if (!IsBoardStill() || !mDeferredTutorials.empty() || mGameStats[kStatGameOver] != 0)
        return;
    mTimeUpPending = true;
    GameOver(false);
}

// Returns the fill of the level bar, measured in one of three ways: level points against a target,
// points between two goals, or time left. It also plays the warning and calls EndCheck, so it is
// more than a getter.
float SpeedBoard::GetLevelPct() {
    const int target = GetLevelPointsTarget();
    auto warn = [this](double volume) {
        PlayNamed("SOUND_COUNTDOWN_WARNING", 0, std::min(1.0, volume), 0);
        mLastWarningTick = mTickCount;
    };
    if (target > 0) {
        // No points puts the bar at 0.5, reaching the target fills it, and a penalty as large as
        // the target empties it. With a target of 1000, 500 points give 0.75 and -500 give 0.25.
        float pct = std::clamp(static_cast<float>(GetLevelPoints()) / static_cast<float>(target) * 0.5f + 0.5f,
                               0.0f, 1.0f);
        int w = 0;
        int interval = 35;
        bool allowed = false;
        if (mTimeUp) {
            pct = 0;
        } else {
            w = static_cast<int>(pct * 4000);
            // The warning comes faster and louder as the bar empties: at w 1000 every 135 ticks at
            // volume 0, at w 200 every 55 ticks at volume 0.4.
            interval = static_cast<int>(w * 0.1) + 35;
            allowed = w > 0;
        }
        if (pct <= 0)
            EndCheck();
        if (mTickCount - mLastWarningTick >= interval && allowed && w <= kWarningTicks)
            warn(0.5 - 0.0005 * w);
        return pct;
    }
    const int left = GetTicksLeft();
    float pct = std::max(0.0f, static_cast<float>(left) / static_cast<float>(kRoundSeconds * 100));
    // The end check uses the time fraction before the point goal branch returns a different
    // measure.
    if (pct == 0)
        EndCheck();
    const int interval = static_cast<int>(left * 0.1) + 35;
    if (mPointsGoalMode) {
        if (mTickCount - mLastWarningTick >= interval && left > 0 && left <= kWarningTicks)
            warn(0.5 - 0.0005 * left);
        const int span = mPointsGoal - mPrevPointsGoal;
        // Two equal goals would divide by zero, so an empty span reads as no progress.
        return span != 0 ? static_cast<float>(mPoints - mPrevPointsGoal) / static_cast<float>(span) : 0.0f;
    }
    if (mTickCount - mLastWarningTick >= interval && left > 0 && IsTimeRunningOut())
        warn(0.5 - 0.5 * left / 1000.0);
    return pct;
}

// --- Time gems, drops and goals ------------------------------------------------

float SpeedBoard::TimeGemChance(CurvedVal& curve, float count) {
    const float v = CurveValue(curve);
    if (v <= 0)
        return 0;
    const float base = 1.5f * count * v;
    float x = static_cast<float>(std::pow(static_cast<double>(base), 1.2));
    // The lower bound leaves a small chance even right after a gem, and the upper one stops a long
    // wait from raising it without end. With v 0.1 and count 10 the base is 1.5, its power about
    // 1.63 and the chance about 0.16; with count 0 it is 0.02.
    x = std::clamp(x, 0.2f, 2.5f);
    return x * v;
}

void SpeedBoard::RecomputeChances() {
    mTimeGemChance5 = TimeGemChance(mTimeGemCurve5, mTimeGemCount5);
    mTimeGemChance10 = TimeGemChance(mTimeGemCurve10, mTimeGemCount10);
    mTimeGemChance15 = TimeGemChance(mTimeGemCurve15, mTimeGemCount15);
}

// Fed from two sides: 1 for each gem considered in IsFillAcceptable and mTimeStep / 100 for each
// game tick in Update. The chances are derived values and must be recomputed whenever a count
// changes.
void SpeedBoard::GrowChanceCounters(float amount) {
    mTimeGemCount5 += amount;
    mTimeGemCount10 += amount;
    mTimeGemCount15 += amount;
    RecomputeChances();
}

// Accepts every fill; its real work is to shift the new gems and perhaps turn one of them into a
// time gem.
bool SpeedBoard::IsFillAcceptable(std::vector<Piece*>& newPieces) {
    const float drop = static_cast<float>(static_cast<int>(120 * ArtScale()));
    for (Piece* piece : newPieces)
        piece->mY += drop;
    // UpdatePointGoal sets mGameTicks back to 0, so this pause applies again after each goal
    // reached as well as at the start.
    if (mGameTicks <= kNoTimeGemTicks || mTimeUpPending || newPieces.empty())
        return true;
    int award = 0;
    for (size_t i = 0; i < newPieces.size(); ++i) {
        GrowChanceCounters(1);
        // Ten seconds are rolled before five, so one gem's roll cannot win both. A win clears that
        // counter, which lowers the chance for the rest of the fill. However many rolls win, one
        // gem is made, with the award of the last win.
        if (mTimeGemChance10 > static_cast<float>(mRand.Next() % 100000) / 100000.0f) {
            mTimeGemCount10 = 0;
            award = 10;
        } else if (mTimeGemChance5 > static_cast<float>(mRand.Next() % 100000) / 100000.0f) {
            mTimeGemCount5 = 0;
            award = 5;
        }
        RecomputeChances();
    }
    if (award == 0)
        return true;
    Piece* gem = newPieces[mRand.Next() % newPieces.size()];
    // A gem that already carries a flag keeps its role and the award lapses.
    if (gem->mFlags != 0)
        return true;
    gem->SetFlag(PIECEFLAG_TIME_GEM);
    // mCounter holds the seconds the gem is worth, which PieceDestroyed adds to the bank.
    gem->mCounter = award;
    AddTimeBonusEffect(gem);
    if (WantTutorial(9))
        DeferTutorial(9, gem);
    PlayNamed(award == 5 ? "SOUND_TIMEBONUS_APPEARS_5" : "SOUND_TIMEBONUS_APPEARS_10", GetPanForPiece(gem), 1.0, 0);
    return true;
}

void SpeedBoard::AwardGemSeconds(Piece* gem) {
    // Pays 50 points a second, so a ten-second gem scores 500.
    Points* points = AddPoints(static_cast<int>(gem->GetScreenCenterX()), static_cast<int>(gem->GetScreenCenterY()),
                               gem->mCounter * 50, GetPointsColor(gem->mColor), gem->mMatchPartnerId, true, true,
                               gem->mMoveCreditId, false, 1);
    if (points != nullptr)
        points->mLife *= 1.5f;
}

void SpeedBoard::PieceDestroyed(Piece* piece) {
    if (piece->IsFlagSet(PIECEFLAG_TIME_GEM)) {
        AddStat(kStatTimeGems, 1, piece->mMoveCreditId, true);
        // The bank grows before the sound and the surplus test below, so both already include this
        // gem. The total grows by the same amount, which keeps it from falling behind the bank, as
        // LoadModeState requires.
        mBonusSeconds += piece->mCounter;
        mTotalBonusSeconds += piece->mCounter;
        auto* collect = new SpeedCollectEffect(
            this, TPoint<int>(static_cast<int>(piece->GetScreenCenterX()), static_cast<int>(piece->GetScreenCenterY())),
            TPoint<int>(kTubeX, kTubeY), nullptr, piece->mCounter, ArtScale());
        mCollectFXManager->AddEffect(collect);
        collect->Launch(piece);
        piece->mAlpha.SetConstant(0);
        // The pitch rises with the seconds banked, so gems collected in a row sound higher and
        // higher.
        PlayNamed(piece->mCounter == 5 ? "SOUND_TIMEBONUS_5" : "SOUND_TIMEBONUS_10",
                  static_cast<int>(GetPanForPiece(piece) * 0.5), 1.0, mBonusSeconds * 0.1);
        // More than a round can use: the surplus seconds score.
        if (mBonusSeconds > kRoundSeconds)
            AwardGemSeconds(piece);
    }
    Board::PieceDestroyed(piece);
}

bool SpeedBoard::WantSpecialDrop(std::vector<Piece*>&) {
    // Without multiplier gems and with a start time no drop is timed: the
    // configuration drops nothing.
    if (!mUsePointMultipliers && mTimeStart != 0)
        return false;
    // Allows one special drop for each goal level reached, and none once the level is above 7.
    return mSpecialDrops < mGoalLevel && mGoalLevel <= 7;
}

bool SpeedBoard::DropSpecialPieces(std::vector<Piece*>& newPieces) {
    if (newPieces.empty())
        return false;
    Piece* gem = newPieces[mRand.Next() % newPieces.size()];
    // Tries up to seven random colours and stops at the first with more than three gems on the
    // visible board, so that the special gem is likely to find a match. If none qualifies the last
    // colour tried stays.
    for (int attempt = 0; attempt < 7; ++attempt) {
        gem->mColor = static_cast<int>(mRand.Next() % kGemColorCount);
        int count = 0;
        for (auto& row : mBoard)
            for (Piece* piece : row)
                if (piece != nullptr && piece->mColor == gem->mColor &&
                    (mUsePointMultipliers ? piece->GetScreenY() > 0 : piece->mY > 0))
                    ++count;
        if (count > 3)
            break;
    }
    if (mUsePointMultipliers) {
        gem->SetFlag(PIECEFLAG_MULTIPLIER);
        if (WantTutorial(4))
            DeferTutorial(4, gem);
    } else {
        MakeBlastGem(gem);
    }
    // Marks this level's drop as used; WantSpecialDrop then refuses until the goal level rises
    // again.
    ++mSpecialDrops;
    return true;
}

int SpeedBoard::GetLevelPointsTarget() { return mGoalLevel * mGoalPerLevel + mGoalStart; }

// The penalty is cut to whole points and can take the result below zero, which GetLevelPct shows
// as a bar less than half full.
int SpeedBoard::GetLevelPoints() { return mLevelPoints - static_cast<int>(mPenalty); }

void SpeedBoard::LevelUp() {
    ++mGoalLevel;
    mPenalty = 0;
    mLevelPoints = 0;
    mPenaltyDelay = kPenaltyDelayLevel;
    // Velocity must be lowered before the acceleration, since it uses the old value. With velocity
    // 2, acceleration 0.5 and bonus 2 it drops to 1. The floor at 0 keeps the penalty from turning
    // into a gift of points.
    mPenaltyVelocity = std::max(0.0f, mPenaltyVelocity - mPenaltyAccel * mLevelBonus);
    mPenaltyAccel = std::max(0.0f, mPenaltyAccel - mPenaltyJerk * mLevelBonus);
    PlayNamed("SOUND_BACKGROUND_CHANGE", 0, 1.0, 0);
}

// The goal must be passed, not just met. One call raises it by one step at most, so a large score
// is worked off over several frames.
void SpeedBoard::UpdatePointGoal() {
    if (!mPointsGoalMode || mPoints <= mPointsGoal)
        return;
    PlayNamed("SOUND_BACKGROUND_CHANGE", 0, 1.0, 0);
    const int goal = ++mGoalLevel;
    mPrevPointsGoal = mPointsGoal;
    // With start 1000, 500 per level and power 1, the first step is 1500 and moves the goal from
    // 1000 to 2500. With point multipliers it is doubled at level 1 and tripled at level 2.
    int step = static_cast<int>(mGoalStart + mGoalPerLevel * std::pow(static_cast<double>(goal), mGoalPower));
    if (mUsePointMultipliers)
        step *= goal + 1;
    mPointsGoal += step;
    // Only the base tick count restarts; the round clock runs on mElapsedTicks and is not touched.
    mGameTicks = 0;
}

// Adds up the penalty from a velocity, an acceleration and a jerk, each given per 100 updates: at
// full load a velocity of 10 costs 0.1 points an update.
void SpeedBoard::UpdatePenalty(float pct) {
    if (mPenaltyDelay > 0) {
        --mPenaltyDelay;
        return;
    }
    // A nearly empty bar softens the load: at 0 it is 0.65, and from 0.35 upwards it is the full
    // 1.
    const float l = std::min(pct + 0.65f, 1.0f);
    mPenalty += l * mPenaltyVelocity / 100;
    mPenaltyVelocity += l * mPenaltyAccel / 100;
    mPenaltyAccel += l * mPenaltyJerk / 100;
}

// --- The frame update ------------------------------------------------------------

void SpeedBoard::Update() {
    mMultiplierX = 0;
    mMultiplierY = static_cast<int>(50 * ArtScale());
    const int ticksBefore = mGameTicks;
    mLastHurrahCurve.IncInValue();
    ++mLastHurrahTicks;
    Board::Update();
    if (mTickCount % 10 == 0 && mHumLoop != nullptr)
        mHumLoop->SetVolume(CurveValue(mEnergyCurve) * 0.1);
    // An unchanged mGameTicks means the base board did not count this frame as play, so the clock,
    // the gem chances and the countdown stand still with it.
    if (mGameTicks != ticksBefore) {
        AdvanceClock();
        GrowChanceCounters(mTimeStep / 100);
        PlayCountdownTick();
        // The board's own time-up check: a round with stored seconds ends at
        // 0 even while gems still move.
        CheckTimeUp();
    }
    if (mTimeUp)
        ++mTimeUpTicks;
    const float pct = GetLevelPct();
    // The shown seconds close a fiftieth of the gap each update, so a bank of 10 starts from 0
    // with a step of 0.2.
    mDispBonusSeconds += (static_cast<float>(mBonusSeconds) - mDispBonusSeconds) / 50;
    UpdatePenalty(pct);
    UpdatePointGoal();
    UpdatePresentation();
    mCollectFXManager->Update();
    // Banked seconds fade the blend to 0 and an empty bank brings it back to 1, each over about
    // 100 updates.
    mMusicBlend = mBonusSeconds > 0 ? std::max(0.0f, mMusicBlend - 0.01f) : std::min(1.0f, mMusicBlend + 0.01f);
    if (mTickCount > 150 && mGameStats[kStatGameOver] == 0)
        UpdateMusic();
    UpdateShake();
    UpdateBlazingStretch();
    // The clock, the tube and the panel move after the board's own look at
    // its picture.
    MarkDirtyIfChanged();
}

void SpeedBoard::UpdateMusic() {
    CustomBassMusicInterface* music = gOrvoApp != nullptr ? gOrvoApp->mMusicInterface : nullptr;
    if (music == nullptr)
        return;
    if (SongInfo* song = music->GetSongInfo(music->mCurrentSong))
        for (TrackInfo& track : song->mTracks) {
            track.mVolumeCurve.mOutMax = mMusicBlend;
            // The bar drives each track's volume curve in reverse: a full bar sits at its start,
            // an empty one at its end.
            track.mVolumeCurve.SetInValue(1 - mLevelBarPct);
        }
    const float target = static_cast<float>(TempoTarget(mPointMultiplier));
    if (mMusicTempo == 0)
        mMusicTempo = target;
    else if (mMusicTempo < target)
        mMusicTempo += 0.1f;
    music->SetCurrentSongTempo(static_cast<int>(mMusicTempo));
}

void SpeedBoard::UpdateShake() {
    if (mTimeUpTicks < 1 || mTimeUpTicks > 99 || mTickCount % 3 != 0)
        return;
    // The shake dies away over the 99 ticks after time is up: at art scale 1 the factor is 11.88
    // on tick 1 and 6 on tick 50. Only every third tick moves the board.
    const float fade = static_cast<float>(100 - mTimeUpTicks) / 100.0f * 12 * ArtScale();
    const int x = static_cast<int>(Utils::RandFloatSigned() * fade);
    const int y = static_cast<int>(Utils::RandFloatSigned() * fade);
    Move(x, y);
}

// Multiplier 1 gives 120; from 5 upwards the tempo stays at 160.
int SpeedBoard::TempoTarget(int multiplier) { return std::min(10 * multiplier + 110, 160); }

// --- Saved games -----------------------------------------------------------------

namespace {

// Stores the float's exact bits, so ReadFloat gets back the same value without rounding.
void WriteFloat(Buffer& buffer, float value) {
    int bits = 0;
    static_assert(sizeof(bits) == sizeof(value));
    std::memcpy(&bits, &value, sizeof(bits));
    buffer.WriteLong(bits);
}

// Reads stop short at the end of the bytes without saying so: every byte
// of a word is checked to be there, so a record cut anywhere is refused.
bool ReadWord(Buffer& buffer, int& value) {
    unsigned word = 0;
    for (int i = 0; i < 4; ++i) {
        if (buffer.AtEnd())
            return false;
        // The lowest byte comes first: 44, 1, 0, 0 gives 44 + 256 = 300. The word is built
        // unsigned so that a high top byte does not shift into a sign bit.
        word |= static_cast<unsigned>(buffer.ReadByte()) << (8 * i);
    }
    value = static_cast<int>(word);
    return true;
}

bool ReadFloat(Buffer& buffer, float& value) {
    int bits = 0;
    if (!ReadWord(buffer, bits))
        return false;
    std::memcpy(&value, &bits, sizeof(value));
    return true;
}

bool ReadCurve(Buffer& buffer, CurvedVal& curve) { return !buffer.AtEnd() && Board::ReadCurvedVal(buffer, curve); }

// A stored float that is no number, or far beyond any game's, marks the
// record as damaged.
bool Sane(float value, float low, float high) { return std::isfinite(value) && value >= low && value <= high; }

} // namespace

// The order of the fields is the format; a field added or moved here needs the same change in
// LoadModeState.
bool SpeedBoard::SaveModeState(Buffer& buffer) {
    WriteCurvedVal(buffer, mTimeGemCurve5);
    WriteFloat(buffer, mTimeGemCount5);
    WriteFloat(buffer, mTimeGemChance5);
    WriteCurvedVal(buffer, mTimeGemCurve10);
    WriteFloat(buffer, mTimeGemCount10);
    WriteFloat(buffer, mTimeGemChance10);
    buffer.WriteLong(mBonusSeconds);
    WriteFloat(buffer, mDispBonusSeconds);
    WriteFloat(buffer, mElapsedTicks);
    WriteCurvedVal(buffer, mEnergyCurve);
    WriteFloat(buffer, mMusicBlend);
    buffer.WriteString(mAnimState);
    WriteFloat(buffer, mClockRate);
    buffer.WriteLong(mTotalBonusSeconds);
    // Reports failure once time is up.
    return !mTimeUp;
}

// Reads everything into locals first and assigns members only after all checks pass, so a damaged
// record leaves this board's own fields as they were.
bool SpeedBoard::LoadModeState(Buffer& buffer) {
    CurvedVal curve5;
    CurvedVal curve10;
    CurvedVal energy;
    float count5 = 0;
    float chance5 = 0;
    float count10 = 0;
    float chance10 = 0;
    int bonus = 0;
    float dispBonus = 0;
    float elapsed = 0;
    float blend = 0;
    std::string animState;
    float clockRate = 0;
    int totalBonus = 0;
    const bool whole = ReadCurve(buffer, curve5) && ReadFloat(buffer, count5) && ReadFloat(buffer, chance5) &&
                       ReadCurve(buffer, curve10) && ReadFloat(buffer, count10) && ReadFloat(buffer, chance10) &&
                       ReadWord(buffer, bonus) && ReadFloat(buffer, dispBonus) && ReadFloat(buffer, elapsed) &&
                       ReadCurve(buffer, energy) && ReadFloat(buffer, blend) && !buffer.AtEnd() &&
                       (animState = buffer.ReadString(), true) && ReadFloat(buffer, clockRate) &&
                       ReadWord(buffer, totalBonus);
    if (!whole)
        return false;
    constexpr float kHuge = 1e9f;
    // The ranges follow from play: the total never falls below the bank, the blend stays within 0
    // and 1, and a stretched clock runs slower than 1.
    if (bonus < 0 || totalBonus < bonus || !Sane(count5, 0, kHuge) ||
        !Sane(chance5, 0, kHuge) || !Sane(count10, 0, kHuge) || !Sane(chance10, 0, kHuge) ||
        !Sane(dispBonus, 0, kHuge) || !Sane(elapsed, 0, kHuge) || !Sane(blend, 0, 1) || !Sane(clockRate, 0, 1))
        return false;
    mTimeGemCurve5 = curve5;
    mTimeGemCount5 = count5;
    mTimeGemChance5 = chance5;
    mTimeGemCurve10 = curve10;
    mTimeGemCount10 = count10;
    mTimeGemChance10 = chance10;
    mBonusSeconds = bonus;
    mDispBonusSeconds = dispBonus;
    mElapsedTicks = elapsed;
    mEnergyCurve = energy;
    mMusicBlend = blend;
    mClockRate = clockRate;
    mTotalBonusSeconds = totalBonus;
    // Accepts the three plain names and pulse1 to pulse5. Any other name does not refuse the
    // record but falls back to the unpowered state.
    const bool known = animState == "unpowered" || animState == "energize" || animState == "death" ||
                       (animState.size() == 6 && animState.rfind("pulse", 0) == 0 && animState[5] >= '1' &&
                        animState[5] <= '5');
    SetAnimState(known ? animState : "unpowered", 0);
    return true;
}

} // namespace Gliv
