// The game stood up on the built data as "-classic" asks: after loading the
// title screen starts Classic, and clicks injected through the widget manager
// dismiss the tutorial hint and swap two gems into a match, which scores.
// GLIV_MODE_START_PNG names a file for a picture of the screen after the
// score has changed.

#include "framework/Dialog.h"
#include "framework/DialogButton.h"
#include "game/FrameCapture.h"
#include "game/PlayerClick.h"
#include "game/ScriptedGameRun.h"
#include "game/app/OrvoApp.h"
#include "game/app/OrvoDialog.h"
#include "game/board/Board.h"
#include "game/board/ColorGrid.h"
#include "game/board/Piece.h"
#include "game/menus/MainMenu.h"
#include "game/menus/Menu.h"
#include "game/modes/ClassicBoard.h"
#include "graphics/IGraphicsDriver.h"
#include "graphics/RenderDevice.h"
#include "graphics/codecs/ImageLib.h"
#include "widgets/WidgetManager.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Gliv {
namespace {

// Long enough for the loading, the opening of the game and a cascade.
// A busy machine draws fewer frames and catches up with more updates between
// them, so the opening dialogs (shown once a frame is drawn) take more
// updates there: play gets three minutes of updates once the board shows,
// the way there five from the end of loading (how long the loading thread
// takes is the machine's, not the game's, and the test's time limit bounds it).
constexpr int kUpdateLimit = 18000;
constexpr int kLoadingUpdateLimit = 30000;
// An update count no run reaches: loading has not finished yet.
constexpr int kNotYet = 1 << 30;
// Updates between scripted clicks, as a player would leave them.
constexpr int kClickGap = 30;
constexpr int kSwapRetryGap = 500;

class ScriptedClassicApp : public OrvoApp {
public:
    ScriptedClassicApp() {
        mSingleInstance = false;
        mFactories.mCreateMainMenu = [] { return new MainMenu(); };
        mFactories.mCreateClassicBoard = [] { return new ClassicBoard(); };
        // "-classic" passes through the button menu on its way to the board.
        mFactories.mCreateMenu = [](const TRect<int>& screen) {
            auto* menu = new Menu();
            menu->Layout(screen);
            return menu;
        };
    }

    void OnLoaderFinished() override {
        OrvoApp::OnLoaderFinished();
        mLoaderFinishedAt = mUpdates;
    }

    void UpdateFrames() override {
        OrvoApp::UpdateFrames();
        if (++mUpdates > (mBoardShown ? mBoardShownAt + kUpdateLimit : mLoaderFinishedAt + kLoadingUpdateLimit)) {
            mStuckState = DescribeState();
            Shutdown();
            return;
        }
        if (mCaptured)
            return;
        if (mCapture != nullptr) {
            if (mCapture->mDone) {
                for (std::uint32_t pixel : mCapture->mPixels)
                    mLitPixels += (pixel & 0xFFFFFFu) != 0 ? 1 : 0;
                if (const char* path = std::getenv("GLIV_MODE_START_PNG"))
                    mPictureWritten = mCapture->WritePng(path);
                mWidgetManager->RemoveWidget(mCapture);
                SafeDeleteWidget(mCapture);
                mCapture = nullptr;
                mCaptured = true;
                Shutdown();
            }
            return;
        }
        if (mUpdates - mLastClick < kClickGap)
            return;
        auto* board = dynamic_cast<Board*>(mBoard);
        if (board == nullptr || board->mParent == nullptr)
            return;
        if (!mBoardShown)
            mBoardShownAt = mUpdates;
        mBoardShown = true;
        // The tutorial hint: its first button lets play go on.
        if (!mDialogOrder.empty()) {
            mSeenDialogs.insert(mDialogOrder.back());
            if (DialogButton* ok = mDialogOrder.back()->mFirstButton) {
                const TPoint<int> at = ok->GetAbsPos();
                Click(at.mX + ok->mWidth / 2, at.mY + ok->mHeight / 2);
                ++mDialogsDismissed;
            }
            return;
        }
        if (mSwapped) {
            if (board->mPoints > mPointsBefore && board->IsBoardStill()) {
                mPointsAfter = board->mPoints;
                Piece* moved = board->GetPieceById(mMovedId);
                mMovedGemLeftItsCell = moved == nullptr || moved->mRow != mMove[0] || moved->mCol != mMove[1];
                // The picture is taken as the next frame is drawn.
                mCapture = new Testing::FrameCapture();
                mCapture->Resize(0, 0, 1, 1);
                mWidgetManager->AddWidget(mCapture);
                mCapture->mWanted = true;
                mCapture->MarkDirty();
            } else if (mUpdates - mLastClick > kSwapRetryGap && board->IsBoardStill() &&
                       board->mPoints == mPointsBefore) {
                // The clicks did not make the swap (a busy machine let the
                // board change between them): find a move and click again.
                mSwapped = false;
            }
            return;
        }
        // Play opens after "GO!".
        if (!board->CanPlay() || !board->IsBoardStill() || !board->FindMove(mMove, 0, 1, 1, nullptr, false))
            return;
        if (mFirstClicked) {
            mFirstClicked = false;
            // A hint that opened meanwhile took the selection away: start over.
            if (board->GetSelectedPiece() == nullptr || board->GetSelectedPiece()->mId != mMovedId)
                return;
            ClickCell(*board, mMove[2], mMove[3]);
            mSwapped = true;
            return;
        }
        mPointsBefore = board->mPoints;
        Piece* gem = board->GetPieceAt(mMove[0], mMove[1]);
        mMovedId = gem != nullptr ? gem->mId : -1;
        ClickCell(*board, mMove[0], mMove[1]);
        mFirstClicked = true;
    }

    // Where the script stood when it ran out of updates, for the failure.
    std::string DescribeState() {
        std::string text = "dialogs:";
        for (Dialog* dialog : mDialogOrder) {
            text += " " + std::to_string(dialog->mId) + (dialog->mFirstButton != nullptr ? "(button)" : "(no button)");
            if (auto* game = dynamic_cast<OrvoDialog*>(dialog))
                text += " closing " + std::to_string(game->mClosing) + " zoom " +
                        std::to_string(game->mZoomCurve.GetOutValue()) + " running " +
                        std::to_string(game->mZoomCurve.IsRunning());
        }
        text += " distinct dialogs " + std::to_string(mSeenDialogs.size());
        auto* board = dynamic_cast<Board*>(mBoard);
        if (board == nullptr)
            return text + " no board";
        text += " can play: " + std::to_string(board->CanPlay());
        text += " still: " + std::to_string(board->IsBoardStill());
        text += " settled: " + std::to_string(board->mHasSettled);
        text += " go ticks: " + std::to_string(board->mGoTicks);
        text += " banners: " + std::to_string(board->mAnnouncements.size());
        text += " storms: " + std::to_string(board->mLightningStorms.size());
        text += " settle: " + std::to_string(board->mSettleCountdown);
        text += " swaps: " + std::to_string(board->mSwapDataVector.size());
        text += " run: " + std::to_string(ColorGrid(*board).HasRun());
        for (auto& row : board->mBoard)
            for (Piece* piece : row)
                if (piece != nullptr && !board->IsPieceStill(piece))
                    text += " moving(" + std::to_string(piece->mRow) + "," + std::to_string(piece->mCol) + " y " +
                            std::to_string(piece->mY) + " v " + std::to_string(piece->mFallVelocity) + " swap " +
                            std::to_string(board->IsPieceSwapping(piece)) + " explode " +
                            std::to_string(piece->mExplodeDelay) + " slide " +
                            std::to_string(piece->mSlidePct.GetOutValue()) + " held " +
                            std::to_string(piece->IsFlagSet(PIECEFLAG_HELD)) + ")";
        text += " swapped: " + std::to_string(mSwapped) + " first clicked: " + std::to_string(mFirstClicked);
        text += " dismissed: " + std::to_string(mDialogsDismissed);
        return text;
    }

    void Click(int x, int y) {
        Testing::PlayerClick(*mWidgetManager, x, y);
        mLastClick = mUpdates;
    }

    // The middle of a cell, from design units to the window's pixels.
    void ClickCell(Board& board, int row, int col) {
        const int x = (board.GetBoardX() + board.GetColX(col) + kCellSize / 2) * mArtRes / 1200;
        const int y = (board.GetBoardY() + board.GetRowY(row) + kCellSize / 2) * mArtRes / 1200;
        const TPoint<int> origin = board.GetAbsPos();
        Click(origin.mX + x, origin.mY + y);
    }

    int mUpdates = 0;
    // Until loading is over, no update counts against the limit.
    int mLoaderFinishedAt = kNotYet;
    int mLastClick = 0;
    bool mBoardShown = false;
    int mBoardShownAt = 0;
    int mDialogsDismissed = 0;
    bool mFirstClicked = false;
    bool mSwapped = false;
    int mMove[4] = {};
    int mMovedId = -1;
    bool mMovedGemLeftItsCell = false;
    int mPointsBefore = -1;
    int mPointsAfter = -1;
    Testing::FrameCapture* mCapture = nullptr;
    bool mCaptured = false;
    long mLitPixels = 0;
    bool mPictureWritten = false;
    std::string mStuckState;
    std::set<const Dialog*> mSeenDialogs;
};

TEST(AppModeStartPlay, ClassicFromTheCommandLineTakesAClickedSwapAndScores) {
    Testing::ScriptedGameRun run;

    auto app = std::make_unique<ScriptedClassicApp>();
    Testing::ScriptedGameRun::Play(*app, {"-768", "-classic"});

    EXPECT_TRUE(run.mBoxes.empty()) << testing::PrintToString(run.mBoxes);
    EXPECT_TRUE(app->mBoardShown);
    EXPECT_LT(app->mUpdates - app->mBoardShownAt, kUpdateLimit) << "the script did not finish: " << app->mStuckState;
    EXPECT_GE(app->mDialogsDismissed, 1) << "the Classic tutorial hint comes first";
    EXPECT_TRUE(app->mSwapped);
    EXPECT_TRUE(app->mMovedGemLeftItsCell);
    EXPECT_GT(app->mPointsAfter, app->mPointsBefore);
    EXPECT_GT(app->mLitPixels, 0);
    if (std::getenv("GLIV_MODE_START_PNG")) {
        EXPECT_TRUE(app->mPictureWritten);
    }

}

} // namespace
} // namespace Gliv
