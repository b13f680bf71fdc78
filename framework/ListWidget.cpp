/*
 * Keeps lines of text and their colours in parallel vectors, and applies insertions, removals,
 * sorting and selection to every list of a chain, so that one index means the same row in each
 * column. Mouse movement is turned into a hovered row, which is spread over the chain and reported
 * to the listeners; a click then reports that row. Changes in the line count or the page size go
 * to the scroll bar, and the position it reports comes back through ScrollPosition, which Draw and
 * MouseMove both use to map rows to pixels.
 */
#include "framework/ListWidget.h"

#include "framework/GlivAppBase.h"
#include "framework/ScrollbarWidget.h"
#include "graphics/Font.h"
#include "graphics/Graphics.h"
#include "widgets/WidgetManager.h"

#include <algorithm>
#include <cwchar>
#include <iterator>
#include <numeric>

namespace Gliv {

namespace {

// Indexed by ColorRole, so the order must match that enum.
constexpr int kDefaultColors[][3] = {
    {255, 255, 255}, // background
    {255, 255, 255}, // outline
    {0, 0, 0},       // newly added lines
    {0, 192, 0},     // hovered row's text
    {0, 0, 128},     // selected row's fill
    {255, 255, 255}, // selected row's text
};

// Between the edge of the list and its rows.
constexpr int kBorder = 4;
constexpr int kOptimalWidthPadding = 16;

constexpr int kCursorPointer = 0;
constexpr int kCursorHand = 1;

} // namespace

// With a font the row height is fixed here, and a later change of mFont does not alter it. Without
// one it stays at -1 and is looked up on each use.
ListWidget::ListWidget(int id, Font* font, ListListener* listener)
    : mId(id), mFont(font), mListener(listener), mItemHeight(font ? font->GetHeight() : -1)
{
    SetColors(kDefaultColors, static_cast<int>(std::size(kDefaultColors)));
}

ListWidget::~ListWidget() = default;

// Climbs to the first column and then follows the child links, so the result is the same whichever
// column starts it. The links must not form a cycle, and the action must not delete the list it is
// given, because the next link is read afterwards.
template <typename Action>
void ListWidget::ForEachInChain(Action action)
{
    ListWidget* list = this;
    while (list->mParentList)
        list = list->mParentList;
    for (; list; list = list->mChildList)
        action(list);
}

// Gives 0 when there is neither a fixed height nor a font; Resize and MouseMove test for that
// before dividing.
int ListWidget::GetRowHeight()
{
    if (mItemHeight != -1)
        return mItemHeight;
    return mFont ? mFont->GetHeight() : 0;
}

void ListWidget::SetAppCursor(int cursor)
{
    GlivAppBase* app = mManager && mManager->mApp ? ManagerApp(mManager) : gAppBase;
    if (app)
        app->SetCursor(cursor);
}

// The index is not checked and must be from 0 to GetLineCount() - 1; the same holds for SetLine.
std::wstring ListWidget::GetLine(int index)
{
    return mLines[static_cast<size_t>(index)];
}

int ListWidget::GetLineCount()
{
    return static_cast<int>(mLines.size());
}

// The comparison is exact, and the first of several equal lines is found.
int ListWidget::FindLine(const std::wstring& line)
{
    for (size_t i = 0; i < mLines.size(); ++i) {
        if (std::wcscmp(mLines[i].c_str(), line.c_str()) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

void ListWidget::SetLine(int index, const std::wstring& line)
{
    mLines[static_cast<size_t>(index)] = line;
    MarkDirty();
}

// A sorted insertion looks only at this column's text and expects it to be in wcscmp order
// already. Adding "b" to "a", "b", "c" gives position 2.
int ListWidget::AddLine(const std::wstring& line, bool sorted)
{
    size_t position = mLines.size();
    if (sorted) {
        // After every line that compares equal.
        const auto later = std::find_if(mLines.begin(), mLines.end(), [&line](const std::wstring& existing) {
            return std::wcscmp(line.c_str(), existing.c_str()) < 0;
        });
        position = static_cast<size_t>(later - mLines.begin());
    }
    // Taken from this column, so the new row starts in one colour across the chain.
    const Color color = GetColor(ColorRole_NewLine);
    ForEachInChain([&](ListWidget* list) {
        const auto at = static_cast<std::ptrdiff_t>(position);
        list->mLines.insert(list->mLines.begin() + at, list == this ? line : std::wstring(L"-"));
        list->mRowColors.insert(list->mRowColors.begin() + at, color);
        list->MarkDirty();
    });
    if (mScrollbar)
        mScrollbar->SetMaximum(static_cast<double>(mLines.size()));
    return static_cast<int>(position);
}

void ListWidget::RemoveLine(int index)
{
    // FindLine returns -1 for absent text, so its result can be passed straight in. Any other
    // index must be that of an existing row.
    if (index == -1)
        return;
    ForEachInChain([index](ListWidget* list) {
        list->mLines.erase(list->mLines.begin() + index);
        list->mRowColors.erase(list->mRowColors.begin() + index);
        list->MarkDirty();
    });
    // Comes after the erasing, because a smaller maximum can move the scroll value, and the bar
    // then reports the new position at once.
    if (mScrollbar)
        mScrollbar->SetMaximum(static_cast<double>(mLines.size()));
}

void ListWidget::RemoveAll()
{
    ForEachInChain([](ListWidget* list) {
        list->mLines.clear();
        list->mRowColors.clear();
        // Both indexes are reset directly, so the listener gets no ListHiliteChanged for the lost
        // hover.
        list->mSelectedIndex = -1;
        list->mHoverIndex = -1;
        list->MarkDirty();
    });
    if (mScrollbar)
        mScrollbar->SetMaximum(0.0);
}

void ListWidget::SetLineColor(int index, const Color& color)
{
    // This also absorbs the -1 that the text overload passes on when the line is not found.
    if (index < 0 || index >= GetLineCount())
        return;
    ForEachInChain([index, &color](ListWidget* list) {
        list->mRowColors[static_cast<size_t>(index)] = color;
        list->MarkDirty();
    });
}

void ListWidget::SetLineColor(const std::wstring& line, const Color& color)
{
    SetLineColor(FindLine(line), color);
}

// An index that matches no row, such as -1, leaves nothing selected.
void ListWidget::SetSelected(int index)
{
    ForEachInChain([index](ListWidget* list) {
        list->mSelectedIndex = index;
        list->MarkDirty();
    });
}

// The new row is stored before the listener is called, so a callback that reads mHoverIndex sees
// it. Repainting is left to the caller.
void ListWidget::SetHover(int index, bool notify)
{
    const int old = mHoverIndex;
    mHoverIndex = index;
    if (old != index && notify && mListener)
        mListener->ListHiliteChanged(mId, old, index);
}

int ListWidget::GetOptimalWidth()
{
    int widest = 0;
    for (const std::wstring& line : mLines)
        widest = std::max(widest, mFont ? mFont->StringWidth(line) : 0);
    return widest + kOptimalWidthPadding;
}

// Ten rows of 12 pixels need 10 * 12 + 2 * 4 = 128.
int ListWidget::GetOptimalHeight()
{
    return GetRowHeight() * GetLineCount() + 2 * kBorder;
}

// Padding makes numbers sort by size: with a width of 4, "42" becomes "0042" and comes before
// "0100", whereas plain text would put "100" first. The child column adds its own key, padded to
// its own width, and so on down the chain; parent columns are not consulted.
std::wstring ListWidget::GetSortKey(int index)
{
    std::wstring key = mLines[static_cast<size_t>(index)];
    if (static_cast<int>(key.size()) < mSortPadWidth)
        key.insert(0, static_cast<size_t>(mSortPadWidth) - key.size(), L'0');
    if (mChildList) {
        const std::wstring childKey = mChildList->GetSortKey(index);
        key = mChildKeyFirst ? childKey + key : key + childKey;
    }
    return key;
}

void ListWidget::Sort(bool ascending)
{
    const size_t count = mLines.size();
    // The keys are built once per row, before any line is moved out of its place.
    std::vector<std::wstring> keys(count);
    for (size_t i = 0; i < count; ++i)
        keys[i] = GetSortKey(static_cast<int>(i));
    // Holds the old index for each new place: ascending keys "c", "a", "b" give 1, 2, 0.
    std::vector<size_t> order(count);
    std::iota(order.begin(), order.end(), size_t{0});
    // Only strictly misordered neighbours swap, so equal keys keep their order.
    std::stable_sort(order.begin(), order.end(), [&keys, ascending](size_t a, size_t b) {
        return ascending ? keys[a] < keys[b] : keys[b] < keys[a];
    });

    // The same order is applied to every column, which keeps rows together. Each column must hold
    // as many lines as this one.
    ForEachInChain([&order](ListWidget* list) {
        std::vector<std::wstring> lines;
        std::vector<Color> colors;
        lines.reserve(order.size());
        colors.reserve(order.size());
        for (size_t from : order) {
            lines.push_back(std::move(list->mLines[from]));
            colors.push_back(list->mRowColors[from]);
        }
        list->mLines = std::move(lines);
        list->mRowColors = std::move(colors);
        list->MarkDirty();
    });
}

void ListWidget::ScrollPosition(int id, double position)
{
    if (mChildList)
        mChildList->ScrollPosition(id, position);
    mScrollPosition = position;
    MarkDirty();
}

void ListWidget::RemovedFromManager(WidgetManager* manager)
{
    Widget::RemovedFromManager(manager);
    if (mListener)
        mListener->ListClosed(mId);
}

void ListWidget::OrderChanged()
{
    Widget::OrderChanged();
    // The next column and the scroll bar follow the list to stay just in front
    // of it; they live in the list's own container.
    if (!mParent)
        return;
    if (mChildList)
        mParent->PutInFront(mChildList, this);
    if (mScrollbar)
        mParent->PutInFront(mScrollbar, this);
}

void ListWidget::Resize(int x, int y, int width, int height)
{
    Widget::Resize(x, y, width, height);
    const int rowHeight = GetRowHeight();
    // The border is left out of the page: a height of 118 with 20-pixel rows gives (118 - 8) / 20
    // = 5.5 rows. A list too low for more than one row counts as a page of 1.
    if (rowHeight > 0 && height > rowHeight + 2 * kBorder)
        mPageSize = static_cast<double>(height - 2 * kBorder) / rowHeight;
    else
        mPageSize = 1.0;
    if (mScrollbar)
        mScrollbar->SetPageSize(mPageSize);
}

void ListWidget::MouseMove(int, int y)
{
    const int rowHeight = GetRowHeight();
    int row = -1;
    if (rowHeight > 0) {
        // With 20-pixel rows and a scroll position of 2.5, y = 50 gives 46 / 20 + 2.5 = 4.8, which
        // is row 4.
        row = static_cast<int>(static_cast<double>(y - kBorder) / rowHeight + mScrollPosition);
        if (row < 0 || row >= GetLineCount())
            row = -1;
    }
    // Movement within a row ends here, without repaints or listener calls.
    if (row == mHoverIndex)
        return;
    ForEachInChain([row](ListWidget* list) {
        list->SetHover(row, true);
        list->MarkDirty();
    });
    if (mIsOver)
        SetAppCursor(mHoverIndex != -1 && mHandCursorOnHover ? kCursorHand : kCursorPointer);
}

void ListWidget::MouseLeave()
{
    ForEachInChain([](ListWidget* list) {
        list->SetHover(-1, true);
        list->MarkDirty();
    });
    SetAppCursor(kCursorPointer);
}

void ListWidget::MouseDown(int x, int y, int button, int clickCount)
{
    Widget::MouseDown(x, y, button, clickCount);
    // Brings the hover up to date first, so the click reports the row under this press and not an
    // earlier one. A press below the last row reports nothing.
    MouseMove(x, y);
    if (mHoverIndex != -1 && mListener)
        mListener->ListClicked(mId, mHoverIndex, clickCount);
}

void ListWidget::MouseUp(int x, int y)
{
    Widget::MouseUp(x, y);
    MouseMove(x, y);
}

void ListWidget::MouseUp(int x, int y, int button, int clickCount)
{
    Widget::MouseUp(x, y, button, clickCount);
    MouseMove(x, y);
}

// A positive delta moves towards the first line, by a fixed step whatever its size. The list
// itself moves only when the bar reports its clamped value.
void ListWidget::MouseWheel(int delta)
{
    if (!mScrollbar || delta == 0)
        return;
    mScrollbar->SetValue(delta > 0 ? mScrollbar->mValue - mWheelStep : mScrollbar->mValue + mWheelStep);
}

void ListWidget::Draw(Graphics* g)
{
    const int w = mWidth;
    const int h = mHeight;
    const int rowHeight = GetRowHeight();

    g->SetColor(GetColor(ColorRole_Background));
    g->FillRect(0, 0, w, h);

    g->PushState();
    g->ClipRect(kBorder, kBorder, w - 2 * kBorder, h - 2 * kBorder);
    g->SetFont(mFont);
    if (mFont) {
        // A position scrolled before the first line still starts drawing there.
        const int first = std::max(static_cast<int>(mScrollPosition), 0);
        // The extra row covers one cut off at the bottom: position 2.8 with a page of 5.5 reaches
        // 8.3, and 2 + 5 + 1 gives row 8. An empty list gives -1, so the loop does not run.
        const int last = std::min(static_cast<int>(mScrollPosition) + static_cast<int>(mPageSize) + 1,
                                  GetLineCount() - 1);
        // Centres the text in a fixed row height: a 14-pixel font in a 20-pixel row moves down by
        // 3.
        const int textOffset = mItemHeight != -1 ? (rowHeight - mFont->GetHeight()) / 2 : 0;
        const bool hasSelectedTextColor = mColors.size() > ColorRole_SelectedText;
        for (int i = first; i <= last; ++i) {
            // A partly scrolled row starts above the clip: row 2 at position 2.8 with 20-pixel
            // rows gets y = -12.
            const int y = static_cast<int>((i - mScrollPosition) * rowHeight) + kBorder;
            if (i == mSelectedIndex || (i == mHoverIndex && mFillHoverLikeSelection)) {
                g->PushState();
                g->ClipRect(0, kBorder, w, h - 2 * kBorder);
                if (mSelectionImage) {
                    g->SetColor(Color(255, 255, 255, 255));
                    g->DrawImageBox(TRect<int>(kBorder, y, w - 2 * kBorder, rowHeight), mSelectionImage);
                } else {
                    g->SetColor(GetColor(ColorRole_SelectionFill));
                    g->FillRect(0, y, w, rowHeight);
                }
                g->PopState();
            }

            const std::wstring& line = mLines[static_cast<size_t>(i)];
            // Hover wins over selection, and the row's own colour is used only when neither
            // applies.
            if (i == mHoverIndex)
                g->SetColor(GetColor(ColorRole_HoverText));
            else if (i == mSelectedIndex && hasSelectedTextColor)
                g->SetColor(GetColor(ColorRole_SelectedText));
            else
                g->SetColor(mRowColors[static_cast<size_t>(i)]);

            // For right-justified text, a width of 200, a text width of 50 and an inset of 4 give
            // 146.
            int x = mTextInsetX;
            if (mJustify == Justify_Center)
                x = (w - mFont->StringWidth(line)) / 2;
            else if (mJustify != Justify_Left)
                x = w - mFont->StringWidth(line) - mTextInsetX;
            g->DrawString(line, x, y + textOffset + mFont->GetAscent());
        }
    }
    g->PopState();

    // Drawn after PopState, because the outline lies in the border that the row clip excludes.
    if (mOutlined) {
        g->SetColor(GetColor(ColorRole_Outline));
        g->DrawRect(0, 0, w - 1, h - 1);
    }
}

} // namespace Gliv
