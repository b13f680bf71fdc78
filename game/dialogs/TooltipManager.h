#pragma once

// The one screen-wide tooltip layer: callers request a tooltip on every update
// for as long as it should stay; it fades in after its delay and fades out and
// goes once the requests stop.

#include "foundation/Color.h"
#include "foundation/CurvedVal.h"
#include "foundation/Point.h"
#include "widgets/Widget.h"

#include <string>
#include <vector>

namespace Gliv {

class Font;

struct Tooltip {
    int mAnchorX = 0;
    int mAnchorY = 0;
    int mBoxX = 0;
    int mBoxY = 0;
    int mBoxWidth = 0;
    int mBoxHeight = 0;
    // Below the text's top: where the body starts, under the title's last line.
    int mBodyTop = 0;
    // 0 box below the point, 1 above, 2 right, 3 left, 4 at the point, no arrow.
    int mArrowDirection = 0;
    std::wstring mTitle;
    // With the anchor, what a repeated request is matched by.
    std::wstring mBody;
    // Counts on below zero; the sound plays when it reaches -1.
    int mDelay = 0;
    float mFadeLevel = 0.0f;
    bool mRequested = false;
    // Borrowed.
    Font* mTitleFont = nullptr;
    Font* mBodyFont = nullptr;
    Color mColor;
    // Its delay has run out but it would lie on a tooltip already shown:
    // it waits, unseen, for room.
    bool mWaitsForRoom = false;
};

class TooltipManager : public Widget {
public:
    static constexpr float kFadeStep = 0.04f;

    TooltipManager();
    ~TooltipManager() override;

    // width and extraHeight in pixels, delay in updates; null fonts take the
    // tooltip fonts; color is packed 0xAARRGGBB.
    void RequestTooltip(Widget* owner, const std::wstring& title, const std::wstring& body,
                        const TPoint<int>& point, int width, int arrowDirection, int delay, Font* titleFont,
                        Font* bodyFont, int extraHeight, int color);
    void ClearTooltips();

    void Update() override;
    void Draw(Graphics* g) override;

    // Where the tooltip's arrow cel is drawn; empty for a tooltip without one.
    TRect<int> ArrowRect(const Tooltip& tip);

    std::vector<Tooltip> mTooltips;
    // Fade level to drawn opacity.
    CurvedVal mFadeCurve;
    // How far the arrow reaches into the box, in design units.
    CurvedVal mArrowOffset;

private:
    // Puts the box on the given side of the anchor, moved along that side
    // into the window when it would leave it; false when it cannot lie
    // wholly inside the window there.
    bool PlaceBox(Tooltip& tip, int direction) const;
    // Places a tooltip about to show off the tooltips already shown, on the
    // first side of its anchor that has room; false when none has.
    bool PlaceApart(Tooltip& tip);
};

} // namespace Gliv
