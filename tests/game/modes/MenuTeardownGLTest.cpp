// The title screen, the mode picker and the quest map each load their
// backgrounds on workers that run on after the screen is up. A scene that
// shows one and goes at once must wait for those workers and then come
// apart; a worker left loading when the resources it loads from go reads a
// freed manager, and crashes or blocks for ever on its freed lock.

#include "game/HeightScene.h"
#include "game/menus/MainMenu.h"
#include "game/menus/QuestMenu.h"
#include "support/HiddenGLContext.h"
#include "support/RequireGL.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>

namespace Gliv {
namespace {

// Ends the program with a message when the guarded steps have not finished
// in time: a hang fails the test in seconds rather than stalling the run.
class MenuTeardownWatchdog {
public:
    MenuTeardownWatchdog(const char* what, std::chrono::seconds limit)
        : mThread([this, what, limit] {
              std::unique_lock<std::mutex> lock(mLock);
              if (!mDoneSignal.wait_for(lock, limit, [this] { return mDone; })) {
                  std::fprintf(stderr, "%s did not finish in %lld s: hung\n", what,
                               static_cast<long long>(limit.count()));
                  std::fflush(stderr);
                  std::_Exit(3);
              }
          }) {}
    ~MenuTeardownWatchdog() {
        {
            std::lock_guard<std::mutex> lock(mLock);
            mDone = true;
        }
        mDoneSignal.notify_one();
        mThread.join();
    }

private:
    std::mutex mLock;
    std::condition_variable mDoneSignal;
    bool mDone = false;
    std::thread mThread;
};

class MenuTeardownGLTest : public testing::TestWithParam<int> {
protected:
    static void SetUpTestSuite() { sGL = std::make_unique<Testing::HiddenGLContext>("menu teardown", 1600, 1600); }
    static void TearDownTestSuite() { sGL.reset(); }

    void SetUp() override {
        if (!sGL->MakeCurrent()) {
            GLIV_SKIP_WITHOUT_GL("no OpenGL context on this host");
        }
    }

    static inline std::unique_ptr<Testing::HiddenGLContext> sGL;
};

TEST_P(MenuTeardownGLTest, EachMenuShownAndLeftAtOnceComesApartWhileItsBackgroundsStillLoad) {
    struct MenuCase {
        const char* mName;
        void (*mShow)(OrvoApp&);
        int mUpdates;
        bool (*mIsUp)(OrvoApp&);
    };
    const MenuCase cases[] = {
        {"title", [](OrvoApp& app) { app.ShowMainMenu(); }, 0,
         [](OrvoApp& app) { return app.mMainMenu != nullptr && app.mMainMenu->GetWidget()->mVisible; }},
        {"picker",
         [](OrvoApp& app) {
             app.ShowMainMenu();
             app.ShowPlayMenu();
         },
         1, [](OrvoApp& app) { return app.mMainMenu != nullptr && app.mMainMenu->GetWidget()->mVisible; }},
        {"quest map", [](OrvoApp& app) { app.ShowQuestMenu(true); }, 1,
         [](OrvoApp& app) { return app.mQuestMenu != nullptr && app.mQuestMenu->GetWidget()->mVisible; }},
    };
    for (const MenuCase& c : cases) {
        SCOPED_TRACE(c.mName);
        MenuTeardownWatchdog watchdog(c.mName, std::chrono::seconds(60));
        auto scene = std::make_unique<Testing::HeightScene>(GetParam());
        ASSERT_TRUE(scene->mLoaded);
        AppFactories& factories = scene->App().mFactories;
        factories.mCreateMainMenu = [] { return new MainMenu(); };
        factories.mCreateQuestMenu = [] { return new QuestMenu(); };
        c.mShow(scene->App());
        for (int i = 0; i < c.mUpdates; ++i)
            scene->Step();
        EXPECT_TRUE(c.mIsUp(scene->App())) << "the screen is not up";
        // As the game quits: the screens given up and the queue processed
        // once. What a screen gives up as it goes, its background, goes in
        // that same processing, while the resources it loads from are there.
        scene->App().PreShutdown();
        scene->App().ProcessSafeDeleteWidgets();
        EXPECT_TRUE(scene->App().mPendingDeletes.empty())
            << scene->App().mPendingDeletes.size() << " widgets outlive the screens that gave them up";
        scene.reset();
    }
}

// The smallest art loads fastest, so its workers are the likeliest to be
// caught half way; the others cost seconds each and add nothing.
INSTANTIATE_TEST_SUITE_P(ArtHeights, MenuTeardownGLTest, testing::Values(600));

} // namespace
} // namespace Gliv
