#pragma once

// A closed box showing the selected line of a list; a click opens the list
// below it (with a scroll bar when it is longer than the rows allowed), and a
// click on a line selects it, closes the list and tells the owner.

#include "framework/Listeners.h"
#include "widgets/Widget.h"

#include <string>
#include <vector>

namespace Gliv {

class Font;
class ListWidget;
class ScrollbarWidget;

class DropListWidget : public Widget, public ListListener {
public:
    enum State : int { State_Normal = 0, State_Over = 1, State_Pressed = 2, State_Disabled = 3 };
    enum ColorRole : int { ColorRole_Fill = 0, ColorRole_Outline = 1, ColorRole_Text = 2 };

    // Keeps a copy of the font; without one the built-in system font is used.
    DropListWidget(int id, Font* font, int scrollbarWidth, int maxRows, ListListener* listener);
    ~DropListWidget() override;

    void AddedToManager(WidgetManager* manager) override;
    void RemovedFromManager(WidgetManager* manager) override;
    void Update() override;
    void Draw(Graphics* g) override;
    void SetDisabled(bool disabled) override;
    using Widget::Resize;
    void Resize(int x, int y, int width, int height) override;
    using Widget::MouseDown;
    void MouseDown(int x, int y, int clickCount) override;
    void MouseWheel(int delta) override;

    void ListClicked(int id, int index, int clickCount) override;
    void ListHiliteChanged(int id, int oldIndex, int newIndex) override;

    virtual void SetScrollbarButtonImages(Image* normal, Image* over, Image* down);
    virtual void SetScrollbarThumbImage(Image* image);
    // The scroll bar has one track look; the second argument is not used.
    virtual void SetScrollbarBarImage(Image* image, int unused);
    virtual void SetListColors(const int (*rgb)[3], int count);
    virtual void SetOpen(bool open);
    // Returns the new line's index.
    virtual int AddLine(const std::wstring& text, bool sorted);
    // After the lines already there.
    virtual void AddLines(const std::vector<std::wstring>& lines, bool sorted);
    // The owner is not told.
    virtual void SetSelectedIndex(int index);
    // A text no line equals selects nothing.
    virtual void SelectByText(const std::wstring& text);
    // Empty when nothing is selected.
    virtual std::wstring GetSelectedText();

    bool IsOpen() const;

    int mId;
    // Owned.
    Font* mFont;
    int mMaxRows;
    int mSelectedIndex = -1;
    int mScrollbarWidth;
    // Subtracted when the text is centred or right-aligned.
    int mTextRightInset = 0;
    // x of left-aligned text; also subtracted for right-aligned text.
    int mTextLeftInset = 4;
    // Between the box and the open list.
    int mListGap = 0;
    // The box per state; a null entry, or a rectangle of width 0, falls back
    // to the normal state's.
    Image* mImages[4] = {};
    TRect<int> mImageRects[4];
    // Owned.
    ListWidget* mList;
    ListListener* mListener;
};

} // namespace Gliv
