// Scroll bars and their arrow buttons: clamping and the values reported,
// enabling by range, thumb geometry, paging and arrow repeat while held,
// thumb dragging, and how the bar and its buttons draw.

#include "framework/ScrollbarWidget.h"
#include "framework/ScrollbuttonWidget.h"
#include "framework/WidgetTestDoubles.h"
#include "widgets/WidgetManager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>

namespace Gliv {
namespace {

using Testing::MakeFilledImage;
using Testing::NearlyEqual;
using Testing::PixelAt;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Turns each report into "id:value" text, so 90.0 from bar 7 becomes "7:90". One comparison with
// the log then checks the number of reports, their order and their values together.
class LoggingScrollListener : public ScrollListener {
public:
    void ScrollPosition(int id, double position) override
    {
        char text[64];
        std::snprintf(text, sizeof text, "%d:%g", id, position);
        mLog.emplace_back(text);
    }

    std::vector<std::string> mLog;
};

// A vertical bar 16 wide and 100 high whose arrow buttons are 16 long, so the
// track runs from 16 to 84.
class ScrollbarTest : public testing::Test {
protected:
    ScrollbarTest()
    {
        mManager.Resize(TRect<int>(0, 0, 400, 300), TRect<int>(0, 0, 400, 300));
        mBar.ResizeScrollbar(0, 0, 16, 100);
        mManager.AddWidget(&mBar);
    }
    // The manager holds a pointer to a member of this fixture. The destructor body runs before any
    // member is destroyed, so the bar leaves the manager while both still exist.
    ~ScrollbarTest() override { mManager.RemoveWidget(&mBar); }

    // Sets the range before the value, because the value is clamped to maximum minus page: set
    // first, it would be clamped against the previous range. The log is cleared last, so the tests
    // see only the reports that follow this setup.
    void SetRange(double maximum, double page, double value)
    {
        mBar.SetMaximum(maximum);
        mBar.SetPageSize(page);
        mBar.SetValue(value);
        mListener.mLog.clear();
    }

    // The update numbers (counting from 1) at which the value changed.
    std::vector<int> RunUpdates(int count)
    {
        std::vector<int> changes;
        for (int update = 1; update <= count; ++update) {
            const double before = mBar.mValue;
            mManager.UpdateFrame();
            // An exact comparison is enough, as an update that does nothing leaves the same double
            // in place. Several steps within one update would count as a single change.
            if (mBar.mValue != before)
                changes.push_back(update);
        }
        return changes;
    }

    LoggingScrollListener mListener;
    WidgetManager mManager{nullptr};
    // Declared last, so the bar is built after the listener it points to and destroyed before it.
    // The id 7 is the prefix of each logged report.
    ScrollbarWidget mBar{7, &mListener};
};

TEST_F(ScrollbarTest, ValueOutsideTheRangeIsClampedAndReportedTwice)
{
    SetRange(100, 10, 0);
    mBar.SetValue(95);
    mBar.SetValue(-5);
    mBar.SetValue(50);
    // The highest value is 100 - 10 = 90. So 95 is stored as 90 and -5 as 0, each logged twice,
    // while 50 lies in the range and is logged once.
    EXPECT_THAT(mListener.mLog, ElementsAre("7:90", "7:90", "7:0", "7:0", "7:50"));

    mListener.mLog.clear();
    mBar.ScrollToEnd();
    EXPECT_EQ(mBar.mValue, 90);
    // A shrinking range reports only the value it had to move.
    mBar.SetMaximum(50);
    mBar.SetPageSize(20);
    // ScrollToEnd logs 90. A maximum of 50 with the page still 10 then pulls the value to 40, and
    // a page of 20 pulls it on to 30, with one report for each move.
    EXPECT_THAT(mListener.mLog, ElementsAre("7:90", "7:40", "7:30"));
}

TEST_F(ScrollbarTest, IsAtEndWithinOneUnitOfTheEnd)
{
    // The end is 100 - 10 = 90, so 88 is two units short and does not count, while 89 is exactly
    // one unit short and does.
    SetRange(100, 10, 88);
    EXPECT_FALSE(mBar.IsAtEnd());
    mBar.SetValue(89);
    EXPECT_TRUE(mBar.IsAtEnd());
}

TEST_F(ScrollbarTest, EnabledOnlyWhileThePageIsSmallerThanTheRange)
{
    struct Case {
        double maximum;
        double page;
        bool hide;
        bool enabled;
    };
    const Case cases[] = {
        {10, 10, false, false}, {10, 10, true, false}, {5, 10, true, false},
        {100, 10, false, true}, {100, 10, true, true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(std::to_string(test.maximum) + " / " + std::to_string(test.page) +
                     (test.hide ? " hiding" : ""));
        ScrollbarWidget bar(1, nullptr);
        bar.SetHideWhenUnneeded(test.hide);
        // Hiding takes effect at once, before any range has been set; the setters below must then
        // bring the bar back if the page turns out smaller than the maximum.
        EXPECT_EQ(bar.mVisible, !test.hide);
        bar.SetMaximum(test.maximum);
        bar.SetPageSize(test.page);
        // The bar passes its state on to both arrow buttons, so all three parts must agree after
        // the last setter has run.
        for (Widget* part : {static_cast<Widget*>(&bar), static_cast<Widget*>(bar.mUpButton),
                             static_cast<Widget*>(bar.mDownButton)}) {
            EXPECT_EQ(part->mDisabled, !test.enabled);
            EXPECT_EQ(part->mVisible, test.enabled || !test.hide);
        }
        // When the page is at least as large as the maximum, there is nowhere to scroll and the
        // value already counts as the end. With 100 and 10 the untouched value is far short of 90.
        EXPECT_EQ(bar.IsAtEnd(), !test.enabled);
    }
}

TEST_F(ScrollbarTest, ThumbSizeAndPositionFollowTheRange)
{
    struct Case {
        const char* name;
        bool horizontal;
        // 0 makes each arrow as long as the bar is thick. The vertical cases then have a track of
        // 100 - 2 × 16 = 68, while an arrow length of 30 leaves 100 - 2 × 30 = 40.
        int arrowLength;
        double maximum;
        double page;
        double value;
        int track;
        int thumb;
        int offset;
    };
    // The thumb takes the page's share of the track: 68 × 25 / 100 = 17. At the last value, 75, it
    // has moved by all the room left, 68 - 17 = 51. A page of 1 would give less than one pixel, so
    // the minimum of 8 applies. In the horizontal case half of 40 gives 20, and the last value, 5,
    // puts the offset at 40 - 20 = 20.
    const Case cases[] = {
        {"quarter page at the end", false, 0, 100, 25, 75, 68, 17, 51},
        {"tiny page gets the smallest thumb", false, 0, 100, 1, 0, 68, 8, 0},
        {"page larger than the range", false, 0, 100, 200, 0, 68, 0, 16},
        {"page equal to the range", false, 0, 10, 10, 0, 68, 68, 0},
        {"empty range", false, 0, 0, 0, 0, 68, 8, 0},
        {"horizontal with longer arrows", true, 30, 10, 5, 5, 40, 20, 20},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        ScrollbarWidget bar(1, nullptr);
        bar.SetHorizontal(test.horizontal);
        bar.mArrowLength = test.arrowLength;
        bar.ResizeScrollbar(0, 0, test.horizontal ? 100 : 16, test.horizontal ? 16 : 100);
        bar.SetMaximum(test.maximum);
        bar.SetPageSize(test.page);
        bar.SetValue(test.value);
        EXPECT_EQ(bar.GetTrackLength(), test.track);
        EXPECT_EQ(bar.GetThumbLength(), test.thumb);
        EXPECT_EQ(bar.GetThumbOffset(), test.offset);
    }
}

TEST_F(ScrollbarTest, ButtonsAreLaidOutAtBothEnds)
{
    struct Case {
        bool horizontal;
        int arrowLength;
        TRect<int> up;
        TRect<int> down;
    };
    const Case cases[] = {
        {false, 0, {0, 0, 16, 16}, {0, 84, 16, 16}},
        {false, 10, {0, 0, 16, 10}, {0, 90, 16, 10}},
        {true, 0, {0, 0, 16, 16}, {84, 0, 16, 16}},
        {true, 20, {0, 0, 20, 16}, {80, 0, 20, 16}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(std::to_string(test.horizontal) + " " + std::to_string(test.arrowLength));
        ScrollbarWidget bar(1, nullptr);
        bar.SetHorizontal(test.horizontal);
        // Set before ResizeScrollbar, so that the layout done there already uses this arrow length
        // and orientation.
        bar.mArrowLength = test.arrowLength;
        // The bar sits at (5, 6), yet the expected rectangles start at (0, 0): buttons are placed
        // relative to the bar. The second button begins at the length less one arrow, for example
        // 100 - 16 = 84 or 100 - 20 = 80.
        bar.ResizeScrollbar(5, 6, test.horizontal ? 100 : 16, test.horizontal ? 16 : 100);
        EXPECT_EQ(bar.mUpButton->GetRect(), test.up);
        EXPECT_EQ(bar.mDownButton->GetRect(), test.down);
        EXPECT_EQ(bar.mUpButton->mHorizontal, test.horizontal);
        EXPECT_EQ(bar.mDownButton->mHorizontal, test.horizontal);
    }
}

TEST_F(ScrollbarTest, HeldTrackPagesUntilTheThumbReachesThePointer)
{
    struct Case {
        const char* name;
        double start;
        int pressY;
        int mode;
        std::vector<std::string> reports;
    };
    // The thumb is 8 long and travels 60 pixels over the values 0 to 90.
    const Case cases[] = {
        {"forward", 0, 60, ScrollbarWidget::PagingMode_Forward, {"7:10", "7:20", "7:30", "7:40", "7:50", "7:60"}},
        {"back", 90, 30, ScrollbarWidget::PagingMode_Back,
         {"7:80", "7:70", "7:60", "7:50", "7:40", "7:30", "7:20"}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        SetRange(100, 10, test.start);
        mManager.MouseDown(8, test.pressY, 1);
        EXPECT_EQ(mBar.mPagingMode, test.mode);
        // One page on the press, the next 25 updates later, then every 5.
        const std::vector<int> changes = RunUpdates(60);
        // The first report came from the press, before RunUpdates began to count, so the loop
        // starts at 1: report 1 is due on update 25, report 2 on update 30, and so on.
        std::vector<int> expected;
        for (size_t i = 1; i < test.reports.size(); ++i)
            expected.push_back(20 + 5 * static_cast<int>(i));
        EXPECT_EQ(changes, expected);
        EXPECT_EQ(mListener.mLog, test.reports);
        // The mouse button is still held here, so paging ended because the thumb reached the
        // pointer and not because of a release.
        EXPECT_EQ(mBar.mPagingMode, ScrollbarWidget::PagingMode_None);
        mManager.MouseUp(8, test.pressY, 1);
    }
}

TEST_F(ScrollbarTest, ReleasingTheTrackStopsPaging)
{
    SetRange(100, 10, 0);
    mManager.MouseDown(8, 80, 1);
    RunUpdates(10);
    mManager.MouseUp(8, 80, 1);
    EXPECT_EQ(mBar.mPagingMode, ScrollbarWidget::PagingMode_None);
    // The press moved one page, to 10, and the release came after 10 updates, before the first
    // repeat was due at 25. Running 40 more goes well past that point, so a repeat still pending
    // would show up.
    EXPECT_THAT(RunUpdates(40), IsEmpty());
    EXPECT_EQ(mBar.mValue, 10);
}

TEST_F(ScrollbarTest, HeldArrowStepsOnThePressThenEveryTickFromThe25th)
{
    SetRange(100, 10, 50);
    // 95 lies on the lower arrow, which covers 84 to 99. An arrow moves the value by 1 instead of
    // by a page, and from the 25th update it repeats on each update, not on every fifth as the
    // track does.
    mManager.MouseDown(8, 95, 1);
    EXPECT_EQ(mBar.mValue, 51);
    EXPECT_EQ(RunUpdates(27), std::vector<int>({25, 26, 27}));
    EXPECT_EQ(mBar.mValue, 54);
    mManager.MouseUp(8, 95, 1);
    EXPECT_THAT(RunUpdates(5), IsEmpty());

    mManager.MouseDown(8, 5, 1);
    EXPECT_EQ(mBar.mValue, 53);
    // Dragged off the arrow, the button stops ticking.
    mManager.MouseDrag(200, 200);
    // 30 updates pass the 25th, at which a button still under the pointer would have begun to
    // repeat.
    EXPECT_THAT(RunUpdates(30), IsEmpty());
    mManager.MouseUp(200, 200, 1);
}

TEST_F(ScrollbarTest, DraggedThumbMovesTheValueInProportion)
{
    struct Case {
        bool horizontal;
        int arrowLength;
        // track - thumb for a page of a quarter.
        double travel;
    };
    // With arrows of 16 the track is 68 and the thumb 17, which leaves 51 pixels of travel; with
    // arrows of 10 they are 80 and 20, which leaves 60.
    const Case cases[] = {{false, 0, 51}, {true, 0, 51}, {false, 10, 60}, {true, 10, 60}};
    for (const Case& test : cases) {
        SCOPED_TRACE(std::to_string(test.horizontal) + " " + std::to_string(test.arrowLength));
        mBar.SetHorizontal(test.horizontal);
        mBar.mArrowLength = test.arrowLength;
        mBar.ResizeScrollbar(0, 0, test.horizontal ? 100 : 16, test.horizontal ? 16 : 100);
        SetRange(100, 25, 0);
        // At value 0 the thumb starts right after the first arrow, so this point is 5 pixels into
        // it in all four cases.
        const int grab = (test.arrowLength > 0 ? test.arrowLength : 16) + 5;
        const auto at = [&](int along) { return test.horizontal ? TPoint<int>(along, 8) : TPoint<int>(8, along); };

        mManager.MouseDown(at(grab).mX, at(grab).mY, 1);
        ASSERT_TRUE(mBar.mDraggingThumb);
        mManager.MouseDrag(at(grab + 20).mX, at(grab + 20).mY);
        // 75 is the highest value, 100 - 25, spread over the travel: 20 pixels give 25 when the
        // travel is 60 and about 29.4 when it is 51. The drags after this one overshoot both ends
        // and must stop exactly at 75 and 0.
        EXPECT_DOUBLE_EQ(mBar.mValue, 20 * 75 / test.travel);
        mManager.MouseDrag(at(grab + 500).mX, at(grab + 500).mY);
        EXPECT_EQ(mBar.mValue, 75);
        mManager.MouseDrag(at(grab - 30).mX, at(grab - 30).mY);
        EXPECT_EQ(mBar.mValue, 0);
        // The same bar serves all the cases, so the drag must end before the next one changes its
        // layout.
        mManager.MouseUp(at(grab).mX, at(grab).mY, 1);
        EXPECT_FALSE(mBar.mDraggingThumb);
    }
}

TEST_F(ScrollbarTest, ThumbFillingTheTrackDoesNotMoveWhenDragged)
{
    // 68 × 99.4 / 100 + 0.5 rounds up to the whole track.
    SetRange(100, 99.4, 0.3);
    ASSERT_FALSE(mBar.mDisabled);
    ASSERT_EQ(mBar.GetThumbLength(), mBar.GetTrackLength());
    mManager.MouseDown(8, 40, 1);
    mManager.MouseDrag(8, 60);
    // The thumb has no room to travel, so a distance in pixels has no value to stand for. The
    // range is 0 to 0.6 and the value starts in its middle, so a move either way would be noticed.
    EXPECT_EQ(mBar.mValue, 0.3);
    EXPECT_THAT(mListener.mLog, IsEmpty());
    mManager.MouseUp(8, 60, 1);
}

TEST_F(ScrollbarTest, DisabledBarOnlyRecordsThePointer)
{
    SetRange(10, 10, 0);
    // The press goes straight to the bar instead of through the manager, so the result shows what
    // the bar itself does while disabled.
    mBar.MouseDown(8, 60, 0, 1);
    EXPECT_EQ(mBar.mPagingMode, ScrollbarWidget::PagingMode_None);
    EXPECT_FALSE(mBar.mDraggingThumb);
    EXPECT_EQ(mBar.mLastMouseY, 60);
    EXPECT_THAT(mListener.mLog, IsEmpty());
}

TEST_F(ScrollbarTest, RemovingItsButtonsWithDeleteForgetsThem)
{
    ScrollbarWidget bar(1, nullptr);
    bar.RemoveAllWidgets(true);
    EXPECT_EQ(bar.mUpButton, nullptr);
    EXPECT_EQ(bar.mDownButton, nullptr);
    // Without buttons, the bar still clamps and lays itself out.
    bar.ResizeScrollbar(0, 0, 16, 100);
    bar.SetMaximum(10);
    EXPECT_FALSE(bar.mDisabled);
    // With no buttons left, no arrow length is taken off, and the track is the whole 100 pixels
    // instead of 68.
    EXPECT_EQ(bar.GetTrackLength(), 100);
}

constexpr uint32_t kTrack = 0xFFE8E8E8u;
constexpr uint32_t kPaged = 0xFF303030u;
// Also the face colour of the arrow buttons, which the button tests further down rely on.
constexpr uint32_t kThumbFace = 0xFFD4D4D4u;
constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kShadow = 0xFF848484u;

TEST(ScrollbarDrawing, TrackShowsThePartBeingPaged)
{
    auto trackImage = MakeFilledImage(6, 6, 0xFF0000FFu);
    auto pagingImage = MakeFilledImage(6, 6, 0xFFFF0000u);
    auto thumbImage = MakeFilledImage(6, 6, 0xFF00FF00u);
    struct Case {
        const char* name;
        double value;
        int mode;
        bool images;
        int y;
        uint32_t expected;
    };
    // The thumb is 17 long; at 0 it covers 16 to 32, at 75 it covers 67 to 83.
    const Case cases[] = {
        {"track after the thumb", 0, ScrollbarWidget::PagingMode_None, false, 60, kTrack},
        {"paged after the thumb", 0, ScrollbarWidget::PagingMode_Forward, false, 60, kPaged},
        {"track before the thumb", 75, ScrollbarWidget::PagingMode_Forward, false, 40, kTrack},
        {"paged before the thumb", 75, ScrollbarWidget::PagingMode_Back, false, 40, kPaged},
        {"thumb face", 0, ScrollbarWidget::PagingMode_None, false, 25, kThumbFace},
        {"track image", 0, ScrollbarWidget::PagingMode_None, true, 60, 0xFF0000FFu},
        {"paging image", 0, ScrollbarWidget::PagingMode_Forward, true, 60, 0xFFFF0000u},
        {"thumb image", 0, ScrollbarWidget::PagingMode_Forward, true, 25, 0xFF00FF00u},
        // The arrows are the buttons' to draw.
        {"arrow area", 0, ScrollbarWidget::PagingMode_None, false, 8, 0u},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        ScrollbarWidget bar(1, nullptr);
        bar.ResizeScrollbar(0, 0, 16, 100);
        bar.SetMaximum(100);
        bar.SetPageSize(25);
        bar.SetValue(test.value);
        // Setting the mode directly gives the look of a held track without a press, so the value
        // and with it the thumb stay where the case put them.
        bar.mPagingMode = test.mode;
        if (test.images) {
            bar.SetTrackImages(trackImage.get(), pagingImage.get());
            bar.SetThumbImage(thumbImage.get());
        }
        // The target starts fully transparent, so a pixel that is still 0 proves that nothing was
        // drawn there, as the arrow area case expects.
        auto target = MakeFilledImage(16, 100, 0);
        Graphics g(target.get());
        bar.Draw(&g);
        EXPECT_TRUE(NearlyEqual(PixelAt(*target, 8, test.y), test.expected));
    }
}

TEST(ScrollbarDrawing, ThumbHasABevel)
{
    ScrollbarWidget bar(1, nullptr);
    bar.ResizeScrollbar(0, 0, 16, 100);
    bar.SetMaximum(100);
    bar.SetPageSize(25);
    auto target = MakeFilledImage(16, 100, 0);
    Graphics g(target.get());
    bar.Draw(&g);
    // The thumb spans rows 16 to 32.
    EXPECT_EQ(PixelAt(*target, 5, 17), kWhite);
    // Light falls from the top left: white lies one pixel inside the top and left edges and shadow
    // one pixel inside the bottom and right. The outermost bottom row and right column are black,
    // while the outermost left column keeps the face colour.
    EXPECT_EQ(PixelAt(*target, 1, 25), kWhite);
    EXPECT_EQ(PixelAt(*target, 5, 31), kShadow);
    EXPECT_EQ(PixelAt(*target, 14, 25), kShadow);
    EXPECT_EQ(PixelAt(*target, 5, 32), kBlack);
    EXPECT_EQ(PixelAt(*target, 15, 25), kBlack);
    EXPECT_EQ(PixelAt(*target, 0, 25), kThumbFace);
}

// Draws a 16 by 16 arrow button.
std::unique_ptr<MemoryImage> DrawButton(ScrollbuttonWidget& button)
{
    button.Resize(0, 0, 16, 16);
    // Each call draws on a new empty image, so two looks of the same button can be compared
    // without pixels left over from the earlier one.
    auto target = MakeFilledImage(16, 16, 0);
    Graphics g(target.get());
    button.Draw(&g);
    return target;
}

TEST(ScrollbuttonDrawing, ArrowPointsByIdTypeAndOrientation)
{
    // These values index the probes table below, so both must keep the same order.
    enum Direction { Up, Down, Left, Right };
    struct Case {
        const char* name;
        int id;
        int type;
        bool horizontal;
        Direction direction;
    };
    const Case cases[] = {
        {"start of a vertical bar", 0, ScrollbuttonWidget::ArrowType_Auto, false, Up},
        {"end of a vertical bar", 1, ScrollbuttonWidget::ArrowType_Auto, false, Down},
        {"start of a horizontal bar", 0, ScrollbuttonWidget::ArrowType_Auto, true, Left},
        {"end of a horizontal bar", 1, ScrollbuttonWidget::ArrowType_Auto, true, Right},
        {"id 0 decides before a down type", 0, ScrollbuttonWidget::ArrowType_Down, false, Up},
        {"id 0 decides before a right type", 0, ScrollbuttonWidget::ArrowType_Right, false, Left},
        {"up type", 1, ScrollbuttonWidget::ArrowType_Up, false, Up},
        {"left type", 1, ScrollbuttonWidget::ArrowType_Left, false, Left},
        {"right type", 1, ScrollbuttonWidget::ArrowType_Right, false, Right},
    };
    // For each direction: two pixels on the arrow, one beside its point.
    const struct {
        int onX, onY, wideX, wideY, offX, offY;
    } probes[] = {
        {7, 6, 4, 9, 4, 6},
        {7, 9, 4, 6, 4, 9},
        {6, 7, 9, 4, 6, 4},
        {9, 7, 6, 4, 9, 4},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        ScrollbuttonWidget button(test.id, nullptr, test.type);
        button.mHorizontal = test.horizontal;
        auto target = DrawButton(button);
        const auto& probe = probes[test.direction];
        EXPECT_EQ(PixelAt(*target, probe.onX, probe.onY), kBlack);
        EXPECT_EQ(PixelAt(*target, probe.wideX, probe.wideY), kBlack);
        // The pixel beside the point would be on the arrow if it pointed the opposite way: (4, 6)
        // is bare for up but black for down. An arrow turned round therefore fails here.
        EXPECT_EQ(PixelAt(*target, probe.offX, probe.offY), kThumbFace);
    }
}

TEST(ScrollbuttonDrawing, PressedAndDisabledLooks)
{
    ScrollbuttonWidget button(0, nullptr, ScrollbuttonWidget::ArrowType_Auto);
    auto idle = DrawButton(button);
    EXPECT_EQ(PixelAt(*idle, 1, 1), kWhite);
    EXPECT_EQ(PixelAt(*idle, 15, 15), kBlack);

    // Pressed, the arrow moves a pixel right and down inside a flat frame.
    button.mIsDown = button.mIsOver = true;
    auto pressed = DrawButton(button);
    EXPECT_EQ(PixelAt(*pressed, 0, 0), kShadow);
    EXPECT_EQ(PixelAt(*pressed, 15, 15), kShadow);
    EXPECT_EQ(PixelAt(*pressed, 1, 1), kThumbFace);
    // With id 0 the arrow points up, so its idle pixels are (7, 6) and (4, 9). Shifted by one they
    // become (8, 7) and (5, 10), and (7, 6) falls back to the face colour.
    EXPECT_EQ(PixelAt(*pressed, 8, 7), kBlack);
    EXPECT_EQ(PixelAt(*pressed, 5, 10), kBlack);
    EXPECT_EQ(PixelAt(*pressed, 7, 6), kThumbFace);

    button.mIsDown = button.mIsOver = false;
    button.mDisabled = true;
    auto disabled = DrawButton(button);
    // Disabled, the arrow is back in its idle place but drawn in the shadow colour instead of
    // black.
    EXPECT_EQ(PixelAt(*disabled, 7, 6), kShadow);
    EXPECT_EQ(PixelAt(*disabled, 4, 9), kShadow);
}

uint32_t CelColor(int cel, uint32_t tint)
{
    // The cel number goes into the lowest byte and the tint into the bits above it: cel 1 with
    // tint 0x400000 gives 0xFF400060. Cels 0 to 4 fit, while cel 5 would give 0x120 and spill into
    // the green byte.
    return 0xFF000000u | tint | static_cast<uint32_t>(cel + 1) * 0x30u;
}

// A sheet of 16 by 16 cels in one row, each cel its own colour.
std::unique_ptr<MemoryImage> MakeSheet(int columns, uint32_t tint)
{
    auto sheet = MakeFilledImage(16 * columns, 16, 0);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16 * columns; ++x)
            sheet->GetBits()[y * 16 * columns + x] = CelColor(x / 16, tint);
    }
    sheet->BitsChanged();
    // The column count is what tells a two-cel sheet from a four-cel one, and the choice of cel
    // depends on it.
    sheet->mNumCols = columns;
    return sheet;
}

TEST(ScrollbuttonDrawing, ImageCelFollowsTheArrow)
{
    struct Case {
        const char* name;
        int columns;
        int id;
        int type;
        bool horizontal;
        int cel;
    };
    // Four columns hold up, down, left and right in that order. Two columns hold only start and
    // end, so left falls to 0 and right to 1. The type counts here even when the id is 0: id 0
    // with the down type takes cel 1, though the drawn arrow for that pair points up.
    const Case cases[] = {
        {"automatic start", 4, 0, ScrollbuttonWidget::ArrowType_Auto, false, 0},
        {"automatic end", 4, 1, ScrollbuttonWidget::ArrowType_Auto, false, 1},
        {"automatic end, horizontal", 4, 1, ScrollbuttonWidget::ArrowType_Auto, true, 3},
        {"automatic end, horizontal, two columns", 2, 1, ScrollbuttonWidget::ArrowType_Auto, true, 1},
        {"down", 4, 0, ScrollbuttonWidget::ArrowType_Down, false, 1},
        {"left", 4, 1, ScrollbuttonWidget::ArrowType_Left, false, 2},
        {"left on two columns", 2, 1, ScrollbuttonWidget::ArrowType_Left, false, 0},
        {"right on two columns", 2, 0, ScrollbuttonWidget::ArrowType_Right, false, 1},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        auto sheet = MakeSheet(test.columns, 0);
        ScrollbuttonWidget button(test.id, nullptr, test.type);
        button.mHorizontal = test.horizontal;
        button.mFaceImage = sheet.get();
        auto target = DrawButton(button);
        EXPECT_TRUE(NearlyEqual(PixelAt(*target, 8, 8), CelColor(test.cel, 0)));
    }
}

TEST(ScrollbuttonDrawing, EachStateDrawsItsOwnImage)
{
    auto normal = MakeSheet(4, 0x400000u);
    auto down = MakeSheet(4, 0x800000u);
    auto disabled = MakeSheet(4, 0xC00000u);
    ScrollbarWidget bar(1, nullptr);
    bar.SetButtonImages(normal.get(), down.get(), disabled.get());
    ScrollbuttonWidget& button = *bar.mDownButton;
    // No range is set in this test that would enable the bar and its buttons, so the flag is
    // cleared by hand.
    button.mDisabled = false;
    // Draws the button anew on each call, so it shows the flags and images as they stand at that
    // moment.
    const auto centre = [&button] { return PixelAt(*DrawButton(button), 8, 8); };

    EXPECT_TRUE(NearlyEqual(centre(), CelColor(1, 0x400000u)));
    button.mIsDown = button.mIsOver = true;
    EXPECT_TRUE(NearlyEqual(centre(), CelColor(1, 0x800000u)));
    button.mDisabled = true;
    // The pressed flags are still set, so this also shows that the disabled image wins over the
    // pressed one.
    EXPECT_TRUE(NearlyEqual(centre(), CelColor(1, 0xC00000u)));

    // Without a normal image the states that have an image still draw it; the
    // plain state draws the arrow.
    button.mFaceImage = nullptr;
    EXPECT_TRUE(NearlyEqual(centre(), CelColor(1, 0xC00000u)));
    button.mDisabled = false;
    EXPECT_TRUE(NearlyEqual(centre(), CelColor(1, 0x800000u)));
    button.mIsDown = false;
    // The white bevel and the black tip of the down arrow show that the button fell back to
    // drawing itself.
    EXPECT_EQ(PixelAt(*DrawButton(button), 1, 1), kWhite);
    EXPECT_EQ(PixelAt(*DrawButton(button), 7, 9), kBlack);
}

} // namespace
} // namespace Gliv
