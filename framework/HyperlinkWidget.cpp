/*
 * Draws the label centred as link-coloured text above its one-pixel underline lines, and repaints
 * whenever the mouse enters or leaves so that the colour follows it.
 */
#include "framework/HyperlinkWidget.h"

#include "framework/GlivAppBase.h"
#include "graphics/Graphics.h"
#include "graphics/fonts/SysFont.h"
#include "widgets/WidgetManager.h"

namespace Gliv {

HyperlinkWidget::HyperlinkWidget(int id, ButtonListener* listener) : ButtonWidget(id, listener)
{
    mHandCursor = true;
}

void HyperlinkWidget::Draw(Graphics* g)
{
    // A font is made on the first draw if none was set, then kept for later draws.
    if (!mFont)
        mFont = new SysFont(mManager && mManager->mApp ? ManagerApp(mManager) : gAppBase, "Arial Unicode MS", 10, 0,
                            false, false, false);
    const int labelWidth = mFont->StringWidth(mLabel);
    const int x = (mWidth - labelWidth) / 2;
    // This is the baseline: height 20 and ascent 10 give 14.
    const int y = (mHeight + mFont->GetAscent()) / 2 - 1;
    g->SetFont(mFont);
    g->SetColor(mIsOver ? mHoverColor : mLinkColor);
    g->DrawString(mLabel, x, y);
    for (int i = 0; i < mUnderlineThickness; ++i)
        g->FillRect(x, y + mUnderlineGap + i, labelWidth, 1);
}

void HyperlinkWidget::MouseEnter()
{
    ButtonWidget::MouseEnter();
    MarkDirtyFull();
}

void HyperlinkWidget::MouseLeave()
{
    ButtonWidget::MouseLeave();
    MarkDirtyFull();
}

} // namespace Gliv
