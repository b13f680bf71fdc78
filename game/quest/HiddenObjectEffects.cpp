/*
 * Runs the sand sprays over dug cells and the flight of a found object to its plaque. The flight
 * is a small state machine: Update starts curves and moves from state to state as they end,
 * GetPathEnds gives the two points for the current state, and the curve values blend between them.
 * Draw then derives size, lean and colour from the same curves. The flight needs mBoard, mGoal and
 * mObject set before its first Update, and the object must outlive it, since landing writes to it.
 */
#include "game/quest/HiddenObjectEffects.h"

#include "foundation/MathConstants.h"
#include "foundation/Transform2D.h"
#include "game/board/Board.h"
#include "game/effects/EffectTypes.h"
#include "game/effects/EffectsManager.h"
#include "game/effects/ParticleEffect.h"
#include "game/quest/HiddenGoalSupport.h"
#include "game/quest/HiddenObjectGoal.h"
#include "game/resources/ResourceTable.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "graphics/MemoryImage.h"

#include <algorithm>
#include <cmath>

namespace Gliv {

namespace {

// The flight's curves: rising out of the sand towards the board's centre,
// then, once the colour has come, off to the plaque.
const char* const kRisePathX = "b;0,1,0.01,0.5,~###  v~###    8O>M_  q####";
const char* const kRisePathY = "b;0,1,0.01,0.5,~### h~###       s####D####";
const char* const kRiseHop = "b;0,50,0.01,0.5,#### v####    X~###   P####";
const char* const kRiseScale = "b;1,4,0.01,0.5,####      S~###   MY###";
const char* const kColorFade = "b;0,1,0.01,1,#&(1         ~~_T6";
const char* const kLandPathX = "b;0,1,0.01,1,~### v~###  oFm&F  I####  o####";
const char* const kLandPathY = "b;-1.2,1,0.01,1,~### B~###      'T###  XT###%T###";
const char* const kLandScale = "b;0,2.8,0.01,1,~###M~###   s####   ^####u+### -##############";

} // namespace

HiddenTileRevealEffect::HiddenTileRevealEffect() : Effect(TYPE_CUSTOM) { mDAlpha = 0; }

// Does not call the base Update, so age alone ends the effect: the 201st update marks it for
// deletion.
void HiddenTileRevealEffect::Update() {
    ++mAge;
    if (mAge > kLifeUpdates)
        mDeleteMe = true;
}

// Call this after the effect has been added to a manager; before that mFXManager is null and no
// spray is made.
void HiddenTileRevealEffect::AddParticles() {
    if (mFXManager == nullptr)
        return;
    for (const TPoint<int>& cell : mCells) {
        auto* spray = new ParticleEffect(GetPIEffectById(PIEFFECT_SANDSTORM_DIG));
        // The half puts the spray at the middle of its cell: column 2 gives 2.5 cell sizes.
        // Neither the board's position nor the art scale is included.
        spray->mX = static_cast<float>(static_cast<int>((cell.mX + 0.5) * kCellSize));
        spray->mY = static_cast<float>(static_cast<int>((cell.mY + 0.5) * kCellSize));
        mFXManager->AddEffect(spray);
        mParticles.push_back(spray);
    }
}

HiddenObjectRevealEffect::HiddenObjectRevealEffect() : Effect(TYPE_CUSTOM) { mDAlpha = 0; }

// Point a is where a path weight of 0 puts the object and b where a weight of 1 does. Up to state
// 2 these are the board's centre and the place in the sand; afterwards they are the plaque and the
// board's centre.
void HiddenObjectRevealEffect::GetPathEnds(double& ax, double& ay, double& bx, double& by) {
    const int height = HiddenSupport::ArtHeight();
    const double k = height / 1200.0;
    const double midX = mBoard->GetBoardMidX() * k;
    const double midY = (mBoard->GetBoardY() + kBoardSize / 2) * k;
    if (mState <= 2) {
        ax = midX;
        ay = midY;
        Image* image = GetImageById(mObject->mImageId);
        const int width = image != nullptr ? image->GetWidth() : 0;
        const int imageHeight = image != nullptr ? image->GetHeight() : 0;
        // The picture's offset is taken relative to the sand picture's, then moved to the board's
        // corner and the object's cell.
        const int left = GetImageOffsetXById(mObject->mImageId) + mBoard->GetBoardX() + kCellSize * mObject->mCol -
                         GetImageOffsetXById(IMAGE_QUEST_HIDDENOBJECT_BOARD_BOTTOM_SAND);
        const int top = GetImageOffsetYById(mObject->mImageId) + mBoard->GetBoardY() + kCellSize * mObject->mRow -
                        GetImageOffsetYById(IMAGE_QUEST_HIDDENOBJECT_BOARD_BOTTOM_SAND);
        // Multiplying before dividing keeps the whole-number result close: 700 at height 600 gives
        // 350. Half the picture's size is added unscaled to reach its middle.
        bx = left * height / 1200 + width / 2;
        by = top * height / 1200 + imageHeight / 2;
    } else {
        const TPoint<int> plaque = mGoal->GetPlaqueCenter();
        ax = plaque.mX + mObject->mPlaqueOffsetX * k - 2 * k;
        ay = plaque.mY + mObject->mPlaqueOffsetY * k;
        bx = midX;
        by = midY;
    }
}

void HiddenObjectRevealEffect::Update() {
    if (mPrevX == -1) {
        mPrevX = mX;
        mPrevY = mY;
    }
    mCurve1.IncInValue();
    mCurve2.IncInValue();
    ++mAge;

    CurvedVal* const curves[] = {&mPathX, &mPathY, &mHop, &mScaleCurve, &mColorFade};
    switch (mState) {
    case 0:
        // The flight holds still while a timed game is held: it runs on the
        // goal's clock.
        for (CurvedVal* curve : curves)
            curve->mUpdateCountSource = &mGoal->mTick;
        mPathX.SetCurve(kRisePathX);
        mPathY.SetCurve(kRisePathY);
        mHop.SetCurve(kRiseHop);
        mScaleCurve.SetCurve(kRiseScale);
        mColorFade.SetCurve(kColorFade);
        mState = 1;
        break;
    case 1:
        // Both paths must be done, as x and y run on separate curves.
        if (mPathX.HasReachedEnd() && mPathY.HasReachedEnd())
            mState = 2;
        break;
    case 2:
        // The colour curve was started along with the rise, so the object hovers here just for
        // what is left of it.
        if (mColorFade.GetOutValue() >= 1) {
            mPathX.SetCurve(kLandPathX);
            mPathY.SetCurve(kLandPathY);
            mHop.SetConstant(0);
            mScaleCurve.SetCurve(kLandScale);
            // The state changes in the same update as the curves, before GetPathEnds runs below.
            // Otherwise the new weights would be applied to the old ends for one update and the
            // object would jump.
            mState = 3;
        }
        break;
    case 3:
        if (mPathX.HasReachedEnd() && mPathY.HasReachedEnd() && mScaleCurve.HasReachedEnd()) {
            mState = 4;
            mDeleteMe = true;
            // Draw shows nothing from state 4 on, so this flag is what tells the rest of the goal
            // that the object has arrived.
            mObject->mOnPlaque = true;
        }
        break;
    default:
        break;
    }

    double ax = 0;
    double ay = 0;
    double bx = 0;
    double by = 0;
    GetPathEnds(ax, ay, bx, by);
    // Keeps the position from before this move, so that Draw can read the sideways speed as the
    // difference.
    mPrevX = mX;
    mPrevY = mY;
    // A weight of 0.25 between 400 and 600 gives 450.
    mX = static_cast<float>(ax + (bx - ax) * mPathX.GetOutValue());
    mY = static_cast<float>(ay + (by - ay) * mPathY.GetOutValue() + mHop.GetOutValue());
}

void HiddenObjectRevealEffect::Draw(Graphics* g) {
    if (mObject == nullptr || mState >= 4)
        return;
    // A curve value of 0 gives the plaque size and 1 nearly full size: for a plaque scale of 0.65,
    // 0.65 + 0.35 * 0.998 is about 0.999.
    const float scale = mObject->mPlaqueScale +
                        static_cast<float>(mScaleCurve.GetOutValue()) * (1 - mObject->mPlaqueScale) * 0.998f;
    // The object leans into its swing, more the faster it moves sideways.
    const double dx = mX - mPrevX;
    // Speed counts up to 20 pixels an update, which limits the lean to 0.08 of a turn, about 29
    // degrees either way.
    const double lean = std::min(std::abs(dx), 20.0) * (dx >= 0 ? 1 : -1) * 2 * kPi * 0.004;
    Transform2D transform;
    transform.Scale(scale, scale);
    transform.RotateRad(static_cast<float>(lean));

    g->PushState();
    // The grey picture goes first, so the coloured one fades in over it.
    if (mState <= 2 && mObject->mGreyImage != nullptr)
        g->DrawImageTransformF(mObject->mGreyImage, transform, mX, mY);
    const float fade = static_cast<float>(mColorFade.GetOutValue());
    if (fade > 0) {
        if (Image* image = GetImageById(mObject->mImageId)) {
            // The clamp keeps the alpha valid should the curve run past 1.
            g->SetColor(Color(255, 255, 255, std::clamp(static_cast<int>(fade * 255), 0, 255)));
            g->SetColorizeImages(fade < 1);
            g->DrawImageTransformF(image, transform, mX, mY);
        }
    }
    g->SetColorizeImages(false);
    g->SetColor(Color(255, 255, 255, 255));
    g->PopState();
}

} // namespace Gliv
