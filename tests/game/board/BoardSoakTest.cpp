// The player that never waits, for a few hundred games: every kind of game
// the soak knows takes its turn, with moves at random moments, and none may
// lock up, leave a destroyed gem, pile up moves, miss its end or play on
// differently after a save and load.

#include "tools/boardsim/Soak.h"

#include <gtest/gtest.h>

#include <sstream>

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

} // namespace
} // namespace Gliv
