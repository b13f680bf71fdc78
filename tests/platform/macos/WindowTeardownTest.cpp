// A window that outlives main: one held by a static object goes at exit,
// after the statics made before it.

#include "platform/macos/GlivWindow.h"
#include "platform/sdl/Displays.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace Gliv {
namespace {

TEST(WindowTeardown, AWindowHeldByAStaticGoesCleanlyAtExit) {
    // The exit runs in a fresh run of this program, where no window came
    // before the one under test: its making is what makes the window list.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    if (!Host::StartVideo() || Host::GetDisplayCount() == 0)
        GTEST_SKIP() << "no display";
    EXPECT_EXIT(
        {
            // Made before the first window, so destroyed after everything
            // that window's making left for the exit.
            static std::unique_ptr<GlivWindow> kept;
            kept = GlivWindow::Create(TRect<float>(0, 0, 64, 48), L"kept");
            std::exit(kept != nullptr ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace Gliv
