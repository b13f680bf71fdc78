// The simulator's boards laid out by hand: the layout it reads is the grid it
// writes, bad layouts are refused by line, and the recorded layout games
// (golden/base_layout_*) each set off the special they were laid out for,
// taking the gems and paying the points its rules give.

#include "GoldenReports.h"

#include "game/board/Board.h"
#include "game/board/Piece.h"
#include "game/profile/GameStats.h"
#include "tools/boardsim/BoardSim.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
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

// What a layout game's special takes, worked out from its layout with the
// scripted swap made.
enum class LayoutSpecialReach {
    Flame,     // the block of nine around its cell
    Star,      // its row and its column
    Supernova, // the three rows and three columns through its block
    Hypercube, // every gem of the colour it was swapped with, and itself
};

using LayoutCells = std::set<std::pair<int, int>>; // row, column

// The cells of the runs of three or more of one colour.
LayoutCells LayoutRuns(const std::vector<std::string>& colors) {
    LayoutCells runs;
    for (int row = 0; row < kBoardRows; ++row)
        for (int col = 0; col < kBoardCols; ++col)
            for (auto [dr, dc] : {std::pair{0, 1}, std::pair{1, 0}}) {
                const char color = colors[row][col];
                int length = 0;
                while (row + dr * length < kBoardRows && col + dc * length < kBoardCols &&
                       colors[row + dr * length][col + dc * length] == color && color != '*')
                    ++length;
                for (int k = 0; length >= 3 && k < length; ++k)
                    runs.insert({row + dr * k, col + dc * k});
            }
    return runs;
}

// The gems the layout game's swap and special take off the board, and the
// points they pay: a set of three 50, a flame's blast 20, and 50 for every
// gem a blast or lightning smashes. A flame's own set goes with the match,
// not the blast; a set beside a star gem is held until its lightning takes
// it.
struct LayoutClearing {
    LayoutCells mCleared;
    int mPoints = 0;
    int mSwapSets = 0;
};

LayoutClearing LayoutRuleClearing(const BoardSim::Options& options, LayoutSpecialReach reach) {
    std::vector<std::string> colors(kBoardRows, std::string(kBoardCols, '.'));
    for (int row = 0; row < kBoardRows; ++row)
        for (int col = 0; col < kBoardCols; ++col)
            colors[row][col] = options.mLayout[row][col * 3];
    const BoardSim::ScriptMove& move = options.mMoves.front();
    const int row = move.mRow + move.mRowStep;
    const int col = move.mCol + move.mColStep;
    const char swappedWith = colors[row][col];
    std::swap(colors[move.mRow][move.mCol], colors[row][col]);
    const LayoutCells set = LayoutRuns(colors);

    LayoutCells smashed;
    for (int r = 0; r < kBoardRows; ++r)
        for (int c = 0; c < kBoardCols; ++c) {
            const bool inBlock = std::abs(r - row) <= 1 && std::abs(c - col) <= 1;
            const bool inCross = r == row || c == col;
            const bool inWideCross = std::abs(r - row) <= 1 || std::abs(c - col) <= 1;
            const bool taken = reach == LayoutSpecialReach::Flame       ? inBlock && set.count({r, c}) == 0
                               : reach == LayoutSpecialReach::Star      ? inCross
                               : reach == LayoutSpecialReach::Supernova ? inWideCross
                                                                        : colors[r][c] == swappedWith || (r == row && c == col);
            if (taken)
                smashed.insert({r, c});
        }
    LayoutClearing clearing;
    clearing.mCleared = smashed;
    clearing.mCleared.insert(set.begin(), set.end());
    const bool blast = reach == LayoutSpecialReach::Flame || reach == LayoutSpecialReach::Supernova;
    clearing.mSwapSets = set.empty() ? 0 : 1;
    clearing.mPoints = (set.size() == 3 ? 50 : 0) + (blast ? 20 : 0) + 50 * static_cast<int>(smashed.size());
    return clearing;
}

TEST(BoardSimLayout, EachLayoutGameSetsOffItsSpecialAndPaysByTheRules)
{
    struct Case {
        const char* game;
        LayoutSpecialReach reach;
        std::vector<GameStat> stats;
    };
    const Case cases[] = {
        {"base_layout_flame", LayoutSpecialReach::Flame, {kStatFlameDetonated}},
        {"base_layout_star", LayoutSpecialReach::Star, {kStatStarDetonated}},
        {"base_layout_supernova", LayoutSpecialReach::Supernova, {kStatFlameDetonated, kStatStarDetonated}},
        {"base_layout_hypercube", LayoutSpecialReach::Hypercube, {kStatHypercubeDetonated}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.game);
        const std::filesystem::path argsFile = Testing::GoldenReportFolder() / (std::string(c.game) + ".args");
        ASSERT_TRUE(std::filesystem::exists(argsFile)) << "no recorded game";
        BoardSim::Options options;
        std::string error;
        ASSERT_TRUE(Testing::RecordedOptions(argsFile, &options, &error)) << error;
        ASSERT_EQ(options.mLayout.size(), 8u);
        ASSERT_EQ(options.mMoves.size(), 1u);
        const LayoutClearing expected = LayoutRuleClearing(options, c.reach);

        // The layout's gems by id, where the swap leaves them; the board as it
        // stood before the first set the special's clearing makes fall.
        std::map<int, std::pair<int, int>> layoutIds;
        std::set<int> onBoard;
        int points = 0;
        bool specialsAtRest = false;
        std::vector<int> stats;
        options.mBeforeTick = [&](Board& board, int) {
            if (layoutIds.empty()) {
                const BoardSim::ScriptMove& move = options.mMoves.front();
                for (int row = 0; row < kBoardRows; ++row)
                    for (int col = 0; col < kBoardCols; ++col)
                        if (Piece* piece = board.mBoard[row][col])
                            layoutIds[piece->mId] = {row, col};
                for (auto& [id, cell] : layoutIds)
                    if (cell == std::pair{move.mRow, move.mCol})
                        cell = {move.mRow + move.mRowStep, move.mCol + move.mColStep};
                    else if (cell == std::pair{move.mRow + move.mRowStep, move.mCol + move.mColStep})
                        cell = {move.mRow, move.mCol};
            }
            if (board.GetStat(kStatSetsMatched) > expected.mSwapSets)
                return true;
            onBoard.clear();
            for (int row = 0; row < kBoardRows; ++row)
                for (int col = 0; col < kBoardCols; ++col)
                    if (Piece* piece = board.mBoard[row][col])
                        onBoard.insert(piece->mId);
            points = board.mPoints;
            bool armed = false;
            for (auto& [id, piece] : board.mPieceMap)
                armed = armed || piece->mExplodeDelay > 0;
            specialsAtRest = !armed && board.mLightningStorms.empty();
            stats.clear();
            for (GameStat stat : c.stats)
                stats.push_back(board.GetStat(stat));
            return true;
        };
        const std::string report = Testing::PlayReport(options);

        LayoutCells cleared;
        for (const auto& [id, cell] : layoutIds)
            if (onBoard.count(id) == 0)
                cleared.insert(cell);
        EXPECT_EQ(cleared, expected.mCleared);
        EXPECT_EQ(points, expected.mPoints);
        EXPECT_TRUE(specialsAtRest) << "the special was still at work";
        EXPECT_EQ(stats, std::vector<int>(c.stats.size(), 1));
        EXPECT_NE(report.find("\nstill yes\n"), std::string::npos);
    }
}

} // namespace
} // namespace Gliv
