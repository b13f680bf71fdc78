// PLAY AGAIN on the end dialog of every mode that has one, with the real
// boards started as the application starts them: the game ends, its dialog
// opens, and the button starts a new game that plays and can end again.

#include "foundation/IFileDriver.h"
#include "framework/Dialog.h"
#include "game/app/OrvoApp.h"
#include "game/board/Board.h"
#include "game/board/Piece.h"
#include "game/ModeBoardsApp.h"
#include "game/dialogs/DialogTestSupport.h"
#include "game/dialogs/EndLevelDialog.h"
#include "game/modes/ClassicBoard.h"
#include "game/modes/DigBoard.h"
#include "game/modes/InfernoBoard.h"
#include "game/modes/PokerBoard.h"
#include "game/modes/SpeedBoard.h"
#include "game/profile/HighScoreMgr.h"
#include "game/profile/Profile.h"
#include "game/quest/ButterflyBoard.h"
#include "widgets/WidgetManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace Gliv {
namespace {

// Long enough for the game-over count, the board's slide and a dialog's
// opening and closing.
constexpr int kUpdateLimit = 3000;

class PlayAgain : public testing::Test, public Testing::ModeBoardsApp {
protected:
    void SetUp() override { ASSERT_TRUE(mLoaded) << mResources->GetErrorText(); }

    Board* Playing() { return dynamic_cast<Board*>(mApp.mBoard); }

    EndLevelDialog* EndDialog() {
        for (Dialog* dialog : mApp.mDialogOrder)
            if (auto* end = dynamic_cast<EndLevelDialog*>(dialog))
                return end;
        return nullptr;
    }

    // Runs the application's widgets until done says so, taking away every
    // other dialog (the tutorial hints, the badges earned) as a player would.
    bool RunUntil(const std::function<bool()>& done) {
        for (int i = 0; i < kUpdateLimit; ++i) {
            if (done())
                return true;
            for (Dialog* dialog : std::list<Dialog*>(mApp.mDialogOrder))
                if (dynamic_cast<EndLevelDialog*>(dialog) == nullptr)
                    mApp.KillDialog(dialog->mId);
            mApp.mWidgetManager->UpdateFrame();
            mApp.ProcessSafeDeleteWidgets();
        }
        return done();
    }

    // Ends the game in play, as each mode ends it (some take their time, or
    // decline while gems move), and waits for its end dialog to open fully.
    EndLevelDialog* EndTheGame() {
        Board* board = Playing();
        if (board == nullptr)
            return nullptr;
        RunUntil([this, board] {
            if (EndDialog() != nullptr)
                return EndDialog()->mUpdateCount > 100;
            if (board->IsGameInProgress() && board->IsBoardStill())
                board->GameOver(true);
            return false;
        });
        return EndDialog();
    }

    static int Gems(Board& board) {
        int count = 0;
        for (auto& row : board.mBoard)
            for (Piece* piece : row)
                count += piece != nullptr ? 1 : 0;
        return count;
    }
};

TEST_F(PlayAgain, EveryModesEndDialogStartsANewGameThatPlaysAndEndsAgain) {
    struct Case {
        const char* mode;
        std::function<void(OrvoApp&)> start;
    };
    const Case cases[] = {
        {"Classic", [](OrvoApp& app) { app.StartClassicGame(); }},
        {"Lightning", [](OrvoApp& app) { app.StartSpeedGame(0); }},
        {"Poker", [](OrvoApp& app) { app.StartSecretGame(0); }},
        {"Butterflies", [](OrvoApp& app) { app.StartSecretGame(1); }},
        {"Ice Storm", [](OrvoApp& app) { app.StartSecretGame(2); }},
        {"Diamond Mine", [](OrvoApp& app) { app.StartSecretGame(3); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        c.start(mApp);
        Board* board = Playing();
        ASSERT_NE(board, nullptr);
        ASSERT_NE(board->mParent, nullptr);

        EndLevelDialog* dialog = EndTheGame();
        ASSERT_NE(dialog, nullptr);
        dialog->ButtonDepress(EndLevelDialog::Button_PlayAgain);

        // The dialog goes and stays gone while the new game runs on.
        ASSERT_TRUE(RunUntil([this] { return EndDialog() == nullptr; }));
        for (int i = 0; i < 600; ++i) {
            mApp.mWidgetManager->UpdateFrame();
            mApp.ProcessSafeDeleteWidgets();
            ASSERT_EQ(EndDialog(), nullptr) << "after " << i << " updates";
        }
        ASSERT_EQ(Playing(), board);
        EXPECT_EQ(board->mPoints, 0);
        EXPECT_TRUE(board->IsGameInProgress());
        EXPECT_FALSE(board->mGameOverCalled);
        EXPECT_FALSE(board->mExiting);
        EXPECT_EQ(Gems(*board), kBoardRows * kBoardCols);

        // The new game is one to play: it ends as the first did, into a
        // dialog of its own.
        EndLevelDialog* again = EndTheGame();
        ASSERT_NE(again, nullptr);
        again->ButtonDepress(EndLevelDialog::Button_MainMenu);
        RunUntil([this] { return EndDialog() == nullptr; });
        mApp.DiscardBoard();
    }
}

} // namespace
} // namespace Gliv
