// The headless board driver: its command line, its move scripts and its grid.

#include "game/app/OrvoApp.h"
#include "game/board/Board.h"
#include "game/board/Piece.h"
#include "game/profile/Profile.h"
#include "tools/boardsim/BoardSim.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace Gliv {
namespace {

namespace fs = std::filesystem;

// Takes the parent of the data folder, so a data path ending in tests/data leads to
// tests/game/board. A trailing slash in GLIV_TEST_DATA_DIR would break this, since parent_path
// would then only strip the slash.
fs::path TestDir() { return fs::path(GLIV_TEST_DATA_DIR).parent_path() / "game" / "board"; }

struct ScriptCase {
    const char* mText;
    bool mValid;
    // Compared only when mValid is true, so refused cases leave it empty.
    std::vector<BoardSim::ScriptMove> mMoves;
};

// The four-iterator form of std::equal also compares lengths, so a missing or extra move fails
// instead of reading past the shorter list.
bool SameMoves(const std::vector<BoardSim::ScriptMove>& a, const std::vector<BoardSim::ScriptMove>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
        return x.mTick == y.mTick && x.mRow == y.mRow && x.mCol == y.mCol && x.mRowStep == y.mRowStep &&
               x.mColStep == y.mColStep;
    });
}

TEST(BoardSimScript, ParsesMovesAndRefusesBadLines) {
    // Expected moves list tick, row, column, row step and column step: "10 3 4 up" becomes {10, 3,
    // 4, -1, 0}. Row 7 is accepted and row 8 refused.
    const ScriptCase cases[] = {
        {"10 3 4 up\n", true, {{10, 3, 4, -1, 0}}},
        {"# opening\n\n0 0 0 right\r\n5 7 7 left\n", true, {{0, 0, 0, 0, 1}, {5, 7, 7, 0, -1}}},
        {"  12  6 2   down  \n", true, {{12, 6, 2, 1, 0}}},
        {"10 3 4 sideways\n", false, {}},
        {"10 8 4 up\n", false, {}},
        {"10 3 -1 up\n", false, {}},
        {"-1 3 4 up\n", false, {}},
        {"10 3 4\n", false, {}},
        {"10 3 4 up extra\n", false, {}},
        {"1x 3 4 up\n", false, {}},
    };
    for (const ScriptCase& c : cases) {
        std::istringstream in(c.mText);
        std::vector<BoardSim::ScriptMove> moves;
        // Fresh for each case, so a message left by an earlier line cannot satisfy the check
        // below.
        std::string error;
        EXPECT_EQ(BoardSim::ParseScript(in, &moves, &error), c.mValid) << c.mText;
        if (c.mValid)
            EXPECT_TRUE(SameMoves(moves, c.mMoves)) << c.mText;
        else
            EXPECT_NE(error.find("script line"), std::string::npos) << c.mText;
    }
}

TEST(BoardSimArguments, ReadsModeSeedTicksAndRefusesTheRest) {
    BoardSim::Options options;
    std::string error;
    ASSERT_TRUE(BoardSim::ParseArguments({"base", "--seed", "42", "--ticks", "300"}, &options, &error)) << error;
    EXPECT_EQ(options.mMode, "base");
    EXPECT_EQ(options.mSeed, 42u);
    EXPECT_EQ(options.mTicks, 300);

    // A second Options keeps the values parsed above from passing for these.
    BoardSim::Options named;
    ASSERT_TRUE(BoardSim::ParseArguments({"--mode", "classic", "--seed", "7"}, &named, &error)) << error;
    EXPECT_EQ(named.mMode, "classic");
    EXPECT_EQ(named.mSeed, 7u);

    const std::vector<std::vector<std::string>> bad = {
        {"--mode"},
        {},
        {"classicish"},
        {"base", "--seed"},
        {"base", "--seed", "-3"},
        {"base", "--ticks", "many"},
        {"base", "--speed", "2"},
        {"base", "--script", (TestDir() / "no-such-script.txt").string()},
    };
    for (const auto& args : bad) {
        BoardSim::Options ignored;
        // The empty argument list is one of the cases, and back() on an empty vector is undefined.
        EXPECT_FALSE(BoardSim::ParseArguments(args, &ignored, &error)) << (args.empty() ? "" : args.back());
        EXPECT_FALSE(error.empty());
    }
}

TEST(BoardSimGrid, MarksColoursSpecialsAndEmptyCells) {
    // Declared before the board, so it is destroyed after it.
    OrvoApp app;
    app.mProfile = new Profile();
    Board board;
    board.Reset();
    board.CreatePiece(0, 0)->mColor = 0;
    Piece* flame = board.CreatePiece(0, 1);
    flame->mColor = 6;
    flame->SetFlag(PIECEFLAG_FLAME);
    Piece* nova = board.CreatePiece(0, 2);
    nova->mColor = 3;
    // Flame and star together must print as N, not as the F that flame alone gives.
    nova->SetFlag(PIECEFLAG_FLAME);
    nova->SetFlag(PIECEFLAG_STAR);
    board.CreatePiece(0, 3)->SetFlag(PIECEFLAG_HYPERCUBE);
    const std::string grid = BoardSim::FormatGrid(board);
    const std::string firstRow = grid.substr(0, grid.find('\n'));
    // Cells are two characters wide with a space between: colour letter, then mark. The hypercube
    // shows * instead of a colour, and the last cell has no padding.
    EXPECT_EQ(firstRow, "r  bF yN *H .  .  .  .");
    // Equality holds only if the last row ends in a newline too.
    EXPECT_EQ(std::count(grid.begin(), grid.end(), '\n'), kBoardRows);
}

} // namespace
} // namespace Gliv
