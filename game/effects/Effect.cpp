/*
 * Holds what effects of different types have in common: a serial number, type-specific starting
 * values, image ownership, following a gem and stepping two curves.
 */
#include "game/effects/Effect.h"

#include "game/effects/EffectTypes.h"
#include "game/effects/EffectsManager.h"
#include "game/effects/IEffectsBoard.h"
#include "graphics/Image.h"

namespace Gliv {

namespace {

unsigned NextSerial() {
    static unsigned next = 0;
    return ++next;
}

} // namespace

// The member defaults are in place before SetupEffectType runs, so a type needs to set just what
// differs.
Effect::Effect(int type) : mType(type), mSerial(NextSerial()) { SetupEffectType(*this); }

Effect::~Effect() {
    if (mOwnsImage)
        delete mImage;
}

IEffectsBoard* Effect::FollowPiece() {
    IEffectsBoard* board = mFXManager != nullptr ? mFXManager->mBoard : nullptr;
    float screenX = 0;
    float screenY = 0;
    float alpha = 0;
    if (board == nullptr || !board->GetEffectsPiece(mPieceId, screenX, screenY, alpha)) {
        mPieceId = -1;
        return nullptr;
    }
    // 64 is half a 128-unit gem cel.
    mX = screenX + 64 + 1260 * board->GetEffectsGameOverSlide();
    mY = screenY + 64;
    return board;
}

void Effect::Update() {
    mCurve1.IncInValue();
    mCurve2.IncInValue();
}

void Effect::Draw(Graphics*) {}

} // namespace Gliv
