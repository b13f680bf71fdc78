// The Diamond Mine board, run headless: the clock a time bonus re-bases, the
// pending drops handed to the gems that fall in, the hypermixer's cooldown,
// the secret mode's colours, a saved mine that plays on as if never left,
// and the simulator's lines of a mine that digs down.

#include "foundation/Buffer.h"
#include "foundation/MersenneTwister.h"
#include "foundation/StringUtils.h"
#include "framework/AppTestSupport.h"
#include "game/MineStart.h"
#include "game/app/OrvoApp.h"
#include "game/board/Piece.h"
#include "game/dialogs/DialogTestSupport.h"
#include "game/effects/Effect.h"
#include "game/effects/EffectTypes.h"
#include "game/effects/EffectsManager.h"
#include "game/modes/DigBoard.h"
#include "game/profile/Profile.h"
#include "game/quest/DigGoal.h"
#include "game/quest/TextNotifyEffect.h"
#include "tools/boardsim/BoardSim.h"
#include "tools/boardsim/DigSim.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace Gliv {
namespace {

using Params = std::map<std::string, std::wstring>;

constexpr int kQuestId = 3;

class DigBoardTest : public testing::Test {
protected:
    DigBoardTest() {
        mApp.mProfile = new Profile();
        mApp.mProfile->SetTutorialFlag(kQuestId, true);
        mApp.mSoundManager = &mSounds;
    }
    ~DigBoardTest() override { mApp.mSoundManager = nullptr; }

    // Reset and a new game, as the quest factory starts a board.
    void Start(DigBoard& board, const Params& params, bool secret = false) {
        board.mQuestId = kQuestId;
        Testing::StartMine(board, secret, params);
    }

    static std::vector<std::wstring> Notices(EffectsManager* manager) {
        std::vector<std::wstring> texts;
        for (const auto& [type, effect] : manager->mEffectMap)
            if (auto* notice = dynamic_cast<TextNotifyEffect*>(effect))
                texts.push_back(notice->mText);
        return texts;
    }

    // Saved mines and profiles go to folders of the test's own.
    Testing::ScopedHostFolders mFolders;
    Testing::RequestLoggingSounds mSounds;
    OrvoApp mApp;
};

TEST_F(DigBoardTest, ABonusReBasesTheClockAndTheCapHoldsTheShownTimeForFiftyTicks) {
    struct Case {
        int limit;        // seconds before the bonus
        int ticksLeft;    // ticks left before the bonus
        int newLimit;     // seconds after it
        int elapsed;      // the board's re-based game ticks
        int cap;          // the shown ticks left, held
        int hold;         // ticks after the bonus that still show the cap
    };
    const Case cases[] = {
        // A long clock keeps its length: 120 s left plus 10.
        {150, 12000, 130, 200, 13000, 50},
        // A short one is stretched to 90 s: 30 s left plus 10 shows 40 of 90.
        {60, 3000, 90, 5200, 4000, 50},
        // Just at the edge between the two: 80 s left plus 10, and a tick
        // more, whose limit is rounded up to whole seconds and so holds longer.
        {100, 8000, 90, 200, 9000, 50},
        {100, 8001, 91, 200, 9001, 149},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ticksLeft);
        DigBoard board;
        Start(board, {{"Time", std::to_wstring(c.limit)}});
        board.mGameTicks = 250 + c.limit * 100 - c.ticksLeft;
        ASSERT_EQ(board.GetTicksLeft(), c.ticksLeft);

        board.AddTimeBonus(false);
        EXPECT_EQ(board.mTimeLimit, c.newLimit);
        EXPECT_EQ(board.mGameTicks, c.elapsed);
        EXPECT_EQ(board.mTicksLeftCap, c.cap);
        // The shown time stands for at least 50 ticks, then runs down again.
        for (int tick = 0; tick <= c.hold; ++tick) {
            EXPECT_EQ(board.GetTicksLeft(), c.cap) << tick;
            ++board.mGameTicks;
        }
        EXPECT_EQ(board.GetTicksLeft(), c.cap - 1);
        // Once the clock has passed the cap, the clock's own time shows.
        board.mGameTicks += 1000;
        EXPECT_EQ(board.GetTicksLeft(), board.TimeLimitBoard::GetTicksLeft());
        EXPECT_LT(board.GetTicksLeft(), c.cap);
    }
}

TEST_F(DigBoardTest, TheMegaBonusIsItsOwnParameterOrElseTheOrdinaryBonus) {
    struct Case {
        Params params;
        bool mega;
        int seconds;
        const wchar_t* notice;
    };
    const Case cases[] = {
        {{{"Time", L"300"}}, false, 10, L"+10 SECOND BONUS"},
        {{{"Time", L"300"}, {"TimeBonus", L"15"}}, false, 15, L"+15 SECOND BONUS"},
        {{{"Time", L"300"}, {"MegaTimeBonus", L"25"}}, true, 25, L"+25 SECOND MEGA BONUS"},
        // Without a mega bonus of its own the quest's ordinary bonus stands in.
        {{{"Time", L"300"}, {"TimeBonus", L"12"}}, true, 12, L"+12 SECOND MEGA BONUS"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.notice);
        DigBoard board;
        Start(board, c.params);
        board.mGameTicks = 250 + 10000; // 200 s left
        board.AddTimeBonus(c.mega);
        EXPECT_EQ(board.mTicksLeftCap, 20000 + c.seconds * 100);
        const std::vector<std::wstring> notices = Notices(board.mPostFXManager);
        ASSERT_EQ(notices.size(), 1u);
        EXPECT_EQ(notices[0], c.notice);
    }
}

// A board playing a "DIG" quest, with the goal's pending drops at hand.
class DigBoardDrops : public DigBoardTest {
protected:
    void SetUp() override {
        Start(mBoard, {{"Goal", L"DIG"}, {"Time", L"120"}});
        mGoal = mBoard.GetDigGoal();
        ASSERT_NE(mGoal, nullptr);
    }
    void TearDown() override {
        for (Piece* piece : mNew)
            delete piece;
    }

    std::vector<Piece*>& NewGems(std::initializer_list<int> columns) {
        for (int col : columns) {
            auto* piece = new Piece(&mBoard);
            piece->mCol = col;
            piece->mRow = 0;
            piece->mColor = 0;
            mNew.push_back(piece);
        }
        return mNew;
    }

    DigBoard mBoard;
    DigGoal* mGoal = nullptr;
    std::vector<Piece*> mNew;
};

TEST_F(DigBoardDrops, TheFirstGemOfAColumnTakesTheFrontDropTheSecondTheOneBehindFurtherNone) {
    mGoal->mScrolledOffRows[1][3] = {1 << PIECEFLAG_FLAME, 4};
    mGoal->mScrolledOffRows[0][3] = {1 << PIECEFLAG_STAR, 2};
    std::vector<Piece*>& gems = NewGems({3, 3, 3, 5});
    EXPECT_TRUE(mBoard.WantMoveOnFill(gems, 0));
    EXPECT_EQ(gems[0]->mFlags, 1 << PIECEFLAG_FLAME);
    EXPECT_EQ(gems[0]->mColor, 4);
    EXPECT_EQ(gems[1]->mFlags, 1 << PIECEFLAG_STAR);
    EXPECT_EQ(gems[1]->mColor, 2);
    EXPECT_EQ(gems[2]->mFlags, 0);
    EXPECT_EQ(gems[2]->mColor, 0);
    // Column 5 had nothing pending.
    EXPECT_EQ(gems[3]->mFlags, 0);
    EXPECT_EQ(gems[3]->mColor, 0);

    // The refill is accepted: both of column 3's drops are used up.
    EXPECT_TRUE(mBoard.IsFillAcceptable(gems));
    EXPECT_EQ(mGoal->mScrolledOffRows[1][3].mFlags, -1);
    EXPECT_EQ(mGoal->mScrolledOffRows[0][3].mFlags, -1);
}

TEST_F(DigBoardDrops, AColumnThatTakesOneGemKeepsItsSecondDropForTheNextRefill) {
    mGoal->mScrolledOffRows[1][2] = {0, 6};
    mGoal->mScrolledOffRows[0][2] = {1 << PIECEFLAG_HYPERCUBE, -1};
    std::vector<Piece*>& first = NewGems({2});
    mBoard.WantMoveOnFill(first, 0);
    EXPECT_EQ(first[0]->mColor, 6);
    EXPECT_TRUE(mBoard.IsFillAcceptable(first));
    EXPECT_EQ(mGoal->mScrolledOffRows[1][2].mFlags, 1 << PIECEFLAG_HYPERCUBE);
    EXPECT_EQ(mGoal->mScrolledOffRows[0][2].mFlags, -1);

    // The hypercube behind comes next, colourless though the gem had a colour.
    std::vector<Piece*> second = {NewGems({2}).back()};
    mBoard.WantMoveOnFill(second, 0);
    EXPECT_EQ(second[0]->mFlags, 1 << PIECEFLAG_HYPERCUBE);
    EXPECT_EQ(second[0]->mColor, -1);
}

TEST_F(DigBoardDrops, DropsAreSkippedForGemsWithFlagsAndForEarlyPlainTries) {
    struct Case {
        int dropFlags;
        int gemFlags;
        int tries;
        int flags; // the gem's flags afterwards
        int color; // and its colour
    };
    const int flame = 1 << PIECEFLAG_FLAME;
    const int coin = 1 << PIECEFLAG_COIN;
    const Case cases[] = {
        {-1, 0, 0, 0, 0},              // nothing pending
        {flame, coin, 0, coin, 0},     // the gem is already special
        {0, 0, 1, 0, 0},               // a plain drop waits for the later tries
        {0, 0, 0, 0, 5},               // ... and then gives its colour
        {flame, 0, 1, flame, 5},       // a special drop does not wait
        {flame, 0, 100, 0, 0},         // past 100 tries nothing is forced
        {flame | coin, 0, 0, flame, 5} // only the lowest three flags are handed on
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dropFlags << " " << c.gemFlags << " " << c.tries);
        mGoal->mScrolledOffRows[1][0] = {c.dropFlags, 5};
        Piece gem(&mBoard);
        gem.mCol = 0;
        gem.mColor = 0;
        gem.mFlags = c.gemFlags;
        std::vector<Piece*> gems = {&gem};
        mBoard.WantMoveOnFill(gems, c.tries);
        EXPECT_EQ(gem.mFlags, c.flags);
        EXPECT_EQ(gem.mColor, c.color);
    }
}

TEST_F(DigBoardDrops, AHypermixerHoldsTheNextBackForTenSuccessfulSwaps) {
    EXPECT_TRUE(mBoard.WantHypermixerBottomCheck());
    mBoard.HypermixerDropped();
    EXPECT_EQ(mGoal->mHypermixerCooldown, DigBoard::kHypermixerCooldownSwaps);
    SwapData swap;
    for (int i = 0; i < 10; ++i) {
        EXPECT_FALSE(mBoard.WantHypermixerBottomCheck()) << i << " swaps";
        mBoard.SwapSucceeded(swap);
    }
    EXPECT_TRUE(mBoard.WantHypermixerBottomCheck());
    mBoard.SwapSucceeded(swap);
    EXPECT_EQ(mGoal->mHypermixerCooldown, 0);
}

TEST_F(DigBoardDrops, AnUnregisteredPieceLeavesTheGoalsScrolledOffRow) {
    auto* gone = new Piece(&mBoard, 901);
    auto* kept = new Piece(&mBoard, 902);
    mGoal->mScrolledOffPieces.assign(kBoardCols, nullptr);
    mGoal->mScrolledOffPieces[1] = gone;
    mGoal->mScrolledOffPieces[6] = kept;
    mBoard.UnregisterPieceId(901);
    EXPECT_EQ(mGoal->mScrolledOffPieces[1], nullptr);
    EXPECT_EQ(mGoal->mScrolledOffPieces[6], kept);
    delete gone;
}

TEST_F(DigBoardTest, TheSecretModeDealsFourColoursAndItsFirstRefillDrawsFromFive) {
    DigBoard secret;
    Start(secret, {{"Time", L"120"}}, true);
    // The deal comes in and settles with no move made.
    for (int tick = 0; tick < 2000 && !secret.IsBoardStill(); ++tick)
        secret.Update();
    ASSERT_TRUE(secret.IsBoardStill());
    for (int row = 0; row < kBoardRows; ++row)
        for (int col = 0; col < kBoardCols; ++col) {
            const Piece* piece = secret.GetPieceAt(row, col);
            ASSERT_NE(piece, nullptr);
            EXPECT_LT(piece->mColor, 4) << row << " " << col;
        }
    // The gems the first move brings already come in five colours.
    EXPECT_EQ(secret.mColorCount, 5);
    EXPECT_EQ(secret.mBoardStyle, 1);
    EXPECT_FALSE(secret.WantsBackground());
    secret.SpecialPiecesDropped(true);
    EXPECT_EQ(secret.mColorCount, 5);
    secret.SpecialPiecesDropped(true);
    EXPECT_EQ(secret.mColorCount, 5);

    // A "DIG" quest keeps the quest's own colours.
    DigBoard quest;
    Start(quest, {{"Time", L"120"}, {"ColorCount", L"6"}});
    EXPECT_EQ(quest.mColorCount, 6);
    EXPECT_TRUE(quest.WantsBackground());
    quest.SpecialPiecesDropped(true);
    EXPECT_EQ(quest.mColorCount, 6);
}

// A secret mine that keeps each award of points, where it was given.
class AwardedMine : public DigBoard {
public:
    struct Award {
        int mX;
        int mY;
        int mPoints;
    };

    Points* AddPoints(int x, int y, int points, const Color& color, int popupId, bool levelPoints, bool multiplier,
                      int moveId, bool showZero, int statsEntry) override {
        mAwards.push_back({x, y, points});
        return DigBoard::AddPoints(x, y, points, color, popupId, levelPoints, multiplier, moveId, showZero,
                                   statsEntry);
    }

    std::vector<Award> mAwards;
};

// A tile that two clears of one update cover is smashed twice but hit once:
// it pays its 50 points and shatters once in that update, and again in a
// later one. The mine is dealt and comes to rest, then every gem takes a
// colour of 0, 2 and 3 in turn along the rows and down the columns, so no
// run forms and no gem shatters white as a tile does. Rows 1 to 3 of
// columns 1 to 5 hold plain gems around two flame gems at (2, 2) and (2, 4)
// and a rock of 9 at (3, 3), the one cell both flames' blasts cover.
TEST_F(DigBoardTest, ATileTwoClearsOfOneUpdateCoverPaysAndShattersOnce) {
    struct Case {
        const char* name;
        // Updates after the first that the second clear comes: 0 is the
        // same update.
        int secondClearLater;
        // A star's strike on the tile rather than the second flame.
        bool struck;
        // Per update, the tile's awards and its shatters.
        std::vector<int> paid;
        int strengthLeft;
        // The score's rise in the first update, worked out below.
        int firstRise;
    };
    // A flame going off scores 20, each gem it smashes 50 and the flame
    // itself one of them. Both blasts: the 15 cells of rows 1 to 3, columns
    // 1 to 5, each paid once, and two flames: 2 * 20 + 15 * 50. One blast:
    // its 9 cells and one flame, 20 + 9 * 50. A special hit takes two from a
    // rock above the dark rock's 4 and one from any other: a blast's two
    // hits take 9 to 7 to 5, a later blast's 5 to 3 to 2.
    const Case cases[] = {
        {"two flames together", 0, false, {1}, 5, 2 * 20 + 15 * 50},
        {"a flame and a star's strike", 0, true, {1}, 5, 20 + 9 * 50},
        {"the second flame an update later", 1, false, {1, 1}, 2, 20 + 9 * 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AwardedMine board;
        Start(board, {{"Goal", L"DIG"}, {"Time", L"120"}}, true);
        for (int tick = 0; tick < 2000 && !board.IsBoardStill(); ++tick)
            board.Update();
        ASSERT_TRUE(board.IsBoardStill());
        DigGoal* goal = board.GetDigGoal();
        ASSERT_NE(goal, nullptr);
        ASSERT_EQ(board.mPointMultiplier, 1);
        ASSERT_FLOAT_EQ(board.GetPointMultiplier(), 1.0f);

        const int colors[3] = {0, 2, 3};
        for (int row = 0; row < kBoardRows; ++row)
            for (int col = 0; col < kBoardCols; ++col) {
                Piece* piece = board.GetPieceAt(row, col);
                ASSERT_NE(piece, nullptr);
                if (piece->IsFlagSet(PIECEFLAG_DIG_TILE)) {
                    ASSERT_TRUE(row > 3 || col < 1 || col > 5) << row << " " << col;
                    continue;
                }
                ASSERT_EQ(piece->mFlags, 0) << row << " " << col;
                piece->mColor = colors[(row + col) % 3];
            }
        Piece* tile = board.GetPieceAt(3, 3);
        tile->SetFlag(PIECEFLAG_DIG_TILE);
        tile->mColor = -1;
        goal->SetupTile(goal->mTiles[tile->mId], DigGoal::kKindDirt, 9, tile);
        const int tileId = tile->mId;
        for (int col : {2, 4}) {
            if (col == 4 && c.struck)
                continue;
            Piece* flame = board.GetPieceAt(2, col);
            flame->SetFlag(PIECEFLAG_FLAME);
            // Armed, as a match arms it: it goes off in the next update.
            flame->mExplodeDelay = col == 4 ? 1 + c.secondClearLater : 1;
        }
        if (c.struck) {
            tile->mExplodeSourceFlags = 1 << PIECEFLAG_STAR;
            tile->mExplodeDelay = 1;
        }

        const int tileX = static_cast<int>(tile->GetScreenX());
        const int tileY = static_cast<int>(tile->GetScreenY());
        const float centreX = tile->GetScreenCenterX();
        const float centreY = tile->GetScreenCenterY();
        for (size_t update = 0; update < c.paid.size(); ++update) {
            SCOPED_TRACE(update);
            const int points = board.mPoints;
            const int levelPoints = board.mLevelPoints;
            std::set<const Effect*> before;
            for (const auto& [type, effect] : board.mPostFXManager->mEffectMap)
                before.insert(effect);
            board.mAwards.clear();
            board.Update();
            int awards = 0;
            for (const AwardedMine::Award& award : board.mAwards)
                if (award.mX == tileX && award.mY == tileY) {
                    EXPECT_EQ(award.mPoints, 50);
                    ++awards;
                }
            EXPECT_EQ(awards, c.paid[update]);
            // A shatter sends 25 shards from the tile's centre, white for a
            // gem without colour.
            int shards = 0;
            int whiteShards = 0;
            for (const auto& [type, effect] : board.mPostFXManager->mEffectMap) {
                if (type != TYPE_GEM_SHARD || before.count(effect) != 0)
                    continue;
                if (effect->mX == centreX && effect->mY == centreY)
                    ++shards;
                if (effect->mColor == Color(255, 255, 255))
                    ++whiteShards;
            }
            EXPECT_EQ(shards, 25 * c.paid[update]);
            if (update == 0) {
                EXPECT_EQ(whiteShards, 25);
                EXPECT_EQ(board.mPoints - points, c.firstRise);
                EXPECT_EQ(board.mLevelPoints - levelPoints, c.firstRise);
            }
        }
        ASSERT_EQ(board.GetPieceAt(3, 3), tile);
        ASSERT_EQ(goal->mTiles.count(tileId), 1u);
        EXPECT_EQ(goal->mTiles[tileId].mValue, c.strengthLeft);
        EXPECT_FALSE(tile->mDestroyed);
    }
}

TEST_F(DigBoardTest, TheBoardsOwnAnswers) {
    DigBoard board;
    Start(board, {{"Time", L"120"}});
    EXPECT_EQ(board.GetMusicName(), "BuriedTreasure");
    EXPECT_FLOAT_EQ(board.GetRankPointMultiplier(), 8.0f / 3.0f);
    EXPECT_TRUE(board.IsTimedMode());
    EXPECT_EQ(board.GetTimeLimit(), 120);
}

// The bar and the board's centre answer in the board's own units, as every
// board does, so the mine's countdown bar and the hints placed by its
// centre scale once into pixels: the same answers at every art height.
TEST_F(DigBoardTest, TheMinesBarAndCentreDoNotDependOnTheArtHeight) {
    struct Answers {
        TRect<int> bar;
        int centre;
    };
    auto answersAt = [this](int artRes) {
        mApp.mArtRes = artRes;
        DigBoard board;
        Start(board, {{"Time", L"120"}}, true);
        board.mCountdownBarPct = 0.5f;
        return Answers{board.GetCountdownBarRect(), board.GetBoardCenterX()};
    };
    const int artResBefore = mApp.mArtRes;
    const Answers tall = answersAt(1200);
    for (const int artRes : {600, 768}) {
        SCOPED_TRACE(artRes);
        const Answers answers = answersAt(artRes);
        EXPECT_EQ(answers.bar.mX, tall.bar.mX);
        EXPECT_EQ(answers.bar.mY, tall.bar.mY);
        EXPECT_EQ(answers.bar.mWidth, tall.bar.mWidth);
        EXPECT_EQ(answers.bar.mHeight, tall.bar.mHeight);
        EXPECT_EQ(answers.centre, tall.centre);
    }
    mApp.mArtRes = artResBefore;
}

// The shipped mine: the fourth secret mode.
std::vector<std::string> MineArguments() {
    return {"diamondmine", "--quest", std::string(GAME_DATA_DIR) + "/properties/secret.cfg", "--index", "3",
            "--secret", "yes"};
}

Params MineParams() {
    BoardSim::Options options;
    std::string error;
    EXPECT_TRUE(BoardSim::ParseArguments(MineArguments(), &options, &error)) << error;
    return options.mParams;
}

// A digger's move every 20 ticks while the board takes one (none when the
// digger only watches); clock counts the ticks played.
void Play(DigBoard& board, int ticks, int& clock, bool moves = true) {
    for (int i = 0; i < ticks; ++i, ++clock) {
        int move[4];
        if (moves && clock % 20 == 0 && board.FindSets() && board.CanPlay() && BoardSim::PickDigMove(board, move))
            board.QueueSwap(board.GetPieceAt(move[0], move[1]), move[2], move[3], false, true, false);
        board.Update();
    }
}

// What a game has come to: every cell's gem, place and tile, the mine's
// counters and the clock.
std::string Snapshot(DigBoard& board) {
    DigGoal* goal = board.GetDigGoal();
    std::ostringstream text;
    text << BoardSim::FormatGrid(board);
    for (int row = 0; row < kBoardRows; ++row)
        for (int col = 0; col < kBoardCols; ++col)
            if (Piece* piece = board.GetPieceAt(row, col)) {
                text << piece->mId << "@" << piece->mX << "," << piece->mY << " f" << piece->mFlags;
                if (auto tile = goal->mTiles.find(piece->mId); tile != goal->mTiles.end())
                    text << " k" << tile->second.mKind << " v" << tile->second.mValue << " r"
                         << tile->second.mRandom;
                text << "\n";
            }
    text << "depth " << goal->GetCurrentDepth() << " rows " << goal->mRowsGenerated << " collected "
         << goal->mCollected[0] << " " << goal->mCollected[1] << " " << goal->mCollected[2] << " artifacts "
         << goal->mArtifactsFound.size() << "/" << goal->mArtifactsPlaced.size() << " next artifact "
         << goal->mTilesUntilArtifact << "\n";
    text << "points " << board.mPoints << " level " << board.mLevelPoints << " limit " << board.mTimeLimit
         << " ticks left " << board.GetTicksLeft() << " colours " << board.mColorCount << "\n";
    return text.str();
}

TEST_F(DigBoardTest, ASavedMinePlaysOnAsIfItHadNeverBeenLeft) {
    const Params params = MineParams();
    // The player has read the mine's help.
    mApp.mProfile->mSecretHelpShown = ~0u;
    DigBoard played;
    Start(played, params, true);
    int clock = 0;
    Buffer saved;
    // Saved at the first tick after ten seconds of digging that allows it,
    // with no refill still settling: a continued game starts with its settle
    // count at zero, so one saved mid-refill would be still sooner than the
    // game left behind, and its shine would draw from the generator earlier.
    while (clock < 5000) {
        Play(played, 1, clock);
        if (clock >= 1000 && played.mSettleCountdown == 0 && played.SaveGameState(saved))
            break;
    }
    // A continued game holds play for its "GO!": both games let it pass
    // before the digger moves again.
    constexpr int kGoTicks = 30;
    ASSERT_GT(saved.GetDataLen(), 0) << "no tick allowed a save";
    const std::string atSave = Snapshot(played);
    const int resumed = clock;
    // The application's generator is no part of a saved game, and the two
    // games find it in other states: the mine must deal from its own.
    SeedRandom(52);
    Play(played, kGoTicks, clock, false);
    Play(played, 3000, clock);

    DigBoard loaded;
    Start(loaded, params, true);
    saved.SeekFront();
    ASSERT_TRUE(loaded.LoadGameState(saved, true));
    EXPECT_EQ(Snapshot(loaded), atSave);
    SeedRandom(9001);
    clock = resumed;
    Play(loaded, kGoTicks, clock, false);
    EXPECT_TRUE(loaded.CanPlay()) << "the continued game still holds play";
    Play(loaded, 3000, clock);

    const std::string after = Snapshot(played);
    EXPECT_NE(after, atSave) << "the game went on digging";
    EXPECT_EQ(Snapshot(loaded), after);
}

// A mine saved before its saves carried the deal block ends with the goal's
// block: it loads and deals from a fresh seed. A deal block this game cannot
// read makes the save a damaged one.
TEST_F(DigBoardTest, AMineSaveLoadsWithoutItsDealBlockButNotWithADamagedOne) {
    const Params params = MineParams();
    mApp.mProfile->mSecretHelpShown = ~0u;
    DigBoard saved;
    Start(saved, params, true);
    Buffer buffer;
    ASSERT_TRUE(saved.SaveGameState(buffer));
    const std::vector<unsigned char> whole(buffer.GetDataPtr(), buffer.GetDataPtr() + buffer.GetDataLen());
    // The block comes before the motion block that closes the save: tag,
    // version, then the generator's state as a string (a two-byte length,
    // then its bytes). The motion block: tag, version, the rise's updates and
    // distance, the scroll's updates, the double dig, a gem a column of the
    // row above the board (id, flags, colour), the clock's cap.
    const size_t motionBytes = 4 + 4 + 4 + 4 + 4 + 1 + kBoardCols * (4 + 4 + 1) + 4;
    const size_t blockAt = whole.size() - motionBytes - (4 + 4 + 2 + MersenneTwister::kStateBytes);

    struct Case {
        const char* what;
        size_t keep;                  // bytes of the save kept
        size_t at;                    // where the change goes
        std::vector<unsigned char> bytes;
        bool loads;
    };
    const Case cases[] = {
        {"as saved", whole.size(), 0, {}, true},
        {"without the block", blockAt, 0, {}, true},
        {"another tag", whole.size(), blockAt, {'X'}, false},
        {"a later version", whole.size(), blockAt + 4, {2}, false},
        {"a state cut short", whole.size() - 100, 0, {}, false},
        {"a state of the wrong length", whole.size(), blockAt + 8, {0x10, 0x00}, false},
        {"the tag alone", blockAt + 4, 0, {}, false},
    };
    for (const Case& c : cases) {
        std::vector<unsigned char> bytes(whole.begin(), whole.begin() + static_cast<long>(c.keep));
        std::copy(c.bytes.begin(), c.bytes.end(), bytes.begin() + static_cast<long>(c.at));
        Buffer input;
        input.SetData(bytes.data(), static_cast<int>(bytes.size()));
        DigBoard loaded;
        Start(loaded, params, true);
        EXPECT_EQ(loaded.LoadGameState(input, true), c.loads) << c.what;
        if (!c.loads)
            continue;
        Buffer again;
        ASSERT_TRUE(loaded.SaveGameState(again)) << c.what;
        // A loaded mine saves its deal block again, whole.
        EXPECT_EQ(again.GetDataLen(), static_cast<int>(whole.size())) << c.what;
    }
}

// Played as the simulator program plays it, with no other application about.
TEST(DigBoardSim, TheSimulatorWritesALinePerScrollOfAMineThatDigsDown) {
    Testing::ScopedHostFolders folders;
    BoardSim::Options options;
    std::string error;
    std::vector<std::string> args = MineArguments();
    for (const char* extra : {"--autoplay", "yes", "--seed", "3", "--ticks", "12000"})
        args.emplace_back(extra);
    ASSERT_TRUE(BoardSim::ParseArguments(args, &options, &error)) << error;
    // A deal of the seed's own, not the first game's tutorial deal.
    options.mHintsOff = true;
    std::ostringstream out;
    BoardSim::Run(options, out);

    std::istringstream lines(out.str());
    std::string line;
    int scrolls = 0;
    int depth = 0;
    int treasure = 0;
    int lastTick = -1;
    std::string report;
    while (std::getline(lines, line)) {
        if (line.rfind("dig ", 0) == 0)
            report = line;
        int tick = 0, rows = 0, lineDepth = 0, total = 0, gold = 0, gems = 0, artifacts = 0;
        int end = -1;
        std::sscanf(line.c_str(),
                    "tick %d: scroll of %d rows ends, depth %d treasure %d (gold %d gems %d artifacts %d) "
                    "artifacts found%n",
                    &tick, &rows, &lineDepth, &total, &gold, &gems, &artifacts, &end);
        if (end < 0)
            continue;
        SCOPED_TRACE(line);
        ++scrolls;
        // Each scroll takes the mine down by its rows, one or (cleared) two.
        EXPECT_TRUE(rows == 1 || rows == 2);
        EXPECT_EQ(lineDepth, depth + rows);
        depth = lineDepth;
        EXPECT_GT(tick, lastTick);
        lastTick = tick;
        // The total only grows and holds every unit that has landed.
        EXPECT_GE(total, treasure);
        EXPECT_GE(total, gold + gems + artifacts);
        treasure = total;
    }
    EXPECT_GE(scrolls, 2) << out.str();
    // The report's last line stands at the depth of the last scroll.
    EXPECT_EQ(report.rfind("dig depth " + std::to_string(depth) + " ", 0), 0u) << report;
}

} // namespace
} // namespace Gliv
