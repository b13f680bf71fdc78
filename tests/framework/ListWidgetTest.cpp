// The list widget: adding and sorting lines, chained columns, hover tracking,
// clicks, wheel scrolling through its scroll bar, z-order and drawing.

#include "framework/AppTestSupport.h"
#include "framework/GlivAppBase.h"
#include "framework/ListWidget.h"
#include "framework/ScrollbarWidget.h"
#include "framework/WidgetTestDoubles.h"
#include "widgets/WidgetManager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace Gliv {
namespace {

using Testing::FixedFont;
using Testing::LoggingWidget;
using Testing::MakeFilledImage;
using Testing::ManualClock;
using Testing::NearlyEqual;
using Testing::PixelAt;
using Testing::ScopedClock;
using Testing::ScopedHostFolders;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The list is called directly or through a WidgetManager, and the results are read from its public
// fields, the listener's log, the font's text log and drawn pixels. Two lists linked as parent and
// child act as columns of one table: adding, removing, colouring, selecting, hovering and sorting
// reach both, while replacing a line's text stays in one. The wheel moves the scroll bar, whose
// new value comes back to the list as its scroll position and passes on to the child. Separate
// fixtures cover cursors, which need an app, and drawing.
class LoggingListListener : public ListListener {
public:
    explicit LoggingListListener(std::vector<std::string>* log) : mLog(log) {}

    void ListClicked(int id, int row, int clickCount) override
    {
        mLog->push_back("Clicked " + std::to_string(id) + " row " + std::to_string(row) + " count " +
                        std::to_string(clickCount));
    }
    void ListClosed(int id) override { mLog->push_back("Closed " + std::to_string(id)); }
    void ListHiliteChanged(int id, int oldRow, int newRow) override
    {
        mLog->push_back("Hilite " + std::to_string(id) + " " + std::to_string(oldRow) + "->" +
                        std::to_string(newRow));
    }

    std::vector<std::string>* mLog;
};

std::vector<std::string> Narrow(const std::vector<std::wstring>& lines)
{
    std::vector<std::string> out;
    // Each wide character is cut down to a char, which keeps the text intact for the plain ASCII
    // lines used here.
    for (const std::wstring& line : lines)
        out.emplace_back(line.begin(), line.end());
    return out;
}

// Rows are 14 pixels high (the fixed font's height).
class ListWidgetTest : public testing::Test {
protected:
    // Lines are added unsorted, so row numbers follow the order of the arguments.
    void AddLines(ListWidget& list, std::initializer_list<const wchar_t*> lines)
    {
        for (const wchar_t* line : lines)
            list.AddLine(line, false);
    }

    // Makes mSecond the next column of mList.
    void Chain()
    {
        // Both directions are needed: a call on mSecond has to find mList through the parent link.
        // Tests that add lines chain the columns while both are empty, so their row counts start
        // out equal.
        mList.mChildList = &mSecond;
        mSecond.mParentList = &mList;
    }

    std::vector<std::string> mLog;
    FixedFont mFont;
    LoggingListListener mListener{&mLog};
    // The ids 3 and 4 tell the columns apart in the shared log.
    ListWidget mList{3, &mFont, &mListener};
    ListWidget mSecond{4, &mFont, &mListener};
};

TEST_F(ListWidgetTest, SortedAddGoesAfterEveryEqualLine)
{
    EXPECT_EQ(mList.AddLine(L"B", true), 0);
    EXPECT_EQ(mList.AddLine(L"A", true), 0);
    EXPECT_EQ(mList.AddLine(L"C", true), 2);
    // Row 1 is now "B", and its colour marks it so it can be told from the second "B" added next.
    mList.mRowColors[1] = Color(1, 2, 3);
    // A second "B" lands after the first one, so the first keeps its colour.
    EXPECT_EQ(mList.AddLine(L"B", true), 2);
    // Sorted, "0" would come before "A". An unsorted add puts it last, as row 4.
    EXPECT_EQ(mList.AddLine(L"0", false), 4);
    EXPECT_THAT(Narrow(mList.mLines), ElementsAre("A", "B", "B", "C", "0"));
    EXPECT_EQ(mList.mRowColors[1], Color(1, 2, 3));
    EXPECT_EQ(mList.mRowColors[2], Color(0, 0, 0));
    EXPECT_EQ(mList.FindLine(L"B"), 1);
    EXPECT_EQ(mList.FindLine(L"D"), -1);
}

TEST_F(ListWidgetTest, OptimalSizeFitsTheWidestLineAndEveryRow)
{
    // An empty list still has its fixed extra of 16 across and 8 down, the latter being the
    // 4-pixel border above and below the rows.
    EXPECT_EQ(mList.GetOptimalWidth(), 16);
    EXPECT_EQ(mList.GetOptimalHeight(), 8);
    AddLines(mList, {L"ab", L"abcd", L"abc"});
    EXPECT_EQ(mList.GetOptimalWidth(), 7 * 4 + 16);
    EXPECT_EQ(mList.GetOptimalHeight(), 14 * 3 + 8);
    // An item height that is set replaces the font's 14 pixels, as long as it is not the -1 used
    // elsewhere for the font's own height.
    mList.mItemHeight = 20;
    EXPECT_EQ(mList.GetOptimalHeight(), 20 * 3 + 8);
}

TEST_F(ListWidgetTest, ChainedColumnsChangeTogether)
{
    Chain();
    mList.SetColor(ListWidget::ColorRole_NewLine, Color(10, 20, 30));
    mSecond.SetColor(ListWidget::ColorRole_NewLine, Color(90, 90, 90));
    // Adding to one column puts "-" in the other, so that both keep the same number of rows.
    mList.AddLine(L"alpha", false);
    mSecond.AddLine(L"beta", false);
    EXPECT_THAT(Narrow(mList.mLines), ElementsAre("alpha", "-"));
    EXPECT_THAT(Narrow(mSecond.mLines), ElementsAre("-", "beta"));
    // Each new line takes the new-line colour of the column it was added to.
    for (ListWidget* column : {&mList, &mSecond})
        EXPECT_THAT(column->mRowColors, ElementsAre(Color(10, 20, 30), Color(90, 90, 90)));

    // The text is looked up in the column that was called, and the row found, 1, is coloured in
    // both. An unknown text or a row past the end, like 7 below, changes nothing.
    mSecond.SetLineColor(L"beta", Color(5, 5, 5));
    mSecond.SetLineColor(L"missing", Color(6, 6, 6));
    mList.SetLineColor(7, Color(6, 6, 6));
    EXPECT_EQ(mList.mRowColors[1], Color(5, 5, 5));
    mSecond.SetSelected(1);
    EXPECT_EQ(mList.mSelectedIndex, 1);

    // SetLine is the exception to the shared changes: it replaces the placeholder in mSecond and
    // leaves row 0 of mList alone.
    mSecond.SetLine(0, L"gamma");
    EXPECT_THAT(Narrow(mList.mLines), ElementsAre("alpha", "-"));

    // A row of -1 is ignored. The next call removes row 0 from both columns, although it is made
    // on the child.
    mList.RemoveLine(-1);
    mSecond.RemoveLine(0);
    EXPECT_THAT(Narrow(mList.mLines), ElementsAre("-"));
    EXPECT_THAT(Narrow(mSecond.mLines), ElementsAre("beta"));
    EXPECT_EQ(mList.mRowColors.size(), 1u);
    // Removing a line leaves the indexes pointing where they did.
    EXPECT_EQ(mList.mSelectedIndex, 1);

    // Unlike RemoveLine, this resets the selection to -1, and the call on the child clears the
    // parent too.
    mSecond.RemoveAll();
    for (ListWidget* column : {&mList, &mSecond}) {
        EXPECT_EQ(column->GetLineCount(), 0);
        EXPECT_TRUE(column->mRowColors.empty());
        EXPECT_EQ(column->mSelectedIndex, -1);
    }
}

TEST_F(ListWidgetTest, ScrollBarMaximumFollowsTheLineCount)
{
    ScrollbarWidget bar(1, &mList);
    // Once the bar is linked, its maximum is brought up to date by adding, by removing and by
    // clearing.
    mList.mScrollbar = &bar;
    AddLines(mList, {L"a", L"b", L"c"});
    EXPECT_EQ(bar.mMaximum, 3.0);
    mList.RemoveLine(0);
    EXPECT_EQ(bar.mMaximum, 2.0);
    mList.RemoveAll();
    EXPECT_EQ(bar.mMaximum, 0.0);
}

TEST_F(ListWidgetTest, SortKeysArePaddedToTheSortWidth)
{
    struct Case {
        int padWidth;
        bool ascending;
        std::vector<std::string> expected;
    };
    // Keys are padded at the front. At width 3 the padded "9" sorts before "10" and "100"; at
    // width 0 plain text order puts "9" last. At width 2 only "9" is padded, and "10" still
    // precedes "100" because it is the start of it.
    const Case cases[] = {
        {3, true, {"9", "10", "100"}},
        {0, true, {"10", "100", "9"}},
        {3, false, {"100", "10", "9"}},
        // Keys longer than the width stay as they are.
        {2, true, {"9", "10", "100"}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(std::to_string(test.padWidth) + (test.ascending ? " ascending" : " descending"));
        ListWidget list(1, &mFont, nullptr);
        AddLines(list, {L"100", L"9", L"10"});
        list.mSortPadWidth = test.padWidth;
        list.Sort(test.ascending);
        EXPECT_EQ(Narrow(list.mLines), test.expected);
    }
}

TEST_F(ListWidgetTest, SortMovesEveryColumnAndKeepsEqualKeysInOrder)
{
    Chain();
    AddLines(mList, {L"b", L"a", L"b", L"a"});
    const wchar_t* seconds[] = {L"2", L"9", L"1", L"9"};
    for (int i = 0; i < 4; ++i) {
        mSecond.SetLine(i, seconds[i]);
        // The red value records the row a line started in, so the colours show afterwards where
        // each row went, even for the two equal "a", "9" rows.
        mList.mRowColors[static_cast<size_t>(i)] = Color(i, 0, 0);
    }
    // The hover row is set in this column alone, while SetSelected also reaches mSecond, which is
    // checked after the sort.
    mList.mHoverIndex = 0;
    mList.SetSelected(3);

    // Keys "a9", "a9", "b1", "b2": the two equal keys keep their order.
    mList.Sort(true);
    EXPECT_THAT(Narrow(mList.mLines), ElementsAre("a", "a", "b", "b"));
    EXPECT_THAT(Narrow(mSecond.mLines), ElementsAre("9", "9", "1", "2"));
    EXPECT_THAT(mList.mRowColors, ElementsAre(Color(1, 0, 0), Color(3, 0, 0), Color(2, 0, 0), Color(0, 0, 0)));
    // The indexes stay, so they now point at other lines.
    EXPECT_EQ(mList.mHoverIndex, 0);
    EXPECT_EQ(mSecond.mSelectedIndex, 3);

    // With the child's key first: "1b", "2b", "9a", "9a".
    mList.mChildKeyFirst = true;
    // This sort starts from the order the first one left. The rows marked 1 and 3 tie again and
    // stay in that order behind the rows marked 2 and 0.
    mList.Sort(true);
    EXPECT_THAT(Narrow(mList.mLines), ElementsAre("b", "b", "a", "a"));
    EXPECT_THAT(Narrow(mSecond.mLines), ElementsAre("1", "2", "9", "9"));
    EXPECT_THAT(mList.mRowColors, ElementsAre(Color(2, 0, 0), Color(0, 0, 0), Color(1, 0, 0), Color(3, 0, 0)));
}

TEST_F(ListWidgetTest, PageSizeIsTheRowsThatFitAndReachesTheScrollBar)
{
    ScrollbarWidget bar(1, &mList);
    mList.mScrollbar = &bar;
    struct Case {
        int height;
        int itemHeight;
        double page;
    };
    // The page is the height less 8 for the borders, divided by the row height, and keeps its
    // fraction: 150 gives 142 / 14, about 10.1 rows. A height of 22 leaves exactly one row, and 5
    // would give a negative page, so both use 1.
    const Case cases[] = {
        {150, -1, 142.0 / 14},
        {23, -1, 15.0 / 14},
        // Not more than one row plus the borders: one page of one line.
        {22, -1, 1.0},
        {5, -1, 1.0},
        {108, 20, 5.0},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.height);
        // The row height goes in before Resize, because the page is worked out during that call.
        mList.mItemHeight = test.itemHeight;
        mList.Resize(0, 0, 100, test.height);
        EXPECT_DOUBLE_EQ(mList.mPageSize, test.page);
        EXPECT_DOUBLE_EQ(bar.mPageSize, test.page);
    }
}

TEST_F(ListWidgetTest, HoverRowTruncatesTowardsZero)
{
    AddLines(mList, {L"a", L"b", L"c"});
    struct Case {
        double scroll;
        int y;
        int row;
    };
    // The row is (y - 4) / 14 plus the scroll position, cut towards zero. At y -9 that is -13 /
    // 14, which still becomes row 0, while -10 gives exactly -1. With scroll 1.5, y 11 gives 0.5 +
    // 1.5 = 2, and y 25 gives 3, past the last line, so -1.
    const Case cases[] = {
        {0.0, 3, 0}, {0.0, -9, 0}, {0.0, -10, -1}, {0.0, 17, 0}, {0.0, 18, 1},
        {0.0, 45, 2}, {0.0, 46, -1}, {1.5, 4, 1}, {1.5, 11, 2}, {1.5, 24, 2}, {1.5, 25, -1},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(std::to_string(test.scroll) + " at y " + std::to_string(test.y));
        // Reset so that no row is left over from the case before.
        mList.mHoverIndex = -1;
        mList.mScrollPosition = test.scroll;
        mList.MouseMove(10, test.y);
        EXPECT_EQ(mList.mHoverIndex, test.row);
    }
}

TEST_F(ListWidgetTest, HoverMovesInEveryColumnAndTellsEachListener)
{
    Chain();
    AddLines(mList, {L"a", L"b"});
    // y 20 and y 25 both fall in row 1, so the second move reports nothing. The parent's listener
    // is told first, even though the mouse is over the child.
    mSecond.MouseMove(0, 20);
    mSecond.MouseMove(0, 25);
    mList.MouseMove(0, 100);
    EXPECT_THAT(mLog, ElementsAre("Hilite 3 -1->1", "Hilite 4 -1->1", "Hilite 3 1->-1", "Hilite 4 1->-1"));

    mList.MouseMove(0, 5);
    mLog.clear();
    mSecond.MouseLeave();
    EXPECT_THAT(mLog, ElementsAre("Hilite 3 0->-1", "Hilite 4 0->-1"));
    mLog.clear();
    // The hover row is already -1, so leaving again is no change and is not reported.
    mSecond.MouseLeave();
    EXPECT_THAT(mLog, IsEmpty());

    // Only the one column, and only when asked to tell.
    mList.SetHover(1, false);
    // The report starts from 1, which shows that the silent call before it did move the row.
    mList.SetHover(0, true);
    EXPECT_THAT(mLog, ElementsAre("Hilite 3 1->0"));
    EXPECT_EQ(mSecond.mHoverIndex, -1);
}

TEST_F(ListWidgetTest, ClickReportsTheRowAndLeavesTheSelectionToTheListener)
{
    WidgetManager manager(nullptr);
    manager.Resize(TRect<int>(0, 0, 400, 300), TRect<int>(0, 0, 400, 300));
    mList.Resize(10, 10, 100, 60);
    AddLines(mList, {L"a", L"b"});
    manager.AddWidget(&mList);
    mLog.clear();

    // The list starts at y 10, so 32 is 22 inside it, and (22 - 4) / 14 gives row 1. The press
    // updates the hover row before the click is reported, and the click count of 2 is passed
    // through.
    manager.MouseDown(20, 32, 2);
    manager.MouseUp(20, 32, 2);
    // Below the last line: no row, no report.
    manager.MouseDown(20, 60, 1);
    EXPECT_THAT(mLog, ElementsAre("Hilite 3 -1->1", "Clicked 3 row 1 count 2", "Hilite 3 1->-1"));
    // A click does not select by itself; a listener that wants a selection has to set it.
    EXPECT_EQ(mList.mSelectedIndex, -1);

    mLog.clear();
    manager.MouseUp(20, 60, 1);
    // Taking the list out of its manager is what reports "Closed". It also has to happen before
    // the local manager is destroyed, since the list belongs to the fixture.
    manager.RemoveWidget(&mList);
    EXPECT_THAT(mLog, ElementsAre("Closed 3"));
}

TEST_F(ListWidgetTest, WheelStepsTheScrollBarAndTheChainFollows)
{
    Chain();
    ScrollbarWidget bar(1, &mList);
    mList.mScrollbar = &bar;
    // Twenty lines set the bar's maximum to 20. With a page of 6 the largest value is then 20 - 6
    // = 14.
    for (int i = 0; i < 20; ++i)
        mList.AddLine(L"line", false);
    bar.SetPageSize(6);
    bar.SetValue(7);

    std::vector<double> values;
    // A positive delta scrolls up, in steps of 5 here: 7 goes to 2, then stops at 0 instead of -3.
    // Downwards it goes 5, 10, then 14 instead of 15. A delta of 0 moves nothing.
    for (int delta : {1, 1, 0, -1, -1, -1, -1}) {
        mList.MouseWheel(delta);
        values.push_back(bar.mValue);
    }
    EXPECT_THAT(values, ElementsAre(2, 0, 0, 5, 10, 14, 14));
    EXPECT_EQ(mList.mScrollPosition, 14);
    EXPECT_EQ(mSecond.mScrollPosition, 14);

    // Scrolling the second column leaves the first one where it is.
    mSecond.ScrollPosition(1, 3.5);
    // Scrolling passes from parent to child but not back up.
    EXPECT_EQ(mList.mScrollPosition, 14);

    ListWidget alone(9, &mFont, nullptr);
    // Without a scroll bar the wheel has nothing to step, so the position stays 0.
    alone.MouseWheel(1);
    EXPECT_EQ(alone.mScrollPosition, 0);
}

TEST_F(ListWidgetTest, MovingTheListBringsItsScrollBarAndNextColumnAlong)
{
    std::vector<std::string> log;
    LoggingWidget parent("parent", &log);
    LoggingWidget other("other", &log);
    ScrollbarWidget bar(1, &mList);
    Chain();
    mList.mScrollbar = &bar;
    // The bar is added after mSecond on purpose: the expected orders have it directly behind
    // mList, so they cannot come from merely keeping the old order.
    for (Widget* widget : {static_cast<Widget*>(&mList), static_cast<Widget*>(&mSecond),
                           static_cast<Widget*>(&bar), static_cast<Widget*>(&other)})
        parent.AddWidget(widget);

    parent.BringToFront(&mList);
    // The front is the end of mChildren. The list, its bar and its next column move there as a
    // group.
    EXPECT_THAT(parent.mChildren, ElementsAre(&other, &mList, &bar, &mSecond));
    parent.BringToBack(&mList);
    EXPECT_THAT(parent.mChildren, ElementsAre(&mList, &bar, &mSecond, &other));
    // The bar and the other widget are destroyed before the parent, so the parent must drop its
    // children first.
    parent.RemoveAllWidgets();
}

// Cursors go through the application.
class ListWidgetCursor : public testing::Test {
protected:
    ListWidgetCursor()
    {
        mApp.mSingleInstance = false;
        mManager.Resize(TRect<int>(0, 0, 400, 300), TRect<int>(0, 0, 400, 300));
        mList.Resize(0, 0, 100, 60);
        mList.AddLine(L"a", false);
        mManager.AddWidget(&mList);
    }
    // mList is destroyed before mApp and its manager, so it is removed while both still exist.
    ~ListWidgetCursor() override { mManager.RemoveWidget(&mList); }

    ScopedHostFolders mFolders;
    ManualClock mClock;
    ScopedClock mScopedClock{&mClock};
    GlivAppBase mApp;
    // This reference needs mApp to be built already, so it must stay declared below it.
    WidgetManager& mManager = *mApp.mWidgetManager;
    FixedFont mFont;
    ListWidget mList{1, &mFont, nullptr};
};

TEST_F(ListWidgetCursor, HandShowsOverALine)
{
    mManager.MouseMove(10, 8);
    EXPECT_EQ(mApp.GetCursor(), 1);
    // y 40 is still inside the 60-pixel list but below its one line, so the hand goes away without
    // the mouse leaving.
    mManager.MouseMove(10, 40);
    EXPECT_EQ(mApp.GetCursor(), 0);
    mManager.MouseMove(10, 8);
    mManager.MouseMove(200, 200);
    EXPECT_EQ(mApp.GetCursor(), 0);

    // The flag affects the cursor alone; the hover row is still tracked.
    mList.mHandCursorOnHover = false;
    mManager.MouseMove(10, 8);
    EXPECT_EQ(mList.mHoverIndex, 0);
    EXPECT_EQ(mApp.GetCursor(), 0);
}

class ListWidgetDrawing : public ListWidgetTest {
protected:
    ListWidgetDrawing()
    {
        mList.Resize(0, 0, 100, 50);
        // Swaps the fixture's plain font for one that logs its text.
        mList.mFont = &mDrawFont;
        AddLines(mList, {L"zero", L"one", L"two", L"three", L"four", L"five"});
    }

    void Draw()
    {
        mTextLog.clear();
        mTarget = MakeFilledImage(100, 50, 0);
        Graphics g(mTarget.get());
        mList.Draw(&g);
    }

    std::vector<std::string> mTextLog;
    FixedFont mDrawFont{&mTextLog};
    std::unique_ptr<MemoryImage> mTarget;
};

TEST_F(ListWidgetDrawing, DrawsTheVisibleRowsInTheirColours)
{
    // Row 1 is half scrolled out: its top is 4 + (1 - 1.5) * 14 = -3, and the baseline 10 lower
    // gives 7. The page ends at 1.5 + 3 = 4.5, in row 4, and one more row is drawn, so the last is
    // row 5.
    mList.mScrollPosition = 1.5;
    mList.mPageSize = 3.0;
    mList.mHoverIndex = 2;
    mList.mSelectedIndex = 3;
    mList.mRowColors[4] = Color(0, 0, 255);
    mList.SetColor(ListWidget::ColorRole_Outline, Color(255, 0, 0));
    Draw();
    // From the row at the top (half scrolled out) through the page and one more.
    EXPECT_THAT(mTextLog, ElementsAre("Text one at 4,7 0,0,0,255", "Text two at 4,21 0,192,0,255",
                                      "Text three at 4,35 255,255,255,255", "Text four at 4,49 0,0,255,255",
                                      "Text five at 4,63 0,0,0,255"));
    // The selected row 3 covers y 25 to 38 and the hovered row 2 covers 11 to 24, so y 30 shows
    // the selection fill. Hovering changes just the text colour until mFillHoverLikeSelection is
    // set.
    EXPECT_EQ(PixelAt(*mTarget, 50, 30), 0xFF000080u);
    EXPECT_EQ(PixelAt(*mTarget, 50, 20), 0xFFFFFFFFu);
    EXPECT_EQ(PixelAt(*mTarget, 0, 20), 0xFFFF0000u);
    EXPECT_EQ(PixelAt(*mTarget, 99, 49), 0xFFFF0000u);

    // Without a selected-text colour the selected row keeps its own colour;
    // a hovered row can be filled like the selection.
    mList.mColors.resize(5);
    mList.mFillHoverLikeSelection = true;
    mList.mOutlined = false;
    Draw();
    EXPECT_EQ(mTextLog[2], "Text three at 4,35 0,0,0,255");
    EXPECT_EQ(PixelAt(*mTarget, 50, 20), 0xFF000080u);
    // Row fills stay inside the border.
    EXPECT_EQ(PixelAt(*mTarget, 4, 20), 0xFF000080u);
    EXPECT_EQ(PixelAt(*mTarget, 3, 20), 0xFFFFFFFFu);
    EXPECT_EQ(PixelAt(*mTarget, 50, 3), 0xFFFFFFFFu);
}

TEST_F(ListWidgetDrawing, JustificationAndRowHeightPlaceTheText)
{
    struct Case {
        int justify;
        int itemHeight;
        const char* text;
    };
    // "zero" is 28 pixels wide: centred it starts at (100 - 28) / 2 = 36, and on the right at 100
    // - 4 - 28 = 68. The unknown value 7 is placed like the right-hand case. A row of 20 moves the
    // text down by (20 - 14) / 2 = 3, from 14 to 17.
    const Case cases[] = {
        {ListWidget::Justify_Left, 14, "Text zero at 4,14"},
        {ListWidget::Justify_Center, 14, "Text zero at 36,14"},
        {ListWidget::Justify_Right, 14, "Text zero at 68,14"},
        {7, 20, "Text zero at 68,17"},
        // The font's own height: no centring offset.
        {ListWidget::Justify_Left, -1, "Text zero at 4,14"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.text);
        mList.mJustify = test.justify;
        mList.mItemHeight = test.itemHeight;
        // A page of 0 still draws the top row and one more, which gives the two log entries
        // checked below.
        mList.mPageSize = 0.0;
        Draw();
        ASSERT_EQ(mTextLog.size(), 2u);
        // Cuts off the colour after the last space, leaving the text and its position.
        EXPECT_EQ(mTextLog[0].substr(0, mTextLog[0].rfind(' ')), test.text);
    }
}

TEST_F(ListWidgetDrawing, SelectionImageReplacesTheFill)
{
    auto box = MakeFilledImage(9, 9, 0xFF00FF00u);
    // The list gets a bare pointer, so the image has to stay alive for the drawing.
    mList.mSelectionImage = box.get();
    mList.mSelectedIndex = 0;
    mList.mPageSize = 3.0;
    Draw();
    // The 9-pixel image has to cover the whole row between the borders, so both ends, 4 and 95,
    // are checked as well as the middle.
    for (int x : {4, 50, 95})
        EXPECT_TRUE(NearlyEqual(PixelAt(*mTarget, x, 10), 0xFF00FF00u));
    // y 20 is in row 1, just below the selected row, which ends at 17.
    EXPECT_EQ(PixelAt(*mTarget, 50, 20), 0xFFFFFFFFu);
}

} // namespace
} // namespace Gliv
