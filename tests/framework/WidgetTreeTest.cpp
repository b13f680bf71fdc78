// The widget tree's container walks: z-order and reordering, dirty marking,
// the update and draw walks, hit testing under flags and tree order.

#include "framework/WidgetTestDoubles.h"
#include "graphics/DeviceImage.h"
#include "graphics/Image.h"
#include "graphics/MemoryImage.h"
#include "widgets/WidgetManager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

namespace Gliv {
namespace {

using Testing::LoggingWidget;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Each test here builds a small widget tree, triggers one operation on a real WidgetManager and
// compares what comes out: the event log, the child order, the dirty flags or the screen pixels.
// The widgets append their events to a shared log of strings, so one comparison covers both what
// happened and in what order. Tests with a single tree use the fixture's manager and let it own
// their widgets. Table-driven tests that change a tree build a new manager, log and widgets for
// each case, so no case sees the effects of the one before.
class WidgetTree : public testing::Test {
protected:
    // Both rectangles are the same, so drawing coordinates carry no offset. A test that needs one
    // calls Resize again.
    WidgetTree() { mManager.Resize(TRect<int>(0, 0, 800, 600), TRect<int>(0, 0, 800, 600)); }

    // The fixture keeps ownership and the caller gets a plain pointer, which stays valid when
    // mWidgets grows because only the owning pointers move. The widget is not in any tree until
    // the test adds it. The default size of zero is enough for tests that look only at order or
    // updates.
    LoggingWidget* Make(const std::string& name, int x = 0, int y = 0, int width = 0, int height = 0)
    {
        mWidgets.push_back(std::make_unique<LoggingWidget>(name, &mLog, x, y, width, height));
        return mWidgets.back().get();
    }

    // Joins the names of the direct children from back to front, with single spaces. The cast
    // requires every child of the container to be a LoggingWidget.
    static std::string Order(WidgetContainer& container)
    {
        std::string order;
        for (Widget* child : container.mChildren)
            order += (order.empty() ? "" : " ") + static_cast<LoggingWidget*>(child)->mName;
        return order;
    }

    // Resets the manager and the widgets created through Make, so that a flag found set later
    // comes from the step under test and not from building the tree. Widgets a test declares
    // locally are not reached and must be cleared there.
    void ClearDirt()
    {
        mManager.mDirty = false;
        for (auto& widget : mWidgets)
            widget->mDirty = false;
    }

    std::vector<std::string> mLog;
    WidgetManager mManager{nullptr};
    // Declared last and so destroyed first, while the log that the widgets write to still exists.
    std::vector<std::unique_ptr<LoggingWidget>> mWidgets;
};

// Children are sorted by ascending z, and equal z keeps the order of adding, so z-orders 0, 5, 0
// give "a c b". BringToFront and BringToBack move a widget only among those of its own z: a
// brought to the front still stops before b. PutBehind and PutInFront also give the moved widget
// the z of its reference: c put behind b takes 5 and lands between a and b.
TEST_F(WidgetTree, ChildrenStayInZOrderThroughMoves)
{
    using Move = std::function<void(WidgetContainer&, Widget*, Widget*, Widget*)>;
    struct Case {
        const char* name;
        Move move;
        const char* order;
    };
    // a, b, c are added in that order with z-orders 0, 5, 0.
    const Case cases[] = {
        {"added", [](WidgetContainer&, Widget*, Widget*, Widget*) {}, "a c b"},
        {"c to back", [](WidgetContainer& m, Widget*, Widget*, Widget* c) { m.BringToBack(c); }, "c a b"},
        {"a to front", [](WidgetContainer& m, Widget* a, Widget*, Widget*) { m.BringToFront(a); }, "c a b"},
        {"b to back stays above z 0", [](WidgetContainer& m, Widget*, Widget* b, Widget*) { m.BringToBack(b); },
         "a c b"},
        {"b behind a takes its z", [](WidgetContainer& m, Widget* a, Widget* b, Widget*) { m.PutBehind(b, a); },
         "b a c"},
        {"a in front of c", [](WidgetContainer& m, Widget* a, Widget*, Widget* c) { m.PutInFront(a, c); },
         "c a b"},
        {"c behind b takes z 5", [](WidgetContainer& m, Widget*, Widget* b, Widget* c) { m.PutBehind(c, b); },
         "a c b"},
        {"in front of nothing goes last of its z",
         [](WidgetContainer& m, Widget* a, Widget*, Widget*) { m.PutInFront(a, nullptr); }, "c a b"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        WidgetManager manager(nullptr);
        std::vector<std::string> log;
        LoggingWidget a("a", &log), b("b", &log), c("c", &log);
        // Set before the adds, since AddWidget picks the position from it.
        b.mZOrder = 5;
        manager.AddWidget(&a);
        manager.AddWidget(&b);
        manager.AddWidget(&c);
        test.move(manager, &a, &b, &c);
        EXPECT_EQ(Order(manager), test.order);
    }
}

// A second add of the same widget is ignored, and moving or removing a widget that is not a child
// changes nothing and sends no event.
TEST_F(WidgetTree, MovesLeaveWidgetsOutsideTheListAlone)
{
    LoggingWidget* a = Make("a");
    LoggingWidget* stranger = Make("stranger");
    mManager.AddWidget(a);
    mManager.AddWidget(a);
    mManager.BringToFront(stranger);
    mManager.RemoveWidget(stranger);
    EXPECT_EQ(Order(mManager), "a");
    EXPECT_THAT(mLog, IsEmpty());
    // As the only child, a cannot change position, yet it is still told of an order change.
    mManager.BringToBack(a);
    EXPECT_THAT(mLog, ElementsAre("a OrderChanged"));
}

// The child list changes while it is being walked. Removing the current widget must not skip b, a
// removed later sibling must not be visited, and a widget moved to the front, making the list b c
// a, must not be updated a second time in that frame.
TEST_F(WidgetTree, UpdateWalkSurvivesRemovalsDuringIt)
{
    struct Case {
        const char* name;
        // Run from a's update with the three widgets.
        std::function<void(WidgetManager&, Widget*, Widget*, Widget*)> fromUpdateOfA;
        std::vector<std::string> updates;
    };
    const Case cases[] = {
        {"a removes itself", [](WidgetManager& m, Widget* a, Widget*, Widget*) { m.RemoveWidget(a); },
         {"a Update", "b Update", "c Update"}},
        {"a removes a later sibling", [](WidgetManager& m, Widget*, Widget*, Widget* c) { m.RemoveWidget(c); },
         {"a Update", "b Update"}},
        {"a moves itself to the front", [](WidgetManager& m, Widget* a, Widget*, Widget*) { m.BringToFront(a); },
         {"a Update", "a OrderChanged", "b Update", "c Update"}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        WidgetManager manager(nullptr);
        std::vector<std::string> log;
        LoggingWidget a("a", &log), b("b", &log), c("c", &log);
        manager.AddWidget(&a);
        manager.AddWidget(&b);
        manager.AddWidget(&c);
        // Runs after a has logged its own update, which is why "a Update" comes first in each
        // expected list. The captured references are to this iteration's locals, so the callback
        // must not outlive it.
        a.mOnUpdate = [&] { test.fromUpdateOfA(manager, &a, &b, &c); };
        manager.UpdateFrame();
        EXPECT_EQ(log, test.updates);
    }
}

TEST_F(WidgetTree, NestedFrameFinishesTheInterruptedWalk)
{
    LoggingWidget* a = Make("a");
    LoggingWidget* b = Make("b");
    LoggingWidget* inner = Make("inner");
    mManager.AddWidget(a);
    mManager.AddWidget(b);
    b->AddWidget(inner);
    // The nested frame updates a again and so re-enters this callback; without the flag it would
    // recurse without end.
    bool nested = false;
    a->mOnUpdate = [&] {
        if (!nested) {
            nested = true;
            mManager.UpdateFrame();
        }
    };
    mManager.UpdateFrame();
    // The nested frame updates everything once more; the outer walk then ends
    // instead of updating b and inner a second time.
    EXPECT_THAT(mLog, ElementsAre("a Update", "a Update", "b Update", "inner Update"));

    // The next frame is a full one again, so the early end of the outer walk leaves nothing behind
    // that would cut later walks short.
    mLog.clear();
    mManager.UpdateFrame();
    EXPECT_THAT(mLog, ElementsAre("a Update", "b Update", "inner Update"));
}

TEST_F(WidgetTree, FlagMasksApplyToWholeSubtrees)
{
    LoggingWidget* parent = Make("parent", 0, 0, 100, 100);
    LoggingWidget* child = Make("child", 0, 0, 10, 10);
    LoggingWidget* rescued = Make("rescued", 20, 0, 10, 10);
    mManager.AddWidget(parent);
    parent->AddWidget(child);
    parent->AddWidget(rescued);
    // The first member of a mask adds flags and the second removes them. Removal here reaches
    // parent and, by inheritance, child.
    parent->mFlagMask = FlagMask{0, kFlagUpdate | kFlagDraw};
    // Adds back what the parent took away, so this widget takes part even though its parent does
    // not.
    rescued->mFlagMask = FlagMask{kFlagUpdate | kFlagDraw, 0};

    mManager.UpdateFrame();
    EXPECT_THAT(mLog, ElementsAre("rescued Update"));

    mLog.clear();
    // The parent has no draw flag and logs nothing itself, but its dirty flag still makes the draw
    // walk enter the subtree and reach rescued.
    parent->mDirty = true;
    mManager.DrawScreen();
    EXPECT_THAT(mLog, ElementsAre("rescued Draw 20,0"));
}

TEST_F(WidgetTree, MarkDirtyFlagMarksEveryUpdate)
{
    LoggingWidget* ticker = Make("ticker", 0, 0, 10, 10);
    mManager.AddWidget(ticker);
    // With this flag in force the update walk marks the widget dirty by itself, with no call to
    // MarkDirty.
    ticker->mFlagMask = FlagMask{kFlagMarkDirty, 0};
    ClearDirt();
    EXPECT_TRUE(mManager.UpdateFrame());
    EXPECT_TRUE(ticker->mDirty);

    ticker->mFlagMask = FlagMask{};
    ClearDirt();
    // UpdateFrame reports whether the manager is dirty. With the default mask and all flags
    // cleared there is nothing to report.
    EXPECT_FALSE(mManager.UpdateFrame());
    ticker->MarkDirty();
    // Nothing in the widget layer clears the manager's flag again.
    EXPECT_TRUE(mManager.UpdateFrame());
    EXPECT_TRUE(mManager.UpdateFrame());
}

// The question is which widgets must be repainted so that top looks right. A full marking goes
// back through the widgets under top until an opaque one hides the rest: an opaque cover ends it,
// while a translucent one lets it go on to back. A plain marking goes behind top only if top
// itself is translucent. The side widget overlaps none of them, so it must never appear in the
// result.
TEST_F(WidgetTree, DirtyMarkingRedrawsWhatShowsThrough)
{
    struct Case {
        const char* name;
        bool coverTranslucent;
        bool topTranslucent;
        bool full;
        const char* dirty;
    };
    // cover lies over part of back, top lies inside cover, side apart from all.
    const Case cases[] = {
        {"full redraw stops at an opaque cover", false, false, true, "cover top"},
        {"full redraw looks through a translucent cover", true, false, true, "back cover top"},
        {"plain redraw of an opaque widget marks nothing behind", false, false, false, "top"},
        {"plain redraw of a translucent widget is a full one", false, true, false, "cover top"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        WidgetManager manager(nullptr);
        manager.Resize(TRect<int>(0, 0, 800, 600), TRect<int>(0, 0, 800, 600));
        std::vector<std::string> log;
        LoggingWidget back("back", &log, 0, 0, 400, 400);
        LoggingWidget side("side", &log, 500, 0, 50, 50);
        LoggingWidget cover("cover", &log, 100, 100, 200, 200);
        LoggingWidget top("top", &log, 150, 150, 50, 50);
        for (LoggingWidget* w : {&back, &side, &cover, &top})
            manager.AddWidget(w);
        cover.mTranslucent = test.coverTranslucent;
        top.mTranslucent = test.topTranslucent;
        // Cleared after the adds, so that only the marking below can set a flag.
        for (LoggingWidget* w : {&back, &side, &cover, &top})
            w->mDirty = false;

        if (test.full)
            top.MarkDirtyFull();
        else
            top.MarkDirty();
        std::string dirty;
        for (LoggingWidget* w : {&back, &side, &cover, &top}) {
            if (w->mDirty)
                dirty += (dirty.empty() ? "" : " ") + w->mName;
        }
        EXPECT_EQ(dirty, test.dirty);
    }
}

// Repainting a widget paints over whatever lies in front of it, so overlapping widgets in front
// must be repainted too. The right edge is exclusive: back covers columns 0 to 99, so touching,
// which starts at 100, stays clean, while overlapping shares the single pixel (99, 99).
TEST_F(WidgetTree, DirtyWidgetMarksOverlappingWidgetsInFront)
{
    LoggingWidget* back = Make("back", 0, 0, 100, 100);
    LoggingWidget* touching = Make("touching", 100, 0, 50, 50);
    LoggingWidget* overlapping = Make("overlapping", 99, 99, 50, 50);
    for (LoggingWidget* w : {back, touching, overlapping})
        mManager.AddWidget(w);
    ClearDirt();
    back->MarkDirty();
    EXPECT_TRUE(back->mDirty);
    EXPECT_FALSE(touching->mDirty);
    EXPECT_TRUE(overlapping->mDirty);
    EXPECT_TRUE(mManager.mDirty);
}

// Two rectangles intersect only if they share an area. The last two numbers are width and height,
// so {9, 9, 10, 10} reaches from 9 to 19 and shares one pixel with the first, while a start at 10
// only touches it. An empty rectangle inside another shares nothing. Both directions are checked
// because the relation must be symmetric.
TEST_F(WidgetTree, IntersectionIsStrict)
{
    struct Case {
        TRect<int> a;
        TRect<int> b;
        bool intersects;
    };
    const Case cases[] = {
        {{0, 0, 10, 10}, {10, 0, 10, 10}, false},
        {{0, 0, 10, 10}, {0, 10, 10, 10}, false},
        {{0, 0, 10, 10}, {9, 9, 10, 10}, true},
        {{0, 0, 10, 10}, {5, 5, 0, 0}, false},
        {{0, 0, 10, 10}, {-5, -5, 30, 30}, true},
    };
    for (const Case& test : cases) {
        LoggingWidget a("a", &mLog, test.a.mX, test.a.mY, test.a.mWidth, test.a.mHeight);
        LoggingWidget b("b", &mLog, test.b.mX, test.b.mY, test.b.mWidth, test.b.mHeight);
        EXPECT_EQ(a.Intersects(&b), test.intersects);
        EXPECT_EQ(b.Intersects(&a), test.intersects);
    }
}

TEST_F(WidgetTree, ScreenDrawRedrawsOnlyDirtyTopLevelWidgetsWithTheirSubtrees)
{
    LoggingWidget* clean = Make("clean", 10, 10, 50, 50);
    LoggingWidget* panel = Make("panel", 200, 100, 300, 300);
    LoggingWidget* child = Make("child", 20, 30, 40, 40);
    LoggingWidget* hidden = Make("hidden", 5, 5, 10, 10);
    mManager.AddWidget(clean);
    mManager.AddWidget(panel);
    panel->AddWidget(child);
    panel->AddWidget(hidden);
    hidden->mVisible = false;
    // Shifts the visible area by 40 columns: panel draws at 200 - 40 = 160, and child at 200 + 20
    // - 40 = 180 across and 100 + 30 = 130 down.
    mManager.Resize(TRect<int>(40, 0, 800, 600), TRect<int>(0, 0, 800, 600));
    ClearDirt();
    // Set directly instead of through MarkDirty, so that no other widget and no manager flag is
    // touched.
    panel->mDirty = true;

    EXPECT_TRUE(mManager.DrawScreen());
    // Drawn in virtual-screen coordinates, less the visible area's offset.
    EXPECT_THAT(mLog, ElementsAre("panel Draw 160,100", "child Draw 180,130"));
    // Drawing uses up the flag, which is why the second DrawScreen below finds nothing to do and
    // returns false.
    EXPECT_FALSE(panel->mDirty);

    mLog.clear();
    EXPECT_FALSE(mManager.DrawScreen());
    EXPECT_THAT(mLog, IsEmpty());
}

// An opaque backdrop, a translucent board over it holding a clock, and a
// translucent overlay the board defers over everything.
class ClockScene {
public:
    // Notes the overlay's clip and shades the whole screen.
    class Board : public LoggingWidget {
    public:
        explicit Board(ClockScene* scene) : LoggingWidget("board", &scene->mLog, 0, 0, 200, 150), mScene(scene) {}
        // The base call writes the log line. The fill is translucent, so painting it twice over
        // the same pixels, or leaving it out, would show in the pixel comparison.
        void DrawOverlay(Graphics* g, int priority) override
        {
            LoggingWidget::DrawOverlay(g, priority);
            mScene->Note(g);
            g->SetColor(Color(255, 0, 0, 60));
            g->FillRect(0, 0, 200, 150);
        }
        ClockScene* mScene;
    };

    explicit ClockScene(int seconds) : mScreen(nullptr), mSeconds(seconds)
    {
        mManager.Resize(TRect<int>(0, 0, 200, 150), TRect<int>(0, 0, 200, 150));
        mScreen.Create(200, 150);
        mManager.mScreenImage = &mScreen;
        // Ten bands of different colours, so that a repaint at the wrong height or a missing
        // background changes the pixels.
        mBack.mOnDraw = [this](Graphics* g) {
            Note(g);
            for (int band = 0; band < 10; ++band) {
                g->SetColor(Color(20 * band, 255 - 20 * band, 90, 255));
                g->FillRect(0, 15 * band, 200, 15);
            }
        };
        mBoard.mTranslucent = true;
        mBoard.mOnDraw = [this](Graphics* g) {
            Note(g);
            g->SetColor(Color(0, 0, 0, 100));
            g->FillRect(0, 0, 200, 150);
            // Asked for during the draw, so the overlay is queued each time the board is drawn and
            // comes after the widgets, with priority 1.
            mBoard.DeferOverlay(1);
        };
        mClock.mOnDraw = [this](Graphics* g) {
            Note(g);
            g->SetColor(Color(255, 255, 255, 160));
            // The bar's length shows the time: 12 pixels at 3 seconds, 28 at 7. mSeconds is read
            // when drawing, so a change to it appears only once that part is repainted.
            g->FillRect(5, 5, 4 * mSeconds, 10);
        };
        mManager.AddWidget(&mBack);
        mManager.AddWidget(&mBoard);
        mBoard.AddWidget(&mClock);
        // Paints the whole scene once, then clears the log, the counters and the manager's flag. A
        // test thus starts from a finished picture and measures only its own redraw.
        mManager.MarkAllDirty();
        mManager.DrawScreen();
        mLog.clear();
        mClips.clear();
        mPixelsOffered = 0;
        mManager.mDirty = false;
    }

    // The manager is declared before the screen and the widgets and so outlives them. It has to
    // let go of them here, or it would be left holding pointers to destroyed members.
    ~ClockScene()
    {
        mBoard.RemoveWidget(&mClock);
        mManager.RemoveWidget(&mBoard);
        mManager.RemoveWidget(&mBack);
        mManager.mScreenImage = nullptr;
    }

    // Every pixel a draw could touch, its clip's area, is counted.
    void Note(Graphics* g)
    {
        mClips.push_back(g->mClipRect);
        // Summed over all draws, so a pixel covered by several layers counts once for each.
        mPixelsOffered += g->mClipRect.mWidth * g->mClipRect.mHeight;
    }

    std::vector<std::uint32_t> Pixels()
    {
        // Copied out because the screen belongs to the scene; WholeRedraw returns the pixels after
        // its own scene is gone.
        const std::uint32_t* bits = mScreen.GetBits();
        return std::vector<std::uint32_t>(bits, bits + 200 * 150);
    }

    // The screen a whole redraw paints with the clock at seconds.
    static std::vector<std::uint32_t> WholeRedraw(int seconds)
    {
        ClockScene whole(seconds);
        return whole.Pixels();
    }

    std::vector<std::string> mLog;
    WidgetManager mManager{nullptr};
    MemoryImage mScreen;
    LoggingWidget mBack{"back", &mLog, 0, 0, 200, 150};
    Board mBoard{this};
    // At (120, 100) on the screen.
    LoggingWidget mClock{"clock", &mLog, 120, 100, 60, 20};
    int mSeconds;
    std::vector<TRect<int>> mClips;
    long mPixelsOffered = 0;
};

TEST_F(WidgetTree, DirtyRectangleRepaintsItsPartOfTheScreenAlone)
{
    ClockScene scene(3);
    scene.mSeconds = 7;
    // The rectangle is in the clock's own coordinates and becomes (120, 100, 40, 20) on the
    // screen. The bar at 7 seconds ends at 5 + 28 = 33, inside the 40 marked columns, so this part
    // is all that has to change.
    scene.mClock.MarkDirtyRect(TRect<int>(0, 0, 40, 20));
    EXPECT_TRUE(scene.mManager.UpdateFrame());
    // The marking is kept as an area in the manager, not as widget flags, yet UpdateFrame still
    // reports that a draw is due.
    EXPECT_FALSE(scene.mBack.mDirty || scene.mBoard.mDirty || scene.mClock.mDirty);
    scene.mLog.clear();
    ASSERT_TRUE(scene.mManager.DrawScreen());

    // Each widget over the rectangle drew once, clipped to it, the overlay too:
    // four times its pixels, where a whole redraw offers four screens.
    EXPECT_THAT(scene.mLog,
                ElementsAre("back Draw 0,0", "board Draw 0,0", "clock Draw 120,100", "board Overlay 1 0,0"));
    for (const TRect<int>& clip : scene.mClips)
        EXPECT_EQ(clip, TRect<int>(120, 100, 40, 20));
    EXPECT_EQ(scene.mPixelsOffered, 4 * 40 * 20);
    EXPECT_TRUE(scene.Pixels() == ClockScene::WholeRedraw(7)) << "the repaint differs from a whole redraw";

    scene.mLog.clear();
    EXPECT_FALSE(scene.mManager.DrawScreen());
    EXPECT_THAT(scene.mLog, IsEmpty());
}

TEST_F(WidgetTree, DirtyRectangleBesideADirtyWidgetRedrawsWhatLiesUnderIt)
{
    ClockScene scene(3);
    // Has no mOnDraw, so its draw shows in the log while the pixels can still be compared with a
    // scene that lacks it.
    LoggingWidget corner("corner", &scene.mLog, 0, 0, 10, 10);
    scene.mManager.AddWidget(&corner);
    for (Widget* w : std::initializer_list<Widget*>{&scene.mBack, &scene.mBoard, &scene.mClock})
        w->mDirty = false;
    corner.mDirty = true;
    scene.mSeconds = 9;
    // At 9 seconds the bar ends at 5 + 36 = 41, one column past the marked rectangle. The pixels
    // below match only if the clock is redrawn beyond that rectangle.
    scene.mClock.MarkDirtyRect(TRect<int>(0, 0, 40, 20));
    scene.mManager.DrawScreen();
    // The corner is destroyed before the scene, so it must leave the manager first.
    scene.mManager.RemoveWidget(&corner);
    EXPECT_THAT(scene.mLog, ElementsAre("back Draw 0,0", "board Draw 0,0", "clock Draw 120,100", "corner Draw 0,0",
                                        "board Overlay 1 0,0"));
    EXPECT_TRUE(scene.Pixels() == ClockScene::WholeRedraw(9));
}

TEST_F(WidgetTree, DirtyRectangleIsCutToItsClippingParentsAndTheScreen)
{
    ClockScene scene(3);
    // Half of it lies outside the clock, which clips; its parent takes the rest.
    scene.mClock.MarkDirtyRect(TRect<int>(50, 10, 30, 30));
    // On the screen the rectangle starts at (170, 110), and the clock ends at column 180 and row
    // 120, which leaves 10 by 10.
    EXPECT_EQ(scene.mManager.mDirtyArea, TRect<int>(170, 110, 10, 10));
    scene.mBoard.MarkDirtyRect(TRect<int>(190, -10, 30, 30));
    // The board's rectangle is cut to (190, 0, 10, 20), then joined with the area already waiting:
    // columns 170 to 200 and rows 0 to 120.
    EXPECT_EQ(scene.mManager.mDirtyArea, TRect<int>(170, 0, 30, 120));
    scene.mManager.DrawScreen();
    // The back, the board and the overlay; the clock clips to itself.
    const TRect<int> area(170, 0, 30, 120);
    ASSERT_EQ(scene.mClips.size(), 4u);
    for (size_t i : {0u, 1u, 3u})
        EXPECT_EQ(scene.mClips[i], area) << i;
    EXPECT_EQ(scene.mClips[2], TRect<int>(170, 100, 10, 20));
    EXPECT_EQ(scene.mManager.mDirtyArea, TRect<int>());
}

TEST_F(WidgetTree, DrawingIsClippedToClippingWidgets)
{
    // Only the size is filled in, because the test needs the screen's bounds for clipping and no
    // pixels.
    Image screen;
    screen.mWidth = 800;
    screen.mHeight = 600;
    mManager.mScreenImage = &screen;
    LoggingWidget* panel = Make("panel", 100, 100, 50, 50);
    LoggingWidget* child = Make("child", 40, 40, 30, 30);
    mManager.AddWidget(panel);
    panel->AddWidget(child);
    TRect<int> clip;
    child->mOnDraw = [&](Graphics* g) { clip = g->mClipRect; };
    // The parent's own drawing does not leak its state to its children.
    panel->mOnDraw = [](Graphics* g) { g->Translate(7, 7); };

    panel->mDirty = true;
    mManager.DrawScreen();
    // The panel ends at 150 and the child starts at 100 + 40 = 140, so 10 of its 30 pixels remain
    // each way. Had the panel's Translate leaked, the child would start at 147.
    EXPECT_EQ(clip, TRect<int>(140, 140, 10, 10));
    EXPECT_THAT(mLog, ElementsAre("panel Draw 100,100", "child Draw 140,140"));

    // Without clipping by the panel, the child draws at its full 30 by 30 outside the parent's
    // edge.
    panel->mClip = false;
    panel->mDirty = true;
    mManager.DrawScreen();
    EXPECT_EQ(clip, TRect<int>(140, 140, 30, 30));
}

// A screen whose surface writes its locks into the log.
class LockLoggingScreen : public DeviceImage {
public:
    explicit LockLoggingScreen(std::vector<std::string>* log) : mLog(log) {}

    bool LockSurface() override
    {
        mLog->push_back(mLockSucceeds ? "lock" : "lock refused");
        return mLockSucceeds;
    }
    bool UnlockSurface() override
    {
        mLog->push_back("unlock");
        return true;
    }

    bool mLockSucceeds = true;

private:
    std::vector<std::string>* mLog;
};

// The lock must come before the first widget draws and the unlock after the last, since the shared
// log records both in one sequence.
TEST_F(WidgetTree, DeviceScreenIsLockedAroundTheWholeDraw)
{
    LockLoggingScreen screen(&mLog);
    mManager.mScreenImage = &screen;
    LoggingWidget* panel = Make("panel", 100, 100, 50, 50);
    mManager.AddWidget(panel);
    panel->mDirty = true;
    mManager.DrawScreen();
    EXPECT_THAT(mLog, ElementsAre("lock", "panel Draw 100,100", "unlock"));

    // Nothing dirty still locks; a refused lock is not undone.
    mLog.clear();
    mManager.DrawScreen();
    EXPECT_THAT(mLog, ElementsAre("lock", "unlock"));
    mLog.clear();
    // A refused lock does not stop the walk: the panel is still drawn, and no unlock follows.
    screen.mLockSucceeds = false;
    panel->mDirty = true;
    mManager.DrawScreen();
    EXPECT_THAT(mLog, ElementsAre("lock refused", "panel Draw 100,100"));
    // The screen is a local and the fixture's manager outlives it.
    mManager.mScreenImage = nullptr;
}

TEST_F(WidgetTree, HitTestFindsTheFrontmostWidgetThatTakesPart)
{
    const TRect<int> hole(0, 0, 10, 10);
    LoggingWidget* back = Make("back", 0, 0, 400, 400);
    LoggingWidget* panel = Make("panel", 100, 100, 100, 100);
    LoggingWidget* outside = Make("outside", 150, 0, 20, 20);
    LoggingWidget* holed = Make("holed", 300, 0, 50, 50);
    LoggingWidget* inset = Make("inset", 0, 300, 50, 50);
    LoggingWidget* deaf = Make("deaf", 300, 300, 50, 50);
    LoggingWidget* deafChild = Make("deafChild", 0, 0, 10, 10);
    for (LoggingWidget* w : {back, panel, holed, inset, deaf})
        mManager.AddWidget(w);
    // Placed at (250, 100) on the screen, past the panel's right edge at 200, so it is found only
    // if children are tested independently of the parent's rectangle.
    panel->AddWidget(outside);
    deaf->AddWidget(deafChild);
    // The hole is in the widget's own coordinates: (305, 5) is local (5, 5) and falls through to
    // back, while (320, 20) is local (20, 20) and hits. Only a pointer is stored, so the rectangle
    // must outlive the lookups.
    holed->mHole = &hole;
    // Shrinks the area that can be hit by 5 on each side: local (2, 2) misses, local (10, 10)
    // hits.
    inset->mHitInsets = Insets(5, 5, 5, 5);
    deaf->mFlagMask = FlagMask{0, kFlagMouse};

    struct Case {
        int x;
        int y;
        const char* widget;
        int localX;
        int localY;
    };
    const Case cases[] = {
        {110, 110, "panel", 10, 10},
        {260, 105, "outside", 10, 5},    // a child outside its parent's rectangle
        {305, 5, "back", 305, 5},        // through a transparent part
        {320, 20, "holed", 20, 20},
        {2, 302, "back", 2, 302},        // in the hit insets
        {10, 310, "inset", 10, 10},
        {305, 305, "back", 305, 305},    // a subtree deaf to the mouse
        {450, 450, nullptr, 0, 0},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(std::to_string(test.x) + "," + std::to_string(test.y));
        // Starts at a value no case expects, so a lookup that leaves the coordinates unwritten
        // fails.
        int localX = -1;
        int localY = -1;
        auto* found = static_cast<LoggingWidget*>(mManager.GetAnyWidgetAt(test.x, test.y, &localX, &localY));
        if (!test.widget) {
            EXPECT_EQ(found, nullptr);
            continue;
        }
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->mName, test.widget);
        EXPECT_EQ(localX, test.localX);
        EXPECT_EQ(localY, test.localY);
    }

    // This takes out the panel alone and its child can still be hit, whereas hiding the panel
    // below takes out the child as well. Null is accepted for coordinates the caller does not
    // want.
    panel->mAcceptsMouse = false;
    EXPECT_EQ(mManager.GetAnyWidgetAt(110, 110, nullptr, nullptr), back);
    EXPECT_EQ(mManager.GetAnyWidgetAt(260, 105, nullptr, nullptr), outside);
    panel->mVisible = false;
    EXPECT_EQ(mManager.GetAnyWidgetAt(260, 105, nullptr, nullptr), back);
}

// The order is a, aChild, b: a parent, then its children, then the next sibling. The answer
// depends on which of the two the walk meets first, so a widget outside the tree counts as above
// any inside it, and if neither is found the result is false.
TEST_F(WidgetTree, IsBelowFollowsDrawingOrder)
{
    LoggingWidget* a = Make("a");
    LoggingWidget* aChild = Make("aChild");
    LoggingWidget* b = Make("b");
    LoggingWidget* stranger = Make("stranger");
    mManager.AddWidget(a);
    mManager.AddWidget(b);
    a->AddWidget(aChild);
    EXPECT_TRUE(mManager.IsBelow(a, aChild));
    EXPECT_TRUE(mManager.IsBelow(aChild, b));
    EXPECT_FALSE(mManager.IsBelow(b, aChild));
    EXPECT_TRUE(mManager.IsBelow(a, stranger));
    EXPECT_FALSE(mManager.IsBelow(stranger, b));
    EXPECT_FALSE(mManager.IsBelow(stranger, nullptr));
}

TEST_F(WidgetTree, RemovingASubtreeDetachesEveryWidgetInIt)
{
    LoggingWidget* panel = Make("panel", 0, 0, 100, 100);
    LoggingWidget* child = Make("child", 0, 0, 50, 50);
    mManager.AddWidget(panel);
    panel->AddWidget(child);
    EXPECT_EQ(child->mManager, &mManager);
    // Focus and hover are both put on the nested child, since the manager must drop its pointers
    // to widgets deep in the removed subtree, not just to its root.
    mManager.SetFocus(child);
    mManager.MouseMove(10, 10);
    mLog.clear();

    mManager.RemoveWidget(panel);
    EXPECT_EQ(panel->mManager, nullptr);
    EXPECT_EQ(child->mManager, nullptr);
    EXPECT_EQ(panel->mParent, nullptr);
    // Only the link to the manager is cut below the root; the subtree itself stays in one piece.
    EXPECT_EQ(child->mParent, panel);
    EXPECT_EQ(mManager.mFocusWidget, nullptr);
    EXPECT_EQ(mManager.mHoverWidget, nullptr);
    EXPECT_THAT(mLog, ElementsAre("child Leave", "child LostFocus"));
}

TEST_F(WidgetTree, RemoveAllWidgetsCanDeleteWholeSubtrees)
{
    // Counts in the destructor, so a widget that is missed or deleted twice changes the total.
    struct Counted : Widget {
        explicit Counted(int* deletions) : mDeletions(deletions) {}
        ~Counted() override { ++*mDeletions; }
        int* mDeletions;
    };
    int deletions = 0;
    // Allocated with plain new and not through Make, because RemoveAllWidgets deletes them and the
    // fixture would otherwise delete them again. The expected 3 is the parent and its two
    // children.
    auto* parent = new Counted(&deletions);
    parent->AddWidget(new Counted(&deletions));
    parent->AddWidget(new Counted(&deletions));
    mManager.AddWidget(parent);
    mManager.RemoveAllWidgets(true, true);
    EXPECT_EQ(deletions, 3);
    EXPECT_TRUE(mManager.mChildren.empty());
}

} // namespace
} // namespace Gliv
