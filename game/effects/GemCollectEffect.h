#pragma once

// A particle system that flies in an arc from a gem to a point, as a
// collected gem does.

#include "foundation/CurvedVal.h"
#include "game/effects/ParticleEffect.h"

namespace Gliv {

class IEffectsBoard;

class GemCollectEffect : public ParticleEffect {
public:
    // Starts at the centre of the board's piece (the point itself when the
    // board knows no such piece) and lands on (x, y), design units. The
    // flight runs on the application's update count from now on, paused or
    // not.
    GemCollectEffect(IEffectsBoard* board, int pieceId, PIEffect* effect, int x, int y);

    void Update() override;

    int mStartX;
    int mStartY;
    int mDeltaX = 0;
    int mDeltaY = 0;
    // 1 at the gem, 0 at the point.
    CurvedVal mProgress;
    // Height of the arc above the straight line, driven by mProgress.
    CurvedVal mArc;
};

} // namespace Gliv
