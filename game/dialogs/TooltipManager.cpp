#include "game/dialogs/TooltipManager.h"

#include "framework/Dialog.h"
#include "framework/GlivAppBase.h"
#include "widgets/WidgetManager.h"
#include "game/app/OrvoApp.h"
#include "game/dialogs/DialogUnits.h"
#include "game/resources/ResourceTable.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "graphics/Font.h"
#include "graphics/fonts/ImageFont.h"

#include <algorithm>
#include <climits>

namespace Gliv {

namespace {

const char kFadeCurve[] = "b+0,1,0.01,1,####         ~~###";

// How far the arrow cel's middle lies short of its full reach, in design units.
constexpr double kArrowOffsetUnits = -16.0;

// The sides a box may take, the one asked for first, then its opposite,
// then across: below, above, right, left.
constexpr int kSidesToTry[4][4] = {{0, 1, 2, 3}, {1, 0, 3, 2}, {2, 3, 0, 1}, {3, 2, 1, 0}};

// Whether an open dialog lies above the owner.
bool IsUnderDialog(Widget* owner)
{
    if (gAppBase == nullptr || gAppBase->mWidgetManager == nullptr)
        return false;
    for (Dialog* dialog : gAppBase->mDialogOrder) {
        if (dialog != owner && gAppBase->mWidgetManager->IsBelow(owner, dialog))
            return true;
    }
    return false;
}

} // namespace

TooltipManager::TooltipManager()
{
    mAcceptsMouse = false;
    mClip = false;
    mSeeThrough = true;
    mFadeCurve.SetCurve(kFadeCurve);
    mArrowOffset.SetConstant(kArrowOffsetUnits);
}

TooltipManager::~TooltipManager() = default;

void TooltipManager::RequestTooltip(Widget* owner, const std::wstring& title, const std::wstring& body,
                                    const TPoint<int>& point, int width, int arrowDirection, int delay,
                                    Font* titleFont, Font* bodyFont, int extraHeight, int color)
{
    if (IsUnderDialog(owner))
        return;
    for (Tooltip& tip : mTooltips) {
        if (tip.mAnchorX == point.mX && tip.mAnchorY == point.mY && tip.mBody == body) {
            tip.mRequested = true;
            return;
        }
    }

    Tooltip tip;
    tip.mAnchorX = point.mX;
    tip.mAnchorY = point.mY;
    tip.mTitle = title;
    tip.mBody = body;
    tip.mArrowDirection = arrowDirection;
    tip.mDelay = delay;
    tip.mRequested = true;
    tip.mTitleFont = titleFont != nullptr ? titleFont : GetFontById(FONT_TOOLTIP_BOLD);
    tip.mBodyFont = bodyFont != nullptr ? bodyFont : GetFontById(FONT_TOOLTIP);
    tip.mColor = Color(color);

    Image* frame = GetImageById(IMAGE_TOOLTIP);
    const int minimum = (frame != nullptr ? frame->mHeight : 0) - Units(20);
    // Each text is measured in its own font, and the box grows with both. A
    // title a little wider than the box asked for widens it, up to twice
    // that, so a name and its count ("Fire Keeper (0/50)") stay on one line;
    // a title that still wraps pushes the body down instead of running into it.
    Graphics measure(nullptr);
    if (!title.empty() && tip.mTitleFont != nullptr) {
        measure.SetFont(tip.mTitleFont);
        width = std::max(width, std::min(measure.StringWidth(title) + Units(80), 2 * width));
    }
    tip.mBoxWidth = width;
    const int wrapWidth = width - Units(80);
    int titleHeight = 0;
    if (!title.empty() && tip.mTitleFont != nullptr) {
        titleHeight = GetWordWrappedHeight(&measure, wrapWidth, title, tip.mTitleFont->GetLineSpacing());
    }
    int bodyHeight = 0;
    if (!body.empty() && tip.mBodyFont != nullptr) {
        measure.SetFont(tip.mBodyFont);
        bodyHeight = GetWordWrappedHeight(&measure, wrapWidth, body, tip.mBodyFont->GetLineSpacing());
    }
    tip.mBodyTop = std::max(Units(40), titleHeight);
    const int textHeight = body.empty() ? titleHeight : tip.mBodyTop + bodyHeight;
    tip.mBoxHeight = std::max(minimum, textHeight + Units(75)) + extraHeight;

    // On the side asked for; where that would leave the window, on the
    // first side that keeps it inside.
    if (!PlaceBox(tip, arrowDirection) && arrowDirection >= 0 && arrowDirection <= 3) {
        bool placed = false;
        for (const int side : kSidesToTry[arrowDirection])
            if (side != arrowDirection && PlaceBox(tip, side)) {
                placed = true;
                break;
            }
        if (!placed)
            PlaceBox(tip, arrowDirection);
    }
    mTooltips.push_back(tip);
    MarkDirty();
}

TRect<int> TooltipManager::ArrowRect(const Tooltip& tip)
{
    if (tip.mArrowDirection < 0 || tip.mArrowDirection > 3)
        return TRect<int>();
    const int half = Units(64) / 2;
    const double reach = Units(51);
    const double offset = mArrowOffset.GetOutValue() * ArtHeight() / 1200.0;
    const double nudge = ArtHeight() == 768 ? 1.0 : 0.0;
    int x = tip.mAnchorX - half;
    int y = tip.mAnchorY - half;
    const int toward = static_cast<int>(reach + offset);
    const int away = static_cast<int>(-offset - reach - nudge);
    switch (tip.mArrowDirection) {
    case 0: y += toward; break;
    case 1: y += away; break;
    case 2: x += toward; break;
    default: x += away; break;
    }
    return TRect<int>(x, y, 2 * half, 2 * half);
}

bool TooltipManager::PlaceBox(Tooltip& tip, int direction) const
{
    const int gap = Units(20);
    const int width = tip.mBoxWidth;
    const int height = tip.mBoxHeight;
    const int x = tip.mAnchorX;
    const int y = tip.mAnchorY;
    tip.mArrowDirection = direction;
    switch (direction) {
    case 0:
        tip.mBoxX = x - width / 2;
        tip.mBoxY = y + gap;
        break;
    case 1:
        tip.mBoxX = x - width / 2;
        tip.mBoxY = y - height - gap;
        break;
    case 2:
        tip.mBoxX = x + gap;
        tip.mBoxY = y - height / 2;
        break;
    case 3:
        tip.mBoxX = x - width - gap;
        tip.mBoxY = y - height / 2;
        break;
    default:
        tip.mBoxX = x;
        tip.mBoxY = y;
        return true;
    }
    // A layer not yet given the window's size keeps the box where it is.
    if (mWidth <= 0 || mHeight <= 0)
        return true;
    // Slid along its side, the box still has to hold the arrow's root.
    const int margin = Units(48);
    if (direction <= 1) {
        tip.mBoxX = std::clamp(tip.mBoxX, 0, std::max(0, mWidth - width));
        return tip.mBoxY >= 0 && tip.mBoxY + height <= mHeight && tip.mBoxX + width <= mWidth &&
               x >= tip.mBoxX + margin && x <= tip.mBoxX + width - margin;
    }
    tip.mBoxY = std::clamp(tip.mBoxY, 0, std::max(0, mHeight - height));
    return tip.mBoxX >= 0 && tip.mBoxX + width <= mWidth && tip.mBoxY + height <= mHeight &&
           y >= tip.mBoxY + margin && y <= tip.mBoxY + height - margin;
}

bool TooltipManager::PlaceApart(Tooltip& tip)
{
    const auto clashes = [this, &tip](const Tooltip& placed) {
        for (const Tooltip& other : mTooltips) {
            if (&other == &tip || !other.mRequested || other.mFadeLevel <= 0.0f)
                continue;
            const TRect<int> box(placed.mBoxX, placed.mBoxY, placed.mBoxWidth, placed.mBoxHeight);
            const TRect<int> otherBox(other.mBoxX, other.mBoxY, other.mBoxWidth, other.mBoxHeight);
            const TRect<int> arrow = ArrowRect(placed);
            const TRect<int> otherArrow = ArrowRect(other);
            if (box.Intersects(otherBox) || (arrow.mWidth > 0 && arrow.Intersects(otherBox)) ||
                (otherArrow.mWidth > 0 && otherArrow.Intersects(box)))
                return true;
        }
        return false;
    };
    if (!clashes(tip))
        return true;
    if (tip.mArrowDirection < 0 || tip.mArrowDirection > 3)
        return false;
    for (const int side : kSidesToTry[tip.mArrowDirection]) {
        Tooltip tried = tip;
        if (PlaceBox(tried, side) && !clashes(tried)) {
            tip = tried;
            return true;
        }
    }
    return false;
}

void TooltipManager::ClearTooltips() { mTooltips.clear(); }

void TooltipManager::Update()
{
    Widget::Update();
    // A tooltip that has faded in and stays looks the same from one update
    // to the next: only a fade or a tooltip gone asks for a redraw.
    bool changed = false;
    // A tooltip about to show is put where it lies on none already shown,
    // or waits unseen until there is room.
    for (Tooltip& tip : mTooltips)
        if (tip.mRequested && tip.mFadeLevel <= 0.0f && tip.mDelay <= 1)
            tip.mWaitsForRoom = !PlaceApart(tip);
    for (std::size_t i = 0; i < mTooltips.size();) {
        Tooltip& tip = mTooltips[i];
        const float faded = tip.mFadeLevel;
        if (tip.mWaitsForRoom && tip.mRequested) {
            tip.mRequested = false;
            ++i;
            continue;
        }
        --tip.mDelay;
        if (tip.mRequested) {
            if (tip.mDelay <= 0) {
                tip.mFadeLevel = std::min(1.0f, tip.mFadeLevel + kFadeStep);
                if (tip.mDelay == -1 && gOrvoApp != nullptr)
                    gOrvoApp->PlaySample(GetSoundById(SOUND_TOOLTIP), 0, 1.0, 0.0);
            }
        } else {
            tip.mFadeLevel -= kFadeStep;
            if (tip.mFadeLevel <= 0.0f) {
                // The one behind moves into this slot and is handled next.
                mTooltips.erase(mTooltips.begin() + static_cast<std::ptrdiff_t>(i));
                changed = true;
                continue;
            }
        }
        changed = changed || tip.mFadeLevel != faded;
        tip.mRequested = false;
        ++i;
    }
    if (changed)
        MarkDirty();
}

void TooltipManager::Draw(Graphics* g)
{
    if (mManager != nullptr)
        mManager->FlushDeferredOverlayWidgets(INT_MAX);
    Image* frame = GetImageById(IMAGE_TOOLTIP);
    Image* arrow = GetImageById(IMAGE_TOOLTIP_ARROW);
    for (const Tooltip& tip : mTooltips) {
        const double opacity = mFadeCurve.GetOutValue(tip.mFadeLevel);
        g->SetColorizeImages(true);
        g->SetColor(Color(255, 255, 255, static_cast<int>(255 * opacity)));
        const TRect<int> box(tip.mBoxX, tip.mBoxY, tip.mBoxWidth, tip.mBoxHeight);
        if (frame != nullptr)
            g->DrawImageBox(box, frame);

        g->SetColor(Color(255, 255, 255, static_cast<int>(255 * opacity * opacity)));
        if (arrow != nullptr && tip.mArrowDirection >= 0 && tip.mArrowDirection <= 3) {
            const TRect<int> cel = ArrowRect(tip);
            g->DrawImageCel(arrow, cel.mX, cel.mY, tip.mArrowDirection);
        }

        TRect<int> text(tip.mBoxX + Units(40), tip.mBoxY + Units(30), tip.mBoxWidth - Units(80),
                        tip.mBoxHeight - Units(50));
        if (tip.mTitleFont != nullptr) {
            g->SetFont(tip.mTitleFont);
            auto* imageFont = dynamic_cast<ImageFont*>(tip.mTitleFont);
            if (imageFont != nullptr)
                imageFont->PushLayerColor("Main", tip.mColor);
            g->WriteWordWrapped(text, tip.mTitle, -1, 0);
            if (imageFont != nullptr)
                imageFont->PopLayerColor("Main");
        }
        text.mY += tip.mBodyTop;
        if (tip.mBodyFont != nullptr) {
            g->SetFont(tip.mBodyFont);
            g->WriteWordWrapped(text, tip.mBody, -1, 0);
        }
    }
    g->SetColor(Color(255, 255, 255, 255));
}

} // namespace Gliv
