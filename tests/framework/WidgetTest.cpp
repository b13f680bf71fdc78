// The widget base: colours, mouse argument mapping, tab navigation, layout,
// centred text and digit strips.

#include "framework/WidgetTestDoubles.h"
#include "widgets/WidgetManager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>

namespace Gliv {
namespace {

using Testing::FixedFont;
using Testing::LoggingWidget;
using Testing::MakeFilledImage;
using Testing::PixelAt;
using ::testing::ElementsAre;

TEST(Widget, ColoursGrowWithOpaqueBlackAndFallBackOutsideTheList)
{
    Widget widget;
    // Setting index 5 in an empty list stretches it to six entries, and the five skipped ones must
    // hold a usable colour.
    widget.SetColor(5, Color(10, 20, 30, 40));
    ASSERT_EQ(widget.mColors.size(), 6u);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(widget.GetColor(i), Color(0, 0, 0, 255));
    EXPECT_EQ(widget.GetColor(5), Color(10, 20, 30, 40));
    EXPECT_EQ(widget.GetColor(6), Color(0, 0, 0, 255));
    // Index 6 is one past the end: the caller's fallback is returned, or opaque black when none is
    // given.
    EXPECT_EQ(widget.GetColor(6, Color(1, 2, 3)), Color(1, 2, 3));

    const int rgb[][3] = {{1, 2, 3}, {4, 5, 6}};
    // Replaces the whole list rather than its first entries, so six colours shrink to two. Rows of
    // three numbers get alpha 255, rows of four bring their own.
    widget.SetColors(rgb, 2);
    EXPECT_THAT(widget.mColors, ElementsAre(Color(1, 2, 3, 255), Color(4, 5, 6, 255)));
    const int rgba[][4] = {{7, 8, 9, 10}};
    widget.SetColors(rgba, 1);
    EXPECT_THAT(widget.mColors, ElementsAre(Color(7, 8, 9, 10)));
}

TEST(Widget, MouseArgumentsCarryTheButtonInTheClickCount)
{
    struct Case {
        int clickCount;
        const char* down;
        const char* up;
    };
    // A negative count means button 1 with that many clicks, so -2 is b1 c2. The value 3 means
    // button 2 with one click, not three clicks of button 0. Counts 1 and 2 belong to button 0.
    const Case cases[] = {
        {-2, "w Down 1,2 b1 c2", "w Up 1,2 b1 c2"},
        {-1, "w Down 1,2 b1 c1", "w Up 1,2 b1 c1"},
        {3, "w Down 1,2 b2 c1", "w Up 1,2 b2 c1"},
        {2, "w Down 1,2 b0 c2", "w Up 1,2 b0 c2"},
        {1, "w Down 1,2 b0 c1", "w Up 1,2 b0 c1"},
    };
    for (const Case& test : cases) {
        std::vector<std::string> log;
        LoggingWidget widget("w", &log);
        // This three-argument form is the base class's own. It splits the count into button and
        // clicks and calls the four-argument form that the double logs.
        widget.MouseDown(1, 2, test.clickCount);
        widget.MouseUp(1, 2, test.clickCount);
        EXPECT_THAT(log, ElementsAre(test.down, test.up));
    }
}

TEST(Widget, TabMovesTheFocusAlongTheTabLinks)
{
    WidgetManager manager(nullptr);
    std::vector<std::string> log;
    LoggingWidget a("a", &log), next("next", &log), prev("prev", &log);
    for (Widget* w : {&a, &next, &prev})
        manager.AddWidget(w);
    a.mNextTabWidget = &next;
    a.mPrevTabWidget = &prev;

    manager.SetFocus(&a);
    // The manager hands the key to the focus widget, whose base class follows the link.
    manager.KeyDown(KeyCode_Tab);
    EXPECT_EQ(manager.mFocusWidget, &next);

    manager.SetFocus(&a);
    // Shift is never released, so the next two Tab presses both go backwards, the last one from
    // prev, which has no link.
    manager.KeyDown(KeyCode_Shift);
    manager.KeyDown(KeyCode_Tab);
    EXPECT_EQ(manager.mFocusWidget, &prev);

    // No link: the focus stays.
    manager.KeyDown(KeyCode_Tab);
    EXPECT_EQ(manager.mFocusWidget, &prev);
}

TEST(Widget, CountsDecimalDigits)
{
    // Zero still takes one digit and a minus sign takes none. INT_MAX has ten digits, and the next
    // power of ten above it no longer fits an int.
    const std::pair<int, int> cases[] = {{0, 1},   {9, 1},     {-5, 1},   {10, 2},
                                         {99, 2},  {100, 3},   {1000, 4}, {INT_MAX, 10}};
    Widget widget;
    for (const auto& [number, digits] : cases)
        EXPECT_EQ(widget.CountDigits(number), digits) << number;
}

TEST(Widget, LayoutAppliesItsBitsFromTheLowestUp)
{
    struct Case {
        int flags;
        bool referToParent;
        int dx, dy, dw, dh;
        TRect<int> result;
    };
    // The reference is a sibling at (100, 50, 200, 100) or the parent at
    // (10, 10, 300, 200), whose position then counts as (0, 0).
    const Case cases[] = {
        {0x40 | 0x100000, false, 0, 0, 60, 0, {170, 0, 60, 20}},
        {0x200 | 0x1000, false, 0, 5, 0, 0, {100, 155, 40, 20}},
        {0x100 | 0x800, false, 0, 0, 0, 0, {60, 30, 40, 20}},
        {0x400 | 0x4000, false, 3, 0, 0, 0, {303, 50, 40, 20}},
        {0x1000 | 0x10000, false, 0, 0, 0, 0, {100, 0, 200, 20}},
        {0x200000, false, 0, 0, 0, 0, {0, 90, 40, 20}},
        {0x2000 | 0x8000, true, 0, 0, 0, 0, {260, 180, 40, 20}},
        {0x1 | 0x2, true, 0, 0, -10, -20, {0, 0, 290, 180}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.flags);
        Widget parent;
        Widget sibling;
        Widget widget;
        parent.Resize(10, 10, 300, 200);
        sibling.Resize(100, 50, 200, 100);
        parent.AddWidget(&sibling);
        parent.AddWidget(&widget);
        // Sides that no bit touches keep these values, which is why 40 x 20 and position 0 turn up
        // in the results.
        widget.Resize(0, 0, 40, 20);
        widget.Layout(test.flags, test.referToParent ? &parent : &sibling, test.dx, test.dy, test.dw, test.dh);
        EXPECT_EQ(widget.GetRect(), test.result);
        // The locals are destroyed in reverse order, the parent last, so its children are taken
        // out while they still exist.
        parent.RemoveAllWidgets();
    }
}

TEST(Widget, CentredTextSitsOnItsBaseline)
{
    std::vector<std::string> log;
    FixedFont font(&log);
    Graphics g(nullptr);
    g.SetFont(&font);
    g.SetColor(Color(1, 2, 3));
    Widget widget;
    widget.mWidth = 100;

    // Three characters of 7 are 21 wide, so x is (100 - 21) / 2 = 39. The top is the baseline 30
    // less the ascent of 10.
    EXPECT_EQ(widget.DrawCenteredText(&g, 30, L"abc"), TRect<int>(39, 20, 21, 14));
    // The rectangle covers text and shadow together. The shadow's box starts at 41,17, so the
    // union runs from 39 to 62 across and from 17 to 34 down. The shadow is drawn first, to lie
    // under the text.
    EXPECT_EQ(widget.DrawCenteredText(&g, 30, L"abc", Color(9, 9, 9), Color(0, 0, 0, 128), TPoint<int>(2, -3)),
              TRect<int>(39, 17, 23, 17));
    widget.mWidth = 10;
    // Text wider than the widget sticks out on both sides: (10 - 21) / 2 is -5. No colour is
    // passed, and the log shows 9,9,9 left in the context by the call before.
    EXPECT_EQ(widget.DrawCenteredText(&g, 30, L"abc").mX, -5);
    EXPECT_THAT(log, ElementsAre("Text abc at 39,30 1,2,3,255", "Text abc at 41,27 0,0,0,128",
                                 "Text abc at 39,30 9,9,9,255", "Text abc at -5,30 9,9,9,255"));
}

TEST(Widget, WrittenTextReadsColourTagsWhateverTheContextSays)
{
    FixedFont font;
    Graphics g(nullptr);
    g.SetFont(&font);
    g.mColorTagsEnabled = false;
    Widget widget;
    // Only "a" and "b" count, 2 * 7 = 14. With the tag read as text, ten characters would give 70.
    // The context's flag must be back to false afterwards.
    EXPECT_EQ(widget.WriteString(&g, L"a^FF0000^b", 0, 0, 100, -1, false, 0, -1), 14);
    EXPECT_FALSE(g.mColorTagsEnabled);
}

TEST(Widget, DigitStripDrawsEveryDigitOfLargeNumbers)
{
    // Digit d of the strip is a 10 x 4 block of red level 20 d + 10.
    auto strip = MakeFilledImage(100, 4, 0);
    for (int d = 0; d < 10; ++d) {
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 10; ++x)
                strip->GetBits()[y * 100 + d * 10 + x] = 0xFF000000u | static_cast<uint32_t>(20 * d + 10) << 16;
        }
    }
    strip->BitsChanged();

    // Covers a lone zero, a zero inside a number, each digit once, and the largest int.
    for (int number : {0, 407, 1234567890, INT_MAX}) {
        SCOPED_TRACE(number);
        // Wide enough for ten digits: 2 + 10 * 13 = 132 pixels at most.
        auto target = MakeFilledImage(140, 6, 0xFF000000u);
        Graphics g(target.get());
        Widget widget;
        widget.DrawNumberFromStrip(&g, number, 2, 1, strip.get(), 3);
        std::string digits;
        for (int i = 0; i < widget.CountDigits(number); ++i) {
            // Digits are 10 wide with a gap of 3, so each starts 13 after the last. Adding 5
            // samples the middle of a digit, adding 11 the gap after it.
            const uint32_t pixel = PixelAt(*target, 2 + i * 13 + 5, 2);
            // Turns the red level back into the digit: 4 was painted as 90, and (90 - 10) / 20 is
            // 4 again.
            digits += static_cast<char>('0' + ((pixel >> 16 & 0xFF) - 10) / 20);
            // Nothing of the neighbouring digits shows in the gap.
            EXPECT_EQ(PixelAt(*target, 2 + i * 13 + 11, 2), 0xFF000000u);
        }
        EXPECT_EQ(digits, std::to_string(number));
    }
}

} // namespace
} // namespace Gliv
