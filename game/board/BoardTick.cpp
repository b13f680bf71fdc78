// The board's clock: the frame update that turns elapsed time into whole
// ticks, the tick that decides whether the game may advance and carries out
// queued moves, and the game logic of one advancing tick in its fixed order.

#include "foundation/StrFormat.h"
#include "framework/Dialog.h"
#include "game/app/DialogIds.h"
#include "game/app/OpenDialogs.h"
#include "game/app/OrvoApp.h"
#include "game/app/OrvoButton.h"
#include "game/board/Announcement.h"
#include "game/board/Board.h"
#include "game/board/BoardPowerGemsSupport.h"
#include "game/board/Messager.h"
#include "game/board/Piece.h"
#include "game/effects/EffectsManager.h"
#include "game/effects/ParticleEffect.h"
#include "game/profile/GameStats.h"
#include "game/profile/Profile.h"
#include "game/resources/ResourceTable.h"
#include "particles/PIEffect.h"
#include "widgets/WidgetManager.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace Gliv {

namespace {

constexpr float kPauseFadeIn = 0.035f;
constexpr float kPauseFadeOut = 0.075f;
constexpr float kPauseStopsTick = 0.75f;
constexpr float kSpinStep = 0.02f;
constexpr float kBumpRelax = 0.275f;
constexpr int kVoiceGapTicks = 40;
constexpr int kGameOverExitTicks = 400;
// The step of a tutorial hold at which its dialog opens.
constexpr int kTutorialShowStep = 10;
constexpr float kBlazingSpeedDecay = 0.00125f;
constexpr int kBoostGemAppearTick = 150;
// The play speed closes this share of its gap to the wanted speed per frame.
constexpr float kPlaySpeedEase = 0.1f;

constexpr const char* kMultiplierFadeInCurve = "b+0,1,0.02,1,####         ~~###";
constexpr const char* kRegrowCurve = "b+0,1.2,0.05,1,~###         ~#Blc";
constexpr const char* kShineCurve = "b+-200,1500,0.006667,1,#0zN         ~~W7v";

bool AtValue(CurvedVal& curve, double value) { return curve.GetOutValue() == value; }

void PlayVoice(int resourceId) {
    if (gOrvoApp != nullptr)
        gOrvoApp->PlayVoice(GetSoundById(resourceId), 0, 1.0, -1);
}

// A start-phase banner: quicker than a standard one, and it neither dims
// the board nor holds up play.
void ShowQuickBanner(Board* board, const wchar_t* text) {
    Announcement* banner = new Announcement(board, text);
    banner->mAlphaCurve.mIncrement *= 3;
    banner->mScaleCurve.mIncrement *= 3;
    banner->mDarkenBoard = false;
    banner->mBlocksPlay = false;
}

void StepSpin(Piece* piece) {
    piece->mSelectorAlpha.IncInValue();
    if (piece->mRotPct > 0 || piece->mSelected) {
        piece->mRotPct += kSpinStep;
        if (piece->mRotPct >= 1)
            piece->mRotPct = 0;
    }
}

template <typename Fn> void ForEachPiece(Board& board, Fn fn) {
    for (auto& row : board.mBoard)
        for (Piece* piece : row)
            if (piece != nullptr)
                fn(piece);
}

} // namespace

void Board::Update() {
    mPlaySpeed += (mPlaySpeedTarget - mPlaySpeed) * kPlaySpeedEase;
    if (std::fabs(mPlaySpeedTarget - mPlaySpeed) < 0.001f)
        mPlaySpeed = mPlaySpeedTarget;

    const float ticks = mPlaySpeed * GetGameSpeed() + mUpdateFraction;
    const int whole = static_cast<int>(std::floor(ticks));
    mUpdateFraction = ticks - static_cast<float>(whole);
    for (int i = 0; i < whole; ++i)
        DoUpdate();
    const bool messages = mMessager != nullptr && IsGameInProgress();
    if (messages)
        mMessager->Update(0.01);
    // The board asks for its own redraw rather than waiting on a background
    // that may stand still, and only when its picture changes, so that a
    // board at rest costs nothing to show.
    MarkDirtyIfChanged();
    if (mBoardFadeCurve.GetOutValue() == 1 && mBoardZoomCurve.GetOutValue() == 1 && mTickCount >= 200)
        UpdateTooltip();
    // A finished game that has faded out hands the screen back: to the
    // button menu it was started from (which sets the quick exit), else to
    // the title screen's mode picker, whose orb takes this board's picture
    // before the board goes.
    if (mExiting && mBoardFadeCurve.GetOutValue() <= 0 && gOrvoApp != nullptr && gOrvoApp->mBoard != nullptr &&
        gOrvoApp->mBoard->GetWidget() == this) {
        if (mQuickExit) {
            gOrvoApp->DoMenu();
        } else {
            gOrvoApp->ShowPlayMenu();
            gOrvoApp->DiscardBoard();
        }
    }
}

void Board::DoUpdate() {
    if (GameDialogOpen(kDialogRankUp) || GameDialogOpen(kDialogUnlock))
        return;
    if (UpdateBadgeDialogs())
        return;

    if (mPreFXManager != nullptr)
        mPreFXManager->Update();

    // Pause fade.
    bool paused = false;
    if (IsTimedMode() && !mInReplay) {
        const bool active = gOrvoApp == nullptr || gOrvoApp->mActive;
        paused = mPaused || !active || (GameDialogOpen(kDialogQuestHelp) && AtValue(mQuestIntroCurve, 1)) ||
                 GameDialogOpen(kDialogOptions) || GameDialogOpen(kDialogReset);
    }
    if (!paused) {
        if (AtValue(mBoardZoomCurve, 1)) {
            mPauseFade = std::max(0.0f, mPauseFade - kPauseFadeOut);
            mPauseTextAlpha = std::max(0.0f, mPauseTextAlpha - kPauseFadeOut);
        }
    } else {
        mPauseFade = std::min(1.0f, mPauseFade + kPauseFadeIn);
        if (!AnyGameDialogOpen() && mTutorialStep == 0)
            mPauseTextAlpha = std::min(1.0f, mPauseTextAlpha + kPauseFadeIn);
        if (mPauseFade >= kPauseStopsTick)
            return;
    }

    if (GameDialogOpen(kDialogHelp))
        return;

    if (mTutorialStep > 0) {
        if (mTutorialStep == kTutorialShowStep && ShowDeferredTutorial())
            return;
        if (--mTutorialStep == 0)
            DisableButtons(false);
        return;
    }

    ForEachPiece(*this, [](Piece* piece) { piece->Update(); });

    if (AnyGameDialogOpen() && !mInReplay) {
        if (GameDialogOpen(kDialogHint) && !mAnnouncements.empty())
            mAnnouncements.front()->Update();
        return;
    }

    // Opening countdown, once the first deal has come to rest.
    if (AtValue(mBoardFadeCurve, 1) && AtValue(mBoardZoomCurve, 1) && !AnyGameDialogOpen() &&
        mGameStats[kStatGameOver] == 0 && mHasSettled) {
        if (mGetReadyTicks > 0 && --mGetReadyTicks == 110) {
            ShowQuickBanner(this, L"GET READY");
            PlayVoice(SOUND_VOICE_GETREADY);
        }
        if (IsTimedMode() && !AtValue(mTimerIntroCurve, 0)) {
            if (mGoTicks > 1)
                --mGoTicks;
        } else if (mGoTicks >= 0) {
            if (--mGoTicks == 0) {
                ShowQuickBanner(this, L"GO!");
                PlayVoice(SOUND_VOICE_GO);
            }
        }
    }

    if (!IsClockStopped() || mGameStats[kStatGameEnding] != 0) {
        // The level bar's sparks burn with the clock, on the boards that
        // show the bar; the bar draws them.
        if (PIEffect* sparks = WantLevelBar() ? GetPIEffectById(GetResourceIdByName("PIEFFECT_LEVELBAR")) : nullptr)
            sparks->Update();
        // The countdown bar's sparks run with the clock; the timed boards that
        // show the bar draw them, and a board without a countdown leaves them be.
        if (PIEffect* sparks = IsTimedMode() ? GetPIEffectById(GetResourceIdByName("PIEFFECT_COUNTDOWNBAR")) : nullptr)
            sparks->Update();
        if (mChainIntensity > 0 && mSpeedFireEffect != nullptr && !mRewinding)
            mSpeedFireEffect->Update();
    }

    const bool wasInReplay = mInReplay;
    if (WantsReplays()) {
        // Once a tick, on every path through it: an offer this tick's game
        // update makes shows from the next tick.
        LayoutReplayWidget();
        UpdateReplay();
        if (mReplayButton != nullptr)
            mReplayButton->SetDisabled(mRewinding || mInReplay);
    } else if (mInReplay || (WantsTutorialReplays() && (mTutorialFlags & (1 << FLAG_HINTS_OFF)) == 0)) {
        UpdateReplay();
    }

    // The tick that brings the live game back does nothing more: the game
    // goes on from the next one exactly as it was parked.
    if (mRewinding || (wasInReplay && !mInReplay))
        return;

    if (mDragging && gOrvoApp != nullptr && gOrvoApp->mWidgetManager != nullptr)
        MouseDrag(gOrvoApp->mWidgetManager->mLastMouseX - mX, gOrvoApp->mWidgetManager->mLastMouseY - mY);

    // Queued moves run on their own tick; once older than every move still in
    // play they are forgotten.
    for (size_t i = 0; i < mQueuedMoves.size();) {
        const QueuedMove move = mQueuedMoves[i];
        if (move.mUpdateCount > mTickCount) {
            ++i;
            continue;
        }
        if (move.mUpdateCount == mTickCount) {
            Piece* piece = GetPieceById(move.mPieceId);
            if (piece != nullptr)
                TrySwap(piece, move.mRow, move.mCol, move.mOption1, move.mOption2, false);
            else
                mReplayDesync = true;
        }
        const int limit = mMoveDataVector.empty() ? mTickCount - 1 : mMoveDataVector.front().mUpdateCount;
        if (move.mUpdateCount < limit)
            mQueuedMoves.erase(mQueuedMoves.begin() + static_cast<long>(i));
        else
            ++i;
    }

    ForEachPiece(*this, [](Piece* piece) {
        piece->mSlidePct.IncInValue();
        piece->mAlpha.IncInValue();
        piece->mHintFlash.IncInValue();
        piece->mHintArrow.IncInValue();
        piece->mGlint.IncInValue();
        piece->mGlintPos.IncInValue();
    });

    // Gems swelling for a tutorial hold the game.
    bool swelling = false;
    ForEachPiece(*this, [&swelling](Piece* piece) {
        if (!piece->mSwelling)
            return;
        swelling = true;
        if (!piece->mScale.IncInValue() || !piece->mScale.IsRunning()) {
            piece->mScale.SetConstant(1);
            piece->mSwelling = false;
        }
    });
    if (swelling) {
        ForEachPiece(*this, StepSpin);
        return;
    }

    UpdateDisplayedScore();
    Widget::Update();
    UpdateGame();
}

void Board::UpdateGame() {
    if (!mAnnouncements.empty())
        mAnnouncements.front()->Update();

    mShineCurve.IncInValue();
    mBoardFadeCurve.IncInValue();
    mBoardZoomCurve.IncInValue();
    mHudAlpha.IncInValue();
    mHudSlide.IncInValue();
    mMultiplierZoom.IncInValue();
    mMultiplierCurve.IncInValue();
    mMultiplierFlash.IncInValue();
    mMultiplierFadeIn.IncInValue();
    for (CurvedVal& curve : mGemsPopupCurves)
        curve.IncInValue();
    for (CurvedVal& curve : mCascadesPopupCurves)
        curve.IncInValue();
    mComplementCurve.IncInValue();
    mTutorialCurve.IncInValue();
    for (CurvedVal& curve : mSpeedMeterCurves)
        curve.IncInValue();
    for (CurvedVal& curve : mChainEndCurves)
        curve.IncInValue();
    mTimerIntroCurve.IncInValue();
    mQuestIntroCurve.IncInValue();

    if (mExiting)
        return;

    if (mMultiplierZoom.IsInitialized() && mMultiplierZoom.CrossedUpdatesBeforeEnd(1))
        mMultiplierFadeIn.SetCurve(kMultiplierFadeInCurve);

    // A moment into the game the boost gems show themselves.
    if (mGameTicks == kBoostGemAppearTick && mPostFXManager != nullptr) {
        ForEachPiece(*this, [this](Piece* piece) {
            if (!piece->IsBoostGem())
                return;
            auto* effect = new ParticleEffect(GetSpecialParticles("PIEFFECT_BOOST_GEM_APPEAR"));
            effect->SetEmitting(true);
            piece->BindEffect(effect);
            mPostFXManager->AddEffect(effect);
        });
    }

    if (!IsClockStopped()) {
        ++mGameTicks;
        if (mGameTicks % 100 == 0) {
            if (mGameStats[kStatSecondsPlayed] < INT_MAX)
                ++mGameStats[kStatSecondsPlayed];
            if (!mInReplay && gOrvoApp != nullptr && gOrvoApp->mProfile != nullptr &&
                gOrvoApp->mProfile->mStats[kStatSecondsPlayed] < INT_MAX)
                ++gOrvoApp->mProfile->mStats[kStatSecondsPlayed];
        }
        PlayDeferredSounds();
    }

    // Matching sees the gems of a held swap in their target cells.
    auto exchangeHeld = [this]() {
        for (SwapData& swap : mSwapDataVector) {
            if (swap.mHoldTicks <= 0 || swap.mPieceA == nullptr || swap.mPieceB == nullptr)
                continue;
            Piece* a = swap.mPieceA;
            Piece* b = swap.mPieceB;
            std::swap(mBoard[a->mRow][a->mCol], mBoard[b->mRow][b->mCol]);
            std::swap(a->mRow, b->mRow);
            std::swap(a->mCol, b->mCol);
            swap.mDeltaRow = -swap.mDeltaRow;
            swap.mDeltaCol = -swap.mDeltaCol;
        }
    };
    exchangeHeld();
    ProcessSets(false, nullptr, nullptr);
    exchangeHeld();

    if (mExplodingBomb == nullptr) {
        if (mLightningStorms.empty())
            FillInBlanks(true);
        RetireFinishedMoves();
        UpdateSwaps();
        UpdateFalling();
    } else {
        UpdateTimeBombExplosion();
    }

    if (--mVoiceGap <= 0) {
        mVoiceGap = 0;
        if (!mQueuedVoices.empty()) {
            if (gOrvoApp != nullptr)
                gOrvoApp->PlaySample(GetSoundById(mQueuedVoices.front()), 0, 1.0, 0.0);
            mQueuedVoices.erase(mQueuedVoices.begin());
            mVoiceGap = kVoiceGapTicks;
        }
    }

    if (!CanPlay()) {
        if (Piece* selected = GetSelectedPiece()) {
            selected->mSelected = false;
            selected->mSelectorAlpha.SetConstant(0);
        }
    }

    for (float& velocity : mBumpVelocities)
        velocity = std::min(0.0f, velocity + kBumpRelax);

    const bool clockRuns = !IsClockStopped();
    for (int row = 0; row < kBoardRows; ++row)
        for (int col = 0; col < kBoardCols; ++col) {
            Piece* piece = mBoard[row][col];
            if (piece == nullptr)
                continue;
            if (piece->mSpecialCreateTicks != 0)
                --piece->mSpecialCreateTicks;
            const bool bomb = piece->IsFlagSet(PIECEFLAG_MOVE_BOMB) || piece->IsFlagSet(PIECEFLAG_REALTIME_BOMB) ||
                              piece->IsFlagSet(PIECEFLAG_DARK_ROCK);
            if (bomb && piece->mCounter == 0 && IsBoardStill()) {
                DoTimeBombExplosion(piece);
                if (mBoard[row][col] != piece)
                    continue;
            }
            if (piece->mCounterFlipSpeed != 0) {
                piece->mCounterFlip += piece->mCounterFlipSpeed;
                if (piece->mCounterFlip < 0)
                    piece->mCounterFlip += 20;
                if (piece->IsFlagSet(PIECEFLAG_COUNTDOWN)) {
                    if (piece->mCounterFlip >= 20) {
                        piece->mCounterFlip = 0;
                        piece->mCounterFlipSpeed = 0;
                    } else if (piece->mCounterFlip > kCounterDropFlip && piece->mCounterFlip < 10) {
                        --piece->mCounter;
                        piece->RenderCounterImages();
                        piece->mCounterFlip = 16;
                    }
                }
            }
            if (piece->IsFlagSet(PIECEFLAG_REALTIME_BOMB) && mGameStats[kStatGameOver] == 0 &&
                mGameStats[kStatGameEnding] == 0 && clockRuns) {
                const int period = piece->mBombPeriod > 0 ? piece->mBombPeriod : 100;
                piece->mBombTicks = (piece->mBombTicks + 1) % period;
                if (piece->mBombTicks == 0)
                    DecrementCounter(piece, false);
            }
        }

    UpdateMode();
    UpdateDetonations();

    // Gems that have shrunk away leave the board.
    for (int row = 0; row < kBoardRows; ++row)
        for (int col = 0; col < kBoardCols; ++col) {
            Piece* piece = mBoard[row][col];
            if (piece == nullptr)
                continue;
            const bool wasCurve = piece->mScale.mType == CurvedVal::TYPE_CURVE_DATA;
            piece->mScale.IncInValue();
            if (!wasCurve || piece->mScale.IsRunning())
                continue;
            const double scale = piece->mScale.GetOutValue();
            if (scale > 1)
                piece->mScale.SetCurve(kRegrowCurve);
            else if (scale == 1)
                piece->mScale.SetConstant(1);
            else if (scale == 0 && !piece->mSlidePct.IsRunning())
                RemovePiece(piece);
        }

    ForEachPiece(*this, StepSpin);

    ForEachPiece(*this, [this](Piece* piece) {
        if (piece->mSlidePct.GetOutValue() == 0) {
            piece->mFlyVY += piece->mFlyGravity;
            piece->mX += piece->mFlyVX;
            piece->mY += piece->mFlyVY;
        } else {
            const float v = static_cast<float>(piece->mSlidePct.GetOutValue());
            piece->mX = (1 - v) * GetColX(piece->mCol) + v * GetColX(piece->mSrcCol);
            piece->mY = (1 - v) * GetRowY(piece->mRow) + v * GetRowY(piece->mSrcRow);
        }
    });

    if (mLightningStorms.empty())
        FillInBlanks(true);

    const bool still = IsBoardStill();
    if (still) {
        ShowDeferredTutorial();
        SaveWhenAtRest();
    }
    if (still && mGameStats[kStatGameOver] == 0 && !WantFreeSwaps()) {
        if (!FindMove(nullptr, 0, kBoardRows, kBoardCols, nullptr, false) && !IsLevelUpPending())
            GameOver(true);
    }

    UpdateLightningStorms();

    if (FindSets())
        ++mMoveTicks;

    // A completed colour sequence makes way for a new one once its curve has
    // run.
    if (mColorSequenceCurve.mType == CurvedVal::TYPE_CURVE_DATA) {
        const bool running = mColorSequenceCurve.IsRunning();
        mColorSequenceCurve.IncInValue();
        if (running && !mColorSequenceCurve.IsRunning())
            NewColorSequence();
    }

    UpdateSpeedBonus();
    CheckCountPopups();
    UpdateComplements();
    UpdateLevelBar();
    UpdateCountdownBar();

    if (still && mPauseFade == 0 && CanPlay()) {
        if (++mIdleTicks == GetHintDelay() * 100)
            ShowHint(false);
    }

    if (mGameStats[kStatGameOver] > 0) {
        mDeferredTutorials.clear();
        ++mGameStats[kStatGameOver];
        if (mGameStats[kStatGameOver] >= kGameOverExitTicks && !AnyGameDialogOpen() && !mGameOverSlide.IsRunning())
            GameOverExit();
    }

    const float pieceAlpha = GetPieceAlpha();
    if (mPreFXManager != nullptr)
        mPreFXManager->mAlpha = pieceAlpha;
    if (mPostFXManager != nullptr)
        mPostFXManager->mAlpha = pieceAlpha;

    // The shine: rare on a board at rest, likelier the faster gems go.
    if (still) {
        const double seconds = std::max(1.0, mGameTicks / 100.0);
        const double rate = std::max(0.1, mGameStats[kStatSwaps] / seconds);
        const bool first = static_cast<float>(mRand.Next(1000000)) / 1000000.0f < 0.01f && !mShineSeen &&
                           mTickCount >= 50;
        const bool again = static_cast<float>(mRand.Next(1000000)) / 1000000.0f < rate * 0.003 && !mShineThisStill;
        const bool anyway = static_cast<float>(mRand.Next(1000000)) / 1000000.0f < rate * 0.0006;
        if (first || again || anyway) {
            mShineCurve.SetCurve(kShineCurve);
            mShineSeen = true;
            mShineThisStill = true;
            mShineTick = mTickCount;
        }
    } else {
        mShineThisStill = false;
    }

    // A queued move that has already run stays in the queue until the next
    // tick's purge; only moves still to run hold the level back, or a player
    // who moves the moment the gems land would never finish the level.
    const bool moveWaiting = std::any_of(mQueuedMoves.begin(), mQueuedMoves.end(),
                                         [this](const QueuedMove& move) { return move.mUpdateCount >= mTickCount; });
    if (mLevelUpPending && still && mDeferredTutorials.empty() && !moveWaiting && !mInReplay) {
        new Announcement(this, L"LEVEL\nCOMPLETE");
        mAnnouncements.back()->mDarkenBoard = false;
        mAnnouncements.back()->mBlocksPlay = false;
        PlayVoice(SOUND_VOICE_LEVELCOMPLETE);
        StartLevelTransition();
        mLevelUpPending = false;
    }

    if (!mTimeUpPending) {
        const float flash = static_cast<float>(mMultiplierFlash.GetOutValue());
        if (flash > 0)
            mDarkness = mLightningStorms.empty() ? flash : std::max(mDarkness, flash);
        mDarkness = std::max(mDarkness, mDarknessFloor);
        for (Announcement* banner : mAnnouncements)
            if (banner->mDarkenBoard)
                mDarkness = std::max(mDarkness, static_cast<float>(banner->mAlphaCurve.GetOutValue()));
    }

    if (mHintTimer > 0) {
        --mHintTimer;
        if (mHintButton != nullptr)
            mHintButton->SetDisabled(true);
    } else if (mHintButton != nullptr) {
        mHintButton->SetDisabled(false);
    }

    if (mLightningStorms.empty() && mBlazingSpeed > 0) {
        mBlazingSpeed = std::max(0.0f, mBlazingSpeed - kBlazingSpeedDecay);
        if (mBlazingSpeed == 0)
            mChainIntensity = 0;
    }

    if (mCoinCount == 0 && mGameStats[kStatGameOver] == 0 && !mInReplay && gOrvoApp != nullptr)
        mClockShown = gOrvoApp->GetConstantZero();

    if (mSettleCountdown > 0)
        --mSettleCountdown;
    if (mScrambleTicks > 0)
        --mScrambleTicks;
}

bool Board::CanPlay() {
    // A replay plays its recorded moves; the player's wait for the live game.
    if (mInReplay || !mHasSettled || mGoTicks > 0 || !IsGameInProgress() || GetTicksLeft() == 0)
        return false;
    // From the moment the level is complete until the next one is in play
    // the board is carried off and mirrored: a move taken meanwhile would
    // land in a grid that is no longer the one it was aimed at.
    if (mLevelUpPending || mHyperspace != nullptr)
        return false;
    for (Announcement* banner : mAnnouncements)
        if (banner->mBlocksPlay)
            return false;
    for (auto& row : mBoard)
        for (Piece* piece : row)
            if (piece != nullptr && piece->IsFlagSet(PIECEFLAG_COUNTDOWN) && piece->mCounter == 0)
                return false;
    return true;
}

bool Board::IsClockStopped() {
    return !mLightningStorms.empty() || AnyGameDialogOpen() || mGetReadyTicks > 0 || mScrambleTicks > 0 ||
           mLevelUpPending || mTimeUpPending || !IsGameInProgress();
}

bool Board::CanPiecesFall() {
    if (!mLightningStorms.empty() || AnyGameDialogOpen())
        return false;
    for (const SwapData& swap : mSwapDataVector)
        if (swap.mHoldTicks > 0)
            return false;
    return true;
}

void Board::AddDeferredSound(int soundId, int delay, double volume) {
    DeferredSound sound;
    sound.mSoundId = soundId;
    sound.mPlayTick = mGameTicks + delay;
    sound.mVolume = volume;
    mDeferredSounds.push_back(sound);
}

void Board::PlayDeferredSounds() {
    for (size_t i = 0; i < mDeferredSounds.size();) {
        const DeferredSound sound = mDeferredSounds[i];
        if (sound.mPlayTick > mGameTicks) {
            ++i;
            continue;
        }
        if (gOrvoApp != nullptr)
            gOrvoApp->PlaySample(GetSoundById(sound.mSoundId), 0, sound.mVolume, 0.0);
        mDeferredSounds.erase(mDeferredSounds.begin() + static_cast<long>(i));
    }
}

} // namespace Gliv
