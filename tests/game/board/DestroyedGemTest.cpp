// A destroyed gem always leaves the board: whatever storms, runs and blasts
// touch it, it shrinks away or is struck and shattered within a bound worked
// out from the storms' and the shrinks' own pace, and the board comes to rest
// with every gem in its cell.

#include "BoardTickTestSupport.h"

#include "game/board/LightningStorm.h"
#include "tools/boardsim/BoardSim.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace Gliv::Testing {
namespace {

// The pace of a star's storm, in updates: a ring step every 0.1 (gentle
// 0.15) of a timer that loses 0.01 an update, out to seven cells; a struck
// gem's charge fills from 0.01 by 0.015 (gentle 0.01) an update and is set
// off the update after it is full.
int RingStepUpdates(bool gentle) { return gentle ? 15 : 10; }
int ChargeUpdates(bool gentle) { return gentle ? 99 : 66; }
constexpr int kRingSteps = 8;
// The slowest shrink of a matched gem (the pulsing one, 0.033333 a step) and
// the slide into a new special, each 30 updates.
constexpr int kShrinkUpdates = 30;
// A flame set off by another's blast goes 25 updates after it.
constexpr int kFlameDelayUpdates = 25;

// The updates a star's storm takes to strike the farthest cell, fill its
// charge and set it off, with the storm's own four finishing steps.
int StormUpdates(bool gentle) {
    return (kRingSteps + 4) * RingStepUpdates(gentle) + ChargeUpdates(gentle) + 2;
}

// Watches the destroyed gems: each must be gone within a bound of the
// update it was first seen destroyed.
class DestroyedWatch {
public:
    explicit DestroyedWatch(int bound) : mBound(bound) {}

    // Empty while no destroyed gem has outstayed the bound; else the first
    // that did.
    std::string Check(Board& board, int update) {
        std::map<int, int> seen;
        for (int row = 0; row < kBoardRows; ++row)
            for (int col = 0; col < kBoardCols; ++col) {
                Piece* gem = board.GetPieceAt(row, col);
                if (gem == nullptr || !gem->mDestroyed)
                    continue;
                const auto before = mSince.find(gem->mId);
                const int since = before != mSince.end() ? before->second : update;
                seen[gem->mId] = since;
                if (update - since > mBound && mFailure.empty()) {
                    std::ostringstream out;
                    out << "the gem destroyed at update " << since << " is still in cell " << row << "," << col
                        << " at update " << update << " (charge " << gem->mElectrocutePercent << ", scale "
                        << gem->mScale.GetOutValue() << ", " << board.mLightningStorms.size() << " storms)";
                    mFailure = out.str();
                }
            }
        mSince.swap(seen);
        return mFailure;
    }

private:
    int mBound;
    std::map<int, int> mSince;
    std::string mFailure;
};

// A board at rest read from the gems themselves: every cell holds a live gem
// drawn at its own cell.
std::string RestProblem(Board& board) {
    for (int row = 0; row < kBoardRows; ++row)
        for (int col = 0; col < kBoardCols; ++col) {
            const Piece* gem = board.GetPieceAt(row, col);
            std::ostringstream out;
            out << "cell " << row << "," << col;
            if (gem == nullptr)
                return out.str() + " is empty";
            if (gem->mDestroyed)
                return out.str() + " holds a destroyed gem";
            if (gem->mX != static_cast<float>(col * kCellSize) || gem->mY != static_cast<float>(row * kCellSize))
                return out.str() + " holds a gem drawn elsewhere";
        }
    return board.mLightningStorms.empty() ? std::string() : "a storm still runs";
}

// Butterflies' board paces its storms gently.
class GentleBoard : public Board {
public:
    bool WantGentleEffects() override { return true; }
};

enum class Kind { Star, Flame, Supernova };

// Where a storm's charge was left on a gem whose storm is gone: none, on a
// storm's own gem (as the storm leaves its source), or half way on a gem
// the storm had struck.
enum class Charge { None, SourceLeft, HalfStruck };

struct PlacedCase {
    const char* mWhat;
    bool mHorizontal;
    Kind mKind;
    // The special's place along the run of three, 0..2, and the charged
    // gem's (-1: beside the run, one cell across from its middle).
    int mSpecialAt;
    Charge mCharge;
    int mChargedAt;
    // A star two cells across from the run's middle storms already.
    bool mBesideStorm;
    bool mGentle;
};

void Place(Piece* gem, Kind kind) {
    switch (kind) {
    case Kind::Star:
        gem->SetFlag(PIECEFLAG_STAR);
        break;
    case Kind::Flame:
        gem->SetFlag(PIECEFLAG_FLAME);
        break;
    case Kind::Supernova:
        gem->SetFlag(PIECEFLAG_STAR);
        gem->SetFlag(PIECEFLAG_FLAME);
        break;
    }
}

void Charge(Piece* gem, Charge charge) {
    if (charge == Charge::SourceLeft) {
        gem->mElectrocuting = true;
        gem->mElectrocutePercent = 0.9f;
    } else if (charge == Charge::HalfStruck) {
        gem->mElectrocutePercent = 0.5f;
    }
}

// Plays the case's board until it rests; fails where a destroyed gem outstays
// the bound or the board does not come to rest.
void PlayPlacedCase(const PlacedCase& c) {
    SCOPED_TRACE(c.mWhat);
    OrvoApp app;
    app.mProfile = new Profile();
    GentleBoard gentle;
    Board plain;
    Board& board = c.mGentle ? static_cast<Board&>(gentle) : plain;
    board.Reset();
    board.mTutorialFlags = 1 << FLAG_HINTS_OFF;
    board.mHasSettled = true;
    LayOutGems(board, kStuckGems);

    // The run of three through (4, 3), across the middle of the board.
    constexpr int kColor = 2;
    auto along = [&](int k) {
        return c.mHorizontal ? board.GetPieceAt(4, 2 + k) : board.GetPieceAt(3 + k, 3);
    };
    for (int k = 0; k < 3; ++k)
        along(k)->mColor = kColor;
    Place(along(c.mSpecialAt), c.mKind);
    if (c.mCharge != Charge::None) {
        Piece* charged = c.mChargedAt >= 0 ? along(c.mChargedAt)
                                            : (c.mHorizontal ? board.GetPieceAt(5, 3) : board.GetPieceAt(4, 4));
        Charge(charged, c.mCharge);
    }
    if (c.mBesideStorm) {
        Piece* other = c.mHorizontal ? board.GetPieceAt(6, 3) : board.GetPieceAt(4, 5);
        other->SetFlag(PIECEFLAG_STAR);
        board.mLightningStorms.push_back(new LightningStorm(&board, other, kStormStar));
    }

    // A storm the run sets off may strike another special, whose storm runs
    // after it; beside a running storm there may be two such pairs.
    const int chain = c.mBesideStorm ? 3 : 2;
    const int bound = chain * StormUpdates(c.mGentle) + kShrinkUpdates;
    DestroyedWatch watch(bound);
    std::string failure;
    const int limit = 4 * bound;
    int update = 0;
    for (; update < limit && failure.empty(); ++update) {
        board.DoUpdate();
        failure = watch.Check(board, update);
        if (board.IsBoardStill() && board.mLightningStorms.empty() && update > 1)
            break;
    }
    EXPECT_EQ(failure, "") << GemColors(board);
    EXPECT_EQ(RestProblem(board), "") << "after " << update << " updates\n" << GemColors(board);
}

// Specials placed in runs, a charge a gone storm left on a gem in or beside
// the run, a storm already running beside it, at both paces.
TEST(DestroyedGem, LeavesTheBoardWithinTheStormsPace) {
    const PlacedCase cases[] = {
        {"star in a row", true, Kind::Star, 1, Charge::None, 0, false, false},
        {"star at the end of a column", false, Kind::Star, 2, Charge::None, 0, false, false},
        {"supernova in a row", true, Kind::Supernova, 1, Charge::None, 0, false, false},
        {"flame in a column beside a storm", false, Kind::Flame, 1, Charge::None, 0, true, false},
        {"star in a row beside a storm", true, Kind::Star, 0, Charge::None, 0, true, true},
        {"star in a row with a storm's own gem left charged", true, Kind::Star, 0, Charge::SourceLeft, 2, false,
         false},
        {"star in a column with a storm's own gem left charged", false, Kind::Star, 2, Charge::SourceLeft, 0, false,
         false},
        {"star in a row with a gem left half struck", true, Kind::Star, 1, Charge::HalfStruck, 0, false, false},
        {"star in a column with a gem left half struck, gently", false, Kind::Star, 1, Charge::HalfStruck, 2, false,
         true},
        {"supernova in a column with a storm's own gem left charged", false, Kind::Supernova, 0, Charge::SourceLeft,
         1, false, false},
        {"star in a row, a charged gem beside it struck by its storm", true, Kind::Star, 1, Charge::SourceLeft, -1,
         false, false},
        {"star in a row with a charged gem beside a storm, gently", true, Kind::Star, 2, Charge::HalfStruck, 0, true,
         true},
        {"flame in a row with a gem left charged", true, Kind::Flame, 1, Charge::SourceLeft, 0, false, false},
    };
    for (const PlacedCase& c : cases)
        PlayPlacedCase(c);
}

class TutorialHoldFixture : public HeadlessBoardTest {};

// A supernova and a star in a run of four that the flame's tutorial holds:
// both storms are dropped for the hold, the supernova (armed as it was
// matched) is left a plain gem with its storm's charge, and once the swell
// is over the run is matched with the star firing again. The charged gem,
// frozen and destroyed with the run, must be struck by the star's storm like
// the rest.
TEST_F(TutorialHoldFixture, AGemLeftChargedByADroppedStormLeavesWithItsRun) {
    Board board;
    board.Reset();
    board.mHasSettled = true;
    LayOutGems(board, kStuckGems);
    // The star's, the hypercube's and the supernova's tutorials are seen;
    // the flame's is still to come.
    board.mTutorialFlags = (1 << 2) | (1 << 3) | (1 << 6);
    for (int col = 2; col <= 5; ++col)
        board.GetPieceAt(4, col)->mColor = 2;
    Piece* supernova = board.GetPieceAt(4, 2);
    supernova->SetFlag(PIECEFLAG_STAR);
    supernova->SetFlag(PIECEFLAG_FLAME);
    board.GetPieceAt(4, 4)->SetFlag(PIECEFLAG_STAR);
    const int supernovaId = supernova->mId;

    bool held = false;
    bool swellEnded = false;
    // The hold's swell, then the star's storm over the run.
    DestroyedWatch watch(StormUpdates(false) + kShrinkUpdates);
    std::string failure;
    int update = 0;
    for (; update < 3000 && failure.empty(); ++update) {
        board.DoUpdate();
        Piece* gem = board.GetPieceById(supernovaId);
        const bool swelling = gem != nullptr && gem->mSwelling;
        held = held || swelling;
        swellEnded = swellEnded || (held && !swelling);
        // Destroyed gems count once the swell is over.
        if (swellEnded)
            failure = watch.Check(board, update);
        if (swellEnded && board.IsBoardStill() && board.mLightningStorms.empty())
            break;
    }
    ASSERT_TRUE(held) << "the tutorial did not hold the run\n" << GemColors(board);
    EXPECT_EQ(failure, "") << GemColors(board);
    EXPECT_EQ(board.GetPieceById(supernovaId), nullptr) << GemColors(board);
    EXPECT_EQ(RestProblem(board), "") << GemColors(board);
}

std::vector<std::string> KindArguments(const std::string& kind) {
    const std::string properties = std::string(GAME_DATA_DIR) + "/properties/";
    if (kind == "lightning")
        return {"lightning", "--params", properties + "speed.cfg"};
    if (kind.rfind("quest:", 0) == 0)
        return {"quest", "--quest", properties + "quest.cfg", "--index", kind.substr(6)};
    return {kind};
}

// A player who keeps placing specials on the board, lines them up with
// gems of their colour, and swaps at random moments, storms or not. The
// dice are its own, so a game replays from its seed.
class SpecialsPlayer {
public:
    explicit SpecialsPlayer(unsigned seed) : mRand(seed), mWatch(kShrinkUpdates + kFlameDelayUpdates + 2) {}

    bool Tick(Board& board, int tick) {
        if (tick % 80 == 40)
            PlaceSpecials(board);
        if (Roll(30) == 0)
            LineUp(board);
        if (Roll(8) == 0 && board.CanPlay())
            Swap(board);
        return CheckDestroyed(board);
    }

    std::string mFailure;

private:
    int Roll(int n) { return static_cast<int>(mRand() % static_cast<unsigned>(n)); }

    void PlaceSpecials(Board& board) {
        for (int i = 0; i < 10; ++i) {
            Piece* gem = board.GetPieceAt(Roll(kBoardRows), Roll(kBoardCols));
            if (gem == nullptr || gem->mFlags != 0 || gem->mDestroyed || gem->mColor < 0 || !board.IsPieceStill(gem))
                continue;
            switch (Roll(4)) {
            case 0:
                board.MakeFlameGem(gem, false);
                break;
            case 1:
                board.MakeHypercube(gem, false);
                break;
            case 2:
                board.MakeStarGem(gem, false);
                board.MakeFlameGem(gem, false);
                break;
            default:
                board.MakeStarGem(gem, false);
                break;
            }
        }
    }

    // A still special and two gems beside it in a line take one colour.
    void LineUp(Board& board) {
        const int row = Roll(kBoardRows);
        const int col = Roll(kBoardCols);
        const Piece* gem = board.GetPieceAt(row, col);
        if (gem == nullptr || gem->mFlags == 0 || gem->mColor < 0 || gem->mDestroyed)
            return;
        const bool horizontal = Roll(2) == 0;
        const int start = Roll(3) - 2;
        std::vector<Piece*> line;
        for (int k = start; k < start + 3; ++k) {
            Piece* other = horizontal ? board.GetPieceAt(row, col + k) : board.GetPieceAt(row + k, col);
            if (other == nullptr || other->mDestroyed || other->mColor < 0 || !board.IsPieceStill(other))
                return;
            line.push_back(other);
        }
        for (Piece* other : line)
            other->mColor = gem->mColor;
    }

    // A move that makes a run, or a special (or any gem) pushed any way.
    void Swap(Board& board) {
        int move[4];
        if (Roll(2) == 0 && board.FindMove(move, Roll(4), true, true, nullptr, false)) {
            board.QueueSwap(board.GetPieceAt(move[0], move[1]), move[2], move[3], false, true, false);
            return;
        }
        Piece* gem = board.GetPieceAt(Roll(kBoardRows), Roll(kBoardCols));
        if (gem == nullptr || (gem->mFlags == 0 && Roll(3) != 0))
            return;
        static const int kSteps[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
        const auto& step = kSteps[Roll(4)];
        const int row = gem->mRow + step[0];
        const int col = gem->mCol + step[1];
        if (row >= 0 && row < kBoardRows && col >= 0 && col < kBoardCols)
            board.QueueSwap(gem, row, col, false, true, false);
    }

    // Storms set one another off for as long as specials keep coming, so a
    // gem's wait counts the board's own updates while no storm runs: once
    // the last storm has ended every gem it froze has been struck and set
    // off, and a gem left destroyed has only its shrink, or a flame's
    // chained blast, to wait for.
    bool CheckDestroyed(Board& board) {
        if (board.mTickCount != mLastTickCount && board.mLightningStorms.empty())
            ++mClock;
        mLastTickCount = board.mTickCount;
        mFailure = mWatch.Check(board, mClock);
        return mFailure.empty();
    }

    std::mt19937 mRand;
    DestroyedWatch mWatch;
    int mClock = 0;
    int mLastTickCount = -1;
};

// The kinds of the games reported: Classic, Lightning, the Butterflies quest
// Tidepool and the filler quest High Water, each from seeds played with
// specials placed.
TEST(DestroyedGemSoak, SpecialsPlacedAtRandomAllLeaveTheBoard) {
    struct Game {
        const char* mKind;
        unsigned mSeed;
    };
    // High Water's seed 18 kept a gem a dropped storm had half struck.
    const Game games[] = {{"quest:15", 18}, {"quest:12", 1}, {"lightning", 1}, {"classic", 1},
                          {"quest:12", 2}, {"quest:15", 3}, {"lightning", 4}};
    for (const Game& game : games) {
        BoardSim::Options options;
        std::vector<std::string> args = KindArguments(game.mKind);
        args.insert(args.end(), {"--seed", std::to_string(game.mSeed), "--ticks", "5000"});
        std::string error;
        ASSERT_TRUE(BoardSim::ParseArguments(args, &options, &error)) << error;
        SpecialsPlayer player(game.mSeed);
        options.mBeforeTick = [&player](Board& board, int tick) { return player.Tick(board, tick); };
        std::ostringstream report;
        BoardSim::Run(options, report);
        EXPECT_EQ(player.mFailure, "") << game.mKind << " seed " << game.mSeed << "\n" << report.str();
    }
}

} // namespace
} // namespace Gliv::Testing
