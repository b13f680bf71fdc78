#pragma once

// The flight of a matched time gem's seconds from the gem to the Lightning
// tube. It draws nothing itself: a gold sparkle follows it and the gem's own
// crackle, taken over from the gem, flies with it. Ten updates before it
// lands it tells the board, which fills the tube.

#include "foundation/BSpline.h"
#include "foundation/Point.h"
#include "game/effects/Effect.h"

namespace Gliv {

class Piece;
class SpeedBoard;

class SpeedCollectEffect : public Effect {
public:
    SpeedCollectEffect(SpeedBoard* board, const TPoint<int>& from, const TPoint<int>& to, Image* image, int seconds,
                       float artScale);
    ~SpeedCollectEffect() override;

    // Once the effect is in its manager: starts the flight and takes the
    // gem's time-bonus effect over.
    void Launch(Piece* gem);
    void Update() override;
    void Draw(Graphics* g) override;

    // The sparkle and the glow as they are now; null once either is gone
    // (their managers may be cleared under the flight).
    Effect* GetSparkleEffect();
    Effect* GetGlowEffect();

    BSpline mFlightPath;
    CurvedVal mFlightCurve;
    CurvedVal mFadeCurve;
    CurvedVal mTrailCurve;
    // The sparkle lives in this effect's manager, the glow in the board's
    // post-effects manager; both are held by serial, and counted while held.
    unsigned mSparkleSerial = 0;
    unsigned mGlowSerial = 0;
    SpeedBoard* mSpeedBoard;
    int mStartX;
    int mStartY;
    int mTargetX;
    int mTargetY;
    float mArtScale;
    int mSeconds;
};

} // namespace Gliv
