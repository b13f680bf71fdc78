// The relic's state machine, what each state sets up, and its per-update
// work: streamers spawned and topped up, borders and orbs advanced.

#include "game/menus/QuestObject.h"

#include "audio/CustomBassMusicInterface.h"
#include "game/app/CurveTable.h"
#include "game/app/OrvoApp.h"
#include "game/app/Utils.h"
#include "game/menus/BorderEffect.h"
#include "game/menus/QuestMenu.h"
#include "game/menus/StreamerEffect.h"
#include "game/profile/GameStats.h"
#include "game/profile/Profile.h"
#include "game/resources/ResourceTable.h"
#include "particles/PIEffect.h"
#include "foundation/StringUtils.h"

#include <algorithm>
#include <cstdlib>

namespace Gliv {

namespace {

// The music dips while a relic reveals or completes, and comes back after.
constexpr const char* kMusicDipCurve = "b+0,1,0.01,0.25,####         ~~###";
constexpr const char* kRevealDipEndCurve = "b+0,1,0.01,1,~###     1~###    p####";
constexpr const char* kCompleteDipEndCurve = "b+0,1,0.01,1.5,~###     C~###    ^####";

// Ghost.
constexpr const char* kGhostTravelCurve = "b30,1,0.005,1,#         ~~";

// Revealing.
constexpr const char* kRevealBorderFadeCurve = "b;0,1,0.01,2.5,~###     )~###   Z#### @#M%M";
constexpr const char* kRevealGlintCurve = "b;0,0.5,0.01,2,####         ~~###";
constexpr const char* kRevealShakeCurve = "b;0,14,0.01,1.5,####o####s~###    >~###  r#### .#KZ[#####";
constexpr const char* kRevealFlashCurve = "b;0,1,0.01,4,~###       C~###  ^####";
constexpr const char* kRevealSpawnCurve = "b+0,40,0.01,2,#&KR ,+0l:    N~Sz(    I~###";
constexpr const char* kRevealTransientLengthCurve = "b;0,5,0.01,2.5,6###    3~####~### v####  X#### @####";
constexpr const char* kRevealDarkenCurve = "b;0,0.5,0.01,2.5,####    T#### v~### z~### X####";
constexpr const char* kRevealTransientColorCurve = "b;0,1,0.01,2,####        O#### B~###2~###";
constexpr const char* kRevealAmbientColorCurve = "b+0,1,0.01,2.5,####         ~~###";
constexpr const char* kRevealShadowCurve = "b+0,0.3,0.01,2,~###       0~### )#### k####";
constexpr const char* kRevealAmbientLengthCurve = "b;0,5,0.01,2,6###   T~###  $~### ?#### G####u6###o6###";
// Given to the ambient streamers that already exist when the reveal starts; streamers added later
// do not get it.
constexpr const char* kRevealSwingCurve = "b;0,0.5,0.01,2.5,#########         ~~###";
constexpr const char* kSweepAlphaCurve = "b+0,1,0.01,1.5,#,=^   M~SAr     -~P## I#Pij";
constexpr const char* kSweepSpreadCurve = "b+0.75,10,0.01,0.5,~n5y         ~####";
constexpr const char* kSweepShiftCurve = "b+1.0,12.0,0.01,0.5,~kNn         ~####";
constexpr const char* kRevealButtonFadeCurve = "b;0,1,0.009375,3,#8E- q~###      2~hcW |#ArI";

// Completing.
constexpr const char* kTransSpreadCurve = "b+0,2,0.01,4,#### B#### .F###     UF###h#### 7#O:N";
constexpr const char* kTransAlphaCurve = "b+0,1,0.01,4,####u#### b~###     8~###z#### 7#O:N";
constexpr const char* kTrans2SpreadCurve = "b+0,1.25,0.01,4,####    k####7q###   Kq### T#O:N";
constexpr const char* kTrans2AlphaCurve = "b+0,1,0.01,4,####    :#### #~###   1~### X#O:N";
constexpr const char* kFinalSpreadCurve = "b+0,1.25,0.01,4,####    *####   Y####X}###ll###xlO:N";
constexpr const char* kFinalAlphaCurve = "b+0,1,0.01,4,####    *####   Y####X}###ll###xlO:N";
constexpr const char* kCompleteShakeCurve = "b;0,10,0.01,4,#### q####    l~###_~tu: D#### @######P#######";
constexpr const char* kCompleteAmbientLengthCurve = "b;0,1,0.01,4,~### (####      6#### q~###s~###";
constexpr const char* kCompleteAmbientColorCurve = "b;0,1,0.01,2,####        O#### B~###2~###";
constexpr const char* kCompleteDarkenCurve = "b;0,0.5,0.01,4,#########   E~###     &~### X####";
constexpr const char* kCompleteRelicAlphaCurve = "b;0,1,0.01,3,####   I####    k~### k~####~###";
constexpr const char* kCompleteBrightenCurve = "b;0,0.5,0.01,5,####   &####   [~###j~###  V####";
constexpr const char* kCompleteGlowCurve = "b;0,1,0.01,3,~###       =~###  d####";
constexpr const char* kCompleteSpawnCurve = "b+0,120,0.01,4,#&KQ  (52W)     I~####~Sz(  R~###";
constexpr const char* kCompleteTransientLengthCurve = "b;0,5,0.01,3.5,6###  v~###   ,~###  <~### d####";
constexpr const char* kCompleteTransientColorCurve = "b;0,1,0.01,2.5,#########      r####  {~###2~###";
constexpr const char* kLastButtonFadeCurve = "b;0,1,0.009375,3,#8E- q~###        0~ArI";
constexpr const char* kCompleteButtonFadeCurve = "b;0,1,0.01,5,#8E- 0~###      s~hcW |#ArI";

// Completed.
constexpr const char* kCompletedTravelCurve = "b30,1,0.01,1,#         ~~";

// Streamers.
constexpr const char* kTransientFadeCurve = "b;0,0.5,0.01,1,#### *~###     &~###   t~###";
constexpr const char* kRevealSpinCurve = "b;0,0.001,0.01,1,#5}5K.3nhU9,/}        ~~UUw";
// Shared by both kinds of transient streamer, those of the reveal and those of the other states.
constexpr const char* kTransientSwingCurve = "b;0,0.25,0.01,2.5,~###         ~####";
constexpr const char* kRevealStreamerLengthCurve = "b;50,400,0.01,0.25,#2,Y         a~###@~###";
constexpr const char* kTransientSpinCurve = "b;0,0.001,0.01,1,#5}5K.3nhU9,/}        ~JUUw";
constexpr const char* kTransientLengthCurve = "b;50,300,0.01,1.5,#2,X  fT###  3=###  r~###  7b###";
constexpr const char* kAmbientSpinCurve = "b;0,0.001,0.01,1,#5}5K.3nhU9,/}        ~~UUw";
constexpr const char* kAmbientFadeInCurve = "b;0,1,0.01,0.5,####         ~~###";
constexpr const char* kAmbientFadeOutCurve = "b;0,1,0.01,1,~###         ~####";
// Used for revealing and revealed relics as well as for ghosts; only completing and completed ones
// take the gold curve.
constexpr const char* kGhostAmbientLengthCurve = "b+600,900,0.01,1,####       '~###  z^###";
constexpr const char* kGoldAmbientLengthCurve = "b+500,700,0.01,1,####       '~###  z^###";
// A triangle over 0..1: most ambient streamers are of middling length.
constexpr const char* kAmbientLengthSpreadCurve = "b+0,1,0.01,1,####    }~###     $####";

// Both the start and the end colour of the reveal's transient streamers, so they have one colour
// throughout.
constexpr int kRevealColor = 0x656410;
constexpr int kRevealAmbientEndColor = 0xA04E31;
constexpr int kCompleteAmbientEndColor = 0x656410;
constexpr int kTransientStartColor = 0x513868;
constexpr int kTransientEndColor = 0xFD7D4A;

constexpr int kSweepCount = 3;
// A sweep counts as not yet passed while its alpha is below this; see the reveal level in Update.
constexpr double kSweepCountedBelow = 0.6;
// The most the reveal level may rise in one update. A step of one third therefore takes five
// updates: 0.08, 0.16, 0.24, 0.32 and then the limit.
constexpr double kRevealLevelStep = 0.08;

int ArtHeight() { return gOrvoApp != nullptr ? gOrvoApp->mArtRes : 1200; }

// Whole minutes played, as the quest map's log lines carry them.
int MinutesPlayed() {
    // Without an application or a profile the result is 0. The division drops the remainder, so
    // 125 seconds count as 2 minutes.
    const Profile* profile = gOrvoApp != nullptr ? gOrvoApp->mProfile : nullptr;
    return profile != nullptr ? profile->mStats[kStatSecondsPlayed] / 60 : 0;
}

// The format must take two integers, the relic's index first and the minutes second.
void LogRelicEvent(const wchar_t* format, int index) {
    if (gOrvoApp != nullptr)
        gOrvoApp->LogEvent(format, index, MinutesPlayed());
}

CustomBassMusicInterface* Music() { return gOrvoApp != nullptr ? gOrvoApp->mMusicInterface : nullptr; }

void StartMusicDip() {
    if (CustomBassMusicInterface* music = Music())
        music->mDuckCurve.SetCurve(kMusicDipCurve);
}

// Continues from wherever the dip is now.
void EndMusicDip(const char* curve) {
    CustomBassMusicInterface* music = Music();
    // A curve resting at 0 is left alone, so ending a sequence does not start a fade when no dip
    // is in force.
    if (music != nullptr && music->mDuckCurve.GetOutValue() != 0.0)
        music->mDuckCurve.SetCurveMatched(curve);
}

// The application's own instance for this relic, shared by its borders.
PIEffect* RelicEffect(int relic, const char* name) {
    // The index is checked before it reaches the array, and an unknown name gives null. The
    // instance belongs to the application, so whoever receives it must not delete it.
    if (gOrvoApp == nullptr || relic < 0 || relic >= OrvoApp::kQuestRelics)
        return nullptr;
    const auto& effects = gOrvoApp->mQuestObjectEffects[static_cast<size_t>(relic)];
    const auto found = effects.find(name);
    return found != effects.end() ? found->second : nullptr;
}

// Both tests are needed. A fade-in also reads 0 at its start and would be deleted before it was
// ever seen, and a curve that has ended on a value above 0 belongs to something that should stay.
bool EndedAtZero(CurvedVal& curve) { return curve.HasReachedEnd() && curve.GetOutValue() == 0.0; }

// The divisor is the largest value of a 31-bit rand, for which the result spans 0 to 1.
float Uniform01() { return static_cast<float>(std::rand() / 2147483647.0); }

const CurveTable& AmbientLengthSpread() {
    // Built on the first call and kept for the rest of the run, so the curve string is parsed once
    // and not for each new streamer.
    static const CurveTable table = [] {
        CurvedVal curve;
        curve.SetCurve(kAmbientLengthSpreadCurve);
        return CurveTable(curve, 256);
    }();
    return table;
}

} // namespace

// The list owns the border from here on: ClearEffects deletes it with its group, or Update does
// once its alpha has ended at zero. The returned pointer is for setting curves straight away and
// should not be kept.
BorderEffect* QuestObject::NewBorder(std::vector<BorderEffect*>& list, int layer, int imageId, const char* effectName) {
    const float* outlineA = mInfo.OutlineA();
    const float* outlineB = mInfo.OutlineB();
    // A relic index outside the table has no outlines; its border then gets a count of 0, so the
    // length always agrees with the pointers.
    const int count = outlineA != nullptr && outlineB != nullptr ? mInfo.mTrackLength : 0;
    auto* border = new BorderEffect(outlineA, outlineB, count);
    border->mSortKey = layer;
    if (imageId >= 0)
        border->mTexture = GetImageById(imageId);
    if (effectName != nullptr) {
        // An effect that is not found is simply left out, and the border works with its band
        // alone.
        if (PIEffect* effect = RelicEffect(mIndex, effectName))
            border->SetEffect(effect);
    }
    list.push_back(border);
    return border;
}

// Sets up a state without checking where the relic comes from. UpdateState walks through the
// states in order, while Reset jumps straight to ghost, revealed or completed. Each case writes
// only what it changes, so a curve it doesn't mention keeps its value from the state before or
// from Reset. When adding a curve, decide what it should be on both routes.
void QuestObject::SetState(int state) {
    mState = state;
    // Set before any case runs, because AddStreamer takes the inner radius of every streamer from
    // it: 210 for the first relic with a value scale of 1.
    mStreamerScale = mInfo.mBaseValue;
    switch (state) {
    case kGhost: {
        // Nothing is cleared first, since Reset has just emptied both groups. Entering this state
        // by another route would put a second pair of borders on top of the old one.
        BorderEffect* travelling = NewBorder(mBorders2, 0, IMAGE_QUESTOBJ_GLOW, "PIEFFECT_QUESTOBJ_EMIT");
        travelling->mScrollCurve.SetCurve(kGhostTravelCurve);
        // Wrapping lets the glow go round the outline without end, while the second border keeps
        // its scroll fixed at 1.0.
        travelling->mScrollCurve.SetMode(CurvedVal::MODE_WRAP);
        BorderEffect* still = NewBorder(mBorders2, 1, IMAGE_QUESTOBJ_GLOW2, "PIEFFECT_QUESTOBJ_EMIT_TOP");
        still->mScrollCurve.SetConstant(1.0);
        for (BorderEffect* border : {travelling, still}) {
            border->mAlphaCurve.SetConstant(1.0);
            border->mSpreadCurve.SetConstant(0.7);
            border->mShiftCurve.SetConstant(0.8);
        }
        mTransientLengthCurve.SetConstant(1.0);
        mGlintCurve.SetConstant(0.0);
        mShadowCurve.SetConstant(0.3);
        mRelicAlphaCurve.SetConstant(0.0);
        mBrightenCurve.SetConstant(0.0);
        mRevealLevel = 0.0;
        // Reset leaves the ambient delay at 0, so the next Update adds all 150 streamers at once.
        mAmbientTarget = kAmbientStreamers;
        mEffectTimerA = 0;
        mEffectTimerB = 0;
        break;
    }
    case kRevealing: {
        if (mOwner != nullptr)
            mOwner->mNotifyCount = 0;
        // Only the transient group goes. The ghost's borders and ambient streamers live on so that
        // they can be faded and recoloured below.
        ClearEffects(true, false, true, true);
        StartMusicDip();
        if (mOwner != nullptr) {
            mOwner->AddDeferredSound(SOUND_QUESTMENU_RELICREVEALED_RUMBLE, 15, 1.0);
            mOwner->AddDeferredSound(SOUND_QUESTMENU_RELICREVEALED_OBJECT, 70, 1.0);
        }
        // A border whose fade ends at zero is deleted by Update; kRevealed removes those that
        // remain.
        for (BorderEffect* border : mBorders2)
            border->mAlphaCurve.SetCurve(kRevealBorderFadeCurve);

        mGlintCurve.SetCurve(kRevealGlintCurve);
        mShakeCurve.SetCurve(kRevealShakeCurve);
        mGlowCurve.SetConstant(1.0);
        mFlashCurve.SetCurve(kRevealFlashCurve);
        mRelicAlphaCurve.SetConstant(0.0);
        mBrightenCurve.SetConstant(0.0);
        mSpawnCurve.SetCurve(kRevealSpawnCurve);
        mTransientLengthCurve.SetCurve(kRevealTransientLengthCurve);
        mDarkenCurve.SetCurve(kRevealDarkenCurve);
        mTransientColorCurve.SetCurve(kRevealTransientColorCurve);
        mAmbientColorCurve.SetCurve(kRevealAmbientColorCurve);
        mShadowCurve.SetCurve(kRevealShadowCurve);
        // Starts from nothing so that the sweeps below can raise it.
        mRevealLevel = 0.0;
        mAmbientLengthCurve.SetCurve(kRevealAmbientLengthCurve);

        // Only streamers alive now get a second colour that differs from their first; AddStreamer
        // gives new ambient ones the same colour twice.
        for (StreamerEffect* streamer : mStreamers2) {
            streamer->mColor2 = kRevealAmbientEndColor;
            streamer->mAngleOffsetCurve.SetCurve(kRevealSwingCurve);
        }
        // Three sweeps round the outline; the colours come through a third
        // as each passes.
        for (int i = 0; i < kSweepCount; ++i) {
            BorderEffect* sweep = NewBorder(mBorders1, 0, IMAGE_QUESTOBJ_GLOW_FX, nullptr);
            sweep->mScrollCurve.SetConstant(0.0);
            // Delays of 80, 95 and 110, so the sweeps follow one another at equal distances.
            sweep->mDelay = 80 + 15 * i;
            sweep->mAlphaCurve.SetCurve(kSweepAlphaCurve);
            sweep->mSpreadCurve.SetCurve(kSweepSpreadCurve);
            sweep->mShiftCurve.SetCurve(kSweepShiftCurve);
            // Marks the border for the count in Update that limits the reveal level. Each of the
            // kSweepCount sweeps needs the mark, as the level is a fraction of that number.
            sweep->mCounted = true;
        }
        mStateTimer = kRevealUpdates;
        // Longer than the 230 steps of the state on purpose of the timers below: the ambient
        // streamers cleared after 150 updates are not topped up again until kRevealed sets the
        // delay back to 0.
        mAmbientDelay = 300;
        mAmbientTarget = kAmbientStreamers;
        // Both groups of streamers are cleared in one go on the 150th update from here, well
        // before the state ends.
        mEffectTimerA = 150;
        mEffectTimerB = 150;
        if (mOwner != nullptr)
            mOwner->mButtonFade.SetCurve(kRevealButtonFadeCurve);
        break;
    }
    case kRevealed:
        // Drops what is left of the ghost's borders. Transient sweeps are not touched and run out
        // by themselves, and streamers stay too.
        ClearEffects(false, true, false, true);
        // Lets the next Update fill the ambient streamers up to their target, in the colour of
        // this state.
        mAmbientDelay = 0;
        // Has to be set here as well, because a relic that starts out revealed has had no sweeps
        // to raise it.
        mRevealLevel = 1.0;
        mGlowCurve.SetConstant(1.0);
        mFlashCurve.SetConstant(0.0);
        mRelicAlphaCurve.SetConstant(0.0);
        mBrightenCurve.SetConstant(0.0);
        mShadowCurve.SetConstant(0.0);
        mGlintCurve.SetConstant(0.5);
        mAmbientTarget = kAmbientStreamers;
        mEffectTimerA = 0;
        mEffectTimerB = 0;
        break;
    case kCompleting: {
        StartMusicDip();
        if (mOwner != nullptr)
            mOwner->mNotifyCount = 0;
        // Clears the transient group before the new borders go into it. The other way round, the
        // burst and the two glows would be deleted as soon as they were made.
        ClearEffects(true, false, true, true);
        if (mOwner != nullptr) {
            mOwner->AddDeferredSound(SOUND_QUESTMENU_RELICCOMPLETE_RUMBLE, 15, 1.0);
            mOwner->AddDeferredSound(SOUND_QUESTMENU_RELICCOMPLETE_OBJECT, 280, 1.0);
        }
        // Has no band of its own, only the particle effect, and is held back by a delay of 300.
        BorderEffect* burst = NewBorder(mBorders1, 0, -1, "PIEFFECT_QUESTOBJ_EMIT_COMPLETE");
        burst->mDelay = 300;
        for (StreamerEffect* streamer : mStreamers2)
            streamer->mColor2 = kCompleteAmbientEndColor;
        mAmbientDelay = 300;

        BorderEffect* trans = NewBorder(mBorders1, 1, IMAGE_QUESTOBJ_FINAL_GLOW_TRANS, nullptr);
        trans->mScrollCurve.SetConstant(0.25);
        trans->mSpreadCurve.SetCurve(kTransSpreadCurve);
        trans->mAlphaCurve.SetCurve(kTransAlphaCurve);
        BorderEffect* trans2 = NewBorder(mBorders1, 2, IMAGE_QUESTOBJ_FINAL_GLOW_TRANS2, nullptr);
        trans2->mScrollCurve.SetConstant(0.25);
        trans2->mSpreadCurve.SetCurve(kTrans2SpreadCurve);
        trans2->mAlphaCurve.SetCurve(kTrans2AlphaCurve);
        // Stays round the completed relic after the sequence.
        BorderEffect* lasting = NewBorder(mBorders2, 3, IMAGE_QUESTOBJ_GLOW_FINAL, nullptr);
        // Being in the persistent group, it outlives the transient clearing. When kCompleted
        // begins, that group's borders are deleted and a fresh border with the same image takes
        // its place.
        lasting->mScrollCurve.SetConstant(0.25);
        lasting->mSpreadCurve.SetCurve(kFinalSpreadCurve);
        lasting->mAlphaCurve.SetCurve(kFinalAlphaCurve);

        mShakeCurve.SetCurve(kCompleteShakeCurve);
        mAmbientLengthCurve.SetCurve(kCompleteAmbientLengthCurve);
        mAmbientColorCurve.SetCurve(kCompleteAmbientColorCurve);
        mDarkenCurve.SetCurve(kCompleteDarkenCurve);
        mShadowCurve.SetConstant(0.0);
        mRelicAlphaCurve.SetCurve(kCompleteRelicAlphaCurve);
        mBrightenCurve.SetCurve(kCompleteBrightenCurve);
        mGlowCurve.SetCurve(kCompleteGlowCurve);
        mFlashCurve.SetConstant(0.0);
        // Update moves the level only while revealing, so the full value holds for the whole
        // sequence.
        mRevealLevel = 1.0;
        mSpawnCurve.SetCurve(kCompleteSpawnCurve);
        mTransientLengthCurve.SetCurve(kCompleteTransientLengthCurve);
        mTransientColorCurve.SetCurve(kCompleteTransientColorCurve);

        mStateTimer = kCompleteUpdates;
        // Shorter than the 430 steps of this state, so the top-up resumes before the end and
        // brings in streamers with the gold look.
        mAmbientDelay = 300;
        mAmbientTarget = kAmbientStreamers;
        // Zero means off: the ambient streamers are not cleared together here but go one by one as
        // they fade. The transient ones are cleared on the 300th update.
        mEffectTimerA = 0;
        mEffectTimerB = 300;
        if (mOwner != nullptr) {
            // The last relic keeps the quest buttons away for the victory.
            const bool last = mOwner->GetTotalQuestsDone() == QuestMenu::kQuestCount;
            mOwner->mButtonFade.SetCurve(last ? kLastButtonFadeCurve : kCompleteButtonFadeCurve);
        }
        break;
    }
    case kCompleted: {
        // Clears the persistent borders before adding the new one, so the glow from the completing
        // state does not lie under it.
        ClearEffects(false, true, false, true);
        BorderEffect* glow = NewBorder(mBorders2, 0, IMAGE_QUESTOBJ_GLOW_FINAL, nullptr);
        glow->mScrollCurve.SetCurve(kCompletedTravelCurve);
        mAmbientDelay = 0;
        // The top-up only adds and never removes. A relic coming out of the sequence with 150
        // streamers keeps the surplus until enough have faded, and only then is the number held at
        // 70.
        mAmbientTarget = kCompletedStreamers;
        mShadowCurve.SetConstant(0.0);
        // Shows the relic in its own colours, also when Reset comes here directly and no
        // completing curve has raised the alpha.
        mRelicAlphaCurve.SetConstant(1.0);
        mRevealLevel = 0.0;
        mEffectTimerA = 0;
        mEffectTimerB = 0;
        break;
    }
    default: break;
    }
}

// Makes at most one change per call. A ghost whose count has jumped to 8 still goes through the
// whole reveal, rests in kRevealed for one call and then starts completing. Orbs in flight stop
// the countdown as well as the changes, so a sequence can last longer than its timer says. A
// completed relic stays as it is.
bool QuestObject::UpdateState() {
    // The relic waits for its orbs to land and their bursts to end.
    if (!mFloatyOrbs.empty())
        return false;
    switch (mState) {
    case kGhost:
        // The same limit as in Reset, where a count above 3 starts out revealed; the two have to
        // change together.
        if (mDoneCount < 4)
            return false;
        SetState(kRevealing);
        LogRelicEvent(L"QuestObjectRevealed Idx=%d Seconds=%d", mIndex);
        return true;
    case kRevealing:
        // Compares first and then counts down. Starting at 230, the call that finds 1 is the
        // 230th, and that one changes the state.
        if (mStateTimer-- > 1)
            return false;
        EndMusicDip(kRevealDipEndCurve);
        SetState(kRevealed);
        return true;
    case kRevealed:
        // Matches the limit in Reset, where a count above 7 starts out completed.
        if (mDoneCount < 8)
            return false;
        SetState(kCompleting);
        LogRelicEvent(L"QuestObjectCompleted Idx=%d Seconds=%d", mIndex);
        return true;
    case kCompleting:
        if (mStateTimer-- > 1)
            return false;
        EndMusicDip(kCompleteDipEndCurve);
        SetState(kCompleted);
        return true;
    default: return false;
    }
}

// The order matters: spawn, clear by timer, top up, then turn the streamers, so that new ones get
// their length and colour mix in the same update. Borders come next, since the reveal level is
// taken from the sweeps still in the list, and orbs last. Of the relic's own curves only the spawn
// curve is advanced here; the others are just read.
void QuestObject::Update() {
    ++mUpdateCount;

    const double spawnBefore = mSpawnCurve.GetOutValue();
    mSpawnCurve.IncInValue();
    const double spawnAfter = mSpawnCurve.GetOutValue();
    // Adds one streamer for each whole number passed: going from 3.4 to 5.2 adds two. A falling
    // value adds none. Both readings come from the same curve, so a curve newly set by SetState
    // causes no burst through its different starting value.
    for (int i = static_cast<int>(spawnBefore); i < static_cast<int>(spawnAfter); ++i)
        AddStreamer(true);

    // Acts once, on the update that takes the timer from 1 to 0; after that 0 means off. It runs
    // before the top-up, so without an ambient delay the cleared streamers would be replaced at
    // once.
    if (mEffectTimerA > 0 && --mEffectTimerA == 0)
        ClearEffects(false, true, true, false);
    if (mEffectTimerB > 0 && --mEffectTimerB == 0)
        ClearEffects(true, false, true, false);

    // The update that brings the delay down to 0 does not add anything yet; the top-up starts with
    // the one after it.
    if (mAmbientDelay > 0) {
        --mAmbientDelay;
    } else {
        while (static_cast<int>(mStreamers2.size()) < mAmbientTarget)
            AddStreamer(false);
    }

    const double shake = mShakeCurve.GetOutValue();
    if (shake > 0.0) {
        const float r1 = Uniform01();
        const float r2 = Uniform01();
        // The offset runs from 0 up to the amplitude, not to both sides. An amplitude of 10 with a
        // random value of 0.5 gives 2 pixels at an art height of 600, as 2.5 is cut off.
        mShakeX = static_cast<int>(r1 * shake * ArtHeight() / 1200.0);
        mShakeY = static_cast<int>(r2 * shake * ArtHeight() / 1200.0);
    }

    // Now and then one ambient streamer at its peak starts to fade out; the
    // top-up replaces it once it is gone.
    if (mAmbientTarget > 0 && !mStreamers2.empty()) {
        // This result is thrown away; the call only moves the random sequence on by one draw.
        Rand();
        StreamerEffect* streamer = mStreamers2[static_cast<size_t>(Rand()) % mStreamers2.size()];
        CurvedVal& fade = streamer->mAlphaCurve;
        // Tests for the peak, so a streamer still fading in is left alone, and at most one
        // streamer starts to fade per update.
        if (fade.GetOutValue() == fade.mOutMax) {
            const double peak = fade.mOutMax;
            fade.SetCurve(kAmbientFadeOutCurve);
            // The new curve brings its own maximum, so the streamer's is put back. Otherwise one
            // that peaked at 0.6 would jump to the curve's full strength before fading.
            fade.mOutMax = peak;
            fade.mIncrement = 0.01 + 0.01 * Utils::RandFloatSigned();
        }
    }

    // Deletes streamers whose fade has ended at zero and gives the others the length and colour
    // mix of their group. After an erase the index stays, because the next streamer has moved into
    // the same place.
    const auto turnStreamers = [](std::vector<StreamerEffect*>& streamers, double length, double color) {
        for (size_t i = 0; i < streamers.size();) {
            StreamerEffect* streamer = streamers[i];
            if (EndedAtZero(streamer->mAlphaCurve)) {
                delete streamer;
                streamers.erase(streamers.begin() + static_cast<std::ptrdiff_t>(i));
                continue;
            }
            streamer->mLengthScale = length;
            streamer->mColorMix = color;
            streamer->Spin();
            ++i;
        }
    };
    turnStreamers(mStreamers1, mTransientLengthCurve.GetOutValue(), mTransientColorCurve.GetOutValue());
    turnStreamers(mStreamers2, mAmbientLengthCurve.GetOutValue(), mAmbientColorCurve.GetOutValue());

    int sweepsBelow = 0;
    for (size_t i = 0; i < mBorders1.size();) {
        BorderEffect* border = mBorders1[i];
        // Updated before the test, so a border that reaches its end in this step is removed in the
        // same update and never drawn again.
        border->Update();
        if (EndedAtZero(border->mAlphaCurve)) {
            delete border;
            mBorders1.erase(mBorders1.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        // Counted after the removal above, so a sweep that has ended and been deleted no longer
        // holds the reveal back.
        if (border->mCounted && border->mAlphaCurve.GetOutValue() < kSweepCountedBelow)
            ++sweepsBelow;
        ++i;
    }
    for (size_t i = 0; i < mBorders2.size();) {
        BorderEffect* border = mBorders2[i];
        border->Update();
        if (EndedAtZero(border->mAlphaCurve)) {
            delete border;
            mBorders2.erase(mBorders2.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        ++i;
    }

    // A still band near the view is drawn once into its own picture, here
    // between frames, and laid from it while it stays still.
    for (std::vector<BorderEffect*>* list : {&mBorders1, &mBorders2})
        for (BorderEffect* border : *list) {
            // The picture is dropped for a relic out of view, so that memory is held only for
            // bands that can be seen. This runs after the removals, so no picture is made for a
            // border about to be deleted.
            if (mVisibility > 0.0f)
                border->KeepStillBand();
            else
                border->mKeptBand.Drop();
        }

    if (mState == kRevealing)
        mRevealLevel = std::min(mRevealLevel + kRevealLevelStep, (kSweepCount - sweepsBelow) / double(kSweepCount));

    for (size_t i = 0; i < mFloatyOrbs.size();) {
        FloatyOrb* orb = mFloatyOrbs[i];
        // An orb without an effect counts as burst out, so it goes as soon as its life curve ends.
        // Until it is removed it keeps UpdateState waiting.
        const bool burstOver = orb->mEffect == nullptr || !orb->mEffect->IsActive();
        if (orb->mLifeCurve.HasReachedEnd() && burstOver) {
            delete orb->mEffect;
            delete orb;
            mFloatyOrbs.erase(mFloatyOrbs.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        const double before = orb->mTravelCurve.GetOutValue();
        orb->mTravelCurve.IncInValue();
        const double after = orb->mTravelCurve.GetOutValue();
        // True only for the one update in which the orb crosses 0.8, for example from 0.79 to
        // 0.81, so the sound plays once per orb.
        if (before < 0.8 && after >= 0.8 && gOrvoApp != nullptr)
            gOrvoApp->PlaySample(GetSoundById(SOUND_QUEST_ORB3), 0, 0.8, 0.0);
        // The burst stands still until the orb has practically arrived, so it plays from its
        // beginning at the socket.
        if (after > 0.99 && orb->mEffect != nullptr)
            orb->mEffect->Update();
        ++i;
    }
    // The shared effect is stepped once per update whatever the number of orbs. Inside the loop it
    // would run twice as fast with two orbs in flight.
    if (!mFloatyOrbs.empty()) {
        if (PIEffect* shared = GetPIEffectById(PIEFFECT_QUESTOBJ_ORB))
            shared->Update();
    }
}

// Builds one streamer and hands it to the list of its group, which owns it. Throughout, SetCurve
// comes before changes to mOutMin, mOutMax or mIncrement, since setting a curve replaces its range
// and speed.
void QuestObject::AddStreamer(bool transient) {
    static const int kStreaks[] = {IMAGE_QUESTOBJECT_STREAK, IMAGE_QUESTOBJECT_STREAK2, IMAGE_QUESTOBJECT_STREAK3};
    auto* streamer = new StreamerEffect();
    // Only ambient streamers keep this random streak; both transient branches choose a fixed image
    // afterwards.
    streamer->mImage = GetImageById(kStreaks[Rand() % 3]);
    streamer->mReversed = Rand() % 2 == 0;

    if (transient) {
        streamer->mAlphaCurve.SetCurve(kTransientFadeCurve);
        streamer->mInnerRadius = mStreamerScale * mInfo.mValueScale;
        // Transient streamers outside the reveal take the other branch, with wider streaks, a
        // higher average strength and two different colours for the mix.
        if (mState == kRevealing) {
            streamer->mColor = kRevealColor;
            streamer->mColor2 = kRevealColor;
            streamer->mImage = GetImageById(IMAGE_QUESTOBJECT_STREAK);
            streamer->mOuterWidth = 300.0;
            streamer->mAlphaCurve.mOutMax = 0.5 + 0.25 * Utils::RandFloatSigned();
            streamer->mSpinCurve.SetCurve(kRevealSpinCurve);
            streamer->mAngleOffsetCurve.SetCurve(kTransientSwingCurve);
            streamer->mLengthCurve.SetCurve(kRevealStreamerLengthCurve);
            streamer->mLengthCurve.mOutMax *= mInfo.mSizeScale;
            // 90 for the width of 300 set above; the ambient streamers use the same ratio.
            streamer->mInnerWidth = 0.3 * streamer->mOuterWidth;
        } else {
            streamer->mColor = kTransientStartColor;
            streamer->mColor2 = kTransientEndColor;
            streamer->mImage = GetImageById(IMAGE_QUESTOBJECT_STREAK3);
            streamer->mOuterWidth = 400.0;
            streamer->mInnerWidth = 150.0;
            streamer->mAlphaCurve.mOutMax = 0.65 + 0.35 * Utils::RandFloatSigned();
            streamer->mSpinCurve.SetCurve(kTransientSpinCurve);
            streamer->mAngleOffsetCurve.SetCurve(kTransientSwingCurve);
            streamer->mLengthCurve.SetCurve(kTransientLengthCurve);
            streamer->mLengthCurve.mOutMax *= mInfo.mSizeScale;
        }
        mStreamers1.push_back(streamer);
        return;
    }

    streamer->mSpinCurve.SetCurve(kAmbientSpinCurve);
    streamer->mInnerRadius = mStreamerScale * mInfo.mValueScale;
    streamer->mSpinCurve.mOutMax *= 0.1 + RandFloat(0.1f);
    streamer->mAlphaCurve.SetCurve(kAmbientFadeInCurve);
    // Varying the speed keeps a large top-up, such as 150 streamers in one update, from
    // brightening in step.
    streamer->mAlphaCurve.mIncrement = 0.01 + 0.01 * Utils::RandFloatSigned();
    streamer->mOuterWidth = 100.0 + 50.0 * Utils::RandFloatSigned();
    streamer->mInnerWidth = 0.3 * streamer->mOuterWidth;

    // One row per look. Peak strength is mPeak with a signed random share of mPeakSpread; the
    // length factor is mBase plus a share of mSpread taken from the spread table.
    struct Look {
        double mPeak;
        double mPeakSpread;
        const char* mLength;
        int mColor;
        double mBase;
        double mSpread;
    };
    // Ghost: violet; revealing and revealed: blue; completing and
    // completed: gold.
    static const Look kLooks[] = {
        {0.55, 0.35, kGhostAmbientLengthCurve, 0xE41DF6, 0.4, 0.55},
        {0.75, 0.2, kGhostAmbientLengthCurve, 0x7B4CF3, 0.4, 0.45},
        {0.9, 0.1, kGoldAmbientLengthCurve, 0xFFC22F, 0.55, 0.25},
    };
    // State 0 takes the first row, 1 and 2 the second, 3 and 4 the third. This depends on the
    // order of the State values, so a new state has to be fitted in with care.
    const Look& look = kLooks[mState <= kGhost ? 0 : mState <= kRevealed ? 1 : 2];
    streamer->mAlphaCurve.mOutMax = look.mPeak + look.mPeakSpread * Utils::RandFloatSigned();
    streamer->mLengthCurve.SetCurve(look.mLength);
    // A table value of 0.5 gives a ghost 0.4 + 0.55 * 0.5 = 0.675. Both ends of the length curve
    // are multiplied by it, which keeps their proportion.
    const double scale = look.mBase + look.mSpread * AmbientLengthSpread().GetValue(Utils::RandFloat());
    streamer->mLengthCurve.mOutMin *= scale;
    streamer->mLengthCurve.mOutMax *= scale;
    streamer->mLengthCurve.mOutMax *= mInfo.mSizeScale;
    streamer->mColor = look.mColor;
    // Equal colours at birth, so the mix has nothing to show until SetState gives the living
    // streamers another second colour.
    streamer->mColor2 = look.mColor;
    mStreamers2.push_back(streamer);
}

} // namespace Gliv
