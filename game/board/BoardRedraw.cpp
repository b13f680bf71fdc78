// When the board asks for a redraw: whenever something it draws moves or
// shows otherwise, and not while it stands still, so that a board at rest
// leaves the screen (and the processor) alone.

#include "game/board/Announcement.h"
#include "game/board/Board.h"
#include "game/board/Messager.h"
#include "game/board/Piece.h"
#include "game/effects/EffectsManager.h"
#include "game/effects/PointsManager.h"
#include "game/resources/ResourceTable.h"

#include <initializer_list>
#include <utility>

namespace Gliv {

namespace {

bool Busy(const EffectsManager* effects)
{
    return effects != nullptr && (!effects->mEffectMap.empty() || !effects->mShockwaves.empty());
}

// Gems drawn with a glow or a turn that follows the update count.
bool Pulses(Piece* piece)
{
    return piece->IsFlagSet(PIECEFLAG_FLAME) || piece->IsFlagSet(PIECEFLAG_STAR) ||
           piece->IsFlagSet(PIECEFLAG_HYPERCUBE) || piece->IsFlagSet(PIECEFLAG_BUTTERFLY) ||
           (piece->mHintArrow.IsInitialized() && piece->mHintArrow.GetOutValue() > 0);
}

bool OnlyClockTurned(const std::vector<double>& shown, const std::vector<double>& before, size_t clock)
{
    if (shown.size() != before.size() || clock >= shown.size())
        return false;
    for (size_t i = 0; i < shown.size(); ++i)
        if (i != clock && shown[i] != before[i])
            return false;
    return true;
}

double Value(CurvedVal& curve) { return curve.IsInitialized() ? curve.GetOutValue() : 0.0; }

} // namespace

bool Board::DrawsMotion()
{
    if (Busy(mPreFXManager) || Busy(mPostFXManager) || !mAnnouncements.empty() || !mLightningStorms.empty() ||
        mHyperspace != nullptr || mInReplay || (mMessager != nullptr && !mMessager->mMessages.empty()) ||
        (mPointsManager != nullptr && !mPointsManager->mPointsList.empty()))
        return true;
    // The level bar's sparks play on while the bar shows.
    if (WantLevelBar() && mLevelBarPct > 0 && GetHudAlpha() > 0 && GetResourceIdByName("PIEFFECT_LEVELBAR") >= 0)
        return true;
    for (auto& row : mBoard)
        for (Piece* piece : row)
            if (piece != nullptr && Pulses(piece))
                return true;
    return false;
}

void Board::ListShown(std::vector<double>& shown)
{
    for (auto& row : mBoard)
        for (Piece* piece : row) {
            if (piece == nullptr) {
                shown.push_back(-1);
                continue;
            }
            shown.insert(shown.end(),
                         {static_cast<double>(piece->mId), piece->mX, piece->mY, static_cast<double>(piece->mColor),
                          static_cast<double>(piece->mFlags), piece->mRotPct, Value(piece->mAlpha),
                          Value(piece->mScale), Value(piece->mSelectorAlpha), Value(piece->mHintFlash),
                          Value(piece->mHintAlpha), static_cast<double>(piece->mSelected), piece->mShakeOffsetX,
                          piece->mShakeOffsetY, piece->mHideAmount, piece->mElectrocutePercent,
                          static_cast<double>(piece->mCounter), piece->mCounterFlip});
        }
    // The clock as its text reads: a timed game shows what is left, rounded
    // up, any other its play time.
    mShownClockIndex = shown.size();
    const int clock = !WantDrawTimer() ? 0 : IsTimedMode() ? (std::max(0, GetTicksLeft()) + 99) / 100 : mGameTicks / 100;
    shown.insert(shown.end(),
                 {static_cast<double>(clock), static_cast<double>(GetTimeWarningColor().mAlpha),
                  static_cast<double>(mDispPoints), static_cast<double>(mLevel), static_cast<double>(mPointMultiplier),
                  static_cast<double>(GetHudModeValue()), static_cast<double>(GetLevelPointsTarget()), mLevelBarPct,
                  mCountdownBarPct, mDarkness, mPauseFade, mPauseTextAlpha, static_cast<double>(mShakeX),
                  static_cast<double>(mShakeY), static_cast<double>(mDrawShiftY), static_cast<double>(mKeyCursorRow),
                  static_cast<double>(mKeyCursorCol), static_cast<double>(mLayoutOffsetX),
                  static_cast<double>(mLayoutOffsetY), GetBoardAlpha(), GetHudAlpha(), GetPieceAlpha(),
                  GetHudSlideOffset()});
    for (CurvedVal* curve :
         {&mBoardFadeCurve, &mBoardZoomCurve, &mHudAlpha, &mHudSlide, &mGameOverSlide, &mGameOverAlpha, &mPulseCurves[0],
          &mPulseCurves[1], &mMultiplierZoom, &mMultiplierCurve, &mMultiplierFlash, &mMultiplierFadeIn,
          &mTimerIntroCurve, &mQuestIntroCurve, &mShineCurve, &mOverlayCurve, &mTooltipFade[0], &mTooltipFade[1],
          &mTutorialCurve, &mTutorialCurves[0], &mTutorialCurves[1], &mCountdownBarCurve, &mReplayOfferCurve,
          &mGemsPopupCurves[0], &mGemsPopupCurves[1], &mGemsPopupCurves[2], &mCascadesPopupCurves[0],
          &mCascadesPopupCurves[1], &mCascadesPopupCurves[2], &mComplementCurve, &mColorSequenceCurve,
          &mBombBlastCurve, &mTickCurve, &mSpeedCurve, &mChainEndCurves[0], &mChainEndCurves[1]})
        shown.push_back(Value(*curve));
    for (CurvedVal& curve : mOverlayCurves)
        shown.push_back(Value(curve));
    for (CurvedVal& curve : mMultiplierLinked)
        shown.push_back(Value(curve));
    for (CurvedVal& curve : mSpeedMeterCurves)
        shown.push_back(Value(curve));
    for (CurvedVal& curve : mCascadeCurves)
        shown.push_back(Value(curve));
}

void Board::MarkDirty()
{
    ++mShownChanges;
    Widget::MarkDirty();
}

void Board::MarkDirtyFull()
{
    ++mShownChanges;
    Widget::MarkDirtyFull();
}

void Board::MarkDirtyIfChanged()
{
    // The list is built into a kept vector and swapped, so an update with
    // nothing moving allocates nothing.
    std::vector<double>& shown = mShownNext;
    shown.clear();
    ListShown(shown);
    if (DrawsMotion()) {
        MarkDirty();
    } else if (shown != mShown) {
        const TRect<int> clockArea = GetClockArea();
        if (OnlyClockTurned(shown, mShown, mShownClockIndex) && clockArea.mWidth > 0 && clockArea.mHeight > 0) {
            ++mShownChanges;
            MarkDirtyRect(clockArea);
        } else {
            MarkDirty();
        }
    }
    std::swap(mShown, mShownNext);
}

} // namespace Gliv
