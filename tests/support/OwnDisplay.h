#pragma once

// A virtual X server of the test's own for the time it lives. Tests that play
// the game through its real window take the pointer and keyboard focus for
// granted; on a display shared with other tests running at the same time, a
// window opened by any of them takes the focus away, the game pauses as it
// does for a player who switches windows, and the play-through stalls. Where
// no server can be started, the display the test was given stays in use.
// The video service connects to the server once it has started and lets it
// go before it stops, so that tests with displays of their own can follow
// one another in one process.

#include <chrono>
#include <string>
#include <sys/types.h>

namespace Gliv::Testing {

// Ends a child process and reaps it, bounded: a server can take SIGTERM and
// still sleep on in its event wait, missing the wake-up, so each grace spent
// waiting is followed by the signal again and, the third time, by SIGKILL.
// Gives the child's wait status.
int StopChild(pid_t child, std::chrono::milliseconds grace = std::chrono::seconds(5));

class OwnDisplay {
public:
    // screen as Xvfb takes it: width x height x depth.
    explicit OwnDisplay(const char* screen = "1920x1200x24");
    ~OwnDisplay();

    OwnDisplay(const OwnDisplay&) = delete;
    OwnDisplay& operator=(const OwnDisplay&) = delete;

    // True while DISPLAY names the server started here.
    bool IsOwn() const { return mServer > 0; }

private:
    pid_t mServer = -1;
    bool mHadDisplay = false;
    std::string mOldDisplay;
};

} // namespace Gliv::Testing
