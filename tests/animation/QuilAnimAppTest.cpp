// The application object as the animations' host: the live-animation set,
// its publication in gAnimApp and the clock it hands out.

#include "animation/IAnimApp.h"
#include "animation/QuilAnim.h"
#include "framework/GlivAppBase.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace Gliv {
namespace {

class HostApp : public GlivAppBase {
public:
    HostApp() { mSingleInstance = false; }
};

TEST(QuilAnimAppTest, AnimationsRegisterWithTheApplicationWhileBothLive)
{
    auto app = std::make_unique<HostApp>();
    ASSERT_EQ(gAnimApp, static_cast<IAnimApp*>(app.get()));
    {
        QuilAnim first(1, nullptr);
        auto second = std::make_unique<QuilAnim>(2, nullptr);
        EXPECT_EQ(app->mQuilAnimSet, (std::set<QuilAnim*>{&first, second.get()}));
        second.reset();
        EXPECT_EQ(app->mQuilAnimSet, (std::set<QuilAnim*>{&first}));
    }
    EXPECT_TRUE(app->mQuilAnimSet.empty());
    app.reset();
    EXPECT_EQ(gAnimApp, nullptr);
}

TEST(QuilAnimAppTest, ClockFollowsTheUpdatePacing)
{
    HostApp app;
    struct Case {
        int interval;
        bool onVSync;
        int frameTime;
    };
    // An application without an update rate of its own keeps the default.
    const Case cases[] = {{10, false, 10}, {20, true, 20}, {5, false, 5}, {0, true, 10}};
    for (const Case& c : cases) {
        app.mUpdateIntervalMs = c.interval;
        app.mUpdateOnVSync = c.onVSync;
        EXPECT_EQ(gAnimApp->GetFrameTime(), c.frameTime) << c.interval;
        EXPECT_EQ(gAnimApp->IsFractionalUpdateMode(), c.onVSync) << c.interval;
    }
}

} // namespace
} // namespace Gliv
