// The widget manager's input routing: hover, capture and focus, modal
// layers, keyboard and application focus, popups, overlays, gamepad and
// pointer events, and the mapping from window pixels to the virtual screen.

#include "framework/WidgetTestDoubles.h"
#include "widgets/WidgetManager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

namespace Gliv {
namespace {

using Testing::LoggingWidget;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// mLog is declared first and so outlives the manager and the widgets, which write to it through
// bare pointers.
class WidgetManagerInput : public testing::Test {
protected:
    // Virtual area and window are equal, so window pixels and virtual coordinates are the same
    // numbers throughout these tests.
    WidgetManagerInput() { mManager.Resize(TRect<int>(0, 0, 800, 600), TRect<int>(0, 0, 800, 600)); }

    // The fixture owns the widget and the manager gets a bare pointer. The returned pointer stays
    // good when mWidgets grows, since only the unique_ptr moves. Widgets added later lie in front
    // of earlier ones.
    LoggingWidget* Add(const std::string& name, int x, int y, int width, int height)
    {
        mWidgets.push_back(std::make_unique<LoggingWidget>(name, &mLog, x, y, width, height));
        mManager.AddWidget(mWidgets.back().get());
        return mWidgets.back().get();
    }

    // The log lines of one kind of call, "Down" or "Up" for example.
    std::vector<std::string> Calls(const std::string& call) const
    {
        std::vector<std::string> calls;
        for (const std::string& line : mLog) {
            // The leading space ties the match to the start of the call name, so "Down" finds "a
            // Down 10,20" but not "a PadDown 2" or "a KeyDown 65".
            if (line.find(" " + call) != std::string::npos)
                calls.push_back(line);
        }
        return calls;
    }

    std::vector<std::string> mLog;
    WidgetManager mManager{nullptr};
    std::vector<std::unique_ptr<LoggingWidget>> mWidgets;
};

TEST_F(WidgetManagerInput, PressCapturesTheWidgetUnderTheMouse)
{
    LoggingWidget* a = Add("a", 0, 0, 100, 100);
    Add("b", 200, 0, 100, 100);
    a->mWantsFocus = true;

    mManager.MouseDown(10, 20, 1);
    // A press without any earlier move first brings the hover up to date, then gives the focus,
    // and only then delivers the press. The ending "b0 c1" means button 0, one click.
    EXPECT_THAT(mLog, ElementsAre("a Enter", "a Move 10,20", "a GotFocus", "a Down 10,20 b0 c1"));
    EXPECT_TRUE(a->mIsDown);
    EXPECT_TRUE(mManager.IsLeftButtonDown());

    // Dragged off, the capture widget loses its hover and nothing else gains one.
    mLog.clear();
    // While a button is held, a move reaches the capture widget as a drag. The point at x 250 lies
    // over b, which logs nothing.
    mManager.MouseMove(250, 20);
    mManager.MouseMove(50, 50);
    EXPECT_THAT(mLog, ElementsAre("a Drag 250,20", "a Leave", "a Drag 50,50", "a Enter"));

    mLog.clear();
    mManager.MouseUp(50, 50, 1);
    EXPECT_THAT(mLog, ElementsAre("a Up 50,50 b0 c1"));
    EXPECT_FALSE(a->mIsDown);
    EXPECT_EQ(mManager.mPressedWidget, nullptr);
    // The release ends the capture but leaves the focus where the press put it.
    EXPECT_EQ(mManager.mFocusWidget, a);
}

TEST_F(WidgetManagerInput, ASecondButtonGoesToTheCaptureWidget)
{
    LoggingWidget* a = Add("a", 0, 0, 100, 100);
    Add("b", 200, 0, 100, 100);
    mManager.MouseDown(10, 10, 1);
    mManager.MouseDrag(210, 10);
    // A click count of -1 means one click of button 1. The point lies over b, yet a gets the
    // press, in a's coordinates: a stands at the origin, so they stay 210,10.
    mManager.MouseDown(210, 10, -1);
    EXPECT_THAT(Calls("Down"), ElementsAre("a Down 10,10 b0 c1", "a Down 210,10 b1 c1"));

    mManager.MouseUp(210, 10, 1);
    // The capture lasts until the last held button is released, while mIsDown already drops with
    // the left one.
    EXPECT_EQ(mManager.mPressedWidget, a);
    EXPECT_FALSE(a->mIsDown);
    mManager.MouseUp(210, 10, -1);
    EXPECT_EQ(mManager.mPressedWidget, nullptr);
    EXPECT_THAT(Calls("Up"), ElementsAre("a Up 210,10 b0 c1", "a Up 210,10 b1 c1"));
    EXPECT_EQ(mManager.mPressedButtonCode, -1);
}

TEST_F(WidgetManagerInput, DisabledWidgetUnderThePressHidesWhatLiesBehind)
{
    Add("back", 0, 0, 200, 200);
    LoggingWidget* front = Add("front", 50, 50, 50, 50);
    front->SetDisabled(true);
    // The press hits the disabled front widget and stops there: back, although enabled and under
    // the same point, must not hear it.
    mManager.MouseDown(60, 60, 1);
    EXPECT_THAT(Calls("Down"), IsEmpty());
    EXPECT_EQ(mManager.mPressedWidget, nullptr);
    // The plain lookup still finds a disabled widget, and that is how it can shield what lies
    // behind.
    EXPECT_EQ(mManager.GetAnyWidgetAt(60, 60, nullptr, nullptr), front);
}

TEST_F(WidgetManagerInput, ReleasingTheCaptureReleasesEveryHeldButton)
{
    LoggingWidget* a = Add("a", 100, 100, 100, 100);
    mManager.MouseDown(110, 120, 1);
    mManager.MouseDown(130, 140, -1);
    // No release event gives a position here, so the last known mouse point is used. From 130,140
    // less the widget's corner at 100,100 comes 30,40, for both buttons, button 0 first.
    mManager.ReleaseMouseCapture();
    EXPECT_THAT(Calls("Up"), ElementsAre("a Up 30,40 b0 c1", "a Up 30,40 b1 c1"));
    EXPECT_EQ(mManager.mPressedWidget, nullptr);
    EXPECT_EQ(mManager.mButtonsDown, 0);
    EXPECT_FALSE(a->mIsDown);
}

TEST_F(WidgetManagerInput, ModalLayerMakesWhatLiesBehindDeafAndUnfocused)
{
    LoggingWidget* back = Add("back", 0, 0, 800, 600);
    back->mWantsFocus = true;
    // This press and release leave back with both hover and focus, so there is something for the
    // modal layer to take away.
    mManager.MouseDown(700, 500, 1);
    mManager.MouseUp(700, 500, 1);
    LoggingWidget* dialog = Add("dialog", 100, 100, 200, 200);

    mLog.clear();
    // The mouse rests at 700,500, outside the dialog, so back loses its hover at once, without a
    // mouse move, and no widget gains one.
    mManager.AddBaseModal(dialog);
    EXPECT_THAT(mLog, ElementsAre("back Leave", "back LostFocus"));

    mLog.clear();
    mManager.MouseDown(700, 500, 1);
    mManager.MouseUp(700, 500, 1);
    EXPECT_THAT(mLog, IsEmpty());
    mManager.MouseDown(150, 150, 1);
    mManager.MouseUp(150, 150, 1);
    EXPECT_THAT(Calls("Down"), ElementsAre("dialog Down 50,50 b0 c1"));

    // A widget added later lies in front of the modal one and still hears the mouse.
    LoggingWidget* later = Add("later", 600, 400, 100, 100);
    mLog.clear();
    mManager.MouseDown(650, 450, 1);
    EXPECT_THAT(Calls("Down"), ElementsAre("later Down 50,50 b0 c1"));
    mManager.MouseUp(650, 450, 1);

    // Taking away a widget that is not the current modal one must leave the dialog's layer alone.
    mManager.RemoveBaseModal(later);
    EXPECT_EQ(mManager.mModalWidget, dialog);
    mLog.clear();
    mManager.RemoveBaseModal(dialog);
    EXPECT_EQ(mManager.mModalWidget, nullptr);
    EXPECT_TRUE(mManager.mModalLayers.empty());
    // The focus that back lost when the layer was added returns with its removal, without a click.
    EXPECT_EQ(mManager.mFocusWidget, back);
    EXPECT_THAT(Calls("GotFocus"), ElementsAre("back GotFocus"));
    mManager.MouseDown(10, 10, 1);
    EXPECT_THAT(Calls("Down"), ElementsAre("back Down 10,10 b0 c1"));
}

TEST_F(WidgetManagerInput, ModalLayerWhosePreviousWidgetLeftTakesTheOlderLayerAlong)
{
    for (bool firstLeaves : {false, true}) {
        SCOPED_TRACE(firstLeaves);
        // Each round needs a fresh manager, because the first round ends with a layer still in
        // place.
        WidgetManager manager(nullptr);
        std::vector<std::string> log;
        LoggingWidget first("first", &log, 0, 0, 10, 10);
        LoggingWidget second("second", &log, 20, 0, 10, 10);
        manager.AddWidget(&first);
        manager.AddWidget(&second);
        manager.AddBaseModal(&first);
        manager.AddBaseModal(&second);
        // The second layer remembers first as the modal widget to go back to. Once first has left
        // the tree there is nothing to restore, so removing second must also drop the older layer:
        // no modal widget and 0 layers, against first and 1 layer when it stayed.
        if (firstLeaves)
            manager.RemoveWidget(&first);
        manager.RemoveBaseModal(&second);
        EXPECT_EQ(manager.mModalWidget, firstLeaves ? nullptr : &first);
        EXPECT_EQ(manager.mModalLayers.size(), firstLeaves ? 0u : 1u);
    }
}

TEST_F(WidgetManagerInput, LosingTheApplicationFocusReleasesHeldKeys)
{
    LoggingWidget* field = Add("field", 0, 0, 10, 10);
    mManager.SetFocus(field);
    mManager.KeyDown(static_cast<KeyCode>('A'));
    mManager.KeyDown(KeyCode_Control);
    // The field has no tab links, so Tab does not move the focus away from it.
    mManager.KeyDown(KeyCode_Tab);
    mManager.KeyDown(static_cast<KeyCode>(300));
    mLog.clear();

    mManager.LostFocus();
    // Keys are released in order of key code, not of pressing: Control is 17 and 'A' is 65, though
    // 'A' went down first. Neither Tab nor code 300 sends a KeyUp to the field.
    EXPECT_THAT(mLog, ElementsAre("field KeyUp 17", "field KeyUp 65", "field LostFocus"));
    // The manager keeps its focus widget while the application is in the background, so GotFocus
    // knows whom to tell.
    EXPECT_EQ(mManager.mFocusWidget, field);
    EXPECT_FALSE(mManager.mKeysHeld[KeyCode_Tab]);

    mLog.clear();
    // Repeated notices count once: the second LostFocus logs nothing, and two GotFocus calls give
    // a single line.
    mManager.LostFocus();
    mManager.GotFocus();
    mManager.GotFocus();
    EXPECT_THAT(mLog, ElementsAre("field GotFocus"));
}

TEST_F(WidgetManagerInput, ControlTabNeverReachesTheFocusWidget)
{
    LoggingWidget* field = Add("field", 0, 0, 10, 10);
    mManager.SetFocus(field);
    mManager.KeyDown(KeyCode_Control);
    mLog.clear();
    // Control is still held from above. The tab character and the Tab release are both swallowed,
    // while 'x', code 120, still gets through.
    mManager.KeyChar(L'\t');
    mManager.KeyUp(KeyCode_Tab);
    mManager.KeyChar(L'x');
    EXPECT_THAT(mLog, ElementsAre("field KeyChar 120"));

    LoggingWidget* switcher = Add("switcher", 20, 0, 10, 10);
    // With a widget set for it, the same tab character, code 9, goes there instead of being
    // swallowed, and the field still hears nothing.
    mManager.mCtrlTabWidget = switcher;
    mLog.clear();
    mManager.KeyChar(L'\t');
    EXPECT_THAT(mLog, ElementsAre("switcher KeyChar 9"));
}

TEST_F(WidgetManagerInput, PopupLeavesWhenPressedOutsideIt)
{
    Add("back", 0, 0, 800, 600);
    // The test keeps ownership, so the manager may only take the popup out of the tree. Deleting
    // it there would free it twice.
    auto popup = std::make_unique<LoggingWidget>("popup", &mLog, 100, 100, 50, 50);
    mManager.AddPopupWidget(popup.get());
    mManager.MouseDown(120, 120, 1);
    mManager.MouseUp(120, 120, 1);
    EXPECT_EQ(mManager.mPopupWidget, popup.get());

    // The point lies outside the popup, which covers 100 to 150 both ways. The press closes the
    // popup and still goes on to the widget beneath.
    mManager.MouseDown(300, 300, 1);
    EXPECT_EQ(mManager.mPopupWidget, nullptr);
    EXPECT_FALSE(mManager.HasWidget(popup.get()));
    EXPECT_THAT(Calls("Down"), ElementsAre("popup Down 20,20 b0 c1", "back Down 300,300 b0 c1"));
}

TEST_F(WidgetManagerInput, OverlaysDrawBeneathLaterWidgetsOfHigherPriority)
{
    LoggingWidget* a = Add("a", 10, 20, 10, 10);
    LoggingWidget* low = Add("low", 0, 0, 10, 10);
    LoggingWidget* high = Add("high", 0, 0, 10, 10);
    low->mDrawPriority = 3;
    high->mDrawPriority = 6;
    // While a is being drawn it asks for an overlay of priority 5, to be drawn later in the same
    // pass.
    a->mOnDraw = [a](Graphics*) { a->DeferOverlay(5); };
    mManager.MarkAllDirty();
    mManager.DrawScreen();
    // The overlay waits for the first widget of higher draw priority: low, at 3, is drawn before
    // it, and high, at 6, after it. It is drawn with a's own translation, 10,20, not that of the
    // widget drawn before it.
    EXPECT_THAT(mLog, ElementsAre("a Draw 10,20", "low Draw 0,0", "a Overlay 5 10,20", "high Draw 0,0"));

    mLog.clear();
    // Equal priority is not higher, so high no longer forces the overlay out, and it is drawn at
    // the end of the pass.
    high->mDrawPriority = 5;
    mManager.MarkAllDirty();
    mManager.DrawScreen();
    EXPECT_THAT(mLog, ElementsAre("a Draw 10,20", "low Draw 0,0", "high Draw 0,0", "a Overlay 5 10,20"));

    // Outside a draw nothing is flushed.
    mManager.DeferOverlay(a, 1);
    // Priority 1 would be due at a limit of 10, but with no draw in progress the overlay has to
    // stay queued.
    mManager.FlushDeferredOverlayWidgets(10);
    EXPECT_EQ(mManager.mDeferredOverlays.size(), 1u);
}

TEST_F(WidgetManagerInput, GamepadNavigationSkipsHiddenWidgets)
{
    LoggingWidget* start = Add("start", 0, 0, 10, 10);
    LoggingWidget* hidden = Add("hidden", 20, 0, 10, 10);
    LoggingWidget* target = Add("target", 40, 0, 10, 10);
    LoggingWidget* parent = Add("parent", 60, 0, 10, 10);
    hidden->mVisible = false;
    // Both links from start lead to the hidden widget. Its first link goes on to target, but its
    // third points back to itself, so a search that way must give up rather than circle for ever.
    start->SetGamepadLinks(hidden, nullptr, hidden, nullptr);
    hidden->SetGamepadLinks(target, nullptr, hidden, nullptr);
    start->SetGamepadParent(parent);
    mManager.SetGamepadSelection(start, 0);

    mLog.clear();
    mManager.GamepadButtonDown(2, 0, 0);
    // No visible widget lies that way, so the selection stays. The parent still hears the button,
    // after the selected widget.
    EXPECT_EQ(mManager.GetGamepadSelection(), start);
    EXPECT_THAT(mLog, ElementsAre("start PadDown 2", "parent PadDown 2"));

    mLog.clear();
    mManager.GamepadButtonDown(16, 0, 0);
    EXPECT_EQ(mManager.GetGamepadSelection(), target);
    // The selection moves between the two button lines: start notes the button first, the target
    // then learns it was selected, and the parent hears the button last.
    EXPECT_THAT(mLog, ElementsAre("start PadDown 16", "target PadSelected 1", "parent PadDown 16"));
}

TEST_F(WidgetManagerInput, PointerEventsArriveInWidgetCoordinates)
{
    LoggingWidget* a = Add("a", 100, 100, 100, 100);
    PointerEvent event;
    // The widget's corner is at 100,100, so the point 110,120 arrives as 10,20 and 150,150 as
    // 50,50.
    event.mPoint = TPoint<int>(110, 120);
    mManager.PointerDown(&event);
    event.mPoint = TPoint<int>(150, 150);
    mManager.PointerDrag(&event);
    mManager.PointerUp(&event);
    EXPECT_THAT(Calls("Down"), ElementsAre("a Down 10,20 b0 c1"));
    EXPECT_THAT(Calls("Drag"), ElementsAre("a Drag 50,50"));
    EXPECT_THAT(Calls("Up"), ElementsAre("a Up 50,50 b0 c1"));
    // The release leaves nothing hovered.
    EXPECT_EQ(mManager.mHoverWidget, nullptr);
    EXPECT_FALSE(a->mIsOver);
    // The caller's event still holds its original point, so the shift to widget coordinates does
    // not leak out.
    EXPECT_EQ(event.mPoint, TPoint<int>(150, 150));
}

TEST_F(WidgetManagerInput, ChangesToTheTreeMoveTheHoverAtOnce)
{
    LoggingWidget* back = Add("back", 0, 0, 200, 200);
    LoggingWidget* front = Add("front", 50, 50, 50, 50);
    mManager.MouseMove(60, 60);
    EXPECT_EQ(mManager.mHoverWidget, front);

    mLog.clear();
    // No mouse event follows: the manager looks again at the last point, 60,60, and tells back
    // that the mouse has entered it and where.
    front->SetVisible(false);
    EXPECT_THAT(mLog, ElementsAre("front Leave", "back Enter", "back Move 60,60"));

    mLog.clear();
    front->SetVisible(true);
    // Disabling back changes nothing yet, since front covers the mouse point. It matters after the
    // move to 10,10, where a disabled widget may not be hovered.
    back->SetDisabled(true);
    EXPECT_EQ(mManager.mHoverWidget, front);
    mManager.MouseMove(10, 10);
    EXPECT_EQ(mManager.mHoverWidget, nullptr);
    back->SetDisabled(false);
    EXPECT_EQ(mManager.mHoverWidget, back);
    // Moving front over the resting mouse at 10,10 takes the hover from back, as front lies above
    // it.
    front->Resize(0, 0, 50, 50);
    EXPECT_EQ(mManager.mHoverWidget, front);
}

TEST_F(WidgetManagerInput, FractionalUpdatesLeaveTheFrameCountAlone)
{
    Add("a", 0, 0, 10, 10);
    mManager.UpdateFrameF(0.5f);
    EXPECT_THAT(mLog, ElementsAre("a UpdateF 0.50"));
    // A fractional update reaches the widgets as UpdateF and does not count as a tick.
    EXPECT_EQ(mManager.mTickCount, 0);
}

TEST(WidgetManagerMouse, RemapsWindowPixelsToTheVirtualScreen)
{
    struct Case {
        TRect<int> virtualArea;
        TRect<int> windowArea;
        TPoint<int> window;
        TPoint<int> mapped;
    };
    // An empty window area leaves the point as it is. Otherwise the window's corner is taken off,
    // the rest is scaled, and the virtual corner is added: (500 - 100) * 1600 / 800 = 800 and (350
    // - 50) * 1200 / 600 = 600. Division cuts towards zero, so 2 * 2 / 3 gives 1 and -1 * 2 / 3
    // gives 0.
    const Case cases[] = {
        {{0, 0, 640, 480}, {0, 0, 0, 0}, {500, 350}, {500, 350}},
        {{0, 0, 1600, 1200}, {100, 50, 800, 600}, {500, 350}, {800, 600}},
        {{80, 0, 640, 480}, {0, 0, 1280, 960}, {0, 0}, {80, 0}},
        {{0, 0, 2, 2}, {0, 0, 3, 3}, {2, 2}, {1, 1}},
        {{0, 0, 2, 2}, {0, 0, 3, 3}, {-1, -1}, {0, 0}},
    };
    for (const Case& test : cases) {
        WidgetManager manager(nullptr);
        manager.Resize(test.virtualArea, test.windowArea);
        int x = test.window.mX;
        int y = test.window.mY;
        // The coordinates are changed in place, which is why they are copied out of the case
        // first.
        manager.RemapMouse(x, y);
        EXPECT_EQ(TPoint<int>(x, y), test.mapped);
    }

    WidgetManager manager(nullptr);
    // The manager takes in the margins on both sides: 80 + 640 + 80 = 800 and 10 + 480 + 10 = 500,
    // the same size as the window.
    manager.Resize(TRect<int>(80, 10, 640, 480), TRect<int>(0, 0, 800, 500));
    EXPECT_EQ(manager.mWidth, 800);
    EXPECT_EQ(manager.mHeight, 500);
}

} // namespace
} // namespace Gliv
