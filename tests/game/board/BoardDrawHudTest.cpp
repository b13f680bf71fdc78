// The HUD's answers that need no picture: the clock's warning colour as time
// runs out, the gem tooltips and when they may show, and the board's buttons.

#include "game/app/OrvoApp.h"
#include "game/app/OrvoButton.h"
#include "game/board/Board.h"
#include "game/board/Piece.h"
#include "game/profile/Profile.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace Gliv {
namespace {

class LimitBoard : public Board {
public:
    explicit LimitBoard(int seconds) : mSeconds(seconds) {}
    int GetTimeLimit() override { return mSeconds; }
    int mSeconds;
};

class BoardDrawHud : public testing::Test {
protected:
    BoardDrawHud()
    {
        mApp.mArtRes = 1200;
        mApp.mProfile = new Profile();
    }
    ~BoardDrawHud() override
    {
        delete mApp.mProfile;
        mApp.mProfile = nullptr;
    }

    // The warning's alpha with the given ticks left, at a tick where the
    // pulse is near its height.
    static int WarningAlpha(LimitBoard& board, int ticksLeft)
    {
        board.mGameTicks = board.mSeconds * 100 - ticksLeft + 250;
        EXPECT_EQ(board.GetTicksLeft(), ticksLeft);
        board.mTickCount = 10;
        return board.GetTimeWarningColor().mAlpha;
    }

    OrvoApp mApp;
};

TEST_F(BoardDrawHud, TheClockWarnsOnlyInTheLastSpanAndMoreAsTimeRunsOut)
{
    struct Case {
        int seconds;
        int quietTicks;
        int warnTicks;
    };
    // A limit up to a minute warns in its last 10 s, a longer one in its last 15 s.
    const Case cases[] = {{60, 1000, 990}, {90, 1500, 1490}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        LimitBoard board(c.seconds);
        EXPECT_EQ(WarningAlpha(board, c.quietTicks), 0);
        const int early = WarningAlpha(board, c.warnTicks);
        const int late = WarningAlpha(board, 100);
        EXPECT_GT(early, 0);
        EXPECT_GT(late, early);
        // The paused board's gems are hidden, and so is the warning.
        board.mPauseFade = 1;
        EXPECT_EQ(WarningAlpha(board, 100), 0);
    }
    LimitBoard untimed(0);
    EXPECT_EQ(untimed.GetTimeWarningColor().mAlpha, 0);
}

TEST_F(BoardDrawHud, SpecialGemsExplainThemselvesAndPlainGemsDoNot)
{
    Board board;
    Piece* gem = board.CreatePiece(0, 0);
    gem->mColor = 2;
    std::wstring title = L"stale";
    std::wstring text = L"stale";
    EXPECT_FALSE(board.GetPieceTooltip(gem, title, text));
    EXPECT_FALSE(board.GetPieceTooltip(nullptr, title, text));

    struct Case {
        int flags;
        const wchar_t* title;
    };
    const Case cases[] = {
        {1 << PIECEFLAG_FLAME, L"FLAME GEM"},
        {1 << PIECEFLAG_STAR, L"STAR GEM"},
        {1 << PIECEFLAG_HYPERCUBE, L"HYPERCUBE"},
        {(1 << PIECEFLAG_FLAME) | (1 << PIECEFLAG_STAR), L"SUPERNOVA GEM"},
    };
    for (const Case& c : cases) {
        gem->mFlags = c.flags;
        SCOPED_TRACE(c.flags);
        ASSERT_TRUE(board.GetPieceTooltip(gem, title, text));
        EXPECT_EQ(title, gem->GetTooltipTitle());
        EXPECT_EQ(title, c.title);
        EXPECT_FALSE(text.empty());
    }
    // A board outside the widget tree shows none.
    EXPECT_FALSE(board.CanShowTooltip());
}

TEST_F(BoardDrawHud, ButtonsAreMadeOnceWithTheHandlersIdsAndStackedInTheSidePanel)
{
    Board board;
    board.CreateButtons();
    OrvoButton* hint = board.mHintButton;
    OrvoButton* menu = board.mMenuButton;
    OrvoButton* reset = board.mResetButton;
    ASSERT_NE(hint, nullptr);
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(reset, nullptr);
    EXPECT_EQ(hint->mId, 0);
    EXPECT_EQ(menu->mId, 1);
    EXPECT_EQ(reset->mId, 2);
    EXPECT_TRUE(board.HasWidget(hint));
    board.CreateButtons();
    EXPECT_EQ(board.mHintButton, hint) << "buttons that exist are kept";
    // At 1200 lines design units are pixels: one column under each other,
    // centred on the side panel.
    for (OrvoButton* button : {hint, menu, reset})
        EXPECT_EQ(button->mX + button->mWidth / 2, board.GetSidePanelX());
    EXPECT_LT(hint->mY + hint->mHeight, menu->mY);
    EXPECT_LT(menu->mY + menu->mHeight, reset->mY);
    board.DisableButtons(true);
    EXPECT_TRUE(hint->mDisabled && menu->mDisabled && reset->mDisabled);
}

// A count that has passed its target reads as the target: "45 of 40" would
// tell the player the goal was missed by being beaten.
TEST_F(BoardDrawHud, ACountPastItsTargetShowsTheTarget)
{
    class TargetBoard : public Board {
    public:
        int GetLevelPointsTarget() override { return 40; }
    };
    struct Case {
        bool mShowGoal;
        int mPoints;
        const wchar_t* mText;
    };
    const Case cases[] = {
        {true, 0, L"0 of 40"},     {true, 39, L"39 of 40"}, {true, 40, L"40 of 40"},
        {true, 45, L"40 of 40"},   {true, 100000, L"40 of 40"}, {false, 45, L"45"},
    };
    for (const Case& c : cases) {
        TargetBoard board;
        board.mShowPointGoal = c.mShowGoal;
        board.mDispPoints = c.mPoints;
        EXPECT_EQ(board.GetScoreText(), c.mText) << c.mPoints;
    }
}

} // namespace
} // namespace Gliv
