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
    return a * d / b > c || a > c * b / d;
}

bool IsAspectNarrower(const Ratio& r, const Ratio& s)
{
    if (!HasDenominators(r, s))
        return false;
    const Wide a = r.mNumerator, b = r.mDenominator, c = s.mNumerator, d = s.mDenominator;
    return a * d / b < c || a < c * b / d;
}

bool IsAspectEqual(const Ratio& r, const Ratio& s)
{
    return r.mNumerator == s.mNumerator && r.mDenominator == s.mDenominator;
}

Ratio ClampAspect(const Ratio& aspect, const Ratio& minAspect, const Ratio& maxAspect)
{
    Ratio clamped = aspect;
    if (IsAspectNarrower(clamped, minAspect))
        clamped = minAspect;
    if (IsAspectWider(clamped, maxAspect))
        clamped = maxAspect;
    return clamped;
}

VirtualScreenLayout LayOutVirtualScreen(int viewWidth, int viewHeight, int displayWidth, int displayHeight,
                                        int designWidth, int designHeight, bool allowWide, const Ratio& maxAspect)
{
    VirtualScreenLayout layout;
    layout.mAppWidth = designWidth;
    layout.mAppHeight = designHeight;
    layout.mAppAspect = Ratio(designWidth, designHeight);
    layout.mPresentationRect = TRect<int>(0, 0, viewWidth, viewHeight);
    layout.mFillsDisplay = viewWidth == displayWidth && viewHeight == displayHeight;
    // An empty virtual screen or display has nothing to fit.
    if (!layout.mFillsDisplay || designWidth <= 0 || designHeight <= 0 || displayWidth <= 0 || displayHeight <= 0)
        return layout;

    const Ratio displayAspect(displayWidth, displayHeight);
    if (allowWide) {
        if (IsAspectWider(displayAspect, layout.mAppAspect))
            layout.mAppAspect = displayAspect;
        const Wide byAspect =
            Wide{layout.mAppAspect.mNumerator} * designHeight / layout.mAppAspect.mDenominator;
        const Wide byLimit = maxAspect.mDenominator != 0
                                 ? Wide{designHeight} * maxAspect.mNumerator / maxAspect.mDenominator
                                 : byAspect;
        layout.mAppWidth = static_cast<int>(std::min(byAspect, byLimit));
    }

    if (IsAspectWider(displayAspect, layout.mAppAspect) || IsAspectEqual(displayAspect, layout.mAppAspect)) {
        const int w = static_cast<int>(Wide{displayHeight} * layout.mAppWidth / layout.mAppHeight);
        layout.mPresentationRect = TRect<int>((displayWidth - w) / 2, 0, w, displayHeight);
    } else {
        const int h = static_cast<int>(Wide{displayWidth} * layout.mAppHeight / layout.mAppWidth);
        layout.mPresentationRect = TRect<int>(0, (displayHeight - h) / 2, displayWidth, h);
    }
    return layout;
}

TRect<int> PlaceVirtualScreen(int designWidth, int designHeight, int width, int height, bool center)
{
    if (!center)
        return TRect<int>(0, 0, width, height);
    return TRect<int>((designWidth - width) / 2, (designHeight - height) / 2, width, height);
}

} // namespace Gliv
