/*
 * Works out the size of the virtual screen and where its image lands in the view, in plain integer
 * arithmetic with no OpenGL or stored state. LayOutVirtualScreen picks the size and aspect, then
 * LetterBox centres that shape in the view or display. The aspect comparisons underneath also
 * serve ClampAspect. PlaceVirtualScreen positions a screen relative to the design area.
 */
#include "graphics/opengl/PresentationGeometry.h"

#include <algorithm>
#include <cstdint>

namespace Gliv {

namespace {

using Wide = std::int64_t;

bool HasDenominators(const Ratio& r, const Ratio& s)
{
    return r.mDenominator != 0 && s.mDenominator != 0;
}

} // namespace

bool IsAspectWider(const Ratio& r, const Ratio& s)
{
    if (!HasDenominators(r, s))
        return false;
    const Wide a = r.mNumerator, b = r.mDenominator, c = s.mNumerator, d = s.mDenominator;
    // Division truncates, so one form alone can miss a small difference: for 3:2 against 1:1 the
    // first gives 1 > 1, false, and the second 3 > 2, true. The products are 64-bit to leave room
    // for large terms.
    return a * d / b > c || a > c * b / d;
}

bool IsAspectNarrower(const Ratio& r, const Ratio& s)
{
    if (!HasDenominators(r, s))
        return false;
    const Wide a = r.mNumerator, b = r.mDenominator, c = s.mNumerator, d = s.mDenominator;
    // Here the first form is the sharper one: for 5:4 against 4:3 it gives 3 < 4, true, while the
    // second gives 5 < 5, false.
    return a * d / b < c || a < c * b / d;
}

bool IsAspectEqual(const Ratio& r, const Ratio& s)
{
    // Compares the terms as stored, without cross-multiplying.
    return r.mNumerator == s.mNumerator && r.mDenominator == s.mDenominator;
}

Ratio ClampAspect(const Ratio& aspect, const Ratio& minAspect, const Ratio& maxAspect)
{
    Ratio clamped = aspect;
    // A limit with a zero denominator never compares as wider or narrower, so it is ignored. The
    // maximum is applied last and wins if the limits cross.
    if (IsAspectNarrower(clamped, minAspect))
        clamped = minAspect;
    if (IsAspectWider(clamped, maxAspect))
        clamped = maxAspect;
    return clamped;
}

namespace {

// The largest rectangle of width × height's shape within areaWidth ×
// areaHeight, centred, the bars at the sides when the area is wider.
TRect<int> LetterBox(int areaWidth, int areaHeight, const Ratio& areaAspect, const Ratio& aspect, int width, int height)
{
    if (IsAspectWider(areaAspect, aspect) || IsAspectEqual(areaAspect, aspect)) {
        // An 800 × 600 image in 1920 × 1080 becomes 1440 wide, with bars of 240 at each side.
        const int w = static_cast<int>(Wide{areaHeight} * width / height);
        return TRect<int>((areaWidth - w) / 2, 0, w, areaHeight);
    }
    // An 800 × 600 image in 1280 × 1024 becomes 960 high, with bars of 32 above and below.
    const int h = static_cast<int>(Wide{areaWidth} * height / width);
    return TRect<int>(0, (areaHeight - h) / 2, areaWidth, h);
}

} // namespace

VirtualScreenLayout LayOutVirtualScreen(int viewWidth, int viewHeight, int displayWidth, int displayHeight,
                                        int designWidth, int designHeight, bool allowWide, const Ratio& maxAspect,
                                        bool fitToWindow)
{
    VirtualScreenLayout layout;
    layout.mAppWidth = designWidth;
    layout.mAppHeight = designHeight;
    layout.mAppAspect = Ratio(designWidth, designHeight);
    layout.mPresentationRect = TRect<int>(0, 0, viewWidth, viewHeight);
    layout.mFillsDisplay = viewWidth == displayWidth && viewHeight == displayHeight;
    // An empty virtual screen or view has nothing to fit.
    if (designWidth <= 0 || designHeight <= 0)
        return layout;
    // A view that does not match the display keeps the design size, and the image fills the whole
    // view unless fitToWindow asks for bars.
    if (!layout.mFillsDisplay) {
        if (fitToWindow && viewWidth > 0 && viewHeight > 0)
            layout.mPresentationRect = LetterBox(viewWidth, viewHeight, Ratio(viewWidth, viewHeight),
                                                 layout.mAppAspect, designWidth, designHeight);
        return layout;
    }
    if (displayWidth <= 0 || displayHeight <= 0)
        return layout;

    const Ratio displayAspect(displayWidth, displayHeight);
    if (allowWide) {
        if (IsAspectWider(displayAspect, layout.mAppAspect))
            layout.mAppAspect = displayAspect;
        // Only the width grows; the height stays at the design's. With a limit of 3:2, an 800 ×
        // 600 design on 1920 × 1080 gets min(1066, 900) = 900, and LetterBox then shows it 1620
        // wide with bars of 150.
        const Wide byAspect =
            Wide{layout.mAppAspect.mNumerator} * designHeight / layout.mAppAspect.mDenominator;
        const Wide byLimit = maxAspect.mDenominator != 0
                                 ? Wide{designHeight} * maxAspect.mNumerator / maxAspect.mDenominator
                                 : byAspect;
        layout.mAppWidth = static_cast<int>(std::min(byAspect, byLimit));
    }

    layout.mPresentationRect = LetterBox(displayWidth, displayHeight, displayAspect, layout.mAppAspect,
                                         layout.mAppWidth, layout.mAppHeight);
    return layout;
}

// The origin is relative to the design area and turns negative when the screen is larger: a width
// of 1066 over a design of 800 starts at -133, which keeps the design area centred.
TRect<int> PlaceVirtualScreen(int designWidth, int designHeight, int width, int height, bool center)
{
    if (!center)
        return TRect<int>(0, 0, width, height);
    return TRect<int>((designWidth - width) / 2, (designHeight - height) / 2, width, height);
}

} // namespace Gliv
