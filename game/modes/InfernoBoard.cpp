/*
 * Runs the ice-column game on top of the quest board: DoUpdate moves the columns tick by tick,
 * while Update handles level time, glow, frame visuals and the death fade. Matches reach the ice
 * in two stages: SetsMatched notes the gem ids of vertical sets, and PieceDestroyed turns those
 * into crushes and pushes active columns. Reset lays down the defaults on which NewGame builds
 * with the parameters, the columns and the level. A group's state sits in its leader column, and
 * mColumnTicks, which stops while the game is held, times the column curves.
 */
#include "game/modes/InfernoBoard.h"

#include "animation/QuilAnim.h"
#include "audio/SoundInstance.h"
#include "audio/SoundManager.h"
#include "foundation/StrFormat.h"
#include "game/app/OrvoApp.h"
#include "game/board/Piece.h"
#include "game/effects/Points.h"
#include "game/effects/PointsManager.h"
#include "game/quest/CountingGoals.h"
#include "game/resources/ResourceTable.h"
#include "graphics/MemoryImage.h"
#include "particles/PIDefinition.h"
#include "particles/PIEffect.h"

#include <algorithm>
#include <cmath>

namespace Gliv {

namespace {

constexpr const char* kLoseCurve = "b+0,1,0.01,1,#.B?      Sb^#n   M~###";

QuilAnim* SharedAnim(const char* name) { return GetQuilAnimById(GetResourceIdByName(name)); }

} // namespace

InfernoBoard::InfernoBoard() {
    for (int i = 0; i < kColumnCount; ++i)
        mColumns[static_cast<size_t>(i)] = std::make_unique<IceColumn>(this, i);
    mLoseCurve.SetCurve(kLoseCurve);
    mPointsPopupId = kFirstPointsPopupId;
    mNewColumnLoseMult = 1.0;
    mMaxRandFireSpeedColDelta = 0;
    mWindSound = nullptr;
}

InfernoBoard::~InfernoBoard() {
    // The wind may still be playing when the board goes, since UpdateWindSound releases it only at
    // volume 0.
    if (mWindSound != nullptr) {
        mWindSound->Release();
        mWindSound = nullptr;
    }
}

void InfernoBoard::Reset() {
    // The secret mode wears the timed modes' panel and buttons, not a quest's.
    if (mSecretMode)
        mBoardStyle = kBoardStyleTimed;
    QuestBoard::Reset();

    mVerticalMatchPieceIds.clear();
    ResetVisuals();

    mComboCount = 0;
    mLosingColumn = -1;
    mColumnTicks = 0;
    mColComboBonusPoints = 0;
    mColClearBonusPoints = 0;
    mColComboHighest = 0;
    mReprieve = false;
    mStartDelay = kStartDelayTicks;
    mDoubleEdgeMult = 1.0;
    mFireSpeedMult = 1.0f;
    mMatchPushStr = 0.11f;
    mSpecialGemPushMod = 2.0f;
    mColDestroyBonus = 0;
    mDangerStartTick = -1;
    mDanger = false;
    mReprieveEnd = 0;
    mHypermixerCooldown = 0;
    mAlertCooldown = 0;
    mDeathUpdate = 0;

    // The combo uses two neighbouring ids. Both popups are ended before the id returns to its
    // first value, as afterwards the old ones could no longer be found.
    EndPointsPopup(mPointsPopupId);
    EndPointsPopup(mPointsPopupId + 1);
    mPointsPopupId = kFirstPointsPopupId;
    mComboText.clear();

    mNextSpawnTick = mTickCount + 25;
    mShakeRampTicks = 500;
    mIceGlow = 0;
    mSecondsUntilLose = 10;
    mDoubleColSpeedMult = 1.0f;
    // Negative means no starting columns: NewGame calls TopUpColumns only if the count has become
    // 0 or more by then.
    mStartColCount = -1;
    mGoalSurvival = false;
    mGoalScore = false;
    mGoalProgress = 0;
    mFireSpeedIncrLevel = 0;
    mGoalTarget = 0;
    mAllowLevelUp = !mSecretMode;
    mShowPointGoal = false;
    mShowMultiplier = false;
    mMaxRandFireSpeedColDelta = 0;
    // Cleared together with mPrevIceRemoved, because the glow grows by their difference; a stale
    // previous value would make that difference negative.
    mIceRemoved = 0;
    mIceRequired = 0;
    mPrevIceRemoved = 0;
    mLevelStartTick = mTickCount;
    // GetBoardY adds this offset, so a board without a time limit, which has no level bar, sits 40
    // lower.
    mBoardYOffset = WantLevelBar() ? 0 : 40;

    // Linked first, so that the curves start at the board's present tick.
    mColCountOverTime.mUpdateCountSource = &mTickCount;
    mColCountOverTime.SetCurve(NarrowParam("ColCountOverTime"));
    mColDistribution.mUpdateCountSource = &mTickCount;
    mColDistribution.SetCurve(NarrowParam("ColDistribution"));
    mLevelProgress.SetConstant(1);
    mMaxActiveColCount = -1;
    mDoubleColCount = 0;
    mLevel = 0;
    mReprieveStrVsRow.SetConstant(0);
    mComboFadeCurve.SetConstant(0);
    mComboPulseCurve.SetConstant(0);
    mComboRiseCurve.SetConstant(0);
    mMusicDanger = 0;
    std::fill(std::begin(mColumnPanic), std::end(mColumnPanic), 0.0f);
    mBoardShakeX = 0;
    mBoardShakeY = 0;
}

void InfernoBoard::NewGame() {
    if (QuilAnim* storm = SharedAnim("QUILANIM_QUEST_INFERNO_ICESTORMUI"))
        storm->Play("idle", true);
    // Comes before the steps below, which use values such as the ice list, the level and the
    // starting column count.
    ReadParams();
    if (mSecretMode) {
        PrepareSecretSnow();
        // The list is indexed from 0, so multiplier 1 reads entry 0.
        mIceRequired = IceRequiredFor(mPointMultiplier - 1);
    }
    for (int i = 0; i < kColumnCount; ++i)
        mColumns[static_cast<size_t>(i)]->Reset(i);
    ApplyLevel(mLevel);
    mLevelStartTick = mTickCount;
    ApplyDoubleColumnLayout();
    if (mStartColCount >= 0)
        TopUpColumns(mStartColCount);
    QuestBoard::NewGame();
    // Taken last, so that it holds the speed left by the level and by the quest board's own start.
    mBaseFireSpeed = mFireSpeed;
}

// An index outside the list takes the nearest entry: with three entries, index 7 reads entry 2 and
// index -1 reads entry 0. An empty list asks for 10 rows.
float InfernoBoard::IceRequiredFor(int index) const {
    if (mMultiplierIceReq.empty())
        return 10.0f;
    const int last = static_cast<int>(mMultiplierIceReq.size()) - 1;
    const float rows = mMultiplierIceReq[static_cast<size_t>(std::clamp(index, 0, last))];
    // A zero or negative requirement would be met at once, every tick.
    return rows > 0 ? rows : 10.0f;
}

// Gives one char per wide character, with '?' for anything outside ASCII, so the length and the
// positions in the text stay the same.
std::string InfernoBoard::NarrowParam(const char* key) {
    const std::wstring& text = mParams[key];
    std::string out;
    out.reserve(text.size());
    for (wchar_t ch : text)
        out.push_back(ch >= 0 && ch < 128 ? static_cast<char>(ch) : '?');
    return out;
}

void InfernoBoard::EndPointsPopup(int id) {
    if (mPointsManager == nullptr)
        return;
    // The popup is only marked through its state and stays with the manager; an id without a popup
    // is ignored.
    if (Points* popup = mPointsManager->FindPoints(id))
        popup->mState = 1;
}

std::string InfernoBoard::GetMusicName() { return "Icestorm"; }

bool InfernoBoard::CanPlay() {
    // Play stops as soon as a losing column is named, and stays stopped while the death fade is
    // above 0.
    return QuestBoard::CanPlay() && mLosingColumn == -1 && mDeathCurve.GetOutValue() == 0;
}

int InfernoBoard::GetHintDelay() { return mSecretMode ? 5 : Board::GetHintDelay(); }
bool InfernoBoard::IsTimedMode() { return true; }

// The secret mode runs on without a time limit: the rising ice is its clock,
// and the timed panel it wears shows no time left.
bool InfernoBoard::WantDrawTimer() { return !mSecretMode && QuestBoard::WantDrawTimer(); }
bool InfernoBoard::WantHypermixerEdgeCheck() { return mHypermixerCooldown == 0; }
bool InfernoBoard::WantHypermixerBottomCheck() { return false; }
// Counts successful swaps, not time: after a drop, 14 swaps leave the counter at 1 with the edge
// check still off, and the 15th turns it on again.
void InfernoBoard::HypermixerDropped() { mHypermixerCooldown = 15; }

void InfernoBoard::SwapSucceeded(SwapData& swap) {
    QuestBoard::SwapSucceeded(swap);
    if (mHypermixerCooldown > 0)
        --mHypermixerCooldown;
}

int InfernoBoard::GetGemsPopupThreshold() { return 0; }
// Names Board's version outright, so a quest board override does not run.
void InfernoBoard::CheckCountPopups() { Board::CheckCountPopups(); }
float InfernoBoard::GetPointMultiplier() { return mSecretMode ? 2.0f : 1.0f; }
float InfernoBoard::GetRankPointMultiplier() { return 20.0f / 3.0f; }

int InfernoBoard::GetLevelPoints() {
    // Rows of ice are fractional, so progress and target are both scaled by 10000 before they
    // become integers: 2.5 rows count as 25000. UpdateLevelClock uses the same scale.
    return mSecretMode ? static_cast<int>(mIceRemoved * 10000.0f) : Board::GetLevelPoints();
}

int InfernoBoard::GetLevelPointsTarget() {
    return mSecretMode ? static_cast<int>(mIceRequired * 10000.0f) : QuestBoard::GetLevelPointsTarget();
}

bool InfernoBoard::WantLevelBar() { return GetTimeLimit() > 0; }
int InfernoBoard::GetBoardY() { return QuestBoard::GetBoardY() + mBoardYOffset; }
int InfernoBoard::GetTitleY() { return 65; }
bool InfernoBoard::WantsGoalState() { return true; }
bool InfernoBoard::IsTimeRunningOut() { return QuestBoard::IsTimeRunningOut(); }

std::wstring InfernoBoard::GetStatsText() {
    return WStrFormat(L"IceRemoved=%.1f ColClearBonusPoints=%d ColComboBonusPoints=%d ColComboHighest=%d",
                      static_cast<double>(mIceRemoved), mColClearBonusPoints, mColComboBonusPoints,
                      mColComboHighest);
}

void InfernoBoard::SetIceColumnValue(IceColumn& column, double height) { column.mHeight = static_cast<float>(height); }

// The sound instance exists only while there is wind. The first positive volume fetches and starts
// it, later calls just set its volume, and once it reports 0 it is released. A volume of 0 with no
// instance does nothing.
void InfernoBoard::UpdateWindSound(double volume) {
    if (volume > 0 && mWindSound == nullptr && gOrvoApp != nullptr && gOrvoApp->mSoundManager != nullptr) {
        const int sound = GetSoundById(GetResourceIdByName("SOUND_ICE_STORM_WIND"));
        if (sound >= 0)
            mWindSound = gOrvoApp->mSoundManager->GetSoundInstance(static_cast<unsigned>(sound));
        if (mWindSound == nullptr)
            return;
        mWindSound->Play(true, false);
    }
    if (mWindSound == nullptr)
        return;
    mWindSound->SetVolume(volume);
    if (mWindSound->GetVolume() == 0) {
        mWindSound->Release();
        mWindSound = nullptr;
    }
}

// Once the fill animation has played out, it carries on with its "loop" part; stops reported under
// other ids are ignored.
void InfernoBoard::QuilAnimStopped(int id) {
    if (id != kFillAnimListenerId)
        return;
    if (QuilAnim* fill = SharedAnim("QUILANIM_QUEST_INFERNO_ICESTORMFILL"))
        fill->Play("loop", false);
}

void InfernoBoard::MakeFlameGem(Piece* piece, bool fromMatch) {
    // The extra push goes to the gem's own column, not to the leader. With the reset values it is
    // (2.0 - 1.0) * 0.11 = 0.11, on top of what PieceDestroyed adds later.
    if (piece != nullptr && piece->mCol >= 0 && piece->mCol < kColumnCount)
        mColumns[static_cast<size_t>(piece->mCol)]->mPush += (mSpecialGemPushMod - 1.0f) * mMatchPushStr;
    QuestBoard::MakeFlameGem(piece, fromMatch);
}

// Notes vertical sets before the quest board handles the matches, so the ids are already there if
// that call destroys gems. Ids are kept rather than pointers, so an entry may outlive its gem.
void InfernoBoard::SetsMatched(std::vector<MatchSet>& sets, std::vector<Piece*>& matched, bool fromSwap) {
    for (MatchSet& set : sets) {
        if (set.mPieces.size() < 3)
            continue;
        const int col = set.mPieces.front()->mCol;
        // Every gem must share the first one's column: columns 2, 2, 2 count as vertical, but a
        // bent set with 2, 2, 2, 3 does not. A negative column is refused.
        const bool vertical = col >= 0 && std::all_of(set.mPieces.begin(), set.mPieces.end(),
                                                      [col](const Piece* piece) { return piece->mCol == col; });
        if (!vertical)
            continue;
        for (const Piece* piece : set.mPieces)
            mVerticalMatchPieceIds.push_back(piece->mId);
        if (col < kColumnCount) {
            const IceColumn& column = *mColumns[static_cast<size_t>(col)];
            // Activity is a group flag, so it is read from the leader; the second column of a
            // double one does not carry it.
            if (mColumns[static_cast<size_t>(column.mLeader)]->mActive && mSecretMode && WantTutorial(13)) {
                DeferTutorial(13, set.mPieces.front());
                ShowDeferredTutorial();
            }
        }
    }
    QuestBoard::SetsMatched(sets, matched, fromSwap);
}

// The ice reacts before the quest board handles the gem, while its row and column are still those
// it was destroyed at. A gem outside the grid skips the ice and goes straight on.
void InfernoBoard::PieceDestroyed(Piece* piece) {
    const int row = piece->mRow;
    const int col = piece->mCol;
    if (row >= 0 && row < kBoardRows && col >= 0 && col < kColumnCount) {
        IceColumn& column = *mColumns[static_cast<size_t>(col)];
        auto found = std::find(mVerticalMatchPieceIds.begin(), mVerticalMatchPieceIds.end(), piece->mId);
        if (found != mVerticalMatchPieceIds.end()) {
            // Each id is used up once. A vertical match of three therefore calls CrushColumn three
            // times, each with that gem's own row.
            mVerticalMatchPieceIds.erase(found);
            CrushColumn(column.mLeader, row);
        }
        // Read after the crush above, so a group that is no longer active by then gets no push.
        // With the reset values a plain gem adds 0.11 and a hypercube 0.22.
        if (mColumns[static_cast<size_t>(column.mLeader)]->mActive) {
            column.mPush += mMatchPushStr;
            // A hypercube pushes harder when it goes; a flame gem got its
            // extra push when it was made.
            if (piece->IsFlagSet(PIECEFLAG_HYPERCUBE))
                column.mPush += (mSpecialGemPushMod - 1.0f) * mMatchPushStr;
            if (IsColumnStormBlocked(col))
                CrushColumn(column.mLeader, row);
        }
    }
    QuestBoard::PieceDestroyed(piece);
}

// Looks at the curve's value at its end, not at the present one. It is therefore true from the
// moment GameOver sets the curve, even while the fade still stands at its start.
bool InfernoBoard::IsDeathStarted() { return mDeathCurve.GetOutValue(mDeathCurve.mInMax) > 0; }

// Only starts the death fade and leaves the quest board's own ending to Update. Returns false when
// the fade has already begun, so a second call cannot restart it.
bool InfernoBoard::GameOver(bool) {
    if (IsDeathStarted())
        return false;
    StartDeathVisuals();
    mDeathUpdate = mUpdateCount;
    mDeathCurve.SetCurve("b#0,1,0.01,0.5,#         ~~");
    for (int row = 0; row < kBoardRows; ++row)
        for (int col = 0; col < kBoardCols; ++col)
            if (Piece* piece = mBoard[row][col]) {
                piece->ClearFlag(PIECEFLAG_FLAME);
                piece->ClearBoundEffects();
            }
    return true;
}

void InfernoBoard::Update() {
    if (mStartDelay == 0)
        UpdateLevelClock();
    // The visuals run in two halves around the quest board's update, and so do the combo texts in
    // the secret mode; a quest runs only the first step of the texts.
    UpdateFrameVisuals(true);
    UpdateComboTexts(1);
    QuestBoard::Update();
    UpdateFrameVisuals(false);
    if (mSecretMode)
        UpdateComboTexts(2);
    // Without new ice, a full glow of 1.5 fades out in about 300 updates.
    if (mIceGlow > 0)
        mIceGlow = std::max(0.0, mIceGlow - 0.005);
    if (!IsComboRunning())
        FadeComboCurves();
    // The death fade runs its 50 updates, then the quest board ends the game.
    if (IsDeathStarted()) {
        mDeathCurve.IncInValue();
        // The call names QuestBoard because the virtual one would land in this class's GameOver,
        // which returns false once the fade has begun. The other two tests keep the ending from
        // being run again on later updates.
        if (mDeathCurve.GetOutValue() >= 1 && mGameStats[kStatGameOver] == 0 && !mGameOverCalled)
            QuestBoard::GameOver(true);
    }
}

void InfernoBoard::UpdateLevelClock() {
    if (!mSecretMode) {
        mMaxActiveColCount = static_cast<int>(mColCountOverTime.GetInValue());
        return;
    }
    // A level without a length (no table, a zero row) would start a new
    // level every tick; its clock waits instead.
    if (mLevelDuration > 0 && mTickCount - mLevelStartTick >= mLevelDuration)
        StartLevel(mLevel + 1);
    // Only ice removed since the last call counts: 2 rows add 0.2 to the glow, up to 1.5. Moving
    // mPrevIceRemoved up afterwards keeps the same rows from counting twice.
    mIceGlow = std::min(1.5, mIceGlow + (mIceRemoved - mPrevIceRemoved) * 0.1);
    mPrevIceRemoved = mIceRemoved;
    mGoalProgress = static_cast<int>(mIceRemoved * 10000.0f);
    mGoalTarget = static_cast<int>(mIceRequired * 10000.0f);
}

void InfernoBoard::DoUpdate() {
    // Kept to tell below whether the quest board's update really moved the tick on.
    const int tickBefore = mTickCount;
    QuestBoard::DoUpdate();
    const bool held = IsGameHeld();
    // Column curves follow this counter, so they freeze with the game while it is held.
    if (!held)
        ++mColumnTicks;
    UpdateStormVisuals();
    if (held || mGameStats[kStatGameOver] > 0) {
        // A held or finished game skips the column pass, so the shake is cleared here; otherwise
        // the board would stay drawn out of place.
        mBoardShakeX = 0;
        mBoardShakeY = 0;
        return;
    }
    if (mTickCount < 2)
        return;
    if (mStartDelay > 0)
        --mStartDelay;

    UpdateReprieve();
    // A reprieve stops the goal's count, so survival time does not grow while the ice is being
    // pushed back.
    if (!mReprieve) {
        if (mGoalSurvival)
            ++mGoalProgress;
        else if (mGoalScore)
            mGoalProgress = mPoints;
    }
    if (mGoal != nullptr) {
        if (mGoalSurvival) {
            // The values are copied into the goal object on each tick that gets this far; the
            // casts leave a goal of another type untouched.
            if (auto* survival = dynamic_cast<SurvivalGoal*>(mGoal)) {
                survival->mSurviveTicks = mGoalTarget;
                survival->mSurvived = mGoalProgress;
            }
        } else if (mGoalScore) {
            if (auto* score = dynamic_cast<ScoreGoal*>(mGoal))
                score->mScore = mGoalTarget;
        }
    }

    // Cleared before the column pass and read right after it, so the flag speaks for this tick
    // alone.
    mDanger = false;
    // The delay was already lowered above, so the columns start on the same tick it reaches 0.
    const bool run = mStartDelay == 0 && !IsClockStopped();
    if (!mReprieve) {
        UpdateColumns(run, run, run);
        if (mDanger) {
            // Keeps the tick at which the danger began for as long as it lasts, since the warning
            // sound counts from it.
            if (mDangerStartTick == -1)
                mDangerStartTick = mTickCount;
        } else {
            mDangerStartTick = -1;
        }
    } else {
        // The strength curve covers the top rows of the board. If it spans 3 rows, the zone starts
        // at 8 - 3 = 5, and a column at height 6.5 reads the curve at 1.5.
        const float zone = IceColumn::kTopHeight - static_cast<float>(mReprieveStrVsRow.mInMax);
        for (int i = 0; i < kColumnCount; ++i) {
            IceColumn& column = *mColumns[static_cast<size_t>(i)];
            if (column.mLeader != i)
                continue;
            // Each group waits out its own delay first. After that a column in the zone gets at
            // least the curve's push, keeping a stronger one it already has, and a column at or
            // below the zone gets none.
            if (column.mReprieveDelay >= 1)
                --column.mReprieveDelay;
            else
                column.mPush = column.mHeight > zone
                                   ? std::max(column.mPush, static_cast<float>(mReprieveStrVsRow.GetOutValue(
                                                                column.mHeight - zone)))
                                   : 0.0f;
        }
        // Columns may still rise during a reprieve, but none spawn and none can lose, and the
        // danger is dropped whatever the pass found.
        UpdateColumns(run, run, false);
        mDanger = false;
        mDangerStartTick = -1;
    }

    // Sounds at the start of the danger and every 100 ticks after it: from tick 1000 on, at 1000,
    // 1100 and 1200. The first test stops a repeat when the tick has not moved.
    if (mTickCount != tickBefore && mDangerStartTick >= 0 && (mTickCount - mDangerStartTick) % 100 == 0)
        PlaySound("SOUND_ICE_WARNING", 1.0, 0);

    // Progress and target are the scaled rows that UpdateLevelClock stored: 9.5 of 10 rows give
    // 95000 / 100000 = 0.95, no rise yet. A target of 0, as Reset leaves it, is skipped and never
    // divides.
    if (mSecretMode && mGoalTarget > 0 &&
        static_cast<float>(mGoalProgress) / static_cast<float>(mGoalTarget) >= 1.0f)
        RaiseMultiplier();
}

// A name that resolves to no sound gives a negative id and stays silent, as it does in DeferSound.
void InfernoBoard::PlaySound(const char* name, double volume, double pitch) {
    if (gOrvoApp == nullptr)
        return;
    const int sound = GetSoundById(GetResourceIdByName(name));
    if (sound >= 0)
        gOrvoApp->PlaySample(sound, 0, volume, pitch);
}

void InfernoBoard::DeferSound(const char* name, double volume) {
    const int sound = GetSoundById(GetResourceIdByName(name));
    if (sound >= 0)
        AddDeferredSound(sound, 0, volume);
}

} // namespace Gliv
