// What a game's badges do to its board: the checks at the end of the game,
// and the rank-up and badge dialogs the tick opens afterwards.

#include "BoardTickTestSupport.h"

#include "game/app/DialogIds.h"
#include "game/app/OrvoDialog.h"
#include "game/profile/BadgeManager.h"

#include <gtest/gtest.h>

#include <vector>

namespace Gliv::Testing {
namespace {

constexpr int kClassicLevelBadge = 18;

class BoardBadges : public HeadlessBoardTest {
protected:
    BoardBadges() {
        for (int i = 0; i < kBadgeCount; ++i) {
            mApp.mBadgeNames.push_back(L"Badge " + std::to_wstring(i));
            mApp.mBadgeThresholds.push_back({1000000});
        }
        // Reaching the first level of a Classic game earns it.
        mApp.mBadgeThresholds[kClassicLevelBadge] = {1};
        // The application's dialogs, as far as the board sees them.
        auto plainDialog = [](int id) {
            return [id](IAppBoard*) -> Dialog* { return new OrvoDialog(nullptr, nullptr, id, true, L"", L"", L"", 0); };
        };
        mApp.mFactories.mCreateRankUpDialog = plainDialog(kDialogRankUp);
        mApp.mFactories.mCreateBadgeAwardDialog = plainDialog(kDialogBadgeAward);
    }
    ~BoardBadges() override {
        for (int id : {kDialogBadgeAward, kDialogRankUp})
            mApp.KillDialog(id);
    }

    // A board whose game ends on its first tick.
    void EndingGame(Board& board, const wchar_t* title) {
        board.mParams["Title"] = title;
        LayOutGems(board, kStuckGems);
    }

    // Ticks until a dialog opens; the game-over counter then, or -1.
    int TickUntilDialog(Board& board, int id, int limit) {
        for (int i = 0; i < limit; ++i) {
            board.DoUpdate();
            if (mApp.GetDialog(id) != nullptr)
                return board.mGameStats[kStatGameOver];
        }
        return -1;
    }
};

TEST_F(BoardBadges, EarnedBadgeOpensItsDialogThreeSecondsAfterTheGameEnds) {
    Board board;
    EndingGame(board, L"Classic");
    board.DoUpdate();
    ASSERT_TRUE(board.mGameOverCalled);
    EXPECT_EQ(board.mNewBadges, std::vector<int>{kClassicLevelBadge});
    EXPECT_TRUE(board.mShowBadges);
    EXPECT_EQ(mApp.mProfile->mBadgeLevels[kClassicLevelBadge], 5);
    EXPECT_NE(mApp.GetEventLogText().find("BadgeEarned Name=\"Badge 18\" Level=6"), std::string::npos);

    EXPECT_EQ(TickUntilDialog(board, kDialogBadgeAward, 400), 300);
    EXPECT_FALSE(board.mShowBadges);
    // The open dialog holds the game: its counter stands still.
    for (int i = 0; i < 5; ++i)
        board.DoUpdate();
    EXPECT_EQ(board.mGameStats[kStatGameOver], 300);
}

TEST_F(BoardBadges, RankUpComesBeforeTheBadges) {
    Board board;
    EndingGame(board, L"Classic");
    board.DoUpdate();
    board.mGameStats[kStatPoints] = 5000;
    board.mShowRankUp = true;

    EXPECT_GE(TickUntilDialog(board, kDialogRankUp, 400), 300);
    EXPECT_EQ(mApp.GetDialog(kDialogBadgeAward), nullptr);
    EXPECT_FALSE(board.mShowRankUp);
    EXPECT_EQ(board.mGameStats[kStatPoints], 0);
    // Nothing moves while the rank-up dialog is open.
    for (int i = 0; i < 10; ++i)
        board.DoUpdate();
    EXPECT_EQ(mApp.GetDialog(kDialogBadgeAward), nullptr);


    mApp.KillDialog(kDialogRankUp);
    EXPECT_GE(TickUntilDialog(board, kDialogBadgeAward, 1), 300);
}

TEST_F(BoardBadges, GameWithoutBadgesOpensNoDialog) {
    // A Classic title longer than "Classic" earns no Classic badge. The
    // award flag alone, set and cleared, opens nothing.
    for (const wchar_t* title : {L"Zen", L"Classic Quest"}) {
        Board board;
        EndingGame(board, title);
        board.mShowBadges = true;
        EXPECT_EQ(TickUntilDialog(board, kDialogBadgeAward, 399), -1);
        EXPECT_TRUE(board.mNewBadges.empty());
        EXPECT_FALSE(board.mShowBadges);
        EXPECT_EQ(mApp.GetDialog(kDialogRankUp), nullptr);
    }
}

TEST_F(BoardBadges, NewGameForgetsTheLastGamesBadges) {
    Board board;
    EndingGame(board, L"Classic");
    board.DoUpdate();
    ASSERT_FALSE(board.mNewBadges.empty());
    board.mShowRankUp = true;
    board.Reset();
    EXPECT_TRUE(board.mNewBadges.empty());
    EXPECT_FALSE(board.mShowBadges);
    EXPECT_FALSE(board.mShowRankUp);
    // The new manager starts from the level the last game stored.
    EXPECT_EQ(board.mBadgeManager->mBadges[kClassicLevelBadge]->mStartLevel, 5);
}

} // namespace
} // namespace Gliv::Testing
