#pragma once

// The widget that carries the screen from one level to the next: it tells the
// board at fixed moments what to do (IEffectsBoard::EffectsHyperspaceEvent,
// codes 0 to 5) and is removed by the board after code 5. A 2D variant and a
// 3D one stand behind this interface.

#include "graphics/SharedImage.h"
#include "widgets/Widget.h"

namespace Gliv {

class Graphics;

class Hyperspace : public Widget {
public:
    Hyperspace() = default;
    ~Hyperspace() override = default;
    Hyperspace(const Hyperspace&) = delete;
    Hyperspace& operator=(const Hyperspace&) = delete;

    void Update() override = 0;
    void Draw(Graphics* g) override = 0;

    // What must appear behind the board while the transition runs.
    virtual void DrawBackground(Graphics* g) = 0;
    // Drawn before the board through the 3D device: what of the transition
    // is opaque and in front of the board, its depth written, so that the
    // board is laid only where it leaves the depth clear rather than filled
    // and then covered. False when it drew nothing.
    virtual bool DrawOccluder(Graphics*) { return false; }
    // The occluder drawn this frame covers the whole screen: nothing of the
    // board behind it would be seen.
    virtual bool HidesBoard() const { return false; }
    // The factor on the opacity of every gem the board draws.
    virtual float GetPieceAlpha() { return 1.0f; }
    virtual bool IsUsing3DTransition() = 0;
    // The picture of the background being left.
    virtual void SetBGImage(SharedImageRef image) = 0;
};

} // namespace Gliv
