// What a time gem's crackle and the Lightning bar's bolt ask of the board,
// and the crackle the board gives a time gem.

#include "game/board/Board.h"
#include "game/board/LightningStorm.h"
#include "game/board/Piece.h"
#include "game/effects/EffectsManager.h"
#include "game/effects/TimeBonusEffect.h"

namespace Gliv {

// Returns false for an id with no piece on the board and leaves gem unwritten, so a caller must
// test the result before reading any field.
bool Board::GetEffectsTimeGem(int pieceId, EffectsTimeGem& gem) {
    Piece* piece = GetPieceById(pieceId);
    if (piece == nullptr)
        return false;
    gem.mCenterX = piece->GetScreenCenterX();
    gem.mCenterY = piece->GetScreenCenterY();
    gem.mColor = piece->mColor;
    gem.mSeconds = piece->mCounter;
    gem.mRotPct = piece->mRotPct;
    // A gem whose scale curve was not set up reports full size, 1.0, instead of the curve's
    // output.
    gem.mScale = piece->mScale.IsInitialized() ? static_cast<float>(piece->mScale.GetOutValue()) : 1.0f;
    gem.mIsTimeGem = piece->IsFlagSet(PIECEFLAG_TIME_GEM);
    gem.mUnderStorm = false;
    // Only a hypercube storm counts. Its target colour is compared as it stands, so a storm with
    // target -1 marks only a gem whose own colour is -1.
    for (LightningStorm* storm : mLightningStorms)
        if (storm->mKind == kStormHypercube && storm->mTargetColor == piece->mColor)
            gem.mUnderStorm = true;
    return true;
}

// The point comes in screen coordinates; taking off the board's origin gives the board-relative
// point that GetPieceAtPoint is asked for.
int Board::GetEffectsPieceIdAt(int x, int y) {
    Piece* piece = GetPieceAtPoint(x - GetBoardX(), y - GetBoardY());
    return piece != nullptr ? piece->mId : -1;
}

float Board::GetEffectsGemOutlineRadius(float angle, int color, int spinFrame) {
    return GetGemOutlineRadius(angle, color, spinFrame);
}

int Board::GetEffectsTicksLeft() { return GetTicksLeft(); }

int Board::GetEffectsGameTicks() { return mGameTicks; }

EffectsManager* Board::GetPreEffectsManager() { return mPreFXManager; }

float Board::GetEffectsLevelBarPct() { return mLevelBarPct; }

int Board::GetEffectsUpdateCount() { return mTickCount; }

// Gives the gem its crackle: the effect takes the gem's id, colour and counter, and is bound to
// the gem before the manager gets it.
void Board::AddTimeBonusEffect(Piece* piece) {
    if (!piece || !mPostFXManager)
        return;
    auto* effect = new TimeBonusEffect(piece->mId, piece->mColor, piece->mCounter);
    effect->mX = 64;
    effect->mY = 64;
    effect->mZ = 0.08f;
    piece->BindEffect(effect);
    mPostFXManager->AddEffect(effect);
}

} // namespace Gliv
