// The widget tree inside the application: per-frame updates, deferred
// deletion by update-step depth, and gamepad events by player.

#include "foundation/MersenneTwister.h"
#include "framework/AppTestSupport.h"
#include "framework/GlivAppBase.h"
#include "framework/WidgetTestDoubles.h"
#include "widgets/WidgetManager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace Gliv {
namespace {

using Testing::LoggingWidget;
using Testing::ManualClock;
using Testing::ScopedClock;
using Testing::ScopedHostFolders;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Writes down its deletion and whether the global generator was usable then.
class DeletionWatcher : public Widget {
public:
    // The log is borrowed: it must still exist when the watcher is deleted, because the destructor
    // writes to it.
    explicit DeletionWatcher(std::vector<std::string>* log) : mLog(log) {}
    ~DeletionWatcher() override
    {
        // The text depends on the generator's state at the moment of destruction, so a test that
        // expects plain "deleted" also proves that random numbers were refused then.
        mLog->push_back(MersenneTwister::IsRandomAllowed() ? "deleted, random allowed" : "deleted");
    }

    std::vector<std::string>* mLog;
};

// Runs a hook straight after the base class's frame updates, so a test can put a marker in the log
// between the updates and whatever UpdateApp does next.
class QuietApp : public GlivAppBase {
public:
    QuietApp() { mSingleInstance = false; }

    void UpdateFrames() override
    {
        GlivAppBase::UpdateFrames();
        // Calling an empty std::function throws, and most tests here set no hook.
        if (mAfterFrame)
            mAfterFrame();
    }

    std::function<void()> mAfterFrame;
};

// Members are built in the order written, so the folders and the clock are in place before the
// application starts. They are destroyed in reverse, mLog first. A DeletionWatcher must therefore
// be gone before the test ends, or its destructor would write to a dead log.
class AppWidgets : public testing::Test {
protected:
    ScopedHostFolders mFolders;
    ManualClock mClock;
    ScopedClock mScopedClock{&mClock};
    QuietApp mApp;
    WidgetManager& mManager = *mApp.mWidgetManager;
    std::vector<std::string> mLog;
};

TEST_F(AppWidgets, WidgetRemovedDuringAnUpdateIsDeletedAfterTheStep)
{
    auto* doomed = new DeletionWatcher(&mLog);
    LoggingWidget remover("remover", &mLog);
    LoggingWidget later("later", &mLog);
    mManager.AddWidget(doomed);
    mManager.AddWidget(&remover);
    mManager.AddWidget(&later);
    // The removed widget stands before the remover in the tree, so the list changes while the
    // manager is walking it. The "later" widget shows that the walk still goes on to the end.
    remover.mOnUpdate = [&] {
        // Guards against queueing the widget a second time should the hook run again before the
        // deletion.
        if (doomed->mParent) {
            mManager.RemoveWidget(doomed);
            mApp.SafeDeleteWidget(doomed);
        }
    };
    mApp.mAfterFrame = [&] { mLog.push_back("frame done"); };

    ASSERT_TRUE(mApp.UpdateApp());
    // The step may also redraw the new widgets; only the update order matters here.
    std::erase_if(mLog, [](const std::string& line) { return line.find(" Draw ") != std::string::npos; });
    // The deletion comes after "frame done", so it happens once UpdateFrames has returned but
    // still inside the same UpdateApp call.
    EXPECT_THAT(mLog, ElementsAre("remover Update", "later Update", "frame done", "deleted"));
    // Both widgets live on the stack and have to leave the tree before they go out of scope.
    mManager.RemoveWidget(&remover);
    mManager.RemoveWidget(&later);
}

TEST_F(AppWidgets, QueuedWidgetsWaitForTheirStepDepthToBeLeft)
{
    struct Case {
        int queuedAt;
        int processedAt;
        bool deleted;
    };
    // A widget queued at depth 2 survives processing at depth 3, which is still inside the step
    // that queued it. Depth 2 or anything shallower deletes it.
    const Case cases[] = {
        {2, 3, false},
        {2, 2, true},
        {2, 1, true},
        {0, 0, true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(std::to_string(test.queuedAt) + " at " + std::to_string(test.processedAt));
        mLog.clear();
        // The depth is set by hand in place of really nested steps. It counts at the moment of
        // queueing, and again at the moment of processing.
        mApp.mStepNesting = test.queuedAt;
        mApp.SafeDeleteWidget(new DeletionWatcher(&mLog));
        mApp.mStepNesting = test.processedAt;
        mApp.ProcessSafeDeleteWidgets();
        EXPECT_EQ(mLog.size(), test.deleted ? 1u : 0u);
        // At depth 0 the first case finally loses its widget. In the other cases this second pass
        // must find nothing, so one log line also rules out a double deletion.
        mApp.mStepNesting = 0;
        mApp.ProcessSafeDeleteWidgets();
        // Destructors run while the global generator is refused.
        EXPECT_THAT(mLog, ElementsAre("deleted"));
        EXPECT_TRUE(MersenneTwister::IsRandomAllowed());
    }
}

// Gives up widgets of its own as it goes, as a screen gives up its
// background: a chain of them handed on, or processes the queue itself.
class HandOverOnDeletion : public DeletionWatcher {
public:
    HandOverOnDeletion(std::vector<std::string>* log, GlivAppBase* app, int handOns, bool processes)
        : DeletionWatcher(log), mApp(app), mHandOns(handOns), mProcesses(processes) {}
    ~HandOverOnDeletion() override
    {
        // This body runs before the base destructor, so the successor is queued before this widget
        // logs its own deletion. The count drops by one each time: 3 hand-ons create widgets with
        // 2, 1 and 0 left, three extra deletions in all.
        if (mHandOns > 0)
            mApp->SafeDeleteWidget(new HandOverOnDeletion(mLog, mApp, mHandOns - 1, false));
        // This call arrives while an outer ProcessSafeDeleteWidgets is still deleting this very
        // widget, so the queue has to stand re-entry without deleting anything twice.
        if (mProcesses)
            mApp->ProcessSafeDeleteWidgets();
    }

    GlivAppBase* mApp;
    int mHandOns;
    bool mProcesses;
};

TEST_F(AppWidgets, WidgetsGivenUpByADeletedWidgetGoInTheSameProcessingWhereverItStood)
{
    struct Case {
        const char* name;
        // Of three queued widgets, the one that gives up others as it goes.
        int position;
        int handOns;
        bool processes;
    };
    const Case cases[] = {
        {"first", 0, 1, false},
        {"in the middle", 1, 1, false},
        {"last", 2, 1, false},
        {"last, handing on a chain of three", 2, 3, false},
        {"first, processing the queue as it goes", 0, 1, true},
        {"last, processing the queue as it goes", 2, 2, true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        mLog.clear();
        for (int i = 0; i < 3; ++i)
            mApp.SafeDeleteWidget(i == test.position
                                      ? new HandOverOnDeletion(&mLog, &mApp, test.handOns, test.processes)
                                      : new DeletionWatcher(&mLog));
        // One call must empty the queue even though it grows meanwhile. With a chain of three, the
        // log ends at 3 + 3 = 6 lines.
        mApp.ProcessSafeDeleteWidgets();
        // Each widget once, none left behind.
        EXPECT_EQ(mLog.size(), static_cast<size_t>(3 + test.handOns));
        EXPECT_THAT(mApp.mPendingDeletes, IsEmpty());
    }
}

TEST_F(AppWidgets, PinnedWidgetIsDeletedAtTheDepthItWasPinnedAt)
{
    auto* widget = new DeletionWatcher(&mLog);
    mApp.mStepNesting = 1;
    mApp.PinWidget(widget);
    // The widget is queued one level deeper than it was pinned, so the two depths can be told
    // apart.
    mApp.mStepNesting = 2;
    mApp.SafeDeleteWidget(widget);
    mApp.ProcessSafeDeleteWidgets();
    EXPECT_THAT(mLog, IsEmpty());
    // Unpinning alone is not enough: processing at depth 2 still spares the widget, because the
    // depth that counts is 1, where it was pinned.
    mApp.UnpinWidget(widget);
    mApp.ProcessSafeDeleteWidgets();
    EXPECT_THAT(mLog, IsEmpty());
    mApp.mStepNesting = 1;
    mApp.ProcessSafeDeleteWidgets();
    EXPECT_THAT(mLog, ElementsAre("deleted"));
    mApp.mStepNesting = 0;
}

TEST_F(AppWidgets, MinimisedApplicationLeavesTheWidgetsAlone)
{
    LoggingWidget widget("w", &mLog);
    mManager.AddWidget(&widget);
    mApp.mMinimized = true;
    mApp.UpdateFrames();
    EXPECT_THAT(mLog, IsEmpty());
    // The tick count goes up even though no widget was updated.
    EXPECT_EQ(mApp.mTickCount, 1);
    mApp.mMinimized = false;
    mApp.UpdateFrames();
    EXPECT_THAT(mLog, ElementsAre("w Update"));
    mManager.RemoveWidget(&widget);
}

TEST_F(AppWidgets, GamepadEventsReachTheSelectionFromTheChosenPlayerOnly)
{
    LoggingWidget selected("selected", &mLog);
    mManager.AddWidget(&selected);
    mManager.SetGamepadSelection(&selected, 0);
    // Drops the line that setting the selection has just logged.
    mLog.clear();

    mApp.GamepadButtonDown(9, 0, 0);
    // From here on player 1 is the chosen one, so button 10 from player 0 is dropped and button 11
    // gets through.
    mApp.mGamepadPlayer = 1;
    mApp.GamepadButtonDown(10, 0, 0);
    mApp.GamepadButtonDown(11, 1, 0);
    EXPECT_THAT(mLog, ElementsAre("selected PadDown 9", "selected PadDown 11"));
    mManager.RemoveWidget(&selected);
}

} // namespace
} // namespace Gliv
