#pragma once

// A circular distortion wave spreading from a point, rendered into the
// effects manager's height map for the screen distortion pass.

#include "foundation/CurvedVal.h"

namespace Gliv {

struct Shockwave {
    Shockwave(double centerX, double centerY, double amplitude);

    // Advances the four curves one tick; false once none of them runs.
    bool Step();

    double mCenterX;
    double mCenterY;
    double mDriftX = 0;
    double mDriftY = 0;
    CurvedVal mProgress;
    CurvedVal mDriftCurve;
    CurvedVal mFade;
    CurvedVal mRadius;
};

} // namespace Gliv
