/*
 * Shows a row of looping help animations, each with a glow and a description, under an optional
 * title. HelpDialog fills the parallel lists mAnims, mXOffsets, mWidthFactors and mTexts in step,
 * leaving out animations that did not load, so the code here uses each one unchecked. Update
 * advances them, and Draw paints them at the owner's fade. The words are separate, because
 * HelpDialog also draws them into its kept picture.
 */
#include "game/dialogs/HelpWindow.h"

#include "animation/QuilAnim.h"
#include "foundation/Transform2D.h"
#include "game/dialogs/DialogUnits.h"
#include "game/dialogs/HelpDialog.h"
#include "game/resources/ResourceTable.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"

#include <algorithm>

namespace Gliv {

HelpWindow::HelpWindow() = default;

HelpWindow::~HelpWindow() = default;

void HelpWindow::SetVisible(bool visible)
{
    Widget::SetVisible(visible);
    // Hiding restarts the animations too. HelpDialog calls this before it adds any, and so starts
    // them itself afterwards.
    for (ResourceRef& anim : mAnims) {
        anim.GetQuilAnim()->Rewind();
        anim.GetQuilAnim()->Play(0, true);
    }
}

void HelpWindow::Update()
{
    Widget::Update();
    for (ResourceRef& anim : mAnims)
        anim.GetQuilAnim()->Update();
    MarkDirty();
}

int HelpWindow::GetSlotWidth() const
{
    // The extra 0.1 leaves a margin and keeps an empty list from dividing by zero. A width of 1370
    // with 3 items gives slots of 441, with centres near 247, 688 and 1129.
    return static_cast<int>(static_cast<float>(mWidth) / (static_cast<float>(mAnims.size()) + 0.1f));
}

float HelpWindow::GetItemCenterX(int item) const
{
    return (0.56f + static_cast<float>(item)) * static_cast<float>(GetSlotWidth());
}

int HelpWindow::GetTallestAnim() const
{
    // In the art's own units, so callers scale it. Using the tallest for every item starts all
    // descriptions on one line.
    int tallest = 0;
    for (const ResourceRef& anim : mAnims)
        tallest = std::max(tallest, anim.GetQuilAnim()->mBounds.mHeight);
    return tallest;
}

int HelpWindow::GetRowTop() const { return mTitle.empty() ? -Units(80) : -Units(50); }

void HelpWindow::Draw(Graphics* g)
{
    const int h = mHeight;
    const int n = static_cast<int>(mAnims.size());
    const double fade = mOwner != nullptr ? mOwner->mPageFade.GetOutValue() : 1.0;
    const int alpha = static_cast<int>(fade * 255);
    const int top = GetRowTop();

    Image* glow = GetImageById(IMAGE_DIALOG_HELP_GLOW);
    for (int i = 0; i < n; ++i) {
        QuilAnim* anim = mAnims[i].GetQuilAnim();
        const TRect<int>& bounds = anim->mBounds;
        const int aw = bounds.mWidth;
        const int ah = bounds.mHeight;
        const float cx = GetItemCenterX(i);
        const int xOffset = Units(mXOffsets[i]);

        g->PushState();
        g->Translate(static_cast<int>(cx - static_cast<float>(Units(aw / 2)) + static_cast<float>(xOffset)),
                     h / 2 - Units(ah / 2) + top);
        g->ClipRect(TRect<int>(Units(bounds.mX), Units(bounds.mY), Units(aw), Units(ah)));
        anim->SetTint(Color(255, 255, 255, alpha));
        anim->Draw(g);
        g->ClearClipRect();
        g->PopState();

        // Drawn after PopState, so its position is in window coordinates: the same centre as the
        // animation.
        if (glow != nullptr) {
            Transform2D transform;
            transform.Scale(static_cast<float>(aw + 8) / 200.0f, static_cast<float>(ah + 8) / 200.0f);
            g->DrawImageTransformF(glow, transform, cx + static_cast<float>(xOffset),
                                   static_cast<float>(h / 2 + top));
        }
    }
    // HelpDialog::Draw sets this each frame; when true, the kept picture already holds the words.
    if (!mWordsKept)
        DrawWords(g, alpha);
}

void HelpWindow::DrawWords(Graphics* g, int titleAlpha)
{
    const int w = mWidth;
    const int h = mHeight;
    const int maxH = GetTallestAnim();
    const int top = GetRowTop();
    g->SetFont(GetFontById(FONT_DIALOG_SMALL_TEXT));
    if (!mTitle.empty()) {
        g->SetColor(Color(255, 255, 255, titleAlpha));
        // Tall animations push the title up: with h 820 at scale 1, a height of 400 gives 80,
        // while 300 or less stays at 130.
        const int y = std::min(h / 2 - Units(80) - Units(50) - Units(maxH) / 2, Units(130));
        g->WriteString(mTitle, w / 2, y, -1, 0, true, 0, -1, -1);
    }
    const int slot = GetSlotWidth();
    g->SetColor(Color(255, 255, 255));
    for (size_t i = 0; i < mTexts.size() && i < mAnims.size(); ++i) {
        const float factor = mWidthFactors[i];
        const float at = static_cast<float>(i);
        const int xOffset = Units(mXOffsets[i]);
        // The 0.63 less half a slot and 10 units centres the text under its animation: for slot
        // 441 and factor 1, item 0 starts at 47 and is 401 wide, so its middle is near 247.
        const TRect<int> textRect(
            static_cast<int>((0.63f + at) * static_cast<float>(slot) - 0.5f * static_cast<float>(slot) * factor -
                             static_cast<float>(Units(10)) + static_cast<float>(xOffset)),
            std::max(h / 2 + Units(50) + Units(maxH) / 2 + top, Units(610)),
            static_cast<int>(static_cast<float>(slot - Units(40)) * factor), Units(200));
        g->WriteWordWrapped(textRect, mTexts[i], -1, 0);
    }
}

} // namespace Gliv
