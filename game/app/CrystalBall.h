#pragma once

// The glowing orb used as the title screen's play button, the play menu's
// mode buttons and the 2D level transition: two particle effects, an animated
// orb with its shadow, a fish-eye lens onto the owner's background picture
// that grows to fill the screen as the owner expands it, a glow while
// pressed, sliding arrow hints and a label in a layered image font.

#include "foundation/Color.h"
#include "foundation/CurvedVal.h"
#include "framework/ButtonWidget.h"
#include "graphics/SharedImage.h"
#include "graphics/SharedRenderTarget.h"

#include <string>

namespace Gliv {

class ButtonListener;
class PIEffect;

class CrystalBall : public ButtonWidget {
public:
    CrystalBall(const std::wstring& label, int id, ButtonListener* listener);
    ~CrystalBall() override;

    void Update() override;
    // The lens's picture let go, and its target given back with it.
    void ReleaseBackground();
    // Neither the ball nor any container above it is hidden.
    bool Shown() const;
    void Draw(Graphics* g) override;
    using ButtonWidget::Resize;
    void Resize(int x, int y, int width, int height) override;

    // The lens's rings and angle steps, and the vertices of one strip
    // between two neighbouring rings (closing the circle).
    static constexpr int kRings = 10;
    static constexpr int kAngleSteps = 31;
    static constexpr int kStripVertices = 2 * kAngleSteps;

    // Shown in the lens: the mode's background.
    SharedImageRef mBackground;
    // The target of a picture handed over to the lens by a screen that has
    // gone (a finished game, the quest map), locked while the lens may show
    // it: given back, it would be lent to the next screen that draws into
    // one, and the lens would show that screen.
    SharedRenderTarget mBackgroundTarget;
    // The horizontal part of the picture the lens maps, when the width is not 0.
    int mBackgroundSrcX = 0;
    int mBackgroundSrcWidth = 0;
    // Owned; drawn on top of the lens and behind the orb.
    PIEffect* mBallEffect = nullptr;
    PIEffect* mRaysEffect = nullptr;
    // 0 at rest, 1 when the lens fills the screen.
    CurvedVal mExpand;
    CurvedVal mSize;
    // Extra translation of the whole drawing; 3D only.
    double mOffsetX = 0.0;
    double mOffsetY = 0.0;
    // Above 0, the scale is divided by it.
    float mSizeRef = 0.0f;
    // Slow floating of the orb, in 1200-line units.
    CurvedVal mWobbleX;
    CurvedVal mWobbleY;
    float mLabelAlpha = 1.0f;
    // Slide-in arrow hints, drawn while above 0.
    CurvedVal mRightArrow;
    CurvedVal mLeftArrow;
    // 0 to 1; grows while the mouse is over the ball.
    float mHoverGlow = 0.0f;
    // Opacity of the lens centre at rest.
    float mLensBaseAlpha = 0.0f;
    Color mTint = Color(255, 255, 255, 255);
    // Colour of the label font's "MAIN" layer.
    Color mLabelColor = Color(128, 0, 64, 160);
    float mLabelGrow = 0.0f;
    // Updates since construction; drives the orb animation.
    int mFrameCount = 0;
    // Updates the effects have run; once they have settled into their
    // steady sparkle, a hidden ball stops running them.
    int mEffectUpdates = 0;
    // Deferred overlay widgets up to this priority are drawn after the ball.
    int mOverlayFlushPriority = -1;
    // No animation, rays or lens, and a half-transparent orb.
    bool mFlat = false;
    bool mWobble = true;
    // The question-mark icon in place of the label.
    bool mShowQueryIcon = false;

private:
    void DrawLens(Graphics* g, double expand, double size, float unit);
    void DrawLabel(Graphics* g, double expand, double size, float unit);

    CurvedVal mLabelScaleCurve;
};

} // namespace Gliv
