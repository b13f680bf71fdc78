#pragma once

// A vertical list of text lines in one font: a colour per line, a hovered row
// reported to the listener, one selected row, sorting, justification, and
// scrolling through an attached scroll bar. Lists chained side by side act as
// the columns of one table: lines are added, removed, recoloured and sorted in
// every column, and hover, selection and scrolling move together.

#include "framework/Listeners.h"
#include "widgets/Widget.h"

#include <string>
#include <vector>

namespace Gliv {

class Font;
class ScrollbarWidget;

class ListWidget : public Widget, public ScrollListener {
public:
    // Colour roles.
    enum ColorRole : int {
        ColorRole_Background = 0,
        ColorRole_Outline = 1,
        ColorRole_NewLine = 2,
        ColorRole_HoverText = 3,
        ColorRole_SelectionFill = 4,
        // Used only when the colour list has this entry.
        ColorRole_SelectedText = 5,
    };
    enum Justify : int {
        Justify_Left = 0,
        Justify_Center = 1,
        Justify_Right = 2,
    };

    // The font is not owned and must outlive the list.
    ListWidget(int id, Font* font, ListListener* listener);
    ~ListWidget() override;

    virtual std::wstring GetSortKey(int index);
    // A stable sort of every column of the chain by the sort keys. Hover and
    // selection keep their indexes.
    virtual void Sort(bool ascending);
    virtual std::wstring GetLine(int index);
    // Adds the line to this column and "-" to every other column of the
    // chain; returns its index.
    virtual int AddLine(const std::wstring& line, bool sorted);
    // This column only.
    virtual void SetLine(int index, const std::wstring& line);
    virtual int GetLineCount();
    virtual int FindLine(const std::wstring& line);
    virtual void SetLineColor(const std::wstring& line, const Color& color);
    virtual void SetLineColor(int index, const Color& color);
    virtual void RemoveLine(int index);
    virtual void RemoveAll();
    virtual int GetOptimalWidth();
    virtual int GetOptimalHeight();
    // The scroll bar moves the whole chain from here onwards.
    void ScrollPosition(int id, double position) override;
    // Every column; no listener call.
    virtual void SetSelected(int index);

    // This column only.
    void SetHover(int index, bool notify);

    void RemovedFromManager(WidgetManager* manager) override;
    void Draw(Graphics* g) override;
    void OrderChanged() override;
    void Resize(int x, int y, int width, int height) override;
    using Widget::Resize;
    void MouseLeave() override;
    void MouseMove(int x, int y) override;
    using Widget::MouseDown;
    // Reports the click; selecting the row is up to the listener.
    void MouseDown(int x, int y, int button, int clickCount) override;
    void MouseUp(int x, int y) override;
    using Widget::MouseUp;
    void MouseUp(int x, int y, int button, int clickCount) override;
    void MouseWheel(int delta) override;

    int mId;
    Font* mFont;
    ScrollbarWidget* mScrollbar = nullptr;
    int mJustify = Justify_Left;
    // Scroll-bar units per wheel notch.
    int mWheelStep = 5;
    std::vector<std::wstring> mLines;
    std::vector<Color> mRowColors;
    // Index of the line at the top, and the lines that fit; both fractional.
    double mScrollPosition = 0.0;
    double mPageSize = 0.0;
    int mHoverIndex = -1;
    int mSelectedIndex = -1;
    ListListener* mListener;
    // Neighbouring columns of a chain; set by the owner.
    ListWidget* mParentList = nullptr;
    ListWidget* mChildList = nullptr;
    // The child column's key goes before this column's text in the sort key.
    bool mChildKeyFirst = false;
    bool mOutlined = true;
    // Sort keys are left-padded with '0' to this length.
    int mSortPadWidth = 0;
    // Row height in pixels; -1 reads the font's height at each use.
    int mItemHeight;
    bool mFillHoverLikeSelection = false;
    bool mHandCursorOnHover = true;
    // Margin of left- and right-justified text.
    int mTextInsetX = 4;
    // Drawn as a nine-slice box behind the selected row in place of the fill.
    Image* mSelectionImage = nullptr;

private:
    template <typename Action>
    void ForEachInChain(Action action);
    int GetRowHeight();
    void SetAppCursor(int cursor);
};

} // namespace Gliv
