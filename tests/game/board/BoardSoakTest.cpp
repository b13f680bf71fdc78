// The player that never waits, for a few hundred games: every kind of game
// the soak knows takes its turn, with moves at random moments, and none may
// lock up, leave a destroyed gem, pile up moves, miss its end or play on
// differently after a save and load.

#include "tools/boardsim/Soak.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace Gliv {
namespace {

TEST(BoardSoak, ShortSoakOverEveryKindOfGame) {
    BoardSim::SoakOptions options;
    options.mDataDir = GAME_DATA_DIR;
    const size_t kinds = BoardSim::SoakKinds(options.mDataDir).size();
    // Classic, Lightning, the four secret modes and every quest.
    ASSERT_GE(kinds, 6u + 40u);
    options.mGames = static_cast<int>(kinds) * 3;
    std::ostringstream failures;
    const BoardSim::SoakResult result = BoardSim::RunSoak(options, failures);
    EXPECT_EQ(result.mGames, options.mGames);
    EXPECT_EQ(result.mFailures, 0) << failures.str();
}

// An untimed level ends only after a settled move with nothing pending, so a
// player who keeps moving holds it back. In this quest the red gems reach
// their count at tick 208, the player goes on moving until tick 1657 and the
// last move's cascades run on for some 700 ticks more: the level completes
// in its own time and the game is sound.
TEST(BoardSoak, LevelReachedWhileThePlayerMovesOnCompletesAfterTheInput) {
    BoardSim::SoakOptions options;
    options.mDataDir = GAME_DATA_DIR;
    options.mFirstSeed = 87676;
    options.mGames = 1;
    options.mOnly = "quest:6";
    const std::vector<std::string> kinds = BoardSim::SoakKinds(options.mDataDir);
    ASSERT_NE(std::find(kinds.begin(), kinds.end(), options.mOnly), kinds.end());
    std::ostringstream failures;
    const BoardSim::SoakResult result = BoardSim::RunSoak(options, failures);
    EXPECT_EQ(result.mGames, 1);
    EXPECT_EQ(result.mFailures, 0) << failures.str();
    // Played out past the input's end to the level's completion.
    EXPECT_GT(result.mTicks, 2300);
}

} // namespace
} // namespace Gliv
