// The quest boards no challenge name makes, played by the board simulator
// from a quest file by class: burners lit by a blast, red gems reaped, the
// first colour step, bombs dropped into the centre, gems obliterated, and a
// puzzle whose file lies outside the data folder.

#include "game/app/AppFactories.h"
#include "tools/boardsim/BoardSim.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace Gliv {
namespace {

const std::string kQuestFile = std::string(GLIV_TEST_DATA_DIR) + "/quest/challenge_boards.cfg";

// Nothing to match and no move, but for what each layout plants.
// (3, 2) up makes a line of blue through the flame gem at (2, 4), whose blast
// takes the burner at (2, 5) and the cells round it, none of them a burner.
const std::vector<std::string> kFlameLayout = {
    "r  w  g  y  p  o  b  r", "w  g  y  p  o  b  r  w", "g  y  p  b  bF r  w  g", "y  p  b  b  r  w  g  y",
    "p  o  b  r  w  g  y  p", "o  b  r  w  g  y  p  o", "b  r  w  g  y  p  o  b", "r  w  g  y  p  o  b  r"};
// (1, 0) up makes a line of three red gems in the top row.
const std::vector<std::string> kRedLayout = {
    "w  r  r  y  p  o  b  r", "r  g  y  p  o  b  r  w", "g  y  p  o  b  r  w  g", "y  p  o  b  r  w  g  y",
    "p  o  b  r  w  g  y  p", "o  b  r  w  g  y  p  o", "b  r  w  g  y  p  o  b", "r  w  g  y  p  o  b  r"};

struct Sim {
    std::vector<std::string> mLines;

    std::string Line(const std::string& start) const {
        for (const std::string& line : mLines)
            if (line.rfind(start, 0) == 0)
                return line;
        return "";
    }
    int Stat(const std::string& name) const {
        for (const std::string& l : mLines)
            if (l.rfind("stat ", 0) == 0 && l.find(" " + name + " ") != std::string::npos)
                return std::stoi(l.substr(l.rfind(' ') + 1));
        return 0;
    }
    bool Has(const std::string& text) const {
        return std::any_of(mLines.begin(), mLines.end(),
                           [&](const std::string& line) { return line.find(text) != std::string::npos; });
    }
    // The grid's rows as the report writes them.
    std::vector<std::string> Grid() const { return {mLines.begin() + 1, mLines.begin() + 9}; }
};

Sim Play(const std::string& boardClass, int index, const std::vector<std::string>& layout, int ticks,
         const std::vector<BoardSim::ScriptMove>& moves = {}) {
    BoardSim::Options options;
    std::string error;
    EXPECT_TRUE(BoardSim::ParseArguments({"quest", "--quest", kQuestFile, "--index", std::to_string(index), "--board",
                                          boardClass, "--ticks", std::to_string(ticks), "--seed", "7"},
                                         &options, &error))
        << error;
    options.mLayout = layout;
    options.mMoves = moves;
    std::ostringstream out;
    BoardSim::Run(options, out);
    Sim sim;
    std::istringstream in(out.str());
    for (std::string line; std::getline(in, line);)
        sim.mLines.push_back(line);
    return sim;
}

TEST(ChallengeBoardsSim, NoChallengeNameMakesTheseBoardsButTheSimulatorBuildsThemByClass) {
    for (const char* name : {"IGNITION", "OBLITERATION", "PUZZLE", "RAINBOW RUN", "REAL TIME BOMB", "RUBY REAPER"}) {
        ChallengeBoard board{};
        std::wstring wide(name, name + std::char_traits<char>::length(name));
        EXPECT_FALSE(FindChallengeBoard(wide, &board)) << name;
    }
    const std::vector<std::string> classes = BoardSim::BoardClassNames();
    EXPECT_EQ(classes.size(), 6u);
    BoardSim::Options options;
    std::string error;
    EXPECT_FALSE(BoardSim::ParseArguments({"classic", "--board", "IgnitionBoard"}, &options, &error));
    EXPECT_FALSE(BoardSim::ParseArguments({"quest", "--quest", kQuestFile, "--board", "QuestGoal"}, &options, &error));
}

TEST(ChallengeBoardsSim, ABlastOnABurnerLightsItForItsBurnTimeOnly) {
    const BoardSim::ScriptMove move{5, 3, 2, -1, 0};
    const Sim lit = Play("IgnitionBoard", 0, kFlameLayout, 200, {move});
    EXPECT_GT(lit.Stat("flames_detonated"), 0);
    EXPECT_EQ(lit.Line("level "), "level 1 points 1 of 4");
    EXPECT_EQ(lit.Line("score "), "score 1");
    // A burn time of 0 burns for a tick: the point comes and goes again.
    const Sim flicker = Play("IgnitionBoard", 1, kFlameLayout, 200, {move});
    EXPECT_GT(flicker.Stat("flames_detonated"), 0);
    EXPECT_EQ(flicker.Line("level "), "level 1 points 0 of 4");
}

TEST(ChallengeBoardsSim, RedGemsAreReapedAndTheFirstRainbowStepTakesOneRedGemOnItsPattern) {
    const BoardSim::ScriptMove move{5, 1, 0, -1, 0};
    const Sim ruby = Play("RubyReaperBoard", 3, kRedLayout, 200, {move});
    EXPECT_GE(ruby.Stat("red"), 3);
    EXPECT_EQ(ruby.Line("level "), "level 1 points " + std::to_string(ruby.Stat("red")) + " of 10");
    const Sim rainbow = Play("RainbowRunBoard", 2, kRedLayout, 200, {move});
    EXPECT_EQ(rainbow.Line("level ").substr(0, 16), "level 1 points 1") << rainbow.Line("level ");
    EXPECT_TRUE(rainbow.Line("level ").find(" of 7") != std::string::npos);
}

TEST(ChallengeBoardsSim, TheFirstBombFallsOnAPlainGemInTheCentreAtTheFirstSettle) {
    const Sim sim = Play("RealTimeBombBoard", 4, kRedLayout, 60);
    int bombs = 0;
    const std::vector<std::string> grid = sim.Grid();
    for (int row = 0; row < 8; ++row)
        for (int col = 0; col < 8; ++col) {
            const size_t at = static_cast<size_t>(col) * 3 + 1;
            if (at < grid[static_cast<size_t>(row)].size() && grid[static_cast<size_t>(row)][at] == 'B') {
                ++bombs;
                EXPECT_TRUE(row >= 2 && row <= 5 && col >= 2 && col <= 5) << row << ", " << col;
            }
        }
    EXPECT_EQ(bombs, 1);
}

TEST(ChallengeBoardsSim, ObliterationScoresEveryGemDestroyed) {
    const Sim sim = Play("ObliterationBoard", 5, kRedLayout, 200, {{5, 1, 0, -1, 0}});
    const int gems = sim.Stat("gems_destroyed");
    EXPECT_GE(gems, 3);
    EXPECT_EQ(sim.Line("level "), "level 1 points " + std::to_string(gems) + " of 200");
}

TEST(ChallengeBoardsSim, APuzzleFileOutsideTheDataFolderIsRefusedAndAPositionWithoutBombsIsSolved) {
    const Sim sim = Play("PuzzleBoard", 6, kRedLayout, 400);
    EXPECT_TRUE(sim.Has("PuzzleFileRefused \"../secret.sav\"")) << sim.mLines.size();
    EXPECT_TRUE(sim.Has("completion countdown starts"));
}

} // namespace
} // namespace Gliv
