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
    mArrowOffset.SetConstant(-16.0);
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

    const int gap = Units(20);
    const int height = tip.mBoxHeight;
    switch (arrowDirection) {
    case 0:
        tip.mBoxX = point.mX - width / 2;
        tip.mBoxY = point.mY + gap;
        break;
    case 1:
        tip.mBoxX = point.mX - width / 2;
        tip.mBoxY = point.mY - height - gap;
        break;
    case 2:
        tip.mBoxX = point.mX + gap;
        tip.mBoxY = point.mY - height / 2;
        break;
    case 3:
        tip.mBoxX = point.mX - width - gap;
        tip.mBoxY = point.mY - height / 2;
        break;
    default:
        tip.mBoxX = point.mX;
        tip.mBoxY = point.mY;
        break;
    }
    mTooltips.push_back(tip);
    MarkDirty();
}

void TooltipManager::ClearTooltips() { mTooltips.clear(); }

void TooltipManager::Update()
{
    Widget::Update();
    // A tooltip that has faded in and stays looks the same from one update
    // to the next: only a fade or a tooltip gone asks for a redraw.
    bool changed = false;
    for (std::size_t i = 0; i < mTooltips.size();) {
        Tooltip& tip = mTooltips[i];
        const float faded = tip.mFadeLevel;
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
    const int half = Units(64) / 2;
    const double reach = Units(51);
    const double offset = mArrowOffset.GetOutValue() * ArtHeight() / 1200.0;
    const double nudge = ArtHeight() == 768 ? 1.0 : 0.0;
    for (const Tooltip& tip : mTooltips) {
        const double opacity = mFadeCurve.GetOutValue(tip.mFadeLevel);
        g->SetColorizeImages(true);
        g->SetColor(Color(255, 255, 255, static_cast<int>(255 * opacity)));
        const TRect<int> box(tip.mBoxX, tip.mBoxY, tip.mBoxWidth, tip.mBoxHeight);
        if (frame != nullptr)
            g->DrawImageBox(box, frame);

        g->SetColor(Color(255, 255, 255, static_cast<int>(255 * opacity * opacity)));
        if (arrow != nullptr && tip.mArrowDirection >= 0 && tip.mArrowDirection <= 3) {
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
            g->DrawImageCel(arrow, x, y, tip.mArrowDirection);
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
