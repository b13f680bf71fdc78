// The end of a Lightning round: a new round with the stored seconds, or time
// up, the Last Hurrah and the board's own game over.

#include "audio/CustomBassMusicInterface.h"
#include "foundation/StringUtils.h"
#include "framework/Dialog.h"
#include "game/app/OrvoApp.h"
#include "game/board/Announcement.h"
#include "game/board/Piece.h"
#include "game/effects/EffectsManager.h"
#include "game/effects/LightningBarFillEffect.h"
#include "game/modes/ModeGameOver.h"
#include "game/modes/SpeedBoard.h"
#include "game/profile/Profile.h"
#include "game/resources/ResourceTable.h"
#include "widgets/WidgetManager.h"

#include <algorithm>

namespace Gliv {

namespace {

constexpr int kIceStormMode = 2;
constexpr int kIceStormScore = 100000;
// The Last Hurrah: the first special goes off this long after time up, each
// next one this much later.
constexpr int kHurrahFirstDelay = 175;
constexpr int kHurrahStep = 25;
// The flags of the gems the Last Hurrah sets off.
constexpr int kHurrahFlags[] = {PIECEFLAG_FLAME,      PIECEFLAG_HYPERCUBE, PIECEFLAG_STAR,
                                PIECEFLAG_MULTIPLIER, PIECEFLAG_DETONATOR, PIECEFLAG_SCRAMBLER,
                                PIECEFLAG_BLAST_GEM,  PIECEFLAG_TIME_GEM};

// The sound is looked up by name on each call; an unknown name or a missing sound stays silent, so
// no negative id reaches PlaySample.
void PlayResource(const char* name, int pan, double volume, double pitch) {
    const int id = GetResourceIdByName(name);
    if (gOrvoApp != nullptr && id >= 0 && GetSoundById(id) >= 0)
        gOrvoApp->PlaySample(GetSoundById(id), pan, volume, pitch);
}

void QueueSong(const wchar_t* event, const std::wstring& song) {
    if (gOrvoApp != nullptr && gOrvoApp->mMusicInterface != nullptr)
        gOrvoApp->mMusicInterface->QueueEvent(event, song, false);
}

bool IsHurrahPiece(const Piece& piece) {
    for (int flag : kHurrahFlags)
        if (piece.IsFlagSet(flag))
            return true;
    return false;
}

} // namespace

void SpeedBoard::DoGameOverAnnouncement() {
    new Announcement(this, L"TIME UP");
    if (gOrvoApp != nullptr)
        gOrvoApp->PlayVoice(GetSoundById(SOUND_VOICE_TIMEUP), 0, 1.0, -1);
}

// Returning false means the end is still being worked out and the call can come again. Steps that
// must happen once are therefore guarded by mTimeUp, a cleared flag or the state of a curve.
bool SpeedBoard::GameOver(bool) {
    // A gem still flying to the tube has not added its seconds yet.
    if (mLevelUpPending || mHyperspace != nullptr || !mCollectFXManager->mEffectMap.empty())
        return false;
    // Without stored seconds this call does not reach StartNewRound, which adds the statistics
    // otherwise. The size test is there because GameOver can be entered repeatedly.
    if (mBonusSeconds == 0 && mLevelStats.size() <= static_cast<size_t>(mPointMultiplier))
        AddLevelStats();

    for (auto& row : mBoard)
        for (Piece* piece : row) {
            if (piece == nullptr || !piece->IsFlagSet(PIECEFLAG_TIME_GEM))
                continue;
            // With seconds stored, a time gem left on the board turns into a special gem: a
            // counter of 10 makes a star gem, 5 a flame gem. With none stored its seconds are
            // awarded instead.
            if (mBonusSeconds > 0) {
                if (piece->mCounter > 9)
                    MakeStarGem(piece, false);
                else
                    MakeFlameGem(piece, false);
            } else {
                AwardGemSeconds(piece);
            }
            // A repeated call passes a cleared gem by, so it cannot pay or turn twice.
            piece->ClearFlag(PIECEFLAG_TIME_GEM);
            piece->mCounter = 0;
        }

    if (mBonusSeconds > 0) {
        // This uses up mBonusSeconds, so the next GameOver does not start another round from the
        // same seconds.
        StartNewRound();
        return true;
    }
    // The last round ends only once Blazing Speed is over.
    if (mBlazingSpeed > 0)
        return false;
    mKeyCursorCol = -1;
    mKeyCursorRow = -1;

    if (!mTimeUp) {
        // The score is noted before the Last Hurrah adds to mPoints; GetLastHurrahPoints measures
        // from here.
        mFinalPoints = mPoints;
        QueueSong(L"Break", L"");
        QueueSong(L"Play", StringToWide(GetMusicName()) + L"_lose");
        mTimeTextCurve.SetCurve("b;0,1,0.05,1,~###         ~####");
        SetAnimState("death", 15);
        PlayResource("SOUND_BOMB_EXPLODE", 0, 1.0, -2);
        if (gOrvoApp != nullptr)
            gOrvoApp->PlayVoice(GetSoundById(SOUND_VOICE_TIMEUP), 0, 1.0, -2);
        mTimeUp = true;
        // A game past its time is never resumed, not even from an older save.
        DeleteSavedGame();
        new Announcement(this, L"TIME UP");
    }
    if (mMatchChainLength > 0)
        EndMatchChain();

    // Each call scans the board again, and the game goes on as long as something is found to set
    // off.
    const bool found = LastHurrah();
    if (found) {
        // Only a curve still at 0 is started, so a later wave leaves the running curve and its
        // tick count alone.
        if (mLastHurrahCurve.GetOutValue() == 0) {
            mLastHurrahCurve.SetCurve("b+0,1,0.008333,1,####    v####     +~###");
            mLastHurrahTicks = 0;
        }
        return false;
    }
    Board::GameOver(false);
    if (mLastHurrahCurve.GetOutValue() > 0) {
        // The Last Hurrah has used up half of the wait before the end dialog.
        mGameStats[kStatGameOver] = 200;
        mLastHurrahCurve.SetCurve("b+0,1,0.01,1,~###     N~###    R####");
    }
    return true;
}

// Primes one wave of special gems and returns true while anything is left to go off. Coins on
// other gems wait until no special gem is found; then they are destroyed together, which counts as
// a wave too.
bool SpeedBoard::LastHurrah() {
    int count = 0;
    for (auto& row : mBoard)
        for (Piece* piece : row) {
            if (piece == nullptr || !IsHurrahPiece(*piece))
                continue;
            if (piece->IsFlagSet(PIECEFLAG_COIN))
                piece->mTriggered = true;
            // Delays grow in board order. While mTimeUpTicks is 0, three gems get 175, 200 and
            // 225; in a later wave they get 25, 50 and 75.
            piece->mExplodeDelay = (mTimeUpTicks == 0 ? kHurrahFirstDelay : kHurrahStep) + kHurrahStep * count;
            ++count;
        }
    if (count > 0)
        return true;
    for (auto& row : mBoard)
        for (Piece* piece : row) {
            if (piece == nullptr || !piece->IsFlagSet(PIECEFLAG_COIN) || piece->mDestroyed)
                continue;
            piece->mTriggered = true;
            DestroyPiece(piece, true);
            piece->mAlpha.SetConstant(1);
            // Without the flag the next scan does not find this gem again, so the coin wave comes
            // to an end.
            piece->ClearFlag(PIECEFLAG_COIN);
            ++count;
        }
    return count > 0;
}

// Expects seconds in mBonusSeconds. The old multiplier must be read before it is raised, and the
// seconds copied before they are zeroed.
void SpeedBoard::StartNewRound() {
    PlayResource("SOUND_LIGHTNING_ENERGIZE", 0, 1.0, 0);
    SetAnimState("energize", 15);
    mEnergyCurve.SetCurveScaled("b;0,1,0.01,1,~###         ~####");
    mEnergizeFlash.SetCurve("b;0,1,0.01,1,####  K~###       U####");
    GrowChanceCounters(mLevelTimeStep);
    mTimeGemCurve5.IncInValue();
    mTimeGemCurve10.IncInValue();
    mTimeGemCurve15.IncInValue();
    mTimeUpPending = false;

    const int old = mPointMultiplier;
    static const int kMultiplierSounds[] = {SOUND_MULTIPLIER_UP2_1, SOUND_MULTIPLIER_UP2_2, SOUND_MULTIPLIER_UP2_3,
                                            SOUND_MULTIPLIER_UP2_4};
    // The multiplier before the rise picks the sound: 1 gives the first, 4 and above the last.
    if (gOrvoApp != nullptr)
        gOrvoApp->PlaySample(GetSoundById(kMultiplierSounds[std::clamp(old, 1, 4) - 1]), 0, 1.0, 0);
    mMultiplierZoom.SetCurve("b+0,1,0.01,1,~###         ~####");
    mMultiplierCurve.SetCurve("b+0,1,0.008333,1,~###         ~~###");
    mMultiplierFadeIn.SetConstant(0);
    mMultiplierLinked[0].SetCurve("b+0,1.2,0,1,####    {~###     &####", &mMultiplierCurve);
    mMultiplierLinked[1].SetCurve("b+0,1,0,1,####  `~###    v~###  I####", &mMultiplierCurve);
    mMultiplierLinked[2].SetCurve("b+0,-80,0,1,####         ~####", &mMultiplierCurve);
    ++mPointMultiplier;
    AddLevelStats();

    const int carried = mBonusSeconds;
    mTimeCap = carried * 100;
    // The clock counts up at 100 ticks a second, so a round with 20 seconds carried starts 20
    // seconds short of kRoundSeconds. Seconds beyond a full round cannot push the start below 0.
    mGameTicks = std::max(0, (kRoundSeconds - carried) * 100);
    mElapsedTicks = static_cast<float>(mGameTicks);
    mBonusSeconds = 0;
    mClockRate = 0;

    auto* bolt = new LightningBarFillEffect();
    bolt->mOverlay = true;
    mPostFXManager->AddEffect(bolt);
}

int SpeedBoard::GetLastHurrahPoints() { return mTimeUp ? mPoints - mFinalPoints : 0; }

void SpeedBoard::GameOverExit() {
    if (gOrvoApp == nullptr)
        return;
    Dialog* dialog = EndModeGame(*this, kModeName);
    if (dialog != nullptr && mParent != nullptr)
        mParent->BringToFront(dialog);
    if (mPoints >= kIceStormScore && gOrvoApp->mProfile != nullptr &&
        !gOrvoApp->mProfile->mModeUnlocked[kIceStormMode])
        gOrvoApp->UnlockMode(kIceStormMode);
}

} // namespace Gliv
