// When the board asks for a redraw: whenever something it draws moves or
// shows otherwise, and not while it stands still, so that a board at rest
// leaves the screen (and the processor) alone.

#include "game/app/OrvoApp.h"
#include "game/board/Announcement.h"
#include "game/board/Board.h"
#include "game/board/Messager.h"
#include "game/board/Piece.h"
#include "game/effects/EffectsManager.h"
#include "game/effects/PointsManager.h"
#include "game/board/BoardDrawSupport.h"
#include "game/resources/ResourceTable.h"
#include "graphics/Image.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <utility>

namespace Gliv {

namespace {

// A missing manager counts as idle, so DrawsMotion can ask about both managers without checking
// them first.
bool Busy(const EffectsManager* effects)
{
    return effects != nullptr && (!effects->mEffectMap.empty() || !effects->mShockwaves.empty());
}

// The values ListShown gives for a piece's hint: its glow and its strength.
constexpr size_t kHintValues = 2;

// Gems drawn with a glow or a turn that follows the update count. A hint's
// arrow bobs too, over an area of its own.
bool Pulses(Piece* piece)
{
    // The flag values are in the ListShown list, but the motion that follows from them is not, so
    // DrawsMotion has to ask for these gems separately.
    return piece->IsFlagSet(PIECEFLAG_FLAME) || piece->IsFlagSet(PIECEFLAG_STAR) ||
           piece->IsFlagSet(PIECEFLAG_HYPERCUBE) || piece->IsFlagSet(PIECEFLAG_BUTTERFLY);
}

// Asks whether a hint's curves are set, not whether they are above zero, so the step in which a
// hint reaches zero still belongs to its own small area.
bool HintSet(Piece* piece) { return piece->mHintArrow.IsInitialized() || piece->mHintFlash.IsInitialized(); }

// An unset mHintAlpha does not hide the arrow. Going through Value here would read it as 0 and
// lose the arrow.
bool ArrowShown(Piece* piece)
{
    return piece->mHintArrow.IsInitialized() && piece->mHintArrow.GetOutValue() > 0 &&
           (!piece->mHintAlpha.IsInitialized() || piece->mHintAlpha.GetOutValue() > 0);
}

// An unset curve reads as 0, so it still fills its slot and the positions in the list stay put.
double Value(CurvedVal& curve) { return curve.IsInitialized() ? curve.GetOutValue() : 0.0; }

// An empty rectangle is ignored, so an area can grow from a default one without reaching to the
// origin. For example x 10, y 10, 20 by 20 joined with x 25, y 5, 10 by 10 gives x 10, y 5, 25 by
// 25.
TRect<int> Union(const TRect<int>& a, const TRect<int>& b)
{
    if (a.mWidth <= 0 || a.mHeight <= 0)
        return b;
    if (b.mWidth <= 0 || b.mHeight <= 0)
        return a;
    const int left = std::min(a.mX, b.mX);
    const int top = std::min(a.mY, b.mY);
    const int right = std::max(a.mX + a.mWidth, b.mX + b.mWidth);
    const int bottom = std::max(a.mY + a.mHeight, b.mY + b.mHeight);
    return TRect<int>(left, top, right - left, bottom - top);
}

// Rounds outward on each side before adding the margin: left 10.4 and right 20.2 give x 8 and
// width 15, which covers 8 up to 23.
TRect<int> Around(float left, float top, float right, float bottom)
{
    // Filtered edges reach into the next pixel.
    constexpr int kMargin = 2;
    const int x = static_cast<int>(std::floor(left)) - kMargin;
    const int y = static_cast<int>(std::floor(top)) - kMargin;
    return TRect<int>(x, y, static_cast<int>(std::ceil(right)) + kMargin - x,
                      static_cast<int>(std::ceil(bottom)) + kMargin - y);
}

// Under a shown dialog backdrop the board's picture is kept whole.
bool BackdropShown()
{
    IDialogBackdrop* backdrop = gOrvoApp != nullptr ? gOrvoApp->mShownBackdrop : nullptr;
    return backdrop != nullptr && backdrop->GetWidget()->mVisible;
}

} // namespace

// Gives the pixels a hint can touch, for FindChangedArea. The area must cover what the hint drew
// before as well as what it draws now, so it is taken generously.
TRect<int> Board::GetHintArea(Piece* piece)
{
    using BoardDraw::PxF;
    const float shakeX = PxF(static_cast<float>(mShakeX));
    const float shakeY = PxF(static_cast<float>(mShakeY));
    // The gem and its glow, a cel of the sheet at the gem's scale.
    float halfWidth = PxF(kCellSize / 2.0f);
    float halfHeight = halfWidth;
    // Without the sheet, or for a gem whose colour has no cel, the half cell set above remains the
    // size.
    Image* sheet = GetImageById(IMAGE_GEMS_SHADOWED);
    if (sheet != nullptr && piece->mColor >= 0 && piece->mColor < kGemColorCount) {
        const TRect<int> cel = sheet->GetCelRect(piece->mColor);
        halfWidth = std::max(halfWidth, cel.mWidth / 2.0f);
        halfHeight = std::max(halfHeight, cel.mHeight / 2.0f);
    }
    // Never below 1: a gem shrunk to 0.4 still claims its full size, and an unset scale, read as
    // 0, does too. A negative scale counts by its size, so -1.3 claims 1.3.
    const float scale = std::max(1.0f, std::fabs(static_cast<float>(Value(piece->mScale))));
    const float cx = PxF(piece->GetScreenCenterX() + piece->mShakeOffsetX) + shakeX;
    const float cy = PxF(piece->GetScreenCenterY() + piece->mShakeOffsetY) + shakeY;
    TRect<int> area = Around(cx - halfWidth * scale, cy - halfHeight * scale, cx + halfWidth * scale,
                             cy + halfHeight * scale);
    // The arrow, centred over the gem, over the whole of its bob.
    if (Image* arrow = GetImageById(IMAGE_BOARD_HINT_ARROW)) {
        using BoardDraw::kHintArrowBob;
        using BoardDraw::kHintArrowRise;
        // The arrow takes the board's shake but not the gem's own offsets, unlike the gem's centre
        // above.
        const float ax = PxF(piece->GetScreenCenterX()) + shakeX;
        // Top and bottom are the two ends of the arrow's centre, kHintArrowBob to either side of
        // its resting height; half the picture is added below. The area is therefore the same at
        // whatever point of the bob it is asked for.
        const float top = PxF(piece->GetScreenY() - kHintArrowRise - kHintArrowBob) + shakeY;
        const float bottom = PxF(piece->GetScreenY() - kHintArrowRise + kHintArrowBob) + shakeY;
        area = Union(area, Around(ax - arrow->mWidth / 2.0f, top - arrow->mHeight / 2.0f, ax + arrow->mWidth / 2.0f,
                                  bottom + arrow->mHeight / 2.0f));
    }
    return area;
}

// Answers for motion that the list of shown values cannot reveal. When it is true,
// MarkDirtyIfChanged redraws the whole board without comparing.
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

// Flattens what the board shows into numbers, so that two updates can be compared slot by slot. It
// also rebuilds mShownHints and mShownClockIndex, with which FindChangedArea turns a slot back
// into a place on the screen. Something newly drawn needs a slot here or a case in DrawsMotion, or
// its changes go unnoticed.
void Board::ListShown(std::vector<double>& shown)
{
    mShownHints.clear();
    for (auto& row : mBoard)
        for (Piece* piece : row) {
            if (piece == nullptr) {
                // An empty cell takes one slot and a gem eighteen, so a change in the number of
                // gems changes the list's length.
                shown.push_back(-1);
                continue;
            }
            shown.insert(shown.end(),
                         {static_cast<double>(piece->mId), piece->mX, piece->mY, static_cast<double>(piece->mColor),
                          static_cast<double>(piece->mFlags), piece->mRotPct, Value(piece->mAlpha),
                          Value(piece->mScale), Value(piece->mSelectorAlpha)});
            // The size is noted before the two hint values go in, so it is the slot of the first
            // of them.
            if (HintSet(piece))
                mShownHints.emplace_back(piece, shown.size());
            shown.insert(shown.end(), {Value(piece->mHintFlash), Value(piece->mHintAlpha)});
            static_assert(kHintValues == 2);
            shown.insert(shown.end(), {static_cast<double>(piece->mSelected), piece->mShakeOffsetX,
                                       piece->mShakeOffsetY, piece->mHideAmount, piece->mElectrocutePercent,
                                       static_cast<double>(piece->mCounter), piece->mCounterFlip});
        }
    // The clock as its text reads: a timed game shows what is left, rounded
    // up, any other its play time.
    mShownClockIndex = shown.size();
    // In whole seconds, at 100 ticks each: 250 ticks left show as 3, while 250 ticks played show
    // as 2. Without a timer the slot stays 0.
    const int clock = !WantDrawTimer() ? 0 : IsTimedMode() ? (std::max(0, GetTicksLeft()) + 99) / 100 : mGameTicks / 100;
    // The clock must stay first here, as mShownClockIndex was taken just before. The values after
    // it have no area of their own, so a change in one redraws the whole board.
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

// Returns false when the whole board must be redrawn. True comes with the area to redraw, which is
// empty when nothing changed.
bool Board::FindChangedArea(const std::vector<double>& shown, TRect<int>& area)
{
    area = TRect<int>();
    // With different lengths the slots no longer stand for the same things. This also covers the
    // first update, when mShown is still empty.
    if (shown.size() != mShown.size())
        return false;
    size_t hint = 0;
    for (size_t i = 0; i < shown.size(); ++i) {
        // The hints stand in list order, so one pass is enough. A hint at slot 50 owns 50 and 51
        // and is passed at 52.
        while (hint < mShownHints.size() && mShownHints[hint].second + kHintValues <= i)
            ++hint;
        if (shown[i] == mShown[i])
            continue;
        if (hint < mShownHints.size() && i >= mShownHints[hint].second) {
            if (BackdropShown())
                return false;
            area = Union(area, GetHintArea(mShownHints[hint].first));
            continue;
        }
        // Outside the hints only the clock has a known area; another slot leaves this empty and
        // gives up on a partial redraw.
        const TRect<int> clock = i == mShownClockIndex ? GetClockArea() : TRect<int>();
        if (clock.mWidth <= 0 || clock.mHeight <= 0)
            return false;
        area = Union(area, clock);
    }
    // The arrow's bob is in no slot, so a shown arrow has its area redrawn even when the lists are
    // equal.
    for (const auto& [piece, at] : mShownHints) {
        if (!ArrowShown(piece))
            continue;
        if (BackdropShown())
            return false;
        area = Union(area, GetHintArea(piece));
    }
    return true;
}

void Board::MarkDirtyIfChanged()
{
    // The list is built into a kept vector and swapped, so an update with
    // nothing moving allocates nothing.
    std::vector<double>& shown = mShownNext;
    shown.clear();
    // Built even when DrawsMotion will redraw the lot, so that the next update compares with what
    // is shown now.
    ListShown(shown);
    if (DrawsMotion()) {
        MarkDirty();
    } else {
        TRect<int> area;
        if (!FindChangedArea(shown, area)) {
            MarkDirty();
        } else if (area.mWidth > 0 && area.mHeight > 0) {
            // Counted here because this path goes through neither MarkDirty nor MarkDirtyFull,
            // which count for themselves.
            ++mShownChanges;
            MarkDirtyRect(area);
        }
    }
    std::swap(mShown, mShownNext);
}

} // namespace Gliv
