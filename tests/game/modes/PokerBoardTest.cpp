// The poker board run headless: ranking hands, choosing the colours of wild
// and two-colour cards, dealing cards from swaps, paying hands, the hand
// cycle with its skulls, eliminator and coin, the quest's hands, and the
// saved block.

#include "game/app/OrvoApp.h"
#include "game/board/Piece.h"
#include "game/dialogs/DialogTestSupport.h"
#include "game/modes/PokerBoard.h"
#include "game/profile/Profile.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <climits>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Gliv {
namespace {

using Params = std::map<std::string, std::wstring>;

// Colour numbers as the board stores them. Their order matters where FindBestHand has equal
// choices, because the lowest number is taken first: red before white, purple before orange. X
// fills an empty slot, and the second colour of a card that has just one.
constexpr int R = 0, W = 1, G = 2, Y = 3, P = 4, O = 5, B = 6, X = kPokerNoCard;

// The three lists are indexed by hand, from a pair at 0 to a flush at 6. A full house, index 4,
// therefore pays 600 and fills half the eliminator, and a spectrum, index 1, has a countdown share
// of 0.5. The tests below work out their expected numbers from these entries.
const Params kSecretParams = {
    {"StartingMoney", L"0"},
    {"FlameBonus", L"500"},
    {"StarBonus", L"1000"},
    {"SkullMax", L"3"},
    {"CountdownMultPerHand", L"0.5"},
    {"HandValues", L"100,150,250,400,600,1000,2000"},
    {"HandBuster", L"0,0.1,0.2,0.3,0.5,0.75,1"},
    {"HandCountdown", L"1,0.5,0.4,0.3,0.2,0.1,0"},
};

// Loose gems ask their board for their id as they go: each board takes its
// gems with it.
struct BoardDeleter {
    // Points at the fixture's list, which has to outlive the board. Boards are locals of a test
    // body, so they go before the fixture does.
    std::vector<Piece*>* mPieces;
    void operator()(PokerBoard* board) const {
        // The test for the board comes first, so that with two boards alive each takes just its
        // own gems. Deleting inside the predicate is sound because erase_if asks once for each
        // element, and returning true drops the pointer along with the gem.
        std::erase_if(*mPieces, [board](Piece* piece) {
            if (piece->mBoard != board)
                return false;
            delete piece;
            return true;
        });
        // Last, because the gems deleted above still call into the board.
        delete board;
    }
};
using BoardPtr = std::unique_ptr<PokerBoard, BoardDeleter>;

// Runs boards without a window or a game loop. Start makes a board, Gem and Swap feed it cards
// through the same entry point a finished swap uses, and Lay writes cards directly for tests of
// ranking and paying. Tests then call the steps of the hand cycle themselves instead of waiting
// for updates.
class PokerBoards : public testing::Test {
protected:
    PokerBoards() {
        mApp.mProfile = new Profile();
        mApp.mSoundManager = &mSounds;
        // One flip already on record keeps the rule that a player's first flip ever is safe out of
        // the other tests. The coin test sets this back to 0 to meet that rule.
        mApp.mProfile->mStats[kStatCoinFlips] = 1;
    }
    // The sounds are a member of this fixture and not a heap object, so the application lets go of
    // them before its own teardown.
    ~PokerBoards() override { mApp.mSoundManager = nullptr; }

    // A board started as the factory starts one, the first hand not dealt.
    BoardPtr Start(const Params& params, bool secret = true) {
        BoardPtr board(new PokerBoard(), BoardDeleter{&mPieces});
        // A secret board takes its id from the secret range; the other id, 3, is an ordinary quest
        // number. The id, the mode and the parameters are all set before Reset and NewGame, as
        // values such as SkullMax are already in place when Start returns.
        board->mQuestId = secret ? QuestBoard::kSecretQuestIdBase + QuestBoard::kSecretPoker : 3;
        board->mSecretMode = secret;
        board->mParams = params;
        board->Reset();
        board->NewGame();
        return board;
    }

    // A loose gem of a colour in a match set, with the move id it was made in.
    Piece* Gem(PokerBoard& board, int color, int set, bool hypercube = false, int moveId = -1) {
        // The gem is listed at once, so the board's deleter frees it and a test never deletes one.
        // A set of -1 means the gem is in no match.
        auto* piece = new Piece(&board);
        mPieces.push_back(piece);
        piece->mColor = color;
        piece->mMatchPartnerId = set;
        piece->mMoveCreditId = moveId;
        // A hypercube has no colour of its own: mColor becomes -1 and the colour passed in is kept
        // in mSpareColor.
        if (hypercube) {
            piece->mSpareColor = color;
            piece->mColor = -1;
            piece->SetFlag(PIECEFLAG_HYPERCUBE);
        }
        return piece;
    }

    // Reports a swap as done, with no matching run first. The sets given to the gems stand in for
    // what the matcher would have found.
    void Swap(PokerBoard& board, Piece* a, Piece* b) {
        SwapData swap;
        swap.mPieceA = a;
        swap.mPieceB = b;
        board.SwapSucceeded(swap);
    }

    // Lays cards out as dealt: colour, second colour, kind.
    static void Lay(PokerBoard& board, const std::vector<std::array<int, 3>>& cards) {
        // Slots past the given cards are emptied, so nothing remains of an earlier layout.
        // mBestHand is left alone: a test that needs it sets it after this, usually from
        // FindBestHand() - 1. At most kCardCount cards may be given, since the count is taken from
        // the list's size.
        for (int i = 0; i < PokerBoard::kCardCount; ++i) {
            PokerCard& card = board.mCards[i];
            const bool dealt = i < static_cast<int>(cards.size());
            card.mColor = dealt ? cards[i][0] : X;
            card.mAltColor = dealt ? cards[i][1] : X;
            card.mKind = dealt ? cards[i][2] : POKERCARD_PLAIN;
        }
        board.mCardCount = static_cast<int>(cards.size());
    }

    // Declared before the application, so it is destroyed after it.
    Testing::RequestLoggingSounds mSounds;
    OrvoApp mApp;
    // Declared last so that the gems go before the application.
    std::vector<Piece*> mPieces;
};

// --- Ranking and choosing ---------------------------------------------------

TEST_F(PokerBoards, ClassifyHandRanksFiveColoursAndPartialHands) {
    struct Case {
        std::array<int, 5> colours;
        // Ranks run from 1 for a pair to 7 for a flush, one more than the hand's index in
        // mBestHand and in the parameter lists.
        int rank;
    };
    // Order does not count: W R W R W is a full house just as R R R W W is. Cards with no two
    // alike rank as a spectrum, even a single card or none. In the last row the two -1 entries do
    // not pair with each other, or the rank would be 3 for two pairs instead of 1.
    const Case cases[] = {
        {{R, R, R, W, W}, 5}, {{R, W, G, Y, P}, 2}, {{R, R, W, W, G}, 3}, {{R, R, W, G, Y}, 1},
        {{R, R, R, W, G}, 4}, {{R, R, R, R, W}, 6}, {{B, B, B, B, B}, 7}, {{W, R, W, R, W}, 5},
        // Fewer cards are ranked over the cards present.
        {{R, X, X, X, X}, 2}, {{R, R, X, X, X}, 1}, {{R, G, X, X, X}, 2}, {{O, O, O, X, X}, 4},
        {{X, X, X, X, X}, 2}, {{-1, R, R, -1, X}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.colours));
        EXPECT_EQ(PokerBoard::ClassifyHand(c.colours.data()), c.rank);
    }
}

TEST_F(PokerBoards, FindBestHandFixesWildAndTwoColourCardsOnTheFirstBestChoice) {
    struct Case {
        const char* name;
        std::vector<std::array<int, 3>> cards;
        int rank;
        // The search writes its choice back into the cards: a wild card gets a colour, and a
        // two-colour card exchanges its two colours when the second plays better.
        std::array<int, 5> colours; // of the dealt cards after the search
        std::array<int, 5> alts;
    };
    // In the second case yellow, red, white or green on the wild card would only pair with a card
    // already down, rank 1. Purple, 4, is the first colour that makes a spectrum, rank 2; orange
    // and blue would do as well but come later.
    const Case cases[] = {
        {"wild with RRWG goes red", {{R, X, 1}, {R, X, 0}, {R, X, 0}, {W, X, 0}, {G, X, 0}}, 4,
         {R, R, R, W, G}, {X, X, X, X, X}},
        {"wild with RWGY goes purple", {{Y, X, 1}, {R, X, 0}, {W, X, 0}, {G, X, 0}, {Y, X, 0}}, 2,
         {P, R, W, G, Y}, {X, X, X, X, X}},
        {"red/green card swaps to green", {{R, G, 0}, {G, X, 0}, {G, X, 0}, {W, X, 0}, {P, X, 0}}, 4,
         {G, G, G, W, P}, {R, X, X, X, X}},
        {"red/green with red, white plays green: a spectrum beats a pair", {{R, G, 0}, {R, X, 0}, {W, X, 0}}, 2,
         {G, R, W, X, X}, {R, X, X, X, X}},
        {"five wild cards make a flush of red", {{B, X, 1}, {B, X, 1}, {B, X, 1}, {B, X, 1}, {B, X, 1}}, 7,
         {R, R, R, R, R}, {X, X, X, X, X}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto board = Start(kSecretParams);
        Lay(*board, c.cards);
        // Has to run before the colours are compared, as it changes the cards in place.
        EXPECT_EQ(board->FindBestHand(), c.rank);
        for (int i = 0; i < static_cast<int>(c.cards.size()); ++i) {
            EXPECT_EQ(board->mCards[i].mColor, c.colours[i]) << "card " << i;
            EXPECT_EQ(board->mCards[i].mAltColor, c.alts[i]) << "card " << i;
        }
    }
}

TEST_F(PokerBoards, OneCardDownLeavesAWildCardAsItIs) {
    auto board = Start(kSecretParams);
    Lay(*board, {{B, X, 1}});
    // A wild card and the next, empty slot rank as a spectrum, and a lone
    // card's colour is not yet chosen.
    EXPECT_EQ(board->FindBestHand(), 2);
    // Blue is the colour laid down. A search over equal choices would have settled on red, the
    // lowest number, so blue shows that none was made.
    EXPECT_EQ(board->mCards[0].mColor, B);
}

// --- Dealing ------------------------------------------------------------------

TEST_F(PokerBoards, ASwapDealsTheCardOfTheRightGem) {
    struct Case {
        const char* name;
        int colorA, setA, colorB, setB;
        bool cubeA, cubeB;
        int color, alt, kind;
    };
    // With sets one apart, both gems matched and the card carries both colours, the first gem's in
    // front. With sets further apart the higher set wins, so 2 and 5 deal the gem of set 5. Two
    // hypercubes come before either rule: sets 3 and 4 there still give a wild card with no second
    // colour.
    const Case cases[] = {
        {"sets 3 and 4 give a two-colour card", R, 3, G, 4, false, false, R, G, POKERCARD_PLAIN},
        {"sets 4 and 3 as well", Y, 4, W, 3, false, false, Y, W, POKERCARD_PLAIN},
        {"sets 2 and 5 give the gem of set 5", R, 2, G, 5, false, false, G, X, POKERCARD_PLAIN},
        {"sets 5 and 2 give the gem of set 5", R, 5, G, 2, false, false, R, X, POKERCARD_PLAIN},
        {"a gem in no set gives the other", R, -1, B, 7, false, false, B, X, POKERCARD_PLAIN},
        {"the moved gem alone", P, 6, O, -1, false, false, P, X, POKERCARD_PLAIN},
        {"a hypercube pair is wild", B, 3, G, 4, true, true, G, X, POKERCARD_WILD},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto board = Start(kSecretParams);
        // Deals the first, empty hand, which Start leaves undealt. Cards from swaps go into that
        // hand.
        board->QuestHelpDone();
        Swap(*board, Gem(*board, c.colorA, c.setA, c.cubeA), Gem(*board, c.colorB, c.setB, c.cubeB));
        ASSERT_EQ(board->mCardCount, 1);
        EXPECT_EQ(board->mCards[0].mKind, c.kind);
        // A wild card's colour is up to the search for the best hand, so that row's colour is not
        // compared.
        if (c.kind != POKERCARD_WILD) {
            EXPECT_EQ(board->mCards[0].mColor, c.color);
        }
        EXPECT_EQ(board->mCards[0].mAltColor, c.alt);
    }
}

TEST_F(PokerBoards, AHypercubeDealsTheColourOfTheGemItIsSwappedWith) {
    auto board = Start(kSecretParams);
    board->QuestHelpDone();
    // The hypercube's own red is ignored, and the card takes the blue of its partner.
    board->StartHypercube(Gem(*board, R, -1, true), Gem(*board, B, -1));
    ASSERT_EQ(board->mCardCount, 1);
    EXPECT_EQ(board->mCards[0].mColor, B);
    EXPECT_EQ(board->mCards[0].mKind, POKERCARD_PLAIN);
    // A hypercube that was made from a colourless gem still deals a wild card.
    board->StartHypercube(Gem(*board, R, -1, true), Gem(*board, -1, -1, true));
    EXPECT_EQ(board->mCards[1].mKind, POKERCARD_WILD);
}

TEST_F(PokerBoards, NoCardIsDealtPastTheFifthAndTheExtraColoursFollowTheHand) {
    auto board = Start(kSecretParams);
    board->QuestHelpDone();
    for (int i = 0; i < 4; ++i)
        Swap(*board, Gem(*board, R, 1), Gem(*board, W, -1));
    // A colour is listed twice however many cards show it: four reds give two entries, not eight.
    EXPECT_EQ(board->mExtraColors, (std::vector<int>{R, R}));
    Swap(*board, Gem(*board, G, 1), Gem(*board, W, -1));
    // A full hand has no use for further colours, so the list is emptied with the fifth card.
    EXPECT_TRUE(board->mExtraColors.empty());
    // The sixth swap must change nothing: the count stays at 5 and the last card stays green
    // instead of turning yellow.
    Swap(*board, Gem(*board, Y, 1), Gem(*board, W, -1));
    EXPECT_EQ(board->mCardCount, 5);
    EXPECT_EQ(board->mCards[4].mColor, G);
    EXPECT_EQ(board->mBestHand, PokerBoard::HAND_FOUR_OF_A_KIND);
}

TEST_F(PokerBoards, ExtraColoursListSecondColoursAndLeaveWildCardsOut) {
    auto board = Start(kSecretParams);
    board->QuestHelpDone();
    Swap(*board, Gem(*board, B, 1), Gem(*board, O, 2));          // blue/orange
    Swap(*board, Gem(*board, Y, 3, true), Gem(*board, Y, 4, true)); // wild
    // The wild card stands for a colour in the hand but adds none of its own.
    EXPECT_EQ(board->mExtraColors, (std::vector<int>{O, O, B, B}));
}

TEST_F(PokerBoards, FlameAndStarMovesMakeBonusCardsAndTheStarWins) {
    struct Case {
        bool flame, star;
        int kind;
    };
    const Case cases[] = {{true, false, POKERCARD_FLAME}, {false, true, POKERCARD_STAR},
                          {true, true, POKERCARD_STAR},   {false, false, POKERCARD_PLAIN}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "flame " << c.flame << " star " << c.star);
        auto board = Start(kSecretParams);
        board->QuestHelpDone();
        // A bonus is tied to a move. It goes to the card only when the gem dealt was made in the
        // move recorded here, 12 in both places.
        board->mFlameMoveId = c.flame ? 12 : -1;
        board->mStarMoveId = c.star ? 12 : -1;
        Swap(*board, Gem(*board, R, 1, false, 12), Gem(*board, W, -1));
        EXPECT_EQ(board->mCards[0].mKind, c.kind);
        // Both ids are used up by the one card, also when only the star showed, so the next card
        // does not get a bonus left over from this move.
        EXPECT_EQ(board->mFlameMoveId, -1);
        EXPECT_EQ(board->mStarMoveId, -1);
    }
}

// --- Paying -------------------------------------------------------------------

TEST_F(PokerBoards, HandsPayTheirValueAndAZeroOrMissingValueShowsNoScore) {
    struct Case {
        const wchar_t* values;
        std::vector<std::array<int, 3>> cards;
        std::wstring name;
        int money;
    };
    // A full house is index 4 and reads 600, a spectrum is index 1 and reads the 0, and a flush
    // would need index 6 of a list of two.
    const Case cases[] = {
        {L"100,150,250,400,600,1000,2000", {{R, X, 0}, {R, X, 0}, {R, X, 0}, {W, X, 0}, {W, X, 0}}, L"Full House", 600},
        {L"100,0,250,400,600,1000,2000", {{R, X, 0}, {W, X, 0}, {G, X, 0}, {Y, X, 0}, {P, X, 0}}, L"No Score", 0},
        // A list too short for the hand pays nothing rather than reading past it.
        {L"100,150", {{R, X, 0}, {R, X, 0}, {R, X, 0}, {R, X, 0}, {R, X, 0}}, L"No Score", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.values);
        Params params = kSecretParams;
        params["HandValues"] = c.values;
        auto board = Start(params);
        Lay(*board, c.cards);
        // FindBestHand returns a rank from 1, while mBestHand is an index from 0.
        board->mBestHand = board->FindBestHand() - 1;
        board->ScoreHand();
        EXPECT_EQ(board->mLastHandName, c.name);
        EXPECT_EQ(board->mLastHandValue, c.money);
        EXPECT_EQ(board->mPoints, c.money);
        // A hand that pays nothing is still counted, and its result is still shown.
        EXPECT_EQ(board->mHandCounts[board->mBestHand], 1);
        EXPECT_TRUE(board->mHandCurve.IsRunning());
    }
}

TEST_F(PokerBoards, MoneyStopsAtTheLargestScore) {
    auto board = Start(kSecretParams);
    // Adding 600 here would overflow an int, so the sum has to be capped before it wraps to a
    // negative amount.
    board->mPoints = INT_MAX - 50;
    board->AddHandScore(600, L"Full House");
    EXPECT_EQ(board->mPoints, INT_MAX);
}

TEST_F(PokerBoards, MatchesPayNothingAndTheParametersAreReadWithBounds) {
    struct Case {
        const wchar_t* skullMax;
        int kept;
    };
    // SkullMax is held between 0 and 5: 9 becomes 5 and -2 becomes 0.
    for (const Case& c : {Case{L"3", 3}, Case{L"9", 5}, Case{L"-2", 0}, Case{L"", 0}}) {
        Params params = kSecretParams;
        params["SkullMax"] = c.skullMax;
        auto board = Start(params);
        EXPECT_EQ(board->mSkullMax, c.kept) << c.skullMax;
        // Points for a match are dropped and no score object comes back, so money comes from hands
        // alone.
        EXPECT_EQ(board->AddPoints(0, 0, 500, Color(255, 255, 255)), nullptr);
        EXPECT_EQ(board->mPoints, 0);
    }
}

// --- The hand cycle -----------------------------------------------------------

TEST_F(PokerBoards, TheFirstCountdownCountsOneHandPlayedAndSkullsStopAtSkullMax) {
    Params params = kSecretParams;
    params["SkullMax"] = L"2";
    auto board = Start(params);
    board->QuestHelpDone();
    // The first, empty deal already counts as a hand played, which is why the first share below is
    // multiplied by 1.5.
    EXPECT_EQ(board->mHandsPlayed, 1);
    board->mBestHand = PokerBoard::HAND_SPECTRUM;
    board->ResolveHand();
    // (1 x 0.5 + 1) x 0.5
    EXPECT_FLOAT_EQ(board->mSkullCountdown, 0.75f);
    EXPECT_EQ(board->mSkullLevel, -1);
    // SkullMax bounds the level and not the number of skulls: with 2, levels 0, 1 and 2 are
    // reached and the fourth skull due changes nothing. The countdown goes back to 0 even then, or
    // it would stay due after each hand.
    for (int expected : {0, 1, 2, 2}) {
        board->mSkullCountdown = 1;
        // No hand, so the countdown set to 1 is what brings the skull.
        board->mBestHand = -1;
        board->ResolveHand();
        EXPECT_EQ(board->mSkullLevel, expected);
        EXPECT_EQ(board->mSkullCountdown, 0);
    }
}

TEST_F(PokerBoards, AFullEliminatorStrikesTheHighestSkullAndEmpties) {
    auto board = Start(kSecretParams);
    board->QuestHelpDone();
    board->mSkullLevel = 1;
    // The fill and the value drawn for it both start full, so the test can see that both are
    // cleared.
    board->mBusterFill = board->mBusterFillShown = 1;
    board->mSkullCountdown = 0.7f;
    // A flush has a countdown share of 0, so the 0.7 stays below 1 and brings no new skull. Its
    // drop to 0 comes from the strike.
    board->mBestHand = PokerBoard::HAND_FLUSH;
    board->ResolveHand();
    EXPECT_EQ(board->mSkullLevel, 0);
    EXPECT_EQ(board->mSkullsBusted, 1);
    EXPECT_EQ(board->mBusterFill, 0);
    EXPECT_EQ(board->mBusterFillShown, 0);
    EXPECT_EQ(board->mSkullCountdown, 0);
    // With no skull a full bar stays full.
    board->mSkullLevel = -1;
    board->mBusterFill = 1;
    board->ResolveHand();
    EXPECT_EQ(board->mBusterFill, 1);
    EXPECT_EQ(board->mSkullsBusted, 1);
}

TEST_F(PokerBoards, HandsFillTheEliminatorOnlyUnderSkulls) {
    auto board = Start(kSecretParams);
    Lay(*board, {{R, X, 0}, {R, X, 0}, {R, X, 0}, {W, X, 0}, {W, X, 0}});
    // AddHandScore is given just the money and the name, so the hand whose share fills the bar is
    // set here.
    board->mBestHand = PokerBoard::HAND_FULL_HOUSE;
    board->AddHandScore(600, L"Full House");
    EXPECT_EQ(board->mBusterFill, 0);
    board->mSkullLevel = 0;
    board->AddHandScore(600, L"Full House");
    EXPECT_FLOAT_EQ(board->mBusterFill, 0.5f);
    board->AddHandScore(600, L"Full House");
    board->AddHandScore(600, L"Full House");
    // A share of 0.5 three times would make 1.5; the bar stops at 1.
    EXPECT_EQ(board->mBusterFill, 1);
}

TEST_F(PokerBoards, TheCoinIsSafeTheFirstTimeEverAndLosesTheThirdFlipOfAGame) {
    auto board = Start(kSecretParams);
    mApp.mProfile->mStats[kStatCoinFlips] = 0;
    board->StartSkullCoin();
    EXPECT_FALSE(board->mCoinLoses);
    EXPECT_EQ(mApp.mProfile->mStats[kStatCoinFlips], 1);
    EXPECT_EQ(board->mCoinFlips, 1);
    EXPECT_TRUE(board->mCoinCurve.IsRunning());
    // mCoinFlips counts the flips of this game, the profile's figure those of all games. Setting
    // it to 2 makes the next flip the third, which is lost without leaving it to chance.
    board->mCoinFlips = 2;
    board->StartSkullCoin();
    EXPECT_TRUE(board->mCoinLoses);
    EXPECT_EQ(board->mCoinFlips, 3);
    // Two flips were really started; mCoinFlips reads 3 because it was moved on by hand.
    EXPECT_EQ(board->GetStat(kStatCoinFlips), 2);
}

TEST_F(PokerBoards, TheFirstFlipOfAGameIsLostAboutOneTimeInTwo) {
    auto board = Start(kSecretParams);
    int lost = 0;
    for (int i = 0; i < 400; ++i) {
        // Without this the third round and those after it would fall under the rule for a game's
        // third flip.
        board->mCoinFlips = 0;
        board->StartSkullCoin();
        lost += board->mCoinLoses ? 1 : 0;
    }
    // A fair coin loses 200 of 400 with a standard deviation of 10, so these bounds lie six
    // deviations out and a chance failure is very unlikely.
    EXPECT_GT(lost, 140);
    EXPECT_LT(lost, 260);
}

TEST_F(PokerBoards, QuestHandsCountDownAndTheGameEndsAfterTheLast) {
    Params params = kSecretParams;
    params["Hands"] = L"3";
    // Far out of reach, so that running out of hands is what ends the game.
    params["Goal"] = L"100000";
    auto board = Start(params, false);
    board->QuestHelpDone();
    std::vector<int> left{board->mHandsLeft};
    for (int hand = 0; hand < 2; ++hand) {
        board->ResolveHand();
        left.push_back(board->mHandsLeft);
    }
    EXPECT_EQ(left, (std::vector<int>{2, 1, 0}));
    // With 0 left the last hand is still being played; the game ends when that hand is resolved.
    EXPECT_EQ(board->mGameStats[kStatGameOver], 0);
    EXPECT_EQ(board->mCardCount, 0);
    board->ResolveHand();
    EXPECT_NE(board->mGameStats[kStatGameOver], 0);
}

TEST_F(PokerBoards, StartingMoneyAtTheGoalDealsNoHandAndStopsPlay) {
    Params params = kSecretParams;
    params["Hands"] = L"3";
    params["Goal"] = L"500";
    params["StartingMoney"] = L"500";
    auto board = Start(params, false);
    // A marker: dealing a hand would reset the card's kind, so finding it unchanged below proves
    // that none was dealt.
    board->mCards[0].mKind = POKERCARD_NONE;
    board->QuestHelpDone();
    EXPECT_EQ(board->mHandsLeft, 3);
    EXPECT_EQ(board->mCards[0].mKind, POKERCARD_NONE);
    EXPECT_EQ(board->mLevelPoints, 500);
    EXPECT_EQ(board->GetLevelPointsTarget(), 500);
    EXPECT_FALSE(board->CanPlay());
}

// --- The saved block ----------------------------------------------------------

// A hand in progress with a wild and a two-colour card, two skulls, a half
// full eliminator and a flip under way.
void SetMidHand(PokerBoard& board) {
    // The best hand is three greens: the wild card turns green and the red/green card plays its
    // green. That gives rank 4 and mBestHand 3, which agrees with the hand count, name and value
    // set below.
    const std::array<int, 3> cards[] = {{R, X, 1}, {R, G, 0}, {G, X, 2}, {X, X, 0}, {X, X, 0}};
    for (int i = 0; i < 5; ++i) {
        board.mCards[i].mColor = cards[i][0];
        board.mCards[i].mAltColor = cards[i][1];
        board.mCards[i].mKind = cards[i][2];
    }
    board.mCardCount = 3;
    board.mCards[2].mDealCurve.SetCurve("b;0,2,0.013333,1,####         ~~###");
    // Runs before the board is saved, so the block holds the chosen colours and not the ones laid
    // down.
    board.mBestHand = board.FindBestHand() - 1;
    board.mSkullLevel = 1;
    // These fractions are exact in a float, so they can be compared with EXPECT_EQ after loading.
    // The fill and its drawn value differ, so a load that mixed them up would show.
    board.mBusterFill = 0.5f;
    board.mBusterFillShown = 0.25f;
    board.mSkullCountdown = 0.375f;
    board.mCoinLoses = true;
    board.mCoinFlips = 1;
    board.mCoinCurve.SetCurve("b#0,1,0.006667,1,#         ~~");
    board.mHandsPlayed = 9;
    board.mSkullsBusted = 2;
    board.mHandCounts[3] = 4;
    board.mLastHandName = L"3 of a Kind";
    board.mLastHandValue = 400;
}

TEST_F(PokerBoards, ASavedHandComesBackWithItsCardsBestRowAndCoin) {
    auto saved = Start(kSecretParams);
    SetMidHand(*saved);
    Buffer buffer;
    ASSERT_TRUE(saved->SaveModeState(buffer));

    auto loaded = Start(kSecretParams);
    buffer.SeekFront();
    ASSERT_TRUE(loaded->LoadModeState(buffer));
    for (int i = 0; i < PokerBoard::kCardCount; ++i) {
        EXPECT_EQ(loaded->mCards[i].mColor, saved->mCards[i].mColor) << i;
        EXPECT_EQ(loaded->mCards[i].mAltColor, saved->mCards[i].mAltColor) << i;
        EXPECT_EQ(loaded->mCards[i].mKind, saved->mCards[i].mKind) << i;
    }
    EXPECT_EQ(loaded->mCardCount, 3);
    EXPECT_EQ(loaded->mBestHand, saved->mBestHand);
    // Searching again must give the same hand, since the loaded cards already carry their chosen
    // colours.
    EXPECT_EQ(loaded->FindBestHand() - 1, saved->mBestHand);
    EXPECT_EQ(loaded->mSkullLevel, 1);
    EXPECT_EQ(loaded->mBusterFill, 0.5f);
    EXPECT_EQ(loaded->mBusterFillShown, 0.25f);
    EXPECT_EQ(loaded->mSkullCountdown, 0.375f);
    EXPECT_TRUE(loaded->mCoinLoses);
    EXPECT_TRUE(loaded->mCoinCurve.IsRunning());
    EXPECT_EQ(loaded->mCoinFlips, 1);
    EXPECT_EQ(loaded->mHandCounts[3], 4);
    EXPECT_EQ(loaded->mLastHandName, L"3 of a Kind");
    EXPECT_EQ(loaded->mLastHandValue, 400);
    // The loaded hand goes on: no new hand is dealt.
    loaded->QuestHelpDone();
    EXPECT_EQ(loaded->mCardCount, 3);
}

TEST_F(PokerBoards, ABlockWithAValueOutOfRangeOrCutShortIsDamaged) {
    auto saved = Start(kSecretParams);
    SetMidHand(*saved);
    Buffer whole;
    ASSERT_TRUE(saved->SaveModeState(whole));
    const std::vector<unsigned char> bytes(whole.GetDataPtr(), whole.GetDataPtr() + whole.GetDataLen());

    // Where each long of the block lies: after the five cards.
    Buffer cardsOnly;
    // Writes the cards in the order the block has them, to measure how long they are instead of
    // assuming a size for the curves. A change to the saved layout has to be followed here and in
    // the indices below, or the cases would damage the wrong fields.
    for (PokerCard& card : saved->mCards) {
        cardsOnly.WriteLong(card.mColor);
        cardsOnly.WriteLong(card.mAltColor);
        cardsOnly.WriteLong(card.mKind);
        Board::WriteCurvedVal(cardsOnly, card.mDealCurve);
        Board::WriteCurvedVal(cardsOnly, card.mReturnCurve);
    }
    const int longs = cardsOnly.GetDataLen();
    auto longAt = [&](int index) { return longs + 4 * index; };
    // The floats follow 18 longs and the seven hand counts, so they start 100 bytes after the
    // cards.
    const int floats = longAt(18 + 7);
    struct Case {
        const char* name;
        int offset;
        int value;
    };
    // Several values are the first one past the allowed range, such as colour 7 after blue at 6 or
    // a sixth card. The float cases pass their bit patterns as ints, so one loop can patch both
    // kinds.
    const Case cases[] = {
        {"card colour 7", 0, 7},
        {"card count 6", longAt(0), 6},
        {"card count -1", longAt(0), -1},
        {"bonus card 6", longAt(1), 6},
        {"hands played negative", longAt(4), -3},
        {"skull level 6", longAt(9), 6},
        {"skull max 6", longAt(10), 6},
        {"best hand 7", longAt(15), 7},
        {"hand count negative", longAt(18 + 2), -1},
        {"countdown not a number", floats, std::bit_cast<int>(std::nanf(""))},
        {"fill infinite", floats + 4, std::bit_cast<int>(INFINITY)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy for each case, so just one value is wrong at a time.
        std::vector<unsigned char> damaged = bytes;
        // Longs lie low byte first: 6 becomes 06 00 00 00. The cast to unsigned makes -1 four
        // bytes of FF.
        for (int b = 0; b < 4; ++b)
            damaged[c.offset + b] = static_cast<unsigned char>(static_cast<unsigned>(c.value) >> (8 * b));
        Buffer buffer;
        buffer.WriteBytes(damaged.data(), static_cast<int>(damaged.size()));
        auto board = Start(kSecretParams);
        EXPECT_FALSE(board->LoadModeState(buffer));
        // A refused block must not leave part of a hand behind, even when the bad value comes
        // after the card count.
        EXPECT_EQ(board->mCardCount, 0);
    }
    // Every cut of the block fails.
    for (int cut : {1, 40, static_cast<int>(bytes.size()) - 1}) {
        Buffer buffer;
        // One byte ends inside the first colour, 40 end inside the cards, whose longs alone take
        // 60, and the last cut lacks a single byte.
        buffer.WriteBytes(bytes.data(), cut);
        auto board = Start(kSecretParams);
        EXPECT_FALSE(board->LoadModeState(buffer)) << cut;
    }
}

} // namespace
} // namespace Gliv
