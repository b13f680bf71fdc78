// A game against the clock runs on for a few frames after the window loses
// the focus; any other board stops at once.

#include "game/app/OrvoApp.h"
#include "game/board/Board.h"
#include "game/profile/Profile.h"

#include <gtest/gtest.h>

namespace Gliv {
namespace {

class ClockBoard : public Board {
public:
    int GetTimeLimit() override { return 60; }
};

TEST(BoardFocus, OnlyATimedBoardRunsOnAfterTheFocusGoes) {
    struct Case {
        bool timed;
        int framesRun;
    };
    for (const Case& c : {Case{false, 0}, Case{true, 35}}) {
        OrvoApp app;
        app.mProfile = new Profile();
        Board plain;
        ClockBoard timed;
        app.mBoard = c.timed ? static_cast<Board*>(&timed) : &plain;
        app.mMainMenuReady = true;
        app.mActive = false;
        const int before = app.mTickCount;
        for (int frame = 0; frame < 100; ++frame)
            app.UpdateFrames();
        EXPECT_EQ(app.mTickCount - before, c.framesRun) << (c.timed ? "timed" : "untimed");
        app.mBoard = nullptr;
    }
}

} // namespace
} // namespace Gliv
