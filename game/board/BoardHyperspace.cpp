// What the 3D level transition asks of the board: its gems by cell and by id,
// their own opacity, the effects riding on them, and the board's picture of a
// gem that has no model.

#include "game/app/Utils.h"
#include "game/board/Board.h"
#include "game/board/BoardDrawSupport.h"
#include "game/board/Piece.h"
#include "game/effects/Effect.h"
#include "graphics/Graphics.h"

namespace Gliv {

int Board::GetEffectsHyperspaceType() { return GetHyperspaceTransType(); }

int Board::GetEffectsCellPieceId(int row, int col)
{
    Piece* piece = GetPieceAt(row, col);
    return piece != nullptr ? piece->mId : -1;
}

void Board::SetEffectsPieceOwnAlpha(int pieceId, float alpha)
{
    if (Piece* piece = GetPieceById(pieceId))
        piece->mAlpha.SetConstant(alpha);
}

void Board::BindEffectsPieceEffect(int pieceId, Effect* effect)
{
    if (Piece* piece = GetPieceById(pieceId))
        piece->BindEffect(effect);
}

void Board::GetEffectsBoundEffects(int pieceId, std::vector<Effect*>& effects)
{
    effects.clear();
    if (Piece* piece = GetPieceById(pieceId))
        effects = piece->mBoundEffects;
}

void Board::DrawEffectsPiece(Graphics* g, int pieceId, float size)
{
    Piece* piece = GetPieceById(pieceId);
    if (piece == nullptr)
        return;
    // Drawn in full whatever the gem's own fade, which is kept.
    const double alpha = piece->mAlpha.GetOutValue();
    piece->mAlpha.SetConstant(1);
    const int art = BoardDraw::ArtHeight();
    const float cx = (piece->GetScreenCenterX()) * static_cast<float>(art) / 1200.0f;
    const float cy = (piece->GetScreenCenterY()) * static_cast<float>(art) / 1200.0f;
    Utils::PushScale(g, size, size, cx, cy);
    DrawPiece(g, piece);
    Utils::PopScale(g);
    piece->mAlpha.SetConstant(alpha);
}

Widget* Board::GetEffectsBoardWidget() { return this; }

} // namespace Gliv
