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
#include <csignal>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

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

volatile sig_atomic_t gStopSignals = 0;

void EndOnSecondStop(int) {
    gStopSignals = gStopSignals + 1;
    if (gStopSignals == 2)
        _exit(0);
}

// A child that ends at its second SIGTERM, or never, started with the signal
// blocked until its own handling is in place.
pid_t SpawnStubbornChild(bool endsOnSecondStop) {
    sigset_t term;
    sigemptyset(&term);
    sigaddset(&term, SIGTERM);
    sigset_t old;
    pthread_sigmask(SIG_BLOCK, &term, &old);
    const pid_t child = fork();
    if (child == 0) {
        struct sigaction action = {};
        action.sa_handler = endsOnSecondStop ? EndOnSecondStop : SIG_IGN;
        sigaction(SIGTERM, &action, nullptr);
        sigprocmask(SIG_UNBLOCK, &term, nullptr);
        for (;;)
            pause();
    }
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    return child;
}

// A server that slept through its first SIGTERM once held a test in its
// teardown for minutes: the stop asks again, and at last kills.
TEST(OwnDisplays, AServerThatMissesItsStopSignalIsStillEndedAndReaped) {
    const pid_t asksTwice = SpawnStubbornChild(true);
    ASSERT_GT(asksTwice, 0);
    const int status = Testing::StopChild(asksTwice, std::chrono::seconds(1));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "ended by the second SIGTERM, not killed";

    const pid_t neverStops = SpawnStubbornChild(false);
    ASSERT_GT(neverStops, 0);
    const int killed = Testing::StopChild(neverStops, std::chrono::milliseconds(50));
    EXPECT_TRUE(WIFSIGNALED(killed) && WTERMSIG(killed) == SIGKILL);

    for (pid_t child : {asksTwice, neverStops})
        EXPECT_EQ(waitpid(child, nullptr, WNOHANG), -1) << "reaped already";
}

} // namespace
} // namespace Gliv
