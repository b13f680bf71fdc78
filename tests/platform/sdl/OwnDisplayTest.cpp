// Tests with display servers of their own, one after another in one process,
// as a filter naming several of them runs them: each window and OpenGL
// context opens on the server of its own test, and none of them finds the
// process's connection still pointing at a server an earlier test stopped.

#include "platform/sdl/Displays.h"
#include "support/HiddenGLContext.h"
#include "support/OwnDisplay.h"
#include "support/RequireGL.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <string>

namespace Gliv {
namespace {

struct DisplayTurn {
    const char* mScreen;
    int mWidth;
    int mHeight;
    // The colour the context clears to, told apart from the turn before.
    std::array<int, 3> mColour;
};

// A size seen again after another, on a server started afresh.
const DisplayTurn kDisplayTurns[] = {
    {"1024x768x24", 1024, 768, {255, 0, 0}},
    {"800x600x24", 800, 600, {0, 255, 0}},
    {"1024x768x24", 1024, 768, {0, 0, 255}},
};

TEST(OwnDisplays, FollowOneAnotherInOneProcessEachWindowOnItsOwn) {
    // The process has been on the display it was given, as the tests before
    // these leave it.
    Host::StartVideo();
    for (const DisplayTurn& turn : kDisplayTurns) {
        SCOPED_TRACE(turn.mScreen);
        Testing::OwnDisplay display(turn.mScreen);
        if (!display.IsOwn())
            GTEST_SKIP() << "no display server to start";
        Testing::HiddenGLContext gl("own display", 64, 64);
        if (!gl.MakeCurrent()) {
            GLIV_SKIP_WITHOUT_GL("no OpenGL context on this host");
        }
        TRect<int> bounds;
        ASSERT_TRUE(Host::GetDisplayBounds(0, &bounds));
        EXPECT_EQ(bounds.mWidth, turn.mWidth);
        EXPECT_EQ(bounds.mHeight, turn.mHeight);

        glViewport(0, 0, 64, 64);
        glClearColor(turn.mColour[0] / 255.0f, turn.mColour[1] / 255.0f, turn.mColour[2] / 255.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        unsigned char rgba[4] = {};
        glReadPixels(32, 32, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        EXPECT_EQ((std::array<int, 3>{rgba[0], rgba[1], rgba[2]}), turn.mColour);
    }
}

} // namespace
} // namespace Gliv
