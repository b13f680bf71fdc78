#pragma once

// How the virtual screen is sized and where it is shown in the view. Aspect
// comparisons use truncating integer division, so near-equal ratios may be
// neither wider nor narrower.

#include "foundation/Ratio.h"
#include "foundation/Rect.h"

namespace Gliv {

// False whenever either ratio has a zero denominator.
bool IsAspectWider(const Ratio& r, const Ratio& s);
bool IsAspectNarrower(const Ratio& r, const Ratio& s);
bool IsAspectEqual(const Ratio& r, const Ratio& s);
// Raised to minAspect when narrower, then lowered to maxAspect when wider.
Ratio ClampAspect(const Ratio& aspect, const Ratio& minAspect, const Ratio& maxAspect);

struct VirtualScreenLayout {
    int mAppWidth = 0;
    int mAppHeight = 0;
    Ratio mAppAspect;
    // Where the view shows the virtual screen, in view pixels from its top left.
    TRect<int> mPresentationRect;
    // The view fills the display it is on.
    bool mFillsDisplay = false;
};

// The virtual screen for a view of viewWidth × viewHeight on a display of
// displayWidth × displayHeight, for an application designed at designWidth ×
// designHeight. A view filling its display is letterboxed, the virtual screen
// first widened towards the display's aspect (at most maxAspect) when
// allowWide; a windowed view shows the virtual screen on its whole area, or,
// with fitToWindow, letterboxed in it.
VirtualScreenLayout LayOutVirtualScreen(int viewWidth, int viewHeight, int displayWidth, int displayHeight,
                                        int designWidth, int designHeight, bool allowWide, const Ratio& maxAspect,
                                        bool fitToWindow = false);

// The virtual screen of width × height relative to the design area: centred
// on it (truncating toward zero) when center, else at its origin.
TRect<int> PlaceVirtualScreen(int designWidth, int designHeight, int width, int height, bool center);

} // namespace Gliv
