/*
 * Turns arrow presses, track presses and thumb drags into a scroll value from 0 to the maximum
 * less the page size, and reports it to the listener. These inputs all end in SetValue, which lets
 * ClampValue correct the value and the enabled state before reporting. A held arrow repeats
 * through ButtonDownTick and a held track through Update. Drawing, hit testing and dragging share
 * the same pixel helpers, in which the arrow length gives the track length, and that in turn gives
 * the thumb's length and offset.
 */
#include "framework/ScrollbarWidget.h"

#include "framework/ScrollbuttonWidget.h"
#include "graphics/Graphics.h"

#include <iterator>

namespace Gliv {

namespace {

constexpr int kDefaultColors[][3] = {
    {232, 232, 232}, // track
    {48, 48, 48},    // track part being paged
    {212, 212, 212}, // thumb face
    {0, 0, 0},       // thumb outer dark edge
    {132, 132, 132}, // thumb inner shadow
    {255, 255, 255}, // thumb highlight
};

constexpr int kMinThumbLength = 8;
// Updates before a held track or arrow starts repeating; a held track then
// repeats every kRepeatDelay - kPageRepeatRestart updates, an arrow every update.
constexpr int kRepeatDelay = 24;
constexpr int kPageRepeatRestart = 20;

} // namespace

// The bar is the listener of its own arrows; their ids, 0 for back and 1 for forward, are what
// Step tells apart. Everything starts disabled until ClampValue finds a maximum above the page
// size.
ScrollbarWidget::ScrollbarWidget(int id, ScrollListener* listener)
    : mUpButton(new ScrollbuttonWidget(0, this, ScrollbuttonWidget::ArrowType_Auto)),
      mDownButton(new ScrollbuttonWidget(1, this, ScrollbuttonWidget::ArrowType_Auto)), mId(id), mListener(listener)
{
    SetDisabled(true);
    mUpButton->SetDisabled(true);
    mDownButton->SetDisabled(true);
    AddWidget(mUpButton);
    AddWidget(mDownButton);
    SetColors(kDefaultColors, static_cast<int>(std::size(kDefaultColors)));
}

// The arrows belong to the bar and are taken out of the child list before they are deleted. They
// are null here if RemoveAllWidgets has already deleted them.
ScrollbarWidget::~ScrollbarWidget()
{
    for (ScrollbuttonWidget* button : {mUpButton, mDownButton}) {
        if (button) {
            RemoveWidget(button);
            delete button;
        }
    }
}

void ScrollbarWidget::RemoveAllWidgets(bool doDelete, bool recursive)
{
    Widget::RemoveAllWidgets(doDelete, recursive);
    // Deleted children must not be reached again, so the pointers are cleared; this is why the
    // other methods test them. Without doDelete they stay set, and the destructor still deletes
    // the arrows.
    if (doDelete) {
        mUpButton = nullptr;
        mDownButton = nullptr;
    }
}

// Hides the bar at once, whatever the range. The next ClampValue, run when the maximum, page size
// or value is set, shows it again if it can scroll.
void ScrollbarWidget::SetHideWhenUnneeded(bool hide)
{
    mHideWhenUnneeded = hide;
    if (!hide)
        return;
    SetVisible(false);
    if (mUpButton)
        mUpButton->SetVisible(false);
    if (mDownButton)
        mDownButton->SetVisible(false);
}

// Lowering the maximum can pull the value back: with a page of 10 and a value of 30, a maximum of
// 25 leaves 15, and ClampValue reports it. If the value stays put, the listener hears nothing.
void ScrollbarWidget::SetMaximum(double maximum)
{
    mMaximum = maximum;
    ClampValue();
    MarkDirty();
}

void ScrollbarWidget::SetPageSize(double pageSize)
{
    mPageSize = pageSize;
    ClampValue();
    MarkDirty();
}

// Always reports, even if the value is unchanged. A value out of range is reported by ClampValue
// too, so the listener must cope with the same position twice.
void ScrollbarWidget::SetValue(double value)
{
    mValue = value;
    ClampValue();
    if (mListener)
        mListener->ScrollPosition(mId, mValue);
    MarkDirty();
}

// Changes the axis only; ResizeScrollbar must follow to place the arrows along it.
void ScrollbarWidget::SetHorizontal(bool horizontal)
{
    mHorizontal = horizontal;
    if (mUpButton)
        mUpButton->mHorizontal = horizontal;
    if (mDownButton)
        mDownButton->mHorizontal = horizontal;
}

void ScrollbarWidget::SetButtonImages(Image* normal, Image* down, Image* disabled)
{
    for (ScrollbuttonWidget* button : {mUpButton, mDownButton}) {
        if (button) {
            button->mFaceImage = normal;
            button->mPressedImage = down;
            button->mInactiveImage = disabled;
        }
    }
}

void ScrollbarWidget::SetThumbImage(Image* image)
{
    mThumbImage = image;
}

void ScrollbarWidget::SetTrackImages(Image* track, Image* pagingTrack)
{
    mTrackImage = track;
    mPagingTrackImage = pagingTrack;
}

void ScrollbarWidget::SetButtonColors(const int (*rgb)[3], int count)
{
    for (ScrollbuttonWidget* button : {mUpButton, mDownButton}) {
        if (button)
            button->SetColors(rgb, count);
    }
}

void ScrollbarWidget::SetButtonColors(const int (*rgba)[4], int count)
{
    for (ScrollbuttonWidget* button : {mUpButton, mDownButton}) {
        if (button)
            button->SetColors(rgba, count);
    }
}

void ScrollbarWidget::SetButtonColor(int index, const Color& color)
{
    for (ScrollbuttonWidget* button : {mUpButton, mDownButton}) {
        if (button)
            button->SetColor(index, color);
    }
}

void ScrollbarWidget::ResizeScrollbar(int x, int y, int width, int height)
{
    Resize(x, y, width, height);
    // Arrows are square unless a length is set: a vertical bar 16 wide and 200 high gets two
    // 16-pixel arrows and a track of 168.
    const int arrow = mArrowLength > 0 ? mArrowLength : mHorizontal ? height : width;
    if (mHorizontal) {
        if (mUpButton)
            mUpButton->Resize(0, 0, arrow, height);
        if (mDownButton)
            mDownButton->Resize(width - arrow, 0, arrow, height);
    } else {
        if (mUpButton)
            mUpButton->Resize(0, 0, width, arrow);
        if (mDownButton)
            mDownButton->Resize(0, height - arrow, width, arrow);
    }
}

// The last whole unit counts as the end: with a maximum of 50 and a page of 10, any value from 39
// up qualifies. It also holds when everything fits on one page.
bool ScrollbarWidget::IsAtEnd()
{
    return mMaximum - mPageSize - mValue <= 1.0;
}

void ScrollbarWidget::ScrollToEnd()
{
    mValue = mMaximum - mPageSize;
    ClampValue();
    SetValue(mValue);
}

void ScrollbarWidget::DrawThumb(Graphics* g, int x, int y, int width, int height)
{
    if (mThumbImage) {
        g->DrawImageBox(TRect<int>(x, y, width, height), mThumbImage);
        return;
    }
    g->SetColor(GetColor(ColorRole_ThumbFace));
    g->FillRect(x, y, width, height);
    // A bevel lit from the top left. The shadow is drawn last and covers the far ends of the
    // highlight.
    g->SetColor(GetColor(ColorRole_ThumbHighlight));
    g->FillRect(x + 1, y + 1, width - 2, 1);
    g->FillRect(x + 1, y + 1, 1, height - 2);
    g->SetColor(GetColor(ColorRole_ThumbDarkEdge));
    g->FillRect(x, y + height - 1, width, 1);
    g->FillRect(x + width - 1, y, 1, height);
    g->SetColor(GetColor(ColorRole_ThumbShadow));
    g->FillRect(x + 1, y + height - 2, width - 2, 1);
    g->FillRect(x + width - 2, y + 1, 1, height - 2);
}

void ScrollbarWidget::DrawThumb(Graphics* g, const TRect<int>& rect)
{
    DrawThumb(g, rect.mX, rect.mY, rect.mWidth, rect.mHeight);
}

int ScrollbarWidget::GetArrowLength()
{
    if (mArrowLength > 0)
        return mArrowLength;
    // Without arrows the track takes up the whole bar.
    if (!mUpButton)
        return 0;
    return mHorizontal ? mUpButton->mWidth : mUpButton->mHeight;
}

int ScrollbarWidget::GetTrackLength()
{
    return (mHorizontal ? mWidth : mHeight) - 2 * GetArrowLength();
}

// The thumb takes the same share of the track as the page does of the maximum: a track of 168, a
// page of 10 and a maximum of 40 give 42. A page of 1 would give 4, which is raised to 8. A result
// of 0 means that no thumb is drawn.
int ScrollbarWidget::GetThumbLength()
{
    if (mPageSize > mMaximum)
        return 0;
    // An empty range (both 0) still shows the smallest thumb.
    int length = 0;
    if (mMaximum != 0.0)
        length = static_cast<int>(GetTrackLength() * mPageSize / mMaximum + 0.5);
    return length < kMinThumbLength ? kMinThumbLength : length;
}

int ScrollbarWidget::GetThumbOffset()
{
    if (mPageSize > mMaximum)
        return GetArrowLength();
    const double range = mMaximum - mPageSize;
    // Avoids dividing by zero when the page equals the maximum.
    if (range == 0.0)
        return 0;
    // Counted from the start of the track, not of the bar. With a thumb of 42 on a track of 168,
    // value 15 in a range of 30 gives 15 * 126 / 30 = 63.
    return static_cast<int>(mValue * (GetTrackLength() - GetThumbLength()) / range + 0.5);
}

// The inverse of GetThumbOffset, except that the offset is counted from the start of the bar. With
// 16-pixel arrows, 79 gives 63 * 30 / 126 = 15. Offsets beyond either end are clamped by SetValue.
void ScrollbarWidget::SetThumbOffset(int offset)
{
    const int travel = GetTrackLength() - GetThumbLength();
    // A thumb that fills the track has nowhere to go.
    if (travel == 0)
        return;
    SetValue((offset - GetArrowLength()) * (mMaximum - mPageSize) / travel);
}

// Takes a point in the bar's coordinates and gives -1 before the thumb, 0 on it and 1 after it. A
// thumb of 42 at offset 63 covers track positions 63 to 104.
int ScrollbarWidget::CompareToThumb(int x, int y)
{
    const int position = (mHorizontal ? x : y) - GetArrowLength();
    const int offset = GetThumbOffset();
    if (position < offset)
        return -1;
    if (position >= offset + GetThumbLength())
        return 1;
    return 0;
}

void ScrollbarWidget::ClampValue()
{
    const double before = mValue;
    // The upper limit has to come first: with a maximum of 5 and a page of 10 it makes the value
    // -5, which the second test then lifts to 0.
    if (mValue > mMaximum - mPageSize)
        mValue = mMaximum - mPageSize;
    if (mValue < 0.0)
        mValue = 0.0;

    const bool canScroll = mMaximum > mPageSize;
    SetDisabled(!canScroll);
    if (mUpButton)
        mUpButton->SetDisabled(!canScroll);
    if (mDownButton)
        mDownButton->SetDisabled(!canScroll);
    if (mHideWhenUnneeded) {
        SetVisible(canScroll);
        if (mUpButton)
            mUpButton->SetVisible(canScroll);
        if (mDownButton)
            mDownButton->SetVisible(canScroll);
    }

    // Reports only a value that the clamping changed, and does so last, so the listener finds the
    // enabled and visible states already updated.
    if (mValue != before && mListener)
        mListener->ScrollPosition(mId, mValue);
}

void ScrollbarWidget::Step(int buttonId)
{
    SetValue(buttonId == 0 ? mValue - 1.0 : mValue + 1.0);
}

void ScrollbarWidget::ButtonPress(int id)
{
    // The step comes on the press itself; the cleared counter starts the delay that ButtonDownTick
    // measures.
    mButtonRepeatCounter = 0;
    Step(id);
}

void ScrollbarWidget::ButtonDepress(int) {}

void ScrollbarWidget::ButtonDownTick(int id)
{
    // The first repeat comes on the 25th tick. Putting the counter back to 24, not 0, makes each
    // later tick step as well.
    if (++mButtonRepeatCounter > kRepeatDelay) {
        Step(id);
        mButtonRepeatCounter = kRepeatDelay;
    }
}

void ScrollbarWidget::MouseDown(int x, int y, int button, int clickCount)
{
    Widget::MouseDown(x, y, button, clickCount);
    if (!mDisabled) {
        switch (CompareToThumb(x, y)) {
        case 0:
            mDraggingThumb = true;
            // The drag is measured from this starting point and not from the previous event, so
            // rounding errors do not add up.
            mThumbGrabOffset = GetThumbOffset();
            mGrabX = x;
            mGrabY = y;
            break;
        case -1:
            // The first page moves at once; the paging mode then lets Update repeat it while the
            // button is held.
            SetValue(mValue - mPageSize);
            mPagingMode = PagingMode_Back;
            mPageRepeatCounter = 0;
            break;
        default:
            SetValue(mValue + mPageSize);
            mPagingMode = PagingMode_Forward;
            mPageRepeatCounter = 0;
            break;
        }
    }
    mLastMouseX = x;
    mLastMouseY = y;
}

void ScrollbarWidget::MouseDrag(int x, int y)
{
    Widget::MouseDrag(x, y);
    if (mDraggingThumb) {
        const int moved = mHorizontal ? x - mGrabX : y - mGrabY;
        // The grab offset is counted from the track, so the arrow length is added to get the bar
        // offset that SetThumbOffset expects.
        SetThumbOffset(mThumbGrabOffset + GetArrowLength() + moved);
    }
    // Kept for RepeatPage, so a held track pages towards the pointer's current place.
    mLastMouseX = x;
    mLastMouseY = y;
}

void ScrollbarWidget::MouseUp(int x, int y, int button, int clickCount)
{
    Widget::MouseUp(x, y, button, clickCount);
    mPagingMode = PagingMode_None;
    mDraggingThumb = false;
    // Repaints the track part that was drawn as being paged.
    MarkDirty();
}

// The direction is the CompareToThumb result for the side being paged. Once the thumb covers or
// passes the pointer, the mode is cleared and paging needs a new press.
void ScrollbarWidget::RepeatPage(int direction, double step)
{
    if (CompareToThumb(mLastMouseX, mLastMouseY) != direction) {
        // The thumb has reached the pointer.
        mPagingMode = PagingMode_None;
        MarkDirty();
        return;
    }
    // The first repeat comes on the 25th update. Restarting from 20, the counter needs five more
    // updates to pass 24.
    if (++mPageRepeatCounter > kRepeatDelay) {
        SetValue(mValue + step);
        mPageRepeatCounter = kPageRepeatRestart;
    }
}

void ScrollbarWidget::Update()
{
    Widget::Update();
    if (mPagingMode == PagingMode_Back)
        RepeatPage(-1, -mPageSize);
    else if (mPagingMode == PagingMode_Forward)
        RepeatPage(1, mPageSize);
}

void ScrollbarWidget::Draw(Graphics* g)
{
    const int length = mHorizontal ? mWidth : mHeight;
    const int track = GetTrackLength();
    // Half of what the track leaves over is the length of one arrow: (200 - 168) / 2 = 16.
    const int start = (length - track) / 2;
    const int offset = GetThumbOffset();
    const int thumb = GetThumbLength();
    const int half = thumb / 2;

    // The track is two parts that meet under the middle of the thumb, so the
    // part being paged can be drawn apart.
    const int split = offset + half;
    // With the thumb of 42 at offset 63 the split is 84, so the parts cover 16 to 100 and 100 to
    // 184 along the bar.
    const TRect<int> before = mHorizontal ? TRect<int>(start, 0, split, mHeight) : TRect<int>(0, start, mWidth, split);
    const TRect<int> after = mHorizontal ? TRect<int>(start + split, 0, track - split, mHeight)
                                         : TRect<int>(0, start + split, mWidth, track - split);
    const auto drawPart = [this, g](const TRect<int>& part, bool paged) {
        Image* image = paged ? mPagingTrackImage : mTrackImage;
        if (image) {
            g->DrawImageBox(part, image);
        } else {
            g->SetColor(GetColor(paged ? ColorRole_PagingTrack : ColorRole_Track));
            g->FillRect(part);
        }
    };
    drawPart(before, mPagingMode == PagingMode_Back);
    drawPart(after, mPagingMode == PagingMode_Forward);

    // Drawn last to cover the join. With a page larger than the maximum there is no thumb, only
    // track.
    if (thumb > 0) {
        DrawThumb(g, mHorizontal ? TRect<int>(start + offset, 0, thumb, mHeight)
                                 : TRect<int>(0, start + offset, mWidth, thumb));
    }
}

} // namespace Gliv
