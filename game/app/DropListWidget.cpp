/*
 * Builds a drop-down from a box drawn here and a ListWidget with a scroll bar, both hidden until
 * the box is pressed. The constructor passes this as the list's listener, so a click in the list
 * comes back through ListClicked, which closes the list, stores the index and reports the click
 * under the box's own id. The selection is held twice, in mSelectedIndex and in the list, and the
 * methods that change it set both. SetOpen shows and hides the parts, while Resize places them and
 * runs again after each added line.
 */
#include "game/app/DropListWidget.h"

#include "framework/ListWidget.h"
#include "framework/ScrollbarWidget.h"
#include "framework/ScrollbuttonWidget.h"
#include "widgets/WidgetManager.h"
#include "graphics/Graphics.h"
#include "graphics/fonts/SysFont.h"

#include <algorithm>
#include <iterator>

namespace Gliv {

namespace {

// Rows follow the order of ColorRole, since Draw fetches them by that index.
constexpr int kColors[][3] = {
    {255, 255, 255}, // box fill without an image
    {0, 0, 0},       // box outline without an image
    {0, 0, 0},       // text
};

constexpr int kListId = 0;
constexpr int kScrollbarId = 1;
// Holds until the first Resize, which gives the bar mScrollbarWidth instead.
constexpr int kInitialScrollbarWidth = 30;

} // namespace

DropListWidget::DropListWidget(int id, Font* font, int scrollbarWidth, int maxRows, ListListener* listener)
    : mId(id),
      // The list and the box measure with this font, so there is always one.
      mFont(font ? font->Duplicate() : new SysFont("Arial Unicode MS", 10)),
      mMaxRows(maxRows),
      mScrollbarWidth(scrollbarWidth),
      mListener(listener)
{
    SetColors(kColors, static_cast<int>(std::size(kColors)));
    // The open list lies below the box, outside this widget's bounds, so clipping to them would
    // cut it off.
    mClip = false;
    mWantsFocus = true;
    mHandCursor = true;

    mList = new ListWidget(kListId, mFont, this);
    mList->mFillHoverLikeSelection = true;
    mList->mWheelStep = 1;
    AddWidget(mList);

    auto* scrollbar = new ScrollbarWidget(kScrollbarId, mList);
    scrollbar->Resize(0, 0, kInitialScrollbarWidth, 0);
    scrollbar->SetVisible(false);
    AddWidget(scrollbar);
    mList->mScrollbar = scrollbar;

    mList->SetVisible(false);
    scrollbar->SetVisible(false);
}

DropListWidget::~DropListWidget()
{
    delete mFont;
    // The bar is reached through the list, so it has to go before the list.
    delete mList->mScrollbar;
    delete mList;
}

void DropListWidget::AddedToManager(WidgetManager* manager)
{
    Widget::AddedToManager(manager);
}

// Takes the bar and the list out of this widget without deleting them; the destructor still frees
// both through mList.
void DropListWidget::RemovedFromManager(WidgetManager* manager)
{
    Widget::RemovedFromManager(manager);
    if (mList->mScrollbar && HasWidget(mList->mScrollbar))
        RemoveWidget(mList->mScrollbar);
    if (HasWidget(mList))
        RemoveWidget(mList);
}

bool DropListWidget::IsOpen() const
{
    return mList->mVisible;
}

void DropListWidget::Update()
{
    Widget::Update();
    mList->mDrawPriority = mDrawPriority;
    if (!mManager)
        return;
    // Focus on the box, the list, the bar or the bar's two buttons keeps the list open; another
    // focused widget closes it. No focus at all changes nothing.
    Widget* focus = mManager->mFocusWidget;
    ScrollbarWidget* scrollbar = mList->mScrollbar;
    if (focus && focus != this && focus != mList && focus != scrollbar &&
        focus != static_cast<Widget*>(scrollbar->mUpButton) && focus != static_cast<Widget*>(scrollbar->mDownButton))
        SetOpen(false);
}

void DropListWidget::Draw(Graphics* g)
{
    const int state = mDisabled ? State_Disabled : mIsDown ? State_Pressed : mIsOver ? State_Over : State_Normal;
    Image* image = mImages[state] ? mImages[state] : mImages[State_Normal];
    // Image and rectangle fall back separately, so a state with its own image but no rectangle
    // takes the normal state's rectangle on its own image. If that one is empty too, the image is
    // drawn without a source rectangle.
    TRect<int> src = mImageRects[state];
    if (src.mWidth == 0)
        src = mImageRects[State_Normal];

    const TRect<int> box(0, 0, mWidth, mHeight);
    if (!image) {
        g->SetColor(GetColor(ColorRole_Fill));
        g->FillRect(0, 0, mWidth, mHeight);
        g->SetColor(GetColor(ColorRole_Outline));
        g->DrawRect(0, 0, mWidth - 1, mHeight - 1);
    } else if (src.mWidth <= 0) {
        g->DrawImageBox(box, image);
    } else {
        g->DrawImageBox(src, box, image);
    }

    g->SetFont(mFont);
    g->SetColor(GetColor(ColorRole_Text));
    const std::wstring text = GetSelectedText();
    const int textWidth = mFont->StringWidth(text);
    // For a box 200 wide, text 60 wide and insets of 4 left and 20 right, x is 4 when
    // left-aligned, (200 - 60 - 20) / 2 = 60 when centred and 200 - 60 - 4 - 20 = 116 when
    // right-aligned.
    int x = mTextLeftInset;
    if (mList->mJustify == ListWidget::Justify_Center)
        x = (mWidth - textWidth - mTextRightInset) / 2;
    else if (mList->mJustify == ListWidget::Justify_Right)
        x = mWidth - textWidth - mTextLeftInset - mTextRightInset;
    g->DrawString(text, x, mFont->GetAscent() + (mHeight - mFont->GetHeight()) / 2);
}

void DropListWidget::SetDisabled(bool disabled)
{
    Widget::SetDisabled(disabled);
    if (disabled != mList->mDisabled)
        SetOpen(false);
}

void DropListWidget::Resize(int x, int y, int width, int height)
{
    Widget::Resize(x, y, width, height);
    // With 12 lines, 8 rows allowed and a font of height 20 and ascent 15, the list is 8 * 20 + 7
    // = 167 high; the half ascent is added once, not per row.
    const int rows = std::min(mMaxRows, mList->GetLineCount());
    const int listHeight = rows * mFont->GetHeight() + mFont->GetAscent() / 2;
    mList->Resize(0, height + mListGap, width, listHeight);
    mList->mScrollbar->ResizeScrollbar(width, height + mListGap, mScrollbarWidth, listHeight);
}

void DropListWidget::MouseDown(int x, int y, int clickCount)
{
    Widget::MouseDown(x, y, clickCount);
    SetOpen(!mList->mVisible);
}

void DropListWidget::MouseWheel(int delta)
{
    mList->MouseWheel(delta);
}

void DropListWidget::ListClicked(int, int index, int clickCount)
{
    // Closing and storing come before the listener is told, so a listener that asks for the
    // selected text gets the new line.
    SetOpen(false);
    mList->SetSelected(index);
    mSelectedIndex = index;
    if (mListener)
        mListener->ListClicked(mId, index, clickCount);
}

void DropListWidget::ListHiliteChanged(int, int oldIndex, int newIndex)
{
    mList->mHoverIndex = newIndex;
    if (mListener)
        mListener->ListHiliteChanged(mId, oldIndex, newIndex);
}

void DropListWidget::SetScrollbarButtonImages(Image* normal, Image* over, Image* down)
{
    ScrollbarWidget* scrollbar = mList->mScrollbar;
    scrollbar->SetButtonImages(normal, down, nullptr);
    for (ScrollbuttonWidget* button : {scrollbar->mUpButton, scrollbar->mDownButton})
        if (button)
            button->mHoverImage = over;
}

void DropListWidget::SetScrollbarThumbImage(Image* image)
{
    mList->mScrollbar->SetThumbImage(image);
}

void DropListWidget::SetScrollbarBarImage(Image* image, int)
{
    mList->mScrollbar->SetTrackImages(image, image);
}

void DropListWidget::SetListColors(const int (*rgb)[3], int count)
{
    mList->SetColors(rgb, count);
}

void DropListWidget::SetOpen(bool open)
{
    mList->SetVisible(open);
    // While every line fits, opening leaves the scroll bar hidden.
    if (open && mMaxRows >= mList->GetLineCount())
        return;
    mList->mScrollbar->SetVisible(open);
}

int DropListWidget::AddLine(const std::wstring& text, bool sorted)
{
    const int index = mList->AddLine(text, sorted);
    // The list's height depends on the line count, so the unchanged bounds are applied again.
    Resize(mX, mY, mWidth, mHeight);
    return index;
}

void DropListWidget::AddLines(const std::vector<std::wstring>& lines, bool sorted)
{
    for (const std::wstring& line : lines)
        AddLine(line, sorted);
}

void DropListWidget::SetSelectedIndex(int index)
{
    mList->SetSelected(index);
    mSelectedIndex = index;
}

void DropListWidget::SelectByText(const std::wstring& text)
{
    const int index = mList->FindLine(text);
    mSelectedIndex = index;
    mList->SetSelected(index);
}

std::wstring DropListWidget::GetSelectedText()
{
    // The setters store an index unchecked; -1 or one past the last line gives the empty text
    // here.
    if (mList->GetLineCount() > 0 && mSelectedIndex >= 0 && mSelectedIndex < mList->GetLineCount())
        return mList->GetLine(mSelectedIndex);
    return std::wstring();
}

} // namespace Gliv
