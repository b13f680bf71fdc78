// Watching the last move again: the replay starts from the state before the
// move and plays it as it was played, the player's clicks wait meanwhile, and
// the live game comes back as it stood, whenever the replay was asked for.

#include "BoardTickTestSupport.h"

#include "framework/Dialog.h"
#include "game/app/AppFactories.h"
#include "game/app/DialogIds.h"
#include "game/board/BoardDrawSupport.h"
#include "game/board/LightningStorm.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

namespace Gliv::Testing {
namespace {

constexpr int kReplayButton = 3;

// A board that offers the last move again, as Classic does.
class ReplayBoard : public Board {
public:
    bool WantsReplays() override { return true; }
};

class ReplayTest : public HeadlessBoardTest {
protected:
    ReplayTest() {
        mBoard.mRand.Seed(5);
        mBoard.Reset();
        mBoard.mTutorialFlags = 1 << FLAG_HINTS_OFF;
        mBoard.mHasSettled = true;
        mBoard.mGoTicks = -1;
        LayOutGems(mBoard, kOneMoveGems);
    }

    bool AtRest() { return mBoard.IsBoardStill() && mBoard.mMoveDataVector.empty() && mBoard.mSwapDataVector.empty(); }

    // Runs until the board rests with no move in flight; false when it never
    // does.
    bool RunToRest(int limit = 3000) {
        for (int tick = 0; tick < limit; ++tick) {
            mBoard.DoUpdate();
            if (AtRest() && !mBoard.mInReplay)
                return true;
        }
        return false;
    }

    // A click on a gem, where the player's pointer would be.
    void Click(int row, int col) {
        mBoard.MouseDown(BoardDraw::Px(mBoard.GetBoardX() + mBoard.GetColX(col) + 64),
                         BoardDraw::Px(mBoard.GetBoardY() + mBoard.GetRowY(row) + 64), 0, 1);
        mBoard.MouseUp(BoardDraw::Px(mBoard.GetBoardX() + mBoard.GetColX(col) + 64),
                       BoardDraw::Px(mBoard.GetBoardY() + mBoard.GetRowY(row) + 64));
    }

    // The one move the layout holds: (1, 0) up to (0, 0) lines up three 1s.
    void MakeTheMove() {
        ASSERT_TRUE(mBoard.CanPlay());
        Click(1, 0);
        Click(0, 0);
        ASSERT_EQ(mBoard.mQueuedMoves.size(), 1u);
    }

    ReplayBoard mBoard;
};

TEST_F(ReplayTest, TheLastMovePlaysAgainFromTheStateBeforeItAndTheLiveGameComesBack) {
    MakeTheMove();
    ASSERT_TRUE(RunToRest());
    ASSERT_TRUE(mBoard.mReplayOffered);
    const std::string afterMove = GemColors(mBoard);
    const int points = mBoard.mPoints;
    // The live game's clock runs on once it is back; the rest is the move's.
    const std::vector<int> profileStats(std::begin(mApp.mProfile->mStats) + 1, std::end(mApp.mProfile->mStats));
    ASSERT_GT(points, 0);

    mBoard.ButtonDepress(kReplayButton);
    ASSERT_TRUE(mBoard.mInReplay);
    // The board as it stood before the move: the layout as it was laid out.
    std::string before;
    for (const char* row : kOneMoveGems)
        before += std::string(row) + "\n";
    EXPECT_EQ(GemColors(mBoard), before);
    EXPECT_FALSE(mBoard.CanPlay());

    // The move is played again as it was: the same gems clear and the same
    // gems fall in, until the board rests as the live game did.
    std::string lastSeen;
    bool moved = false;
    int ticks = 0;
    while (mBoard.mInReplay && ticks < 3000) {
        lastSeen = GemColors(mBoard);
        moved = moved || lastSeen != before;
        mBoard.DoUpdate();
        ++ticks;
    }
    ASSERT_FALSE(mBoard.mInReplay) << "the replay never ended";
    EXPECT_TRUE(moved);
    EXPECT_EQ(lastSeen, afterMove);

    // The live game is back as it stood; the replay scored nothing.
    EXPECT_EQ(GemColors(mBoard), afterMove);
    EXPECT_EQ(mBoard.mPoints, points);
    EXPECT_EQ(std::vector<int>(std::begin(mApp.mProfile->mStats) + 1, std::end(mApp.mProfile->mStats)), profileStats);
    EXPECT_TRUE(mBoard.mReplayOffered);
    EXPECT_TRUE(mBoard.CanPlay());
}

// Clicks during a replay move nothing, neither in the replay nor in the live
// game; once it is over the player moves again.
TEST_F(ReplayTest, ClicksDuringTheReplayWaitForTheLiveGame) {
    MakeTheMove();
    ASSERT_TRUE(RunToRest());
    const std::string afterMove = GemColors(mBoard);
    mBoard.ButtonDepress(kReplayButton);
    ASSERT_TRUE(mBoard.mInReplay);
    for (int tick = 0; mBoard.mInReplay && tick < 3000; ++tick) {
        // Every few ticks a click pair on neighbours, and the replay button
        // pressed again.
        if (tick % 7 == 0) {
            Click(tick % kBoardRows, 3);
            Click(tick % kBoardRows, 4);
            mBoard.ButtonDepress(kReplayButton);
        }
        mBoard.DoUpdate();
    }
    ASSERT_FALSE(mBoard.mInReplay);
    EXPECT_EQ(GemColors(mBoard), afterMove);
    ASSERT_TRUE(RunToRest());
    EXPECT_EQ(GemColors(mBoard), afterMove) << "a click made during the replay moved a gem";
    EXPECT_TRUE(mBoard.CanPlay());
}

// A replay asked for at any moment of the live game never locks the board:
// while the next move's gems fall it plays and the live game comes back to
// finish its fall; while a storm runs it is refused and nothing changes.
TEST_F(ReplayTest, AReplayAskedForWhileGemsFallOrAStormRunsNeverLocksTheBoard) {
    MakeTheMove();
    ASSERT_TRUE(RunToRest());
    ASSERT_TRUE(mBoard.mReplayOffered);
    const ReplayData offered = mBoard.mLastMoveReplay;

    for (int pressAt : {1, 5, 20, 40, 60, 90}) {
        SCOPED_TRACE("pressed " + std::to_string(pressAt) + " ticks into the fall");
        // A fresh board dealt in mid-fall: the gems of the top rows start
        // above the board.
        mBoard.Reset();
        mBoard.mTutorialFlags = 1 << FLAG_HINTS_OFF;
        mBoard.mHasSettled = true;
        mBoard.mGoTicks = -1;
        mBoard.mRand.Seed(11);
        mBoard.FillInBlanks(true);
        mBoard.mLastMoveReplay = offered;
        mBoard.mReplayOffered = true;
        for (int tick = 0; tick < pressAt; ++tick)
            mBoard.DoUpdate();
        mBoard.ButtonDepress(kReplayButton);
        EXPECT_TRUE(RunToRest()) << GemColors(mBoard);
        EXPECT_FALSE(mBoard.mInReplay);
        EXPECT_TRUE(mBoard.CanPlay() || mBoard.mGameStats[kStatGameOver] > 0);
    }

    // A storm running: the replay cannot park the game and is refused.
    mBoard.Reset();
    mBoard.mTutorialFlags = 1 << FLAG_HINTS_OFF;
    mBoard.mHasSettled = true;
    mBoard.mGoTicks = -1;
    LayOutGems(mBoard, kOneMoveGems);
    Piece* star = mBoard.GetPieceAt(3, 3);
    star->SetFlag(PIECEFLAG_STAR);
    mBoard.mLightningStorms.push_back(new LightningStorm(&mBoard, star, kStormStar));
    mBoard.mLastMoveReplay = offered;
    mBoard.mReplayOffered = true;
    const std::string storming = GemColors(mBoard);
    mBoard.ButtonDepress(kReplayButton);
    EXPECT_FALSE(mBoard.mInReplay);
    EXPECT_EQ(GemColors(mBoard), storming);
    EXPECT_TRUE(RunToRest()) << GemColors(mBoard);
}

// The hint dialog as the board sees it: OK and, when offered, REPLAY.
class OfferedHint : public Dialog, public IHintDialog {
public:
    explicit OfferedHint(bool withReplay)
        : Dialog(nullptr, nullptr, 18, true, L"", L"", L"", withReplay ? ButtonMode_YesNo : ButtonMode_Footer) {
        sReplayOffered = withReplay;
    }
    Dialog* GetDialog() override { return this; }
    bool IsDisableHintsChecked() override { return false; }
    static inline bool sReplayOffered = false;
};

// Four reds in a row once (1, 2) goes up to (0, 2): the move makes a flame
// gem and its tutorial.
constexpr GemRows kFlameMoveGems = {"11014560", "12145601", "23456012", "34560123",
                                    "45601234", "56012345", "60123456", "01234560"};

TEST(TutorialReplay, ReplayInTheHintPlaysTheMoveThatMadeTheGemAndTheHintComesBack) {
    OrvoApp app;
    app.mProfile = new Profile();
    app.mFactories.mCreateHintDialog = [](const std::wstring&, const std::wstring&, bool withReplay, bool) {
        return static_cast<IHintDialog*>(new OfferedHint(withReplay));
    };
    Board board;
    board.mRand.Seed(9);
    board.Reset();
    board.mTutorialFlags = 0;
    board.mHasSettled = true;
    board.mGoTicks = -1;
    LayOutGems(board, kFlameMoveGems);
    std::string before;
    for (const char* row : kFlameMoveGems)
        before += std::string(row) + "\n";
    ASSERT_TRUE(board.QueueSwap(board.GetPieceAt(1, 2), 0, 2, false, true, false));
    for (int tick = 0; tick < 2000 && app.GetDialog(kDialogHint) == nullptr; ++tick)
        board.DoUpdate();
    ASSERT_NE(app.GetDialog(kDialogHint), nullptr) << "the flame gem's tutorial never showed";
    ASSERT_EQ(board.mDeferredTutorials.size(), 1u);
    EXPECT_TRUE(OfferedHint::sReplayOffered);
    const int tutorial = board.mDeferredTutorials.front().mTutorialId;
    const std::string live = GemColors(board);

    board.DialogButtonDepress(kDialogHint, Dialog::kSecondButtonId);
    ASSERT_TRUE(board.mInReplay);
    EXPECT_EQ(GemColors(board), before);
    // The replay plays on while the dialog closes, and the move is made again.
    bool moved = false;
    for (int tick = 0; board.mInReplay && tick < 3000; ++tick) {
        board.DoUpdate();
        if (Dialog* closing = app.GetDialog(kDialogHint))
            closing->Update();
        moved = moved || GemColors(board) != before;
    }
    EXPECT_FALSE(board.mInReplay);
    EXPECT_TRUE(moved);
    // The live game is back, its tutorial still waiting for its OK.
    ASSERT_EQ(board.mDeferredTutorials.size(), 1u);
    EXPECT_EQ(board.mDeferredTutorials.front().mTutorialId, tutorial);
    EXPECT_EQ(GemColors(board), live);
    while (app.GetDialog(kDialogHint) != nullptr)
        app.KillDialog(kDialogHint);
}

} // namespace
} // namespace Gliv::Testing
