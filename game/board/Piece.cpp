#include "game/board/Piece.h"

#include "game/board/Board.h"
#include "game/effects/Effect.h"
#include "graphics/MemoryImage.h"

#include <algorithm>
#include <cmath>

namespace Gliv {

Piece::Piece(Board* board) : mBoard(board) { Init(board->mNextPieceId++); }

Piece::Piece(Board* board, int id) : mBoard(board) { Init(id); }

void Piece::Init(int id) {
    mCol = mRow = 0;
    mX = mY = 0;
    mCreationTick = 0;
    mFallVelocity = 0;
    mScale.SetConstant(1);
    mAlpha.SetConstant(1);
    mSelectorAlpha = CurvedVal();
    mRotPct = 0;
    mElectrocuting = false;
    mElectrocutePercent = 0;
    mTriggered = false;
    mExploding = false;
    mCanMove = true;
    mCanSelect = true;
    mCanScramble = true;
    mDestroyed = false;
    mCanDestroy = true;
    mSwelling = false;
    mSpecialCreateTicks = 0;
    mMoveCreditId = -1;
    mLastMoveCreditId = -1;
    mMatchPartnerId = -1;
    mSlidePct = CurvedVal();
    mSrcCol = mSrcRow = 0;
    mChangedTick = 0;
    mSwapEndTick = -1;
    mLastActiveTick = 0;
    mLastColor = -1;
    mColor = -1;
    mSpareColor = -1;
    mFlags = 0;
    mDisallowedFlags = 0;
    mExplodeDelay = 0;
    mExplodeSourceId = -1;
    mExplodeSourceFlags = 0;
    mSelected = false;
    mOverlayAmount = 0;
    mCounter = 0;
    mSpareShort = 0;
    mBombTicks = 0;
    mBombPeriod = 100;
    mSpareFloat = 0;
    mShakeOffsetX = mShakeOffsetY = 0;
    mSpareWord = 0;
    mShakeAmount = mShakeAngle = 0;
    mCounterFlip = mCounterFlipSpeed = 0;
    mSpareWord2 = mSpareWord3 = 0;
    mHintFlash = CurvedVal();
    mHintArrow = CurvedVal();
    mGlint = CurvedVal();
    mGlintPos = CurvedVal();
    mHintAlpha.SetConstant(1);
    mCounterPulse = CurvedVal();
    mUpdateCurve = CurvedVal();
    mWingFlap = CurvedVal();
    mFlyVX = mFlyVY = mFlyGravity = 0;

    mId = id;
    mBoard->RegisterPieceId(id, this);
}

Piece::~Piece() {
    ClearBoundEffects();
    // A piece made with an id already taken never entered the map; its end
    // must not take the older piece's entry with it.
    if (mBoard->GetPieceById(mId) == this)
        mBoard->UnregisterPieceId(mId);
    for (MemoryImage*& image : mCounterImages) {
        delete image;
        image = nullptr;
    }
}

bool Piece::SetFlag(int n, bool on) {
    if (!on) {
        ClearFlag(n);
        return true;
    }
    if (!CanSetFlag(n))
        return false;
    mFlags |= 1 << n;
    return true;
}

void Piece::BindEffect(Effect* effect) {
    effect->mPieceId = mId;
    ++effect->mRefCount;
    mBoundEffects.push_back(effect);
}

void Piece::ClearBoundEffects() {
    while (!mBoundEffects.empty()) {
        Effect* effect = mBoundEffects.back();
        mBoundEffects.pop_back();
        effect->mPieceId = 0;
        --effect->mRefCount;
    }
}

void Piece::PruneBoundEffects() {
    auto kept = std::remove_if(mBoundEffects.begin(), mBoundEffects.end(), [](Effect* effect) {
        if ((effect->mFlags & EFFECT_FLAG_UNBIND) == 0)
            return false;
        effect->mPieceId = 0;
        --effect->mRefCount;
        return true;
    });
    mBoundEffects.erase(kept, mBoundEffects.end());
}

float Piece::GetScreenX() { return mX + static_cast<float>(mBoard->GetBoardX()); }
float Piece::GetScreenY() { return mY + static_cast<float>(mBoard->GetBoardY()); }

int Piece::FindColFromX() { return mBoard->GetColAt(static_cast<int>(std::floor(mX))); }
int Piece::FindRowFromY() { return mBoard->GetRowAt(static_cast<int>(std::floor(mY))); }

int Piece::GetSpinFrame() const { return std::min(static_cast<int>(20 * mRotPct), 19); }

} // namespace Gliv
