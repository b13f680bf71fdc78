// A Diamond Mine saved while it moves: the tiles of the first fill rising
// into their cells, and a scroll down to the next depth. Saved at every
// update of either, each save loads into a mine that finishes the motion,
// comes to rest with every gem in its cell, answers a move and ends when its
// clock runs out; the live mine, saved at every update, moves on as a twin
// never saved does. A save the earlier code wrote mid-rise, which carries no
// motion, loads into a playable mine too, and a motion block out of range
// marks the save damaged.

#include "foundation/Buffer.h"
#include "foundation/StringUtils.h"
#include "framework/AppTestSupport.h"
#include "game/MineStart.h"
#include "game/app/OrvoApp.h"
#include "game/board/Piece.h"
#include "game/dialogs/DialogTestSupport.h"
#include "game/modes/DigBoard.h"
#include "game/profile/Profile.h"
#include "game/quest/DigGoal.h"
#include "game/quest/DigGoalSupport.h"
#include "tools/boardsim/BoardSim.h"
#include "tools/boardsim/DigSim.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace Gliv {
namespace {

using Params = std::map<std::string, std::wstring>;

// Diamond Mine's entry in the secret modes' parameter file.
constexpr int kMineEntry = 3;
// Updates a loaded mine may take to finish its motion, let its gems fall
// and come to rest: a rise takes 120, a scroll 150.
constexpr int kRestBound = 1000;
// Updates a move may take to be made, and an ending to be reached.
constexpr int kMoveBound = 200;
constexpr int kEndBound = 2000;

// The shipped mine, as the simulator reads it.
Params MineParams() {
    BoardSim::Options options;
    std::string error;
    const std::vector<std::string> args = {"diamondmine", "--quest",
                                           std::string(GAME_DATA_DIR) + "/properties/secret.cfg",
                                           "--index", std::to_string(kMineEntry), "--secret", "yes"};
    EXPECT_TRUE(BoardSim::ParseArguments(args, &options, &error)) << error;
    return options.mParams;
}

// Counts the swaps the board lets through, so a move is seen to be made.
class CountingMine : public DigBoard {
public:
    void SwapSucceeded(SwapData& swap) override {
        ++mSwaps;
        DigBoard::SwapSucceeded(swap);
    }
    int mSwaps = 0;
};

// Gems standing off their cells, or a cell whose gem believes it is
// elsewhere.
int GemsOffTheirCells(Board& board) {
    int off = 0;
    for (int row = 0; row < kBoardRows; ++row)
        for (int col = 0; col < kBoardCols; ++col)
            if (Piece* piece = board.GetPieceAt(row, col))
                if (piece->mRow != row || piece->mCol != col || piece->mX != static_cast<float>(col * kCellSize) ||
                    piece->mY != static_cast<float>(row * kCellSize))
                    ++off;
    return off;
}

bool IsRising(DigBoard& board) { return board.GetDigGoal()->mTileRiseCurve.IsRunning(); }
bool IsScrolling(DigBoard& board) { return board.GetDigGoal()->IsScrolling(); }

// Updates until the rise or the scroll stops.
int RunMotionOut(DigBoard& board, bool scroll) {
    int updates = 0;
    while (updates < kRestBound && (scroll ? IsScrolling(board) : IsRising(board))) {
        board.Update();
        ++updates;
    }
    return updates;
}

class DigMotionSave : public testing::Test {
protected:
    DigMotionSave() {
        mApp.mProfile = new Profile();
        mApp.mProfile->SetTutorialFlag(kMineEntry, true);
        // The player has read the mine's help.
        mApp.mProfile->mSecretHelpShown = ~0u;
        mApp.mSoundManager = &mSounds;
    }
    ~DigMotionSave() override { mApp.mSoundManager = nullptr; }

    // A mine dealt from the seed, as the secret menu starts one, or taking up
    // the saved game on disk when seed is 0.
    void Deal(DigBoard& board, unsigned seed) {
        board.mQuestId = kMineEntry + QuestBoard::kSecretQuestIdBase;
        board.mRand.Seed(seed != 0 ? seed : 1);
        board.mSeededDeal = seed != 0;
        Testing::StartMine(board, true, mParams);
    }

    // Runs the mine dealt from the seed through the motion, saving it before
    // each of the motion's updates when saves is given. The application's
    // generator, which the looks draw from, starts alike for each run.
    struct Run {
        int mUpdates = 0;
        std::string mState;
        double mDepth = 0;
    };
    Run RunThroughMotion(unsigned seed, bool scroll, std::vector<Buffer>* saves) {
        SeedRandom(4242);
        DigBoard board;
        Deal(board, seed);
        if (scroll) {
            for (int i = 0; i < kRestBound && !board.CanPlay(); ++i)
                board.Update();
            EXPECT_TRUE(Testing::DigOutTopRows(board));
        }
        const auto moving = [&] { return scroll ? IsScrolling(board) : IsRising(board); };
        for (int i = 0; i < kRestBound && !moving(); ++i)
            board.Update();
        EXPECT_TRUE(moving()) << "the mine never started the motion";
        Run run;
        while (run.mUpdates < kRestBound && moving()) {
            if (saves != nullptr) {
                // As the board saves when it is left: the file written, and
                // the bytes it writes.
                Buffer saved;
                EXPECT_TRUE(board.SaveGame() && board.GetSaveState(saved))
                    << "update " << run.mUpdates << " of the motion: not saved";
                saves->push_back(saved);
            }
            board.Update();
            ++run.mUpdates;
        }
        Buffer state;
        EXPECT_TRUE(board.SaveGameState(state));
        run.mState.assign(reinterpret_cast<const char*>(state.GetDataPtr()), static_cast<size_t>(state.GetDataLen()));
        run.mDepth = board.GetDigGoal()->GetCurrentDepth();
        return run;
    }

    // The saves made at every update of the motion; the mine saved so ends
    // the motion at the same update, in the same state, as its twin never
    // saved.
    std::vector<Buffer> SaveThroughMotion(unsigned seed, bool scroll) {
        std::vector<Buffer> saves;
        const Run saved = RunThroughMotion(seed, scroll, &saves);
        const Run twin = RunThroughMotion(seed, scroll, nullptr);
        EXPECT_GT(twin.mUpdates, 100) << "a motion of " << twin.mUpdates << " updates";
        EXPECT_EQ(saved.mUpdates, twin.mUpdates) << "the saves held the motion back";
        EXPECT_TRUE(saved.mState == twin.mState) << "the mine saved through its motion stands otherwise than its twin";
        EXPECT_EQ(saved.mDepth, twin.mDepth);
        if (scroll) {
            EXPECT_EQ(twin.mDepth, 1) << "one scroll, one row down";
        }
        return saves;
    }

    // The loaded mine finishes its motion and rests with every gem in its
    // cell, makes the player's move and, its clock run out, ends.
    static void PlaysOn(CountingMine& board, const std::string& what) {
        SCOPED_TRACE(what);
        int update = 0;
        while (update < kRestBound && !(board.CanPlay() && board.IsBoardStill() && GemsOffTheirCells(board) == 0)) {
            board.Update();
            ++update;
        }
        ASSERT_LT(update, kRestBound) << GemsOffTheirCells(board) << " gems off their cells, can play "
                                      << board.CanPlay() << ", rising " << IsRising(board) << ", scrolling "
                                      << IsScrolling(board);
        int move[4] = {};
        ASSERT_TRUE(BoardSim::PickDigMove(board, move)) << "no move at rest";
        ASSERT_TRUE(board.QueueSwap(board.GetPieceAt(move[0], move[1]), move[2], move[3], false, true, false));
        for (update = 0; update < kMoveBound && board.mSwaps == 0; ++update)
            board.Update();
        EXPECT_EQ(board.mSwaps, 1) << "the move was not made";
        for (update = 0; update < kRestBound && !board.IsBoardStill(); ++update)
            board.Update();
        // The clock is run to its last second.
        while (board.GetTicksLeft() > 100)
            board.mGameTicks += 100;
        for (update = 0; update < kEndBound && board.IsGameInProgress(); ++update)
            board.Update();
        EXPECT_FALSE(board.IsGameInProgress()) << "the clock ran out and the mine played on";
    }

    Testing::ScopedHostFolders mFolders;
    Testing::RequestLoggingSounds mSounds;
    OrvoApp mApp;
    const Params mParams = MineParams();
};

TEST_F(DigMotionSave, AMineSavedAtAnyUpdateOfItsRiseOrScrollFinishesItAndPlaysOn) {
    struct Case {
        const char* motion;
        bool scroll;
        unsigned seed;
    };
    for (const Case& c : {Case{"rise", false, 5}, Case{"scroll", true, 11}}) {
        const std::vector<Buffer> saves = SaveThroughMotion(c.seed, c.scroll);
        for (size_t i = 0; i < saves.size(); ++i) {
            const std::string what = std::string(c.motion) + " of seed " + std::to_string(c.seed) +
                                     " saved at its update " + std::to_string(i);
            CountingMine loaded;
            Deal(loaded, 77);
            Buffer save = saves[i];
            ASSERT_TRUE(loaded.LoadGameState(save, true)) << what;
            // The motion runs on from where it was saved, for the updates it
            // had left, and a scroll ends a row down.
            EXPECT_EQ(RunMotionOut(loaded, c.scroll), static_cast<int>(saves.size() - i)) << what;
            if (c.scroll) {
                EXPECT_EQ(loaded.GetDigGoal()->GetCurrentDepth(), 1) << what;
            }
            PlaysOn(loaded, what);
            if (HasFatalFailure())
                return;
        }
    }
}

// The game's own way back: the save left on disk is taken up by a mine the
// secret menu starts, which goes through the goal's reading of its
// parameters after the load.
TEST_F(DigMotionSave, AMineLeftMidMotionIsTakenUpWhereItWasLeft) {
    for (bool scroll : {false, true}) {
        const std::vector<Buffer> saves = SaveThroughMotion(5, scroll);
        ASSERT_GT(saves.size(), 100u);
        for (size_t i : {size_t{0}, size_t{1}, saves.size() / 2, saves.size() - 1}) {
            const std::string what = std::string(scroll ? "scroll" : "rise") + " saved at its update " +
                                     std::to_string(i);
            {
                CountingMine source;
                Deal(source, 77);
                Buffer save = saves[i];
                ASSERT_TRUE(source.LoadGameState(save, true)) << what;
                ASSERT_TRUE(source.SaveGame()) << what;
            }
            CountingMine resumed;
            Deal(resumed, 0);
            ASSERT_TRUE(resumed.mLoadedSavedGame) << what;
            EXPECT_EQ(IsScrolling(resumed), scroll) << what;
            EXPECT_EQ(IsRising(resumed), !scroll) << what;
            EXPECT_EQ(RunMotionOut(resumed, scroll), static_cast<int>(saves.size() - i)) << what;
            if (scroll) {
                EXPECT_EQ(resumed.GetDigGoal()->GetCurrentDepth(), 1) << what;
            }
            PlaysOn(resumed, what);
            if (HasFatalFailure())
                return;
        }
    }
}

std::vector<unsigned char> ReadFixture(const char* name) {
    std::ifstream in(std::string(GLIV_TEST_DATA_DIR) + "/modes/" + name, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Written by the earlier code, which kept no motion, 60 updates into the
// rise of the mine of seed 5: its tiles stood below their cells.
TEST_F(DigMotionSave, AnEarlierSaveMadeMidRiseLoadsIntoAPlayableMine) {
    const std::vector<unsigned char> bytes = ReadFixture("mine_rising_old_save.sav");
    ASSERT_GT(bytes.size(), 1000u);
    Buffer save;
    save.SetData(bytes.data(), static_cast<int>(bytes.size()));
    CountingMine loaded;
    Deal(loaded, 77);
    ASSERT_TRUE(loaded.LoadGameState(save, true));
    PlaysOn(loaded, "the earlier save");
}

// The motion block closes the save: tag, version, the rise's updates and
// distance, the scroll's updates, the double dig, a gem of the row above the
// board a column (id, flags, colour), then the clock's cap.
TEST_F(DigMotionSave, AMotionBlockOutOfRangeMarksTheSaveDamaged) {
    const std::vector<Buffer> saves = SaveThroughMotion(5, true);
    ASSERT_GT(saves.size(), 100u);
    // The updates each motion runs: a count of them is one too many.
    const int riseUpdates = static_cast<int>(SaveThroughMotion(5, false).size());
    const int scrollUpdates = static_cast<int>(saves.size());
    const Buffer& mid = saves[saves.size() / 2];
    const std::vector<unsigned char> whole(mid.GetDataPtr(), mid.GetDataPtr() + mid.GetDataLen());
    constexpr size_t kRowBytes = kBoardCols * (4 + 4 + 1);
    const size_t capAt = whole.size() - 4;
    const size_t rowAt = capAt - kRowBytes;
    const size_t scrollAt = rowAt - 1 - 4;
    const size_t distanceAt = scrollAt - 4;
    const size_t riseAt = distanceAt - 4;
    const size_t tagAt = riseAt - 8;

    const auto little = [](int value) {
        const auto bits = static_cast<unsigned>(value);
        return std::vector<unsigned char>{static_cast<unsigned char>(bits), static_cast<unsigned char>(bits >> 8),
                                          static_cast<unsigned char>(bits >> 16),
                                          static_cast<unsigned char>(bits >> 24)};
    };
    // A gem of the board, whose id the row above it cannot also hold.
    const int boardGemId = [&] {
        CountingMine probe;
        Deal(probe, 77);
        Buffer save = mid;
        EXPECT_TRUE(probe.LoadGameState(save, true));
        return probe.GetPieceAt(4, 4)->mId;
    }();
    struct Case {
        const char* what;
        size_t keep;
        size_t at;
        std::vector<unsigned char> bytes;
        bool loads;
    };
    const Case cases[] = {
        {"as saved", whole.size(), 0, {}, true},
        {"without the block", tagAt, 0, {}, true},
        {"another tag", whole.size(), tagAt, {'X'}, false},
        {"a later version", whole.size(), tagAt + 4, {2}, false},
        {"cut short", whole.size() - 1, 0, {}, false},
        {"a byte more", whole.size() + 1, 0, {}, false},
        {"a rise run to its end", whole.size(), riseAt, little(riseUpdates), false},
        {"a rise one update from its end", whole.size(), riseAt, little(riseUpdates - 1), true},
        {"a rise before its start", whole.size(), riseAt, little(-2), false},
        {"a rise from below the deepest row", whole.size(), distanceAt,
         little(DigSupport::kMaxRiseDistance + 1), false},
        {"a rise from above the cells", whole.size(), distanceAt, little(-1), false},
        {"a scroll run to its end", whole.size(), scrollAt, little(scrollUpdates), false},
        {"a scroll one update from its end", whole.size(), scrollAt, little(scrollUpdates - 1), true},
        {"a gem above the board with a board gem's id", whole.size(), rowAt, little(boardGemId), false},
        {"a gem above the board with an id not yet given", whole.size(), rowAt, little(1 << 29), false},
        {"a gem above the board with a negative id", whole.size(), rowAt, little(-5), false},
        {"a gem above the board of no colour there is", whole.size(), rowAt + 8, {9}, false},
        {"a negative cap", whole.size(), capAt, little(-1), false},
    };
    for (const Case& c : cases) {
        const size_t kept = std::min(c.keep, whole.size());
        std::vector<unsigned char> bytes(whole.begin(), whole.begin() + static_cast<long>(kept));
        bytes.resize(c.keep, 0);
        std::copy(c.bytes.begin(), c.bytes.end(), bytes.begin() + static_cast<long>(c.at));
        Buffer input;
        input.SetData(bytes.data(), static_cast<int>(bytes.size()));
        CountingMine loaded;
        Deal(loaded, 77);
        EXPECT_EQ(loaded.LoadGameState(input, true), c.loads) << c.what;
    }
}

} // namespace
} // namespace Gliv
