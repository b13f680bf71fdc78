// The saving of a game in progress, held against its rule: the game is
// written when its board comes to rest after a move and a minute of play has
// passed since the last save, and at no other time, however the player's
// moves and pauses fall.

#include "framework/AppTestSupport.h"
#include "game/OnePlayer.h"
#include "game/app/OrvoApp.h"
#include "game/modes/ClassicBoard.h"
#include "game/profile/Profile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <system_error>

namespace Gliv {
namespace {

namespace fs = std::filesystem;

constexpr int kTicksPerSecond = 100;
constexpr int kMinuteOfPlay = 60 * kTicksPerSecond;

class Autosave : public testing::Test {
protected:
    Autosave() { Testing::GiveOnePlayer(mApp, L"Kim"); }

    Testing::ScopedHostFolders mFolders;
    OrvoApp mApp;
};

// Seeded games whose moves come at random moments of rest, between long
// pauses, some of them minutes long. Each write is seen and taken away at
// once, so a write at any other moment than the rule's shows as a file
// where none should be.
TEST_F(Autosave, AGameIsSavedAtRestAfterAMoveAMinuteOnAndNeverWithoutAMove) {
    std::mt19937 random(2026);
    int saves = 0;
    int idleMinutes = 0;
    for (unsigned seed = 1; seed <= 4; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        ClassicBoard board;
        board.Reset();
        board.mTutorialFlags = 1 << FLAG_HINTS_OFF;
        board.mRand.Seed(seed);
        board.NewGame();
        const fs::path saved = fs::path(mApp.mProfile->GetUserDir()) / board.GetSavedGameName();
        std::error_code ignored;
        fs::remove(saved, ignored);

        // Where the rule stands: the last write, and whether a move came since.
        int lastSaveTicks = board.mGameTicks;
        bool movedSinceSave = false;
        // The tick from which the board is due a write as soon as it rests.
        int pauseUntil = board.mGameTicks;
        for (int moves = 0; moves < 12 && board.GetStat(kStatGameOver) == 0;) {
            const bool still = board.IsBoardStill() && board.mSwapDataVector.empty() && board.mQueuedMoves.empty();
            if (still && board.mGameTicks >= pauseUntil) {
                int found[4];
                if (!board.FindMove(found, 0, true, true, nullptr, false))
                    break;
                board.QueueSwap(board.GetPieceAt(found[0], found[1]), found[2], found[3], false, true, false);
                movedSinceSave = true;
                ++moves;
                // A quick move, one within the minute, or a pause of minutes.
                const int pause = std::uniform_int_distribution<int>(0, 3 * kMinuteOfPlay)(random);
                pauseUntil = board.mGameTicks + pause;
                idleMinutes += pause / kMinuteOfPlay;
            }
            const bool wasStill = board.IsBoardStill();
            board.DoUpdate();
            const bool written = fs::exists(saved);
            if (!written)
                continue;
            ++saves;
            fs::remove(saved);
            SCOPED_TRACE("written at tick " + std::to_string(board.mGameTicks));
            EXPECT_TRUE(movedSinceSave) << "written with no move since the last save";
            EXPECT_GE(board.mGameTicks - lastSaveTicks, kMinuteOfPlay) << "written within a minute of the last save";
            EXPECT_TRUE(board.IsBoardStill() || wasStill) << "written while the board was not at rest";
            lastSaveTicks = board.mGameTicks;
            movedSinceSave = false;
            if (HasFailure())
                return;
        }
        // Left at rest minutes longer: with no move since the last write no
        // write comes, and with one it comes once the minute is up.
        const bool due = movedSinceSave;
        const int restUntil = board.mGameTicks + 3 * kMinuteOfPlay;
        int writtenAtRest = 0;
        while (board.mGameTicks < restUntil && board.GetStat(kStatGameOver) == 0) {
            board.DoUpdate();
            if (fs::exists(saved)) {
                ++writtenAtRest;
                fs::remove(saved);
            }
        }
        if (board.GetStat(kStatGameOver) == 0) {
            EXPECT_EQ(writtenAtRest, due ? 1 : 0);
        }
        idleMinutes += 3;
    }
    RecordProperty("saves", saves);
    RecordProperty("idleMinutes", idleMinutes);
    // The rule was met often enough to be held against: writes came, and
    // so did pauses of more than a minute with nothing to write.
    EXPECT_GE(saves, 4);
    EXPECT_GE(idleMinutes, 4);
}

} // namespace
} // namespace Gliv
