// The hand cycle of the poker board: a full hand is scored, its flame and
// star cards paid one by one, and the hand closed; in the secret mode the
// skulls come and go and a hand under a skull is settled by the skull coin.

#include "game/modes/PokerBoard.h"
#include "audio/SoundInstance.h"

#include "audio/SoundManager.h"
#include "game/app/AppFactories.h"
#include "game/app/DialogIds.h"
#include "game/app/OpenDialogs.h"
#include "game/app/OrvoApp.h"
#include "game/board/Announcement.h"
#include "game/effects/EffectsManager.h"
#include "game/effects/ParticleEffect.h"
#include "game/effects/PointsManager.h"
#include "game/modes/PokerBoardSupport.h"
#include "game/profile/GameStats.h"
#include "game/profile/Profile.h"
#include "game/resources/ResourceTable.h"
#include "particles/PIEffect.h"
#include "framework/Dialog.h"
#include "widgets/WidgetManager.h"

#include <algorithm>

namespace Gliv {

namespace {

constexpr const char* kBonusCurve = "b+0,1,0.05,1,#5T8     $~###    }#=Pd";
constexpr const char* kSkullAppearCurve = "b+0,1,0.013333,1,~zc*         ~#@T=";
constexpr const char* kBusterCurve = "b30,1,0.013333,1,#         ~~";
constexpr const char* kCoverOpenCurve = "b;0,1,0.02,1,####         ~~###";
constexpr const char* kCoverCloseCurve = "b;0,1,0.02,1,~###         ~####";
constexpr const char* kCoinCurve = "b#0,1,0.006667,1,#         ~~";
constexpr const char* kSafeCurve = "b#0,1,0.004,1,#         ~~";
constexpr const char* kReturnCurves[PokerBoard::kCardCount] = {
    "b+0,1,0.015152,1,####    #####     #~###~~###", "b+0,1,0.015152,1,####   #####     #~### ~~###",
    "b+0,1,0.015152,1,#### ~####     #~###  ~~###", "b+0,1,0.015152,1,####~####     #~###   ~~###",
    "b+0,1,0.015152,1,####     #~###     #~###"};
constexpr const wchar_t* kSkullHint =
    L"The ^990000^SKULL^000000^ appears periodically. Avoid making hands marked by Skulls, or your fate will be "
    L"decided by a flip of the dreaded ^990000^Skull Coin!^000000^\n\nFill the ^227700^Skull Eliminator^000000^ bar "
    L"by completing hands. When full, it will remove a Skull.";

PIEffect* NamedEffect(const char* name) {
    const int id = GetResourceIdByName(name);
    return id >= 0 ? GetPIEffectById(id) : nullptr;
}

} // namespace

// The opening deal: with no hand played yet, ResolveHand has no rank to settle and mainly clears
// the slots and starts the return curves.
void PokerBoard::QuestHelpDone() {
    if (mHandsPlayed == 0)
        ResolveHand();
}

// Refuses play while the last card is being dealt or a hand, coin, safe or eliminator sequence
// runs, and in a quest once the goal is met. Each such refusal puts a running mGoTicks back to 25
// and leaves one at 0 alone.
bool PokerBoard::CanPlay() {
    const bool busy = mBusterCurve.IsRunning() || mHandCurve.IsRunning() || mCards[kCardCount - 1].mDealCurve.IsRunning() ||
                      mCoinCurve.IsRunning() || mSafeCurve.IsRunning();
    if (busy || (!mSecretMode && mPoints >= mGoal)) {
        if (mGoTicks > 0)
            mGoTicks = 25;
        return false;
    }
    return QuestBoard::CanPlay();
}

bool PokerBoard::IsClockStopped() {
    if (mHandCurve.IsRunning() || mCoinCurve.IsRunning())
        return false;
    return Board::IsClockStopped();
}

bool PokerBoard::CanShowTooltip() {
    if (mHandCurve.IsRunning() || mCoinCurve.IsRunning())
        return false;
    return Board::CanShowTooltip();
}

// Drives the hand cycle after the base update. A full hand passes through three states told by
// mHandCurve: output 0 scores it, a running curve pays bonuses in UpdateHandSequence, and output 1
// settles it by coin, eliminator or plain ResolveHand. An exit, replay, pause or open dialog
// returns early, which holds back the curves advanced here.
void PokerBoard::Update() {
    QuestBoard::Update();
    if (mExiting || mInReplay || mPaused || AnyGameDialogOpen())
        return;

    mCoinPhase += 0.66f;
    if (mCoinPhase >= 20)
        mCoinPhase -= 20;

    mBonusCurve.IncInValue();
    mSafeCurve.IncInValue();
    mSkullAppearCurve.IncInValue();
    mCoinCurve.IncInValue();
    UpdateCardEffects();
    UpdateSkullHint();

    // The timer goes from 10 down past 0, so while the shown money differs from the real sum the
    // chips sound on every eleventh update.
    if (mDispPoints != mPoints && mDispPoints > 0 && !AnyGameDialogOpen() && --mChipSoundTimer < 0) {
        PlayPokerSound("SOUND_POKERCHIPS");
        mChipSoundTimer = 10;
    }

    if (mBusterCurve.GetOutValue() == 1 && mBusterFill == mBusterFillShown && mBusterFill > 0)
        ResolveHand();

    const bool over = mGameStats[kStatGameOver] != 0;
    if (mCardCount == kCardCount && !over && mDeferredTutorials.empty() && !mHandCurve.IsRunning()) {
        const bool completing = mGameStats[kStatGameEnding] > 0 || mLevelUpPending;
        if (mHandCurve.GetOutValue() == 0 && !mCards[kCardCount - 1].mDealCurve.IsRunning() && !completing) {
            ScoreHand();
        } else if (mHandCurve.GetOutValue() == 1 && mCoinCurve.GetOutValue() == 0 && mSafeCurve.GetOutValue() == 0) {
            // Rows 0 up to mSkullLevel carry skulls. At level 2 a Spectrum, index 1, goes to the
            // coin, while three of a kind, index 3, goes on to the eliminator test.
            if (HandUnderSkull()) {
                StartSkullCoin();
            } else if (mBusterFill == mBusterFillShown) {
                if (mBusterFill < 1) {
                    ResolveHand();
                } else if (mBusterCurve.GetOutValue() == 0) {
                    PlayPokerSound("SOUND_SKULL_BUSTER");
                    mBusterCurve.SetCurve(kBusterCurve);
                }
            }
        }
    }

    UpdateHandSequence();
    UpdateCoin();

    if (CanPlay()) {
        // The bar closes a twentieth of the gap at each step. Snapping below 0.01 is needed
        // because the tests above wait for exact equality, which easing alone would reach very
        // late if at all; a gap of 0.2 snaps after 59 steps.
        mBusterFillShown += (mBusterFill - mBusterFillShown) / 20;
        if (std::abs(mBusterFill - mBusterFillShown) < 0.01f)
            mBusterFillShown = mBusterFill;
    }
    if (mSkullLevel == -1 && mBusterCoverCurve.GetOutValue() == 1 && mBusterCurve.HasReachedEnd())
        mBusterCoverCurve.SetCurve(kCoverCloseCurve);
}

void PokerBoard::UpdateCardEffects() {
    for (PokerCard& card : mCards) {
        card.mReturnCurve.IncInValue();
        if (card.mEffect != nullptr) {
            card.mEffect->Update();
            continue;
        }
        if (card.mDealCurve.GetOutValue() != 2)
            continue;
        const char* name = card.mKind == POKERCARD_FLAME  ? "PIEFFECT_FLAME_CARD"
                           : card.mKind == POKERCARD_STAR ? "PIEFFECT_STAR_CARD"
                                                          : nullptr;
        if (PIEffect* effect = name != nullptr ? NamedEffect(name) : nullptr) {
            // A duplicate lets two flame cards animate apart and lets ClearCardEffect delete it
            // without touching the resource table's effect.
            card.mEffect = effect->Duplicate();
            card.mEffect->mEmitPastEnd = true;
        }
    }
}

void PokerBoard::UpdateSkullHint() {
    if (!WantTutorial(kPokerSkullTutorial) || !mSkullAppearCurve.HasReachedEnd() ||
        mSkullAppearCurve.GetOutValue() != 0)
        return;
    if (gOrvoApp != nullptr && gOrvoApp->mFactories.mCreateHintDialog) {
        IHintDialog* hint = gOrvoApp->mFactories.mCreateHintDialog(L"SKULL", kSkullHint, false, false);
        if (hint != nullptr) {
            Dialog* dialog = hint->GetDialog();
            dialog->mDialogListener = this;
            const int height = gOrvoApp->mArtRes > 0 ? gOrvoApp->mArtRes : 1200;
            gOrvoApp->AddDialog(kDialogHint, dialog);
            dialog->Move((GetSidePanelX() + 230) * height / 1200, height * 100 / 1200);
        }
    }
    mTutorialCurve.SetCurve("b;0,1,0.028571,1,####         ~~###");
    // An output of 1 fails the test at the top, so the hint is not raised again for this
    // appearance. The flag is set even when no dialog could be made.
    mSkullAppearCurve.SetConstant(1);
    SetTutorialFlag(kPokerSkullTutorial, true);
}

void PokerBoard::UpdateHandSequence() {
    if (!mHandCurve.IsRunning())
        return;
    mHandCurve.IncInValue();
    for (const char* name : {"PIEFFECT_DISCOBALL", "PIEFFECT_STARBURST"})
        if (PIEffect* effect = NamedEffect(name))
            effect->Update();
    if (HandUnderSkull()) {
        // The first pass fetches and starts the coin's sound; later ones set its volume from a
        // curve driven by mHandCurve. UpdateCoin takes over the volume once the coin flies.
        if (mCoinSound == nullptr) {
            const int id = GetResourceIdByName("SOUND_SKULLCOIN_FLIP");
            if (id >= 0 && gOrvoApp != nullptr && gOrvoApp->mSoundManager != nullptr) {
                mCoinSound = gOrvoApp->mSoundManager->GetSoundInstance(static_cast<unsigned>(GetSoundById(id)));
                if (mCoinSound != nullptr)
                    mCoinSound->Play(true, false);
            }
            PlayPokerSound("SOUND_COINAPPEAR");
        } else {
            CurvedVal swell("b+0,1,0,1,####     $~###    }P###", &mHandCurve);
            mCoinSound->SetVolume(std::min(1.0, swell.GetOutValue()));
        }
    }
    CurvedVal dim("b+0,1,0,1,####  #~###     ~~### ~####", &mHandCurve);
    mDarknessFloor = static_cast<float>(dim.GetOutValue());
    // Payouts wait for the curve to pass 0.35 and for the previous bonus to finish. mBonusCard
    // reaches kCardCount when no card is left, which ends them.
    if (mHandCurve.GetOutValue() > 0.35 && mBonusCard <= kCardCount - 1 && !mBonusCurve.IsRunning())
        PayNextBonus();
}

// Looks for the next flame or star card after mBonusCard. With a flame in slot 1 and a star in
// slot 3, successive calls pay 1, then 3, then set mBonusCard to 5.
void PokerBoard::PayNextBonus() {
    int slot = mBonusCard + 1;
    while (slot < kCardCount && mCards[slot].mKind != POKERCARD_FLAME && mCards[slot].mKind != POKERCARD_STAR)
        ++slot;
    mBonusCard = slot;
    if (slot >= kCardCount)
        return;
    mBonusCurve.SetCurve(kBonusCurve);
    const int bonus = mCards[slot].mKind == POKERCARD_FLAME ? mFlameBonus : mStarBonus;
    if (mPointsManager != nullptr)
        mPointsManager->AddPoints(GetBoardMidX() + 140 * slot - 280, GetBoardY() + kBoardSize / 2, bonus,
                                  GetPointsColor(mCards[slot].mColor), slot, false, -1, false);
    AddMoney(bonus);
    if (__builtin_add_overflow(mLevelPoints, bonus, &mLevelPoints))
        mLevelPoints = bonus > 0 ? INT_MAX : INT_MIN;
    if (__builtin_add_overflow(mLastHandValue, bonus, &mLastHandValue))
        mLastHandValue = bonus > 0 ? INT_MAX : INT_MIN;
}

void PokerBoard::UpdateCoin() {
    if (mCoinCurve.IsRunning() && mCoinSound != nullptr) {
        CurvedVal swell("b+0,1,0,1,P### #h1}G    &~###   {ho%l~####", &mCoinCurve);
        mCoinSound->SetVolume(std::min(1.0, swell.GetOutValue()));
    }
    // This comes before the landing test because clearing mCoinCurve makes that test fail; with
    // the coin still at 1 and the safe curve stopped, SAFE! would be announced again. The
    // countdown restarts at 0 and ResolveHand adds this hand's share to it.
    if (mSafeCurve.GetOutValue() == 1) {
        mCoinCurve.SetConstant(0);
        mSafeCurve.SetConstant(0);
        mSkullCountdown = 0;
        ResolveHand();
    }
    if (mCoinCurve.GetOutValue() == 1 && mGameStats[kStatGameOver] == 0) {
        if (mCoinLoses) {
            PlayPokerSound("SOUND_SKULLCOINLANDS");
            PlayPokerSound("SOUND_SKULLCOINLOSE");
            GameOver(true);
        } else if (!mSafeCurve.IsRunning()) {
            PlayPokerSound("SOUND_SKULLCOINLANDS");
            PlayPokerSound("SOUND_SKULLCOINWIN");
            new Announcement(this, L"SAFE!");
            mSafeCurve.SetCurve(kSafeCurve);
        }
        ReleaseCoinSound();
    }
}

// The outcome is fixed when the flip starts. Without a profile, or with no earlier flip in its
// stats, the coin wins; otherwise the third flip of a game loses. Before that, Next is given 2 on
// the first flip and 3 on the second, and a result above 0 loses. The stat is raised after the
// test so that a player's first flip still reads 0.
void PokerBoard::StartSkullCoin() {
    mCoinCurve.SetCurve(kCoinCurve);
    mCoinCurve.SetMode(CurvedVal::MODE_CLAMP);
    const Profile* profile = gOrvoApp != nullptr ? gOrvoApp->mProfile : nullptr;
    if (profile == nullptr || profile->mStats[kStatCoinFlips] == 0)
        mCoinLoses = false;
    else if (mCoinFlips == 2)
        mCoinLoses = true;
    else
        mCoinLoses = mRand.Next(static_cast<unsigned>(mCoinFlips + 2)) > 0;
    AddStat(kStatCoinFlips, 1);
    ++mCoinFlips;
}

void PokerBoard::ResolveHand() {
    if (mSecretMode) {
        // Later hands weigh more: with mHandsPlayed at 4, a multiplier of 0.1 and a countdown
        // entry of 0.2, the step is 1.4 * 0.2 = 0.28.
        if (mBestHand >= 0)
            mSkullCountdown += (static_cast<float>(mHandsPlayed) * mCountdownMultPerHand + 1) *
                               GetHandCountdown(mBestHand);
        // A full eliminator goes before a due skull, so one call cannot both strike a skull off
        // and add one.
        if (mBusterFill >= 1) {
            if (mSkullLevel >= 0) {
                // The row is read before the level drops, or the blast would appear on the wrong
                // row.
                const TRect<int> row = GetHandRowRect(mSkullLevel);
                if (mPreFXManager != nullptr) {
                    auto* blast = new ParticleEffect(NamedEffect("PIEFFECT_SKULL_EXPLODE"));
                    blast->mX = static_cast<float>(row.mX + row.mWidth - 35);
                    blast->mY = static_cast<float>(row.mY + row.mHeight / 2);
                    mPreFXManager->AddEffect(blast);
                }
                mSkullLevel = std::max(-1, mSkullLevel - 1);
                PlayPokerSound("SOUND_SKULL_BUSTED");
                ++mSkullsBusted;
                mSkullCountdown = 0;
                mBusterFill = 0;
                mBusterFillShown = 0;
                mBusterCurve.SetConstant(0);
            }
        } else if (mSkullCountdown >= 1) {
            if (mSkullLevel == -1)
                mBusterCoverCurve.SetCurve(kCoverOpenCurve);
            mSkullLevel = std::min(mSkullMax, mSkullLevel + 1);
            PlayPokerSound("SOUND_SKULL_APPEAR");
            mSkullCountdown = 0;
            mSkullAppearCurve.SetCurve(kSkullAppearCurve);
        }
        ++mHandsPlayed;
    } else {
        mLevelPoints = mPoints;
        // With the goal met the cards stay on the table and no hand is used up.
        if (mPoints >= GetLevelPointsTarget())
            return;
        // The opening deal counts too: with 10 hands it leaves 9, the ninth finished hand leaves
        // 0, and the tenth goes to -1 and ends the game, so all 10 are played.
        if (--mHandsLeft < 0) {
            GameOver(true);
            return;
        }
    }

    mCardCount = 0;
    mBestHand = -1;
    mBonusCard = -1;
    mLastHandValue = 0;
    for (int i = 0; i < kCardCount; ++i) {
        PokerCard& card = mCards[i];
        card.mKind = POKERCARD_PLAIN;
        card.mColor = kPokerNoCard;
        card.mAltColor = kPokerNoCard;
        card.mDealCurve.SetConstant(0);
        ClearCardEffect(card);
        card.mReturnCurve.SetCurve(kReturnCurves[i]);
    }
    // Back to 0, the output Update needs before it will score the next full hand.
    mHandCurve.SetConstant(0);
    mDarknessFloor = 0;
    PlayPokerSound("SOUND_CARDDEAL");
}

} // namespace Gliv
