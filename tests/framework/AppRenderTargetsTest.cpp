// The application's render-target pool: made on demand, shown to drawing
// code, and gone with the application.

#include "framework/AppTestSupport.h"
#include "framework/GlivAppBase.h"
#include "graphics/DeviceImage.h"
#include "graphics/SharedRenderTarget.h"

#include <gtest/gtest.h>

namespace Gliv {
namespace {

using Testing::ScopedHostFolders;

class PoolApp : public GlivAppBase {
public:
    PoolApp() { mSingleInstance = false; }
};

TEST(AppRenderTargets, PoolIsMadeOnFirstRequestAndSortsByTheApplicationSize)
{
    ScopedHostFolders folders;
    // Outlives the application while still locked.
    SharedRenderTarget target;
    {
        PoolApp app;
        app.mWidth = 800;
        app.mHeight = 600;
        EXPECT_EQ(app.mSharedRenderTargetPool, nullptr);
        SharedRenderTarget::Pool& pool = app.GetSharedRenderTargetPool();
        EXPECT_EQ(&app.GetSharedRenderTargetPool(), &pool);
        EXPECT_EQ(gGraphicsApp->GetRenderTargetPool(), &pool);

        SharedRenderTarget half;
        ASSERT_NE(half.Lock(400, 300, 0, "blur"), nullptr);
        half.Unlock();
        ASSERT_NE(target.Lock(800, 600, 0, "transition"), nullptr);
        EXPECT_EQ(pool.GetInfoString(), "Total:2 (1 Full, 1 Half, 0 Quarter, 0 Other); Locked:1");
    }
    EXPECT_EQ(target.GetImage(), nullptr);
    EXPECT_FALSE(target.Unlock());
}

} // namespace
} // namespace Gliv
