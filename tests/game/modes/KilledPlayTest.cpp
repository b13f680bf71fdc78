// A long Classic game played by a bot and killed at a random moment of its
// play: the game the player resumes is one the bot really reached, at most
// a minute of play (and the cascade that brought the board to rest) behind
// the moment of the kill.

#include "framework/AppTestSupport.h"
#include "game/app/OrvoApp.h"
#include "game/board/Piece.h"
#include "game/modes/ClassicBoard.h"
#include "game/profile/Profile.h"
#include "game/OnePlayer.h"
#include "support/ThreadCount.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <random>
#include <string>

namespace Gliv {
namespace {

// What the bot's game stands at after a tick.
struct Report {
    int mTicks;
    int mPoints;
};

constexpr int kTicksPerSecond = 100;
constexpr int kMinuteOfPlay = 60 * kTicksPerSecond;
// A board set off by a move comes to rest within this, cascades and all.
constexpr int kRestTicks = 5 * kTicksPerSecond;

// Plays until the game ends, reporting every tick; moves as soon as the
// board is at rest, so that play never idles.
[[noreturn]] void PlayForever(unsigned seed, int reportFd) {
    ClassicBoard board;
    board.Reset();
    board.mTutorialFlags = 1 << FLAG_HINTS_OFF;
    board.mRand.Seed(seed);
    board.NewGame();
    for (;;) {
        board.DoUpdate();
        const Report report{board.mGameTicks, board.mPoints};
        if (write(reportFd, &report, sizeof report) != static_cast<ssize_t>(sizeof report))
            _exit(2);
        if (board.GetStat(kStatGameOver) != 0)
            _exit(0);
        if (!board.IsBoardStill() || !board.mSwapDataVector.empty() || !board.mQueuedMoves.empty())
            continue;
        int found[4];
        if (board.FindMove(found, 0, true, true, nullptr, false))
            board.QueueSwap(board.GetPieceAt(found[0], found[1]), found[2], found[3], false, true, false);
    }
}

class KilledPlay : public testing::Test {
protected:
    KilledPlay() { Testing::GiveOnePlayer(mApp, L"Kim"); }

    Testing::ScopedHostFolders mFolders;
    OrvoApp mApp;
};

TEST_F(KilledPlay, AKilledGameResumesAtMostAMinuteOfPlayBehind) {
    std::mt19937 random(106);
    int killed = 0;
    int worstLoss = 0;
    for (unsigned seed = 1; seed <= 12 && killed < 5; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        {
            ClassicBoard fresh;
            fresh.DeleteSavedGame();
        }
        const int killAt = std::uniform_int_distribution<int>(kMinuteOfPlay + kRestTicks, 6 * kMinuteOfPlay)(random);
        // A board's workers end after their board has gone, and a fork
        // taken while one of them holds a lock of the memory allocator
        // leaves the child stuck on that lock for good.
        ASSERT_TRUE(Testing::WaitUntilThreadCountIsBackTo(1, std::chrono::seconds(30)))
            << "an earlier board's threads still run";
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            PlayForever(seed, fds[1]);
        }
        close(fds[1]);
        std::map<int, int> pointsAt;
        Report report{};
        bool sent = false;
        bool stalled = false;
        // A bot that stops reporting for a minute has hung: it is killed
        // and the game counts as failed, rather than the test waiting on it.
        pollfd reading{fds[0], POLLIN, 0};
        while (!(stalled = poll(&reading, 1, 60000) == 0) &&
               read(fds[0], &report, sizeof report) == static_cast<ssize_t>(sizeof report)) {
            pointsAt[report.mTicks] = report.mPoints;
            if (!sent && report.mTicks >= killAt) {
                kill(child, SIGKILL);
                sent = true;
            }
        }
        if (stalled)
            kill(child, SIGKILL);
        close(fds[0]);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_FALSE(stalled) << "the bot's game stopped reporting at tick " << report.mTicks;
        // A game the bot ended before the moment proves nothing.
        if (!sent || !WIFSIGNALED(status))
            continue;
        ++killed;
        // Everything the child wrote before it died has been read: the last
        // report is where its game stood.
        const int reached = pointsAt.rbegin()->first;

        ClassicBoard resumed;
        resumed.Reset();
        ASSERT_TRUE(resumed.LoadGame());
        const auto at = pointsAt.find(resumed.mGameTicks);
        ASSERT_NE(at, pointsAt.end()) << "resumed at a tick the game never reported: " << resumed.mGameTicks;
        EXPECT_EQ(resumed.mPoints, at->second) << "at tick " << resumed.mGameTicks;
        const int lost = reached - resumed.mGameTicks;
        EXPECT_GE(lost, 0);
        EXPECT_LE(lost, kMinuteOfPlay + kRestTicks) << "killed at tick " << reached;
        worstLoss = std::max(worstLoss, lost);
    }
    RecordProperty("kills", killed);
    RecordProperty("worstLossTicks", worstLoss);
    EXPECT_GE(killed, 3);
}

} // namespace
} // namespace Gliv
