/*
 * Drives a drop-down list box directly and checks its layout, selection, closing rules and
 * drawing. Opening the box shows its inner list, with a scroll bar when the lines outnumber the
 * allowed rows. A click reported by that list selects the row, closes the list and goes on to the
 * listener under the box's own id. Losing focus closes the list only when Update runs, so a test
 * that moves the focus has to call it. Box and inner list each hold a selected index, and the two
 * must agree.
 */
#include "game/app/DropListWidget.h"

#include "framework/ListWidget.h"
#include "framework/ScrollbarWidget.h"
#include "widgets/WidgetManager.h"
#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"
#include "graphics/fonts/SysFont.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Gliv {
namespace {

// Writes each callback down as one string with the id first, so a single comparison covers the
// kind, order and arguments of the calls.
struct RecordingListener : ListListener {
    void ListClicked(int id, int row, int clickCount) override
    {
        mCalls.push_back("clicked " + std::to_string(id) + " " + std::to_string(row) + " " +
                         std::to_string(clickCount));
    }
    void ListHiliteChanged(int id, int oldRow, int newRow) override
    {
        mCalls.push_back("hilite " + std::to_string(id) + " " + std::to_string(oldRow) + " " +
                         std::to_string(newRow));
    }
    std::vector<std::string> mCalls;
};

std::vector<std::wstring> Lines(int count)
{
    std::vector<std::wstring> lines;
    for (int i = 0; i < count; ++i)
        lines.push_back(L"line " + std::to_wstring(i));
    return lines;
}

TEST(DropListWidget, OpenListTakesAtMostMaxRowsAndShowsTheScrollBarOnlyWhenNeeded)
{
    // Without a font the box and list measure with the system font.
    SysFont font("Arial Unicode MS", 10);
    const int rowHeight = font.GetHeight();
    const int halfAscent = font.GetAscent() / 2;
    // The expected height is the row height times the smaller of the line count and 4, plus half
    // the ascent. Nine lines are therefore as tall as four, and an empty list still keeps the half
    // ascent.
    struct Case {
        int lines;
        int listHeight;
        bool scrollbar;
    };
    const Case cases[] = {
        {0, halfAscent, false},
        {2, 2 * rowHeight + halfAscent, false},
        {4, 4 * rowHeight + halfAscent, false},
        {9, 4 * rowHeight + halfAscent, true},
    };
    for (const Case& c : cases) {
        DropListWidget drop(7, nullptr, 12, 4, nullptr);
        // The rectangles below are relative to the box, so its position 10, 20 does not appear in
        // them. The list's top is the box height 18 plus this gap of 3, which is 21.
        drop.mListGap = 3;
        drop.Resize(10, 20, 100, 18);
        drop.AddLines(Lines(c.lines), false);
        EXPECT_FALSE(drop.IsOpen());
        drop.SetOpen(true);
        ScrollbarWidget* scrollbar = drop.mList->mScrollbar;
        EXPECT_TRUE(drop.mList->mVisible) << c.lines;
        EXPECT_EQ(scrollbar->mVisible, c.scrollbar) << c.lines;
        EXPECT_EQ(drop.mList->GetRect(), TRect<int>(0, 21, 100, c.listHeight)) << c.lines;
        // The scroll bar begins at the box's right edge, 100, and is 12 wide as passed to the
        // constructor. It is placed even in the cases that leave it hidden.
        EXPECT_EQ(scrollbar->GetRect(), TRect<int>(100, 21, 12, c.listHeight)) << c.lines;
        drop.SetOpen(false);
        EXPECT_FALSE(drop.mList->mVisible);
        EXPECT_FALSE(scrollbar->mVisible);
    }
}

TEST(DropListWidget, SelectionByIndexTextAndClick)
{
    RecordingListener listener;
    DropListWidget drop(7, nullptr, 12, 4, &listener);
    const std::vector<std::wstring> lines = {L"b", L"a", L"c"};
    drop.AddLines(lines, false);
    // A second call appends: the order is kept and duplicates stay, so each text now stands at two
    // indices.
    drop.AddLines(lines, false);
    EXPECT_EQ(drop.mList->mLines, (std::vector<std::wstring>{L"b", L"a", L"c", L"b", L"a", L"c"}));
    EXPECT_EQ(drop.GetSelectedText(), L"");

    drop.SetSelectedIndex(2);
    EXPECT_EQ(drop.GetSelectedText(), L"c");
    EXPECT_EQ(drop.mList->mSelectedIndex, 2);
    // "a" stands at 1 and 4, and the first match wins.
    drop.SelectByText(L"a");
    EXPECT_EQ(drop.mSelectedIndex, 1);
    // The match is case-sensitive, and a failed search clears the selection in both box and list
    // instead of keeping the old one.
    drop.SelectByText(L"A");
    EXPECT_EQ(drop.mSelectedIndex, -1);
    EXPECT_EQ(drop.mList->mSelectedIndex, -1);
    EXPECT_EQ(drop.GetSelectedText(), L"");
    // An index past the lines selects no text rather than reading beyond them.
    drop.SetSelectedIndex(40);
    EXPECT_EQ(drop.GetSelectedText(), L"");
    // None of the selections made from code above reached the listener.
    EXPECT_TRUE(listener.mCalls.empty());

    drop.SetOpen(true);
    // Row 3 is the second "b". The id 0 passed in is replaced by the box's 7 on the way to the
    // listener.
    drop.ListClicked(0, 3, 1);
    EXPECT_FALSE(drop.IsOpen());
    EXPECT_EQ(drop.mSelectedIndex, 3);
    EXPECT_EQ(drop.mList->mSelectedIndex, 3);
    EXPECT_EQ(drop.GetSelectedText(), L"b");
    drop.ListHiliteChanged(0, -1, 2);
    EXPECT_EQ(drop.mList->mHoverIndex, 2);
    EXPECT_EQ(listener.mCalls, (std::vector<std::string>{"clicked 7 3 1", "hilite 7 -1 2"}));
}

TEST(DropListWidget, ClosesOnClickDisableAndFocusElsewhere)
{
    WidgetManager manager(nullptr);
    DropListWidget drop(7, nullptr, 12, 4, nullptr);
    Widget other;
    manager.AddWidget(&drop);
    manager.AddWidget(&other);
    drop.Resize(0, 0, 100, 18);
    drop.AddLines(Lines(6), false);

    // A click toggles the list.
    drop.MouseDown(5, 5, 1);
    EXPECT_TRUE(drop.IsOpen());
    EXPECT_TRUE(drop.mList->mScrollbar->mVisible);
    drop.MouseDown(5, 5, 1);
    EXPECT_FALSE(drop.IsOpen());

    drop.SetOpen(true);
    drop.SetDisabled(true);
    EXPECT_FALSE(drop.IsOpen());
    drop.SetDisabled(false);

    // Focus on the box, the list or the scroll bar keeps it open.
    drop.SetOpen(true);
    for (Widget* focus : {static_cast<Widget*>(&drop), static_cast<Widget*>(drop.mList),
                          static_cast<Widget*>(drop.mList->mScrollbar)}) {
        // Focus is set on the manager's field directly, so the box can learn of it only by looking
        // during Update.
        manager.mFocusWidget = focus;
        drop.Update();
        EXPECT_TRUE(drop.IsOpen());
    }
    manager.mFocusWidget = &other;
    drop.Update();
    EXPECT_FALSE(drop.IsOpen());
    // The focus still points at a widget about to be removed, so it is cleared first.
    manager.mFocusWidget = nullptr;

    manager.RemoveWidget(&other);
    manager.RemoveWidget(&drop);
    // Taken out of the manager, the box lets go of its list and scroll bar.
    EXPECT_FALSE(drop.HasWidget(drop.mList));
}

TEST(DropListWidget, WithoutFontOrImagesDrawsAWhiteBoxOutlinedInBlackWithBlackText)
{
    DropListWidget drop(7, nullptr, 12, 4, nullptr);
    drop.Resize(0, 0, 60, 20);
    drop.AddLine(L"WWW", false);
    drop.SetSelectedIndex(0);

    MemoryImage target;
    target.Create(64, 24);
    std::uint32_t* bits = target.GetBits();
    // Grey differs from both colours the box paints. The image is 4 pixels wider and taller than
    // the box, so untouched grey shows that drawing stayed inside.
    std::fill(bits, bits + 64 * 24, 0xFF808080u);
    target.BitsChanged();
    {
        Graphics g(&target);
        drop.Draw(&g);
    }
    bits = target.GetBits();
    // Rows are 64 pixels wide, and the mask drops the alpha byte, so 0xFF808080 compares as
    // 0x808080.
    auto pixel = [bits](int x, int y) { return bits[y * 64 + x] & 0xFFFFFFu; };
    EXPECT_EQ(pixel(0, 0), 0x000000u);
    EXPECT_EQ(pixel(59, 19), 0x000000u);
    EXPECT_EQ(pixel(30, 0), 0x000000u);
    EXPECT_EQ(pixel(55, 10), 0xFFFFFFu);
    EXPECT_EQ(pixel(62, 10), 0x808080u);
    // The text starts at the left inset.
    int textPixels = 0;
    // Starting at 1 and stopping before 19 keeps the black outline out of the count.
    for (int y = 1; y < 19; ++y)
        for (int x = 1; x < 40; ++x)
            textPixels += pixel(x, y) == 0x000000u ? 1 : 0;
    EXPECT_GT(textPixels, 10);
    for (int y = 1; y < 19; ++y)
        for (int x = 1; x < 4; ++x)
            EXPECT_EQ(pixel(x, y), 0xFFFFFFu) << x << "," << y;
}

} // namespace
} // namespace Gliv
