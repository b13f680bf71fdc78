#pragma once

// A spinning coin that flies from a gem (or from the side panel) to a
// counter, bouncing on its way, and gives the board its clock ticks when it
// lands. Whoever makes one sets mCoinImage: a strip of spin cels.

#include "foundation/Point.h"
#include "game/effects/Effect.h"

namespace Gliv {

class Piece;

class CoinFlyEffect : public Effect {
public:
    // From the gem's centre, or from (240, 260) without one, to (240, 570).
    // The count of coins the flight stands for is its creator's to keep.
    CoinFlyEffect(int, Piece* piece);
    // Between two points in design units, the coin drawn at a scale.
    CoinFlyEffect(const TPoint<int>& from, const TPoint<int>& to, float scale);

    void Update() override;
    void Draw(Graphics* g) override;

    // The spin cel shown at a phase for a strip of celCount cels.
    static int SpinCel(float phase, int celCount);

    float mSpinPhase = 0;
    float mStartX = 0;
    float mStartY = 0;
    float mEndX = 0;
    float mEndY = 0;
    CurvedVal mFlight;
    CurvedVal mBounce;
    float mCoinScale = 1;
    Image* mCoinImage = nullptr;

private:
    void SetCurves(const char* bounce);
};

} // namespace Gliv
