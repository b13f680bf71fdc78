#pragma once

// A glint that swells, turns and fades on an open quest button of the quest
// map. It lives in the map's sparkle effects and dies with its button's
// visibility.

#include "foundation/CurvedVal.h"
#include "game/effects/Effect.h"

namespace Gliv {

class Graphics;
class OrvoButton;

class BtnSparkleEffect : public Effect {
public:
    // The creator sets the button and the position (mX, mY: design units
    // from the button's corner).
    BtnSparkleEffect();

    void Update() override;
    void Draw(Graphics* g) override;

    // mCurve1 is the opacity and mCurve2 the scale; this one turns it.
    CurvedVal mSpinCurve;
    // Radians at the start of the turn, and added by its end.
    double mSpinBase = 0.0;
    double mSpinRange = 0.0;
    // Not owned.
    OrvoButton* mButton = nullptr;
};

} // namespace Gliv
