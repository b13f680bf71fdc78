#pragma once

// The 2D level transition: the old level's picture stays on screen while the
// new level's background grows out of an orb. It runs about four seconds
// (401 updates), sending the board step 2 at update 200 and step 5 at its end,
// and scrambles the gems for the next level at update 250.

#include "foundation/CurvedVal.h"
#include "game/effects/Hyperspace.h"
#include "graphics/SharedImage.h"

namespace Gliv {

class CrystalBall;
class IEffectsBoard;

class HyperspaceFallback : public Hyperspace {
public:
    explicit HyperspaceFallback(IEffectsBoard* board);
    ~HyperspaceFallback() override;

    void Update() override;
    void Draw(Graphics* g) override;
    void DrawBackground(Graphics* g) override;
    float GetPieceAlpha() override;
    bool IsUsing3DTransition() override;
    void SetBGImage(SharedImageRef image) override;

    // The board being carried over; not owned.
    IEffectsBoard* mBoard;
    // Carries the new level's background; owned.
    CrystalBall* mOrb;
    // Master clock, 0 to 1 in steps of 0.0025.
    CurvedVal mProgress;
    // Blend of the orb's centre from the screen centre to the widget centre.
    CurvedVal mMoveCurve;
    // The level being left, taken when the transition begins.
    SharedImageRef mOldImage;
};

} // namespace Gliv
