// Every mode's board, started as the application starts it and left to run
// with no input, asks for its own redraw whenever something it draws has
// moved: a gem, the score, the clock, a rising ice column. The background
// behind it may stand still (the option "Animate Background" off, or a mode
// that stops it), so the board cannot count on the background's redraw to
// carry its own.

#include "framework/Dialog.h"
#include "game/ModeBoardsApp.h"
#include "game/app/OrvoApp.h"
#include "game/board/Board.h"
#include "game/board/Piece.h"
#include "game/dialogs/EndLevelDialog.h"
#include "game/dialogs/UnderDialogWidget.h"
#include "game/modes/ChallengeBoards.h"
#include "game/modes/IceColumn.h"
#include "game/modes/InfernoBoard.h"
#include "game/quest/MoveLimitBoard.h"
#include "game/resources/ResourceTable.h"
#include "widgets/WidgetManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <list>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace Gliv {
namespace {

// Past the deal, the opening countdown and several seconds of the clock.
constexpr int kUpdates = 1200;

struct Mode {
    const char* mName;
    void (*mStart)(OrvoApp& app);
};

class BoardRedraw : public testing::Test, public Testing::ModeBoardsApp {
protected:
    void SetUp() override {
        ASSERT_TRUE(mLoaded) << mResources->GetErrorText();
        FillChallengeBoardFactories(mApp.mFactories);
    }

    Board* Playing() { return dynamic_cast<Board*>(mApp.mBoard); }

    // The mode started with the background still and left alone for the
    // given updates; null where it does not reach a board.
    Board* StartStill(const Mode& mode, int updates) {
        mApp.mAnimateBackground = false;
        mode.mStart(mApp);
        Board* board = Playing();
        for (int i = 0; board != nullptr && i < updates; ++i)
            StepUnwatched(*board);
        return board;
    }

    // One update of the game with no dialog in the way and the last redraw
    // asked for forgotten, so what the update asks for stands alone.
    void StepUnwatched(Board& board) {
        for (Dialog* dialog : std::list<Dialog*>(mApp.mDialogOrder))
            mApp.KillDialog(dialog->mId);
        board.mDirty = false;
        mApp.mWidgetManager->mDirtyArea = TRect<int>();
        mApp.mWidgetManager->UpdateFrame();
        mApp.ProcessSafeDeleteWidgets();
    }

    // The whole board, or a part of the screen (only the board asks for
    // parts here). The board's art may reach past the window (1200-line art
    // in a smaller one), and a part there is asked for all the same.
    bool AskedForRedraw(Board& board) {
        const TRect<int>& area = mApp.mWidgetManager->mDirtyArea;
        return board.mDirty || (area.mWidth > 0 && area.mHeight > 0);
    }

    // What a frame of the board shows, read from the board's state apart
    // from any redraw bookkeeping: where each gem stands and how, the score
    // shown, the clock, and the ice columns of a storm.
    static std::vector<double> Shown(Board& board) {
        std::vector<double> shown;
        for (auto& row : board.mBoard)
            for (Piece* piece : row) {
                if (piece == nullptr) {
                    shown.push_back(-1);
                    continue;
                }
                shown.insert(shown.end(), {piece->mX, piece->mY, static_cast<double>(piece->mColor), piece->mRotPct,
                                           piece->mAlpha.GetOutValue(), piece->mScale.GetOutValue()});
                // A bomb shows the moves or seconds it has left.
                if (piece->IsFlagSet(PIECEFLAG_COUNTDOWN))
                    shown.push_back(piece->mCounter);
                // A hint's arrow bobs over its gem on every update it shows.
                if (piece->mHintArrow.IsInitialized() && piece->mHintArrow.GetOutValue() > 0)
                    shown.push_back(board.mTickCount);
            }
        shown.push_back(board.mDispPoints);
        // The clock reads whole seconds: a timed game what is left, rounded
        // up, any other its play time; a board without a clock shows neither.
        if (board.WantDrawTimer())
            shown.push_back(board.IsTimedMode() ? (std::max(0, board.GetTicksLeft()) + 99) / 100
                                                : board.mGameTicks / 100);
        if (auto* limited = dynamic_cast<MoveLimitBoard*>(&board))
            shown.push_back(limited->mMovesLeft);
        if (auto* storm = dynamic_cast<InfernoBoard*>(&board))
            for (const auto& column : storm->mColumns)
                shown.push_back(column->mHeight);
        return shown;
    }
};

void PrintTo(const Mode& mode, std::ostream* out) { *out << mode.mName; }

const Mode kModes[] = {
    {"Classic", [](OrvoApp& app) { app.StartClassicGame(); }},
    {"Zen", [](OrvoApp& app) { app.StartZenGame(); }},
    {"Lightning", [](OrvoApp& app) { app.StartSpeedGame(0); }},
    {"Poker", [](OrvoApp& app) { app.StartSecretGame(0); }},
    {"Butterflies", [](OrvoApp& app) { app.StartSecretGame(1); }},
    {"IceStorm", [](OrvoApp& app) { app.StartSecretGame(2); }},
    {"DiamondMine", [](OrvoApp& app) { app.StartSecretGame(3); }},
    // Quests of a counting goal on four of the challenges: no clock, a move
    // limit with its ticks, a clock running down, bombs counting down.
    {"QuestNoLose", [](OrvoApp& app) { app.StartQuest(0); }},
    {"QuestMoveLimit", [](OrvoApp& app) { app.StartQuest(2); }},
    {"QuestTimeLimit", [](OrvoApp& app) { app.StartQuest(3); }},
    {"QuestTimeBomb", [](OrvoApp& app) { app.StartQuest(5); }},
};

// Each mode on a fresh application, with the background animated and not:
// a game left by an earlier case would come back as a saved game.
class EveryBoard : public BoardRedraw, public testing::WithParamInterface<std::tuple<Mode, bool>> {};

TEST_P(EveryBoard, AsksForARedrawWhenWhatItDrawsMoves) {
    const auto& [mode, animated] = GetParam();
    mApp.mAnimateBackground = animated;
    mode.mStart(mApp);
    Board* board = Playing();
    ASSERT_NE(board, nullptr);
    std::vector<double> before = Shown(*board);
    int moved = 0;
    int missed = 0;
    for (int i = 0; i < kUpdates && board->IsGameInProgress(); ++i) {
        // The rules notices and hints go as a player sends them away.
        for (Dialog* dialog : std::list<Dialog*>(mApp.mDialogOrder))
            if (dynamic_cast<EndLevelDialog*>(dialog) == nullptr)
                mApp.KillDialog(dialog->mId);
        // The screen has drawn what was asked for.
        board->mDirty = false;
        mApp.mWidgetManager->mDirtyArea = TRect<int>();
        mApp.mWidgetManager->UpdateFrame();
        mApp.ProcessSafeDeleteWidgets();
        const std::vector<double> after = Shown(*board);
        if (after != before) {
            ++moved;
            if (!AskedForRedraw(*board) && ++missed <= 3)
                ADD_FAILURE() << "update " << i << " moved what the board draws without a redraw";
        }
        before = after;
    }
    EXPECT_EQ(missed, 0);
    // The board was seen moving: its gems fell, not only its clock.
    EXPECT_GT(moved, kUpdates / 50);
    mApp.DiscardBoard();
}

// A board at rest, nothing on it moving and the background still: once the
// deal has landed and the first hint has come and gone, an update that leaves
// what the board shows as it was asks for no redraw, so the screen stays idle.
// The boards whose clock drains a bar on every update (Lightning, a timed
// quest) never rest while it runs, and a move limit's ticks keep a glow
// sweeping over them.
class RestingBoard : public BoardRedraw, public testing::WithParamInterface<Mode> {};

TEST_P(RestingBoard, AsksForNoRedrawWhileNothingItDrawsChanges) {
    constexpr int kSettleUpdates = 3000;
    constexpr int kWatchedUpdates = 600;
    Board* board = StartStill(GetParam(), kSettleUpdates);
    ASSERT_NE(board, nullptr);
    WidgetManager& manager = *mApp.mWidgetManager;
    auto step = [&] { StepUnwatched(*board); };
    ASSERT_TRUE(board->IsGameInProgress());
    ASSERT_TRUE(board->IsBoardStill());
    // The backdrop drawn under the opening rules stays the one last shown
    // once it has fallen and hidden: it keeps no picture of the board.
    UnderDialogWidget fallen;
    fallen.mVisible = false;
    mApp.mShownBackdrop = &fallen;
    std::vector<double> before = Shown(*board);
    int redraws = 0;
    int changes = 0;
    int idleRedraws = 0;
    int clockTurns = 0;
    // Pixels asked for on the turns of the clock alone.
    long clockPixels = 0;
    const long screenPixels = static_cast<long>(board->mWidth) * board->mHeight;
    for (int i = 0; i < kWatchedUpdates; ++i) {
        const int clockBefore = board->mGameTicks / 100;
        step();
        const std::vector<double> after = Shown(*board);
        const bool changed = after != before;
        const bool asked = AskedForRedraw(*board);
        changes += changed ? 1 : 0;
        redraws += asked ? 1 : 0;
        if (asked && !changed && ++idleRedraws <= 3)
            ADD_FAILURE() << "update " << i << " asked for a redraw with nothing changed";
        std::vector<double> withoutClock = after;
        std::vector<double> beforeWithoutClock = before;
        if (changed && board->mGameTicks / 100 != clockBefore && !board->IsTimedMode() && board->WantDrawTimer()) {
            // The clock's entry is the last but the mode's own.
            const size_t clock = after.size() - 1 - (dynamic_cast<MoveLimitBoard*>(board) != nullptr ? 1 : 0) -
                                 (dynamic_cast<InfernoBoard*>(board) != nullptr
                                      ? dynamic_cast<InfernoBoard*>(board)->mColumns.size()
                                      : 0);
            withoutClock.erase(withoutClock.begin() + static_cast<long>(clock));
            beforeWithoutClock.erase(beforeWithoutClock.begin() + static_cast<long>(clock));
            if (withoutClock == beforeWithoutClock) {
                ++clockTurns;
                clockPixels += board->mDirty ? screenPixels
                                             : static_cast<long>(manager.mDirtyArea.mWidth) * manager.mDirtyArea.mHeight;
            }
        }
        before = after;
    }
    EXPECT_EQ(idleRedraws, 0);
    // A turn of the clock alone repaints its panel, an eighth of the board
    // at most, where a whole redraw repainted the board and what lies behind.
    if (clockTurns > 0) {
        EXPECT_LE(clockPixels, clockTurns * screenPixels / 8) << clockTurns << " turns";
    }
    // What did change (the clock's seconds, a hint's arrow) was drawn.
    EXPECT_EQ(redraws, changes);
    // The board stood at rest for most of the watch.
    EXPECT_GT(kWatchedUpdates - changes, kWatchedUpdates / 2);
    mApp.mShownBackdrop = nullptr;
    mApp.DiscardBoard();
}

// The idle hint on a board at rest: the hinted gem glows and the arrow bobs
// over it for a second, and the rest of the board stands still. Each of its
// updates repaints a rectangle around that gem and the arrow above it, never
// the whole board, and the rectangle holds the gem's cell and (where the
// arrow's picture is loaded) the arrow's column over it, within a few cells'
// size.
class HintedBoard : public BoardRedraw, public testing::WithParamInterface<Mode> {};

TEST_P(HintedBoard, RepaintsTheHintedGemAndItsArrowAlone) {
    constexpr int kSettleUpdates = 3000;
    constexpr int kWatchedUpdates = 150;
    Board* board = StartStill(GetParam(), kSettleUpdates);
    ASSERT_NE(board, nullptr);
    WidgetManager& manager = *mApp.mWidgetManager;
    auto step = [&] { StepUnwatched(*board); };
    ASSERT_TRUE(board->IsBoardStill());
    board->mHintsAllowed = true;
    board->ShowHint(false);
    Piece* hinted = nullptr;
    for (auto& row : board->mBoard)
        for (Piece* piece : row)
            if (piece != nullptr && piece->mHintArrow.IsInitialized())
                hinted = piece;
    ASSERT_NE(hinted, nullptr);
    const int cell = kCellSize * mApp.mArtRes / 1200;
    // The gem's cell on screen, and the column above it the arrow bobs in.
    const int cellX = (board->GetBoardX() + static_cast<int>(hinted->mX)) * mApp.mArtRes / 1200 + board->mX;
    const int cellY = (board->GetBoardY() + static_cast<int>(hinted->mY)) * mApp.mArtRes / 1200 + board->mY;
    const TRect<int> gem(cellX, cellY, cell, cell);
    const TRect<int> aboveGem(cellX + cell / 4, cellY - cell / 4, cell / 2, cell / 4);
    int hintRedraws = 0;
    for (int i = 0; i < kWatchedUpdates; ++i) {
        const bool arrowShown = hinted->mHintArrow.GetOutValue() > 0;
        const int clockBefore = board->mGameTicks / 100;
        step();
        ASSERT_FALSE(board->mDirty) << "update " << i << " redrew the whole board for its hint";
        const TRect<int>& area = manager.mDirtyArea;
        if (area.mWidth <= 0 || area.mHeight <= 0) {
            EXPECT_FALSE(arrowShown) << "update " << i << " left the bobbing arrow undrawn";
            continue;
        }
        ++hintRedraws;
        EXPECT_EQ(area.Intersection(gem), gem) << "update " << i;
        if (GetImageById(IMAGE_BOARD_HINT_ARROW) != nullptr) {
            EXPECT_EQ(area.Intersection(aboveGem), aboveGem) << "update " << i;
        }
        // A turn of the clock at the same update adds its panel.
        if (board->mGameTicks / 100 == clockBefore) {
            EXPECT_LE(area.mWidth, 2 * cell) << "update " << i;
            EXPECT_LE(area.mHeight, 3 * cell) << "update " << i;
        }
    }
    // The hint ran its course, and each of its updates was drawn.
    EXPECT_GE(hintRedraws, kWatchedUpdates / 2);
    EXPECT_LT(hintRedraws, kWatchedUpdates);
    mApp.DiscardBoard();
}

INSTANTIATE_TEST_SUITE_P(Modes, HintedBoard, testing::Values(kModes[0], kModes[1]),
                         [](const testing::TestParamInfo<Mode>& info) { return std::string(info.param.mName); });

INSTANTIATE_TEST_SUITE_P(Modes, RestingBoard, testing::Values(kModes[0], kModes[1], kModes[7], kModes[10]),
                         [](const testing::TestParamInfo<Mode>& info) { return std::string(info.param.mName); });

INSTANTIATE_TEST_SUITE_P(Modes, EveryBoard, testing::Combine(testing::ValuesIn(kModes), testing::Bool()),
                         [](const testing::TestParamInfo<std::tuple<Mode, bool>>& info) {
                             return std::string(std::get<0>(info.param).mName) +
                                    (std::get<1>(info.param) ? "BackgroundAnimated" : "BackgroundStill");
                         });

} // namespace
} // namespace Gliv
