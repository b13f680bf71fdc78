// The simulator's boards laid out by hand: the layout it reads is the grid it
// writes, bad layouts are refused by line, and the recorded layout games
// (golden/base_layout_*) each set off the special they were laid out for.

#include "GoldenReports.h"

#include "tools/boardsim/BoardSim.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace Gliv {
namespace {

// Every special mark, a colourless cube, empty cells and a row of plain gems
// whose last mark is left off.
const char kLayout[] = "r  wF gS yN pH oM bC rB\n"
                       "yT p  o  b  r  w  g  y\n"
                       "b  r  w  g  y  p  o  b\n"
                       "g  y  p  o  *H r  w  g\n"
                       "o  b  r  w  g  y  p  o\n"
                       "w  g  y  p  o  b  r  w\n"
                       "p  o  b  r  w  g  y  p\n"
                       ".  .  g  y  p  o  b  r\n";

TEST(BoardSimLayout, TheGridWrittenBeforeTheFirstTickIsTheLayoutRead)
{
    std::istringstream in(kLayout);
    BoardSim::Options options;
    options.mMode = "base";
    options.mTicks = 0;
    std::string error;
    ASSERT_TRUE(BoardSim::ParseLayout(in, &options.mLayout, &error)) << error;
    std::ostringstream report;
    BoardSim::Run(options, report);
    const std::string text = report.str();
    const size_t gridStart = text.find('\n') + 1;
    EXPECT_EQ(text.substr(gridStart, sizeof(kLayout) - 1), kLayout);
}

TEST(BoardSimLayout, BadLayoutsAreRefusedNamingTheLine)
{
    const std::string good = "r  w  g  y  p  o  b  r\n";
    struct Case {
        const char* what;
        std::string text;
        const char* message;
    };
    const Case cases[] = {
        {"seven rows", [&] { std::string t; for (int i = 0; i < 7; ++i) t += good; return t; }(), "8 lines"},
        {"nine rows", [&] { std::string t; for (int i = 0; i < 9; ++i) t += good; return t; }(), "line 9"},
        {"an unknown colour", good + "r  w  g  y  x  o  b  r\n", "line 2"},
        {"an unknown mark", good + good + "r  w  gQ y  p  o  b  r\n", "line 3"},
        {"a marked empty cell", good + ".F w  g  y  p  o  b  r\n", "line 2"},
        {"seven cells", "r  w  g  y  p  o  b\n", "line 1"},
        {"cells run together", "r w  g  y  p  o  b  rr\n", "line 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::istringstream in(c.text);
        std::vector<std::string> rows;
        std::string error;
        EXPECT_FALSE(BoardSim::ParseLayout(in, &rows, &error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

TEST(BoardSimLayout, EachLayoutGameSetsOffItsSpecial)
{
    struct Case {
        const char* game;
        std::vector<const char*> stats;
    };
    const Case cases[] = {
        {"base_layout_flame", {"flames_detonated 1"}},
        {"base_layout_star", {"stars_detonated 1"}},
        {"base_layout_supernova", {"flames_detonated 1", "stars_detonated 1"}},
        {"base_layout_hypercube", {"cubes_detonated 1", "green 9"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.game);
        const std::filesystem::path argsFile = Testing::GoldenReportFolder() / (std::string(c.game) + ".args");
        ASSERT_TRUE(std::filesystem::exists(argsFile)) << "no recorded game";
        BoardSim::Options options;
        std::string error;
        ASSERT_TRUE(Testing::RecordedOptions(argsFile, &options, &error)) << error;
        ASSERT_EQ(options.mLayout.size(), 8u);
        const std::string report = Testing::PlayReport(options);
        for (const char* stat : c.stats)
            EXPECT_NE(report.find(std::string(" ") + stat + "\n"), std::string::npos) << stat;
        EXPECT_NE(report.find("\nstill yes\n"), std::string::npos);
    }
}

} // namespace
} // namespace Gliv
