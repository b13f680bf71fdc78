// An Ice Storm game played to its end, the storm winning: the end dialog
// counts up to the score the board shows, and no point reaches the score
// once the dialog holds it. The count takes the dialog's first 60 updates,
// so a picture taken as the dialog comes up shows a part of the score.

#include "framework/Dialog.h"
#include "game/ModeBoardsApp.h"
#include "game/board/BoardTypes.h"
#include "game/dialogs/EndLevelDialog.h"
#include "game/modes/ChallengeBoards.h"
#include "game/modes/InfernoBoard.h"
#include "widgets/WidgetManager.h"

#include <gtest/gtest.h>

#include <list>

namespace Gliv {
namespace {

class IceStormEnd : public testing::Test, public Testing::ModeBoardsApp {
protected:
    void SetUp() override {
        ASSERT_TRUE(mLoaded) << mResources->GetErrorText();
        FillChallengeBoardFactories(mApp.mFactories);
    }

    // One update of the application; the notices go as a player sends them
    // away, and the end dialog, once up, is returned.
    EndLevelDialog* Step() {
        EndLevelDialog* end = nullptr;
        for (Dialog* dialog : std::list<Dialog*>(mApp.mDialogOrder)) {
            if (auto* shown = dynamic_cast<EndLevelDialog*>(dialog))
                end = shown;
            else
                mApp.KillDialog(dialog->mId);
        }
        mApp.mWidgetManager->UpdateFrame();
        mApp.ProcessSafeDeleteWidgets();
        return end;
    }
};

TEST_F(IceStormEnd, TheEndDialogCountsUpToTheScoreTheBoardShows) {
    mApp.StartSecretGame(2);
    auto* board = dynamic_cast<InfernoBoard*>(mApp.mBoard);
    ASSERT_NE(board, nullptr);
    // A few matches early on score; then the ice is left to rise and win.
    EndLevelDialog* end = nullptr;
    for (int i = 0; i < 20000 && end == nullptr; ++i) {
        int move[4];
        if (i % 300 == 100 && i < 1500 && board->CanPlay() && board->FindMove(move, 0, 8, 8, nullptr, false))
            board->QueueSwap(board->GetPieceAt(move[0], move[1]), move[2], move[3], false, true, false);
        end = Step();
    }
    ASSERT_NE(end, nullptr) << "the storm never won";
    const int score = board->mPoints;
    EXPECT_GT(score, 0) << "the matches scored nothing";
    EXPECT_EQ(end->mFinalScore, score);
    EXPECT_EQ(board->mDispPoints, score) << "the board's score had not rolled up to the end";
    int shown = 0;
    int countedBy = -1;
    for (int i = 0; i < 150; ++i) {
        Step();
        const int now = end->GetShownScore();
        EXPECT_GE(now, shown) << "update " << i;
        EXPECT_LE(now, score) << "update " << i;
        EXPECT_EQ(board->mPoints, score) << "points reached the score after the end, update " << i;
        shown = now;
        if (countedBy < 0 && now == score)
            countedBy = i;
    }
    EXPECT_EQ(end->GetShownScore(), board->mDispPoints);
    // Counted up within the dialog's first updates, as it opens.
    EXPECT_GE(countedBy, 30);
    EXPECT_LE(countedBy, 65);
    mApp.DiscardBoard();
}

} // namespace
} // namespace Gliv
