#pragma once

// The floating value shown where a treasure tile of the digging goal was dug
// out ("+12 GOLD" on a quest board, "+$1,250" in the mine). Later values for
// the same tile piece merge into it while it shows.

#include "game/effects/Effect.h"

namespace Gliv {

class PointsEffect : public Effect {
public:
    PointsEffect(int amount, int pieceId, bool goldLabel);
    ~PointsEffect() override;

    void Draw(Graphics* g) override;
    // The text shown, with thousands separators.
    std::wstring GetText() const;

    bool mGoldLabel;
    // Vertical offset in design units added to y as the popup rises.
    CurvedVal mRiseCurve;
    int mAmount;
    int mPieceId;
};

} // namespace Gliv
