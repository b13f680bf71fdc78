// The Ice Storm rules: the column update of each tick, spawning, crushing,
// combos, the reprieve and the point multiplier.

#include "game/modes/InfernoBoard.h"

#include "foundation/StringUtils.h"
#include "game/board/LightningStorm.h"
#include "game/board/Piece.h"

#include <algorithm>
#include <cmath>

namespace Gliv {

namespace {

// Push lost by a column on each call of UpdateColumns: a push of 0.3 lasts about 100 calls.
constexpr float kPushDecay = 0.003f;
constexpr int kSpawnGap = 75;

// Uniform in [0, 1) from the global generator.
float RandUnit() { return static_cast<float>(Rand(1 << 24)) / static_cast<float>(1 << 24); }

// Each position from the second on swaps with a uniformly chosen position
// up to it.
void Shuffle(std::vector<int>& order) {
    for (size_t k = 1; k < order.size(); ++k)
        std::swap(order[k], order[static_cast<size_t>(Rand(static_cast<int>(k) + 1))]);
}

} // namespace

// How far a column at the top has gone towards losing the game. A negative mTopTicks means it is
// not at the top. Ticks count as hundredths of a second, so 500 ticks with a 10 second limit and a
// multiplier of 1 read the curve at 0.5.
float InfernoBoard::GetLoseFraction(const IceColumn& column, int extraTicks) {
    if (column.mTopTicks < 0)
        return 0;
    // A missing or zero SecondsUntilLose would divide by zero.
    const double seconds = mSecondsUntilLose > 0 ? mSecondsUntilLose : 10;
    const double at = (column.mTopTicks + extraTicks) / 100.0 / seconds * column.mLoseTimeMult;
    return static_cast<float>(std::min(1.0, mLoseCurve.GetOutValue(at)));
}

// In secret mode the speed blends from the row before the current level to mFireSpeed as the level
// runs, so a level change causes no jump. Level 0 starts from zero, and levels beyond the table
// use its last row.
float InfernoBoard::GetCurrentFireSpeed() {
    if (!mSecretMode)
        return mFireSpeed;
    float previous = 0;
    if (mLevel > 0 && !mLevels.empty()) {
        const int row = std::min(mLevel - 1, static_cast<int>(mLevels.size()) - 1);
        previous = mLevels[static_cast<size_t>(row)].mFireSpeed * mFireSpeedMult;
    }
    // A level without a length counts as fully blended.
    const double t = mLevelDuration > 0
                         ? static_cast<double>(mTickCount - mLevelStartTick) / static_cast<double>(mLevelDuration)
                         : mLevelProgress.mInMax;
    return previous + static_cast<float>(mLevelProgress.GetOutValue(t)) * (mFireSpeed - previous);
}

// Counts past the end of the curve's input range get the value at its end.
int InfernoBoard::GetComboCoolDown(int count) {
    const double at = std::min(static_cast<double>(count), mComboCoolDownCurve.mInMax);
    return static_cast<int>(mComboCoolDownCurve.GetOutValue(at));
}

// Strength is zero until the column comes within mReprieveStrVsRow.mInMax rows of the top. Above
// that the larger of the curve's value and the current push wins, so a strong push is not
// weakened.
float InfernoBoard::GetReprieveStrength(const IceColumn& column) {
    const float zone = IceColumn::kTopHeight - static_cast<float>(mReprieveStrVsRow.mInMax);
    if (column.mHeight <= zone)
        return 0;
    return std::max(column.mPush, static_cast<float>(mReprieveStrVsRow.GetOutValue(column.mHeight - zone)));
}

// A storm of kind 7 with target colour -1 blocks the whole board, one of kind 2 just its own
// column.
bool InfernoBoard::IsColumnStormBlocked(int col) {
    for (const LightningStorm* storm : mLightningStorms) {
        if (storm->mKind == 7 && storm->mTargetColor == -1)
            return true;
        if (storm->mKind == 2 && storm->mCol == col)
            return true;
    }
    return false;
}

// The last tick of the window still counts: a combo started at tick 1000 with a cool-down of 200
// runs at 1200 and is over at 1201.
bool InfernoBoard::IsComboRunning() { return mComboCount > 0 && mComboStartTick + mComboCoolDown >= mTickCount; }

// Counts groups, not columns: a double counts once, through its leader. Crushing groups are left
// out, so a replacement may spawn while they still break up.
int InfernoBoard::CountActiveColumns() {
    int count = 0;
    for (int i = 0; i < kColumnCount; ++i) {
        const IceColumn& column = *mColumns[static_cast<size_t>(i)];
        if (column.mLeader == i && column.mActive && !column.mCrushing)
            ++count;
    }
    return count;
}

// The gap grows with the number of groups: four groups give 3 * 75 = 225 ticks, two give 75. The
// min means a call can bring the next spawn forward but cannot put it off.
void InfernoBoard::ScheduleNextSpawn() {
    int groups = 0;
    for (int i = 0; i < kColumnCount; ++i) {
        const IceColumn& column = *mColumns[static_cast<size_t>(i)];
        if (column.mLeader == i && column.mActive && !column.mCrushing)
            ++groups;
    }
    const int gap = mMaxActiveColCount < 3 || groups < 3 ? kSpawnGap : (groups - 1) * kSpawnGap;
    mNextSpawnTick = std::min(mNextSpawnTick, mTickCount + gap);
}

// Activates one free layout group and returns whether it did. A group is free when none of its
// columns is active, so a crushing group still holds its place here although CountActiveColumns
// ignores it.
bool InfernoBoard::TrySpawnColumn() {
    std::vector<int> candidates;
    int activeLeaders = 0;
    for (int i = 0; i < kColumnCount; ++i) {
        const IceColumn& column = *mColumns[static_cast<size_t>(i)];
        if (column.mLayoutLeader != i)
            continue;
        if (column.mActive) {
            ++activeLeaders;
            continue;
        }
        bool free = true;
        for (int k = i; k < std::min(kColumnCount, i + column.mLayoutWidth); ++k)
            free = free && !mColumns[static_cast<size_t>(k)]->mActive;
        if (free)
            candidates.push_back(i);
    }
    if (candidates.empty() || CountActiveColumns() >= mMaxActiveColCount)
        return false;

    // The shuffle covers all candidates but the rightmost, which goes back on the end and is tried
    // last.
    const int last = candidates.back();
    candidates.pop_back();
    Shuffle(candidates);
    candidates.push_back(last);

    const int edges = (mColumns[0]->mActive ? 1 : 0) + (mColumns[7]->mActive ? 1 : 0);
    // Number of active groups required before an edge group may spawn, which keeps early spawns
    // near the middle. Without doubles it takes three groups for the first edge and five for the
    // second. The rule is waived when the edge group is the sole candidate.
    int needed = 0;
    if (edges < 2) {
        if (mDoubleColCount > 2)
            needed = edges == 0 ? 1 : 2;
        else if (mDoubleColCount >= 1)
            needed = edges == 0 ? 2 : 4;
        else
            needed = edges == 0 ? 3 : 5;
    }
    for (int c : candidates) {
        const IceColumn& column = *mColumns[static_cast<size_t>(c)];
        // A double at the right edge is led by column 6, a single one is column 7.
        const bool edge = c == 0 || c == (column.mLayoutWidth == 2 ? 6 : 7);
        if (edge && candidates.size() > 1 && activeLeaders < needed)
            continue;
        bool blocked = false;
        for (int k = c; k < std::min(kColumnCount, c + column.mWidth); ++k)
            blocked = blocked || IsColumnStormBlocked(k);
        if (blocked)
            continue;
        SetColumnActive(c, column.mLayoutWidth, true);
        ScheduleNextSpawn();
        return true;
    }
    return false;
}

void InfernoBoard::TopUpColumns(int n) {
    // Activates groups while fewer than n are active and a spawn succeeds,
    // looking at the columns afresh each time.
    for (int guard = 0; guard < kColumnCount; ++guard) {
        // Crushing groups count here, unlike in CountActiveColumns, on which TrySpawnColumn bases
        // its own limit.
        int active = 0;
        for (int i = 0; i < kColumnCount; ++i) {
            const IceColumn& column = *mColumns[static_cast<size_t>(i)];
            if (column.mLayoutLeader == i && column.mActive)
                ++active;
        }
        if (active >= n || !TrySpawnColumn())
            return;
    }
}

// Starts or ends a group at its leading column and returns it to height zero. Asking for the state
// the column already has does nothing, so a running column is not reset by a second call.
void InfernoBoard::SetColumnActive(int i, int width, bool active) {
    if (i < 0 || i >= kColumnCount)
        return;
    IceColumn& column = *mColumns[static_cast<size_t>(i)];
    if (column.mActive == active)
        return;
    // Keeps the group on the board: column 7 with a width of 2 becomes a single.
    width = std::clamp(width, 1, kColumnCount - i);
    column.mCrushing = false;
    column.mHalfRisen = false;
    column.mHeight = 0;
    column.mPrevHeight = 0;
    column.mActive = active;
    column.mLoseTimeMult = mNewColumnLoseMult;
    // This pass covers the columns of the old width and the one after ApplyWidth those of the new,
    // since the width can change in between.
    for (int k = i; k < std::min(kColumnCount, i + column.mWidth); ++k) {
        IceColumn& part = *mColumns[static_cast<size_t>(k)];
        part.mActive = active;
        part.mLeader = part.mLayoutLeader;
    }
    if (column.mWidth != width)
        column.ApplyWidth(width);
    for (int k = i; k < std::min(kColumnCount, i + column.mWidth); ++k) {
        IceColumn& part = *mColumns[static_cast<size_t>(k)];
        part.mActive = active;
        part.mLeader = active ? i : part.mLayoutLeader;
    }
    // Clearing the lowest bit gives the even column of the pair, the same place LoadModeState
    // demands for a double.
    column.mLeader = column.mWidth == 2 ? (i & ~1) : i;
    if (active) {
        // UpdateColumns counts this down before the column starts to rise.
        column.mSpawnDelay = 50;
        // RiseColumn multiplies by one plus this, so a maximum of 0.1 makes a column up to 10%
        // faster and none slower.
        column.mSpeedDelta = RandUnit() * static_cast<float>(mMaxRandFireSpeedColDelta);
        column.mBottomFrostCurve.SetCurve("b;0,1,0.01,1,####         ~~###");
    } else {
        column.mSpawnDelay = 0;
    }
}

// Begins a crush and scores it at once. The ice is credited later by UpdateColumns, which also
// deactivates the column when the crush ends. Returns false for a column that is inactive or
// already being crushed.
bool InfernoBoard::CrushColumn(int i, int row) {
    if (i < 0 || i >= kColumnCount)
        return false;
    IceColumn& column = *mColumns[static_cast<size_t>(i)];
    if (!column.mActive || column.mCrushing || column.mCrushHeight != 0)
        return false;
    column.mCrushing = true;
    // At least 1, so that even a column that has barely risen credits some ice and differs from
    // zero, the mark for ice already credited.
    column.mCrushHeight = std::max(column.mHeight, 1.0f);
    PlaySound("SOUND_ICE_CRUSH", 1.0, 0);
    ScoreCrushedColumn(i, row);
    AddStat(kStatColumnsCrushed, 1);
    return true;
}

void InfernoBoard::ScoreCrushedColumn(int i, int row) {
    mColClearBonusPoints += mPointMultiplier * mColDestroyBonus;
    if (mColCountBonus.empty())
        return;
    // An expired combo is dropped before counting, so this crush becomes the first of a new one.
    if (!IsComboRunning())
        mComboCount = 0;
    ++mComboCount;
    mColComboHighest = std::max(mColComboHighest, mComboCount);
    // The last entry serves all higher counts: with five entries the seventh crush in a row still
    // reads index 4.
    const int k = std::min(mComboCount - 1, static_cast<int>(mColCountBonus.size()) - 1);
    mComboBonus = mColCountBonus[static_cast<size_t>(k)];
    if (k > 1) {
        PlaySound("SOUND_ICE_COMBO", 1.0, 0);
        if (k > 8)
            PlaySound("SOUND_ICE_COMBO_HIGH", 1.0, k - 2);
    }
    // The start and the cool-down must be renewed before IsComboRunning is asked below, or it
    // would judge the old window.
    mComboStartTick = mTickCount;
    mComboStartUpdate = mUpdateCount;
    mComboCoolDown = GetComboCoolDown(mComboCount);
    if (k > 1 && mSecretMode && IsComboRunning() && mComboBonus > 0)
        ShowComboTexts(i, row);
    // The combo curves restart at each step; nothing draws them.
    mComboPulseCurve.mUpdateCountSource = &mTickCount;
    mComboPulseCurve.SetCurve("b;1,1.5,0.008,1,$###7h6t6qjk=] ,.n[(  c####     .####");
    mComboFadeCurve.mUpdateCountSource = &mTickCount;
    mComboFadeCurve.SetCurveMatched("b;0,1,0.01,0.25,####         ~~###", nullptr, 0.01);
    mComboRiseCurve.mUpdateCountSource = &mTickCount;
    mComboRiseCurve.SetConstant(0);

    mPoints += mComboBonus;
    mColComboBonusPoints += mComboBonus;
    // back() needs at least one row.
    if (mLevelStats.empty())
        AddLevelStats();
    mLevelStats.back()[3] += mComboBonus;
}

// Acts while the fade curve is showing and would also end above or below zero. A curve already due
// to end at zero is left to finish instead of being restarted.
void InfernoBoard::FadeComboCurves() {
    if (mComboFadeCurve.GetOutValue() != 0 && mComboFadeCurve.GetOutValue(mComboFadeCurve.mInMax) != 0) {
        mComboFadeCurve.SetCurve("b;0,1,0.01,1,~###   i~###      8####");
        mComboRiseCurve.SetCurve("b+0,100,0.01,1,#### 3####        n~bRG");
    }
}

// Past mReprieveEnd the reprieve goes on while some group whose delay has run out is still in the
// danger zone, but for 300 ticks at most. Raised at tick 1000, it lasts to 1200 and can stretch to
// 1500.
void InfernoBoard::UpdateReprieve() {
    if (!mReprieve || mTickCount < mReprieveEnd)
        return;
    mReprieve = false;
    if (mTickCount > mReprieveEnd + 300)
        return;
    for (int i = 0; i < kColumnCount; ++i) {
        const IceColumn& column = *mColumns[static_cast<size_t>(i)];
        if (column.mLeader == i && column.mReprieveDelay == 0 && GetReprieveStrength(column) != 0)
            mReprieve = true;
    }
}

void InfernoBoard::RaiseMultiplier() {
    mReprieve = true;
    mReprieveEnd = mTickCount + 200;
    AddLevelStats();
    StartMultiplierVisuals();
    const int old = mPointMultiplier;
    ++mPointMultiplier;
    // The index is the multiplier less one, so the old multiplier is the index of the new one.
    // LoadModeState derives it the same way.
    mIceRequired = IceRequiredFor(old);
    mIceRemoved = 0;
    for (int i = 0; i < kColumnCount; ++i) {
        IceColumn& column = *mColumns[static_cast<size_t>(i)];
        // Staggers the reprieve from left to right: column 0 waits 80 ticks, column 7 waits 115.
        // Until its delay is used up RiseColumn lets a group keep rising.
        column.mReprieveDelay = column.mActive && column.mLeader == i ? 80 + 5 * i : 0;
    }
    std::vector<int> order = {0, 1, 2, 3, 4, 5, 6, 7};
    Shuffle(order);
    int delay = 0;
    int k = 0;
    for (int i : order) {
        IceColumn& column = *mColumns[static_cast<size_t>(i)];
        if (!column.mActive || column.mCrushing)
            continue;
        column.mSlowCurve.SetCurve("b+0.2,1,0.01,1,####         UtaHEK~P##");
        column.mSlowDelay = delay;
        // Each further column in the random order waits longer: the first starts at once, the
        // second after 30 to 59 ticks, the third 50 to 79 after that.
        delay += 30 + 20 * k + Rand(30);
        ++k;
    }
}

void InfernoBoard::DangerAlert(bool strong) {
    // Alerts that follow closely are softened: with 100 ticks of cool-down left the factor is
    // 0.75, with 200 or more it is 0.5. The strong sound stays at full volume, though its shake is
    // scaled too.
    const double factor = mAlertCooldown < 1 ? 1.0 : 0.5 + 0.5 * std::clamp((200.0 - mAlertCooldown) / 200.0, 0.0, 1.0);
    if (strong) {
        mAlertCooldown = 300;
        PlaySound("SOUND_ICE_ALERT_STRONG", 1.0, 0);
    } else {
        mAlertCooldown = 200;
        PlaySound("SOUND_ICE_ALERT", std::min(1.0, factor), 0);
    }
    mAlertShakeCurve.mUpdateCountSource = &mTickCount;
    mAlertShakeCurve.SetCurve("b;0,1,0.01,1,~###         ~####");
    mAlertShakeCurve.mOutMax = (strong ? 12.0 : 6.0) * factor;
}

// One tick of all columns, in passes whose order matters: pushes decay, visuals update, groups
// rise, crushed ice is credited, finished crushes free their columns, then loss and spawning are
// decided. RiseColumn sets mLosingColumn, so it is cleared first.
void InfernoBoard::UpdateColumns(bool rise, bool loseCheck, bool spawn) {
    mLosingColumn = -1;
    const float speed = GetCurrentFireSpeed();

    for (int i = 0; i < kColumnCount; ++i) {
        IceColumn& column = *mColumns[static_cast<size_t>(i)];
        // The leader is asked, so both halves of a double lose their push together.
        if (mColumns[static_cast<size_t>(column.mLeader)]->mCrushing)
            column.mPush = 0;
        else if (column.mPush > 0)
            column.mPush = std::max(0.0f, column.mPush - kPushDecay);
    }

    // Stays true while every active group is still waiting; the waits are then cut to 20 ticks so
    // the board does not stay empty for long.
    bool nothingStarted = true;
    float dangerLevel = 0;
    for (int i = 0; i < kColumnCount; ++i) {
        IceColumn& column = *mColumns[static_cast<size_t>(i)];
        if (column.mLeader != i)
            continue;
        if (column.mActive && column.mSpawnDelay < 1)
            nothingStarted = false;
        // Must be taken before RiseColumn, as the test for having risen compares against it.
        column.mPrevHeight = column.mHeight;
        UpdateColumnVisuals(column, i, dangerLevel);
    }
    UpdateDangerDim(dangerLevel);

    float stormDanger = 0;
    float musicDanger = 0;
    for (int i = 0; i < kColumnCount; ++i) {
        IceColumn& column = *mColumns[static_cast<size_t>(i)];
        if (column.mLeader != i)
            continue;
        bool rose = false;
        if (!column.mActive || column.mCrushing) {
            column.mFreezeTime = std::max(0.0, column.mFreezeTime - 1);
        } else if (column.mSpawnDelay >= 1) {
            if (nothingStarted)
                column.mSpawnDelay = std::min(column.mSpawnDelay, 20);
            --column.mSpawnDelay;
        } else {
            RiseColumn(column, i, speed, rise);
            rose = column.mHeight > column.mPrevHeight;
        }
        UpdateColumnEffects(column, i, rose, stormDanger, musicDanger);
    }
    UpdateBoardEffects(stormDanger, musicDanger);

    for (int i = 0; i < kColumnCount; ++i) {
        IceColumn& column = *mColumns[static_cast<size_t>(i)];
        if (column.mLeader != i || !column.mActive || !column.mCrushing || column.mCrushHeight <= 0)
            continue;
        // Ice is credited once a tenth of the crush has passed. Setting mCrushHeight to zero
        // afterwards keeps later ticks from crediting it again.
        if (GetCrushProgress(column) < 0.1f)
            continue;
        mIceRemoved += column.mCrushHeight;
        column.mCrushHeight = 0;
        // The middle of the group: a double led by column 2 gives 256 + 128 = 384 from the board's
        // left.
        const int x = GetBoardX() + 128 * i + 64 * column.mWidth;
        const int y = GetBoardY() + 1124;
        AddColumnPoints(mColDestroyBonus, x, y, 0.75f);
        ScheduleNextSpawn();
        column.mBottomFrostCurve.SetCurve("b;0,1,0.01,.5,~###         ~####");
    }
    for (int i = 0; i < kColumnCount; ++i) {
        IceColumn& column = *mColumns[static_cast<size_t>(i)];
        if (column.mLeader != i || !column.mActive || !column.mCrushing)
            continue;
        // The column is freed once both the crush and its animation are over; without an animation
        // the crush alone decides.
        QuilAnim* anim = column.GetWidthAnim();
        if (GetCrushProgress(column) >= 1.0f && (anim == nullptr || !IsAnimActive(anim)))
            SetColumnActive(i, column.mWidth, false);
    }

    // A moving board or a reprieve merely postpones the loss, since mLosingColumn is worked out
    // afresh on the next tick.
    if (loseCheck && mLosingColumn >= 0 && IsBoardStill() && !mReprieve)
        GameOver(true);

    const int active = CountActiveColumns();
    // Moving the spawn tick along with the clock keeps the remaining wait unchanged; the full
    // board below does the same.
    if (!spawn) {
        ++mNextSpawnTick;
        return;
    }
    if (active >= mMaxActiveColCount)
        ++mNextSpawnTick;
    // An empty board does not wait for the timer.
    if (mNextSpawnTick <= mTickCount || active == 0)
        TrySpawnColumn();
}

// Moves one group by its natural rise less its push, then keeps the time it spends at the top. The
// caller passes the leader, and speed is the board's current one.
void InfernoBoard::RiseColumn(IceColumn& column, int i, float speed, bool rise) {
    const bool isDouble = column.mWidth == 2;
    float r = 0;
    if (rise && !(mReprieve && column.mReprieveDelay < 1)) {
        // Distance from the nearer edge, 0 to 3. A double on the right is measured from its outer
        // half: leader 6 gives 0 and leader 4 gives 2, mirroring leaders 0 and 2.
        int d = i <= 3 ? i : 7 - i;
        if (isDouble && i >= 4)
            --d;
        double base = mRowFireSpeed.GetOutValue(column.mHeight * 0.125) * mColDistribution.GetOutValue(d * 0.25);
        if (isDouble && d == 0)
            base *= mDoubleEdgeMult;
        if (column.mSlowDelay < 1)
            column.mSlowCurve.IncInValue();
        else
            --column.mSlowDelay;
        r = static_cast<float>(base * speed * column.mSlowCurve.GetOutValue());
    }
    r *= 1.0f + column.mSpeedDelta;
    if (isDouble)
        r *= mDoubleColSpeedMult;
    // Pushes on both halves of a double add up.
    float push = 0;
    for (int k = i; k < std::min(kColumnCount, i + column.mWidth); ++k)
        push += mColumns[static_cast<size_t>(k)]->mPush;
    float v = r - push;
    const float h = column.mHeight;
    // No more ice is credited than the column has: at height 0.05 a net push of 0.2 gives 0.05.
    // The same push builds up the freeze, and a reprieve suspends both.
    if (v < 0 && h > 0 && !mReprieve) {
        mIceRemoved += std::min(h, -v);
        column.mFreezeTime = std::min(mFreezeMax, column.mFreezeTime + std::fabs(v * mFreezeDurationPerNegStrength));
    }
    if (v > 0 && column.mFreezeTime > 0) {
        column.mFreezeTime = std::max(0.0, column.mFreezeTime - 1);
        // A freeze without a ceiling would divide by zero.
        if (mFreezeMax > 0)
            v = static_cast<float>(v * (1.0 - column.mFreezeTime / mFreezeMax));
    }
    float height = std::clamp(h + std::max(v, IceColumn::kLowestHeight), IceColumn::kLowestHeight,
                              IceColumn::kTopHeight);
    // Once a column has reached half a row it cannot be pushed below that until SetColumnActive
    // clears the flag: 0.6 less 0.3 stops at 0.5.
    if (!column.mHalfRisen) {
        if (height >= 0.5f)
            column.mHalfRisen = true;
    } else if (height < 0.5f && !column.mCrushing) {
        height = 0.5f;
    }
    SetIceColumnValue(column, height);

    // Any drop from the top discards the time counted towards losing.
    if (column.mHeight < IceColumn::kTopHeight) {
        column.mShakeX = 0;
        column.mShakeY = 0;
        column.mTopTicks = -1;
        return;
    }
    if (!rise)
        return;
    if (column.mTopTicks < 0) {
        column.mTopTicks = 0;
        DangerAlert(false);
    } else {
        // Comparing before and after sounds the strong alert on the tick that crosses 0.93 and not
        // on those that follow.
        const float before = GetLoseFraction(column, 0);
        ++column.mTopTicks;
        const float after = GetLoseFraction(column, 0);
        if (after >= 0.93f && before < 0.93f)
            DangerAlert(true);
    }
    if (GetLoseFraction(column, 0) >= 1.0f)
        mLosingColumn = isDouble ? i + 1 : i;
}

} // namespace Gliv
