#pragma once

// A board played on screen: the application's widget tree updated frame by
// frame (so a level change runs through its own transition widget), the
// player's hands on the board's own mouse and key handlers, and what a
// watcher reads off the grid itself to judge the board sound.

#include "foundation/Buffer.h"
#include "framework/Dialog.h"
#include "game/BoardStanding.h"
#include "game/ModeBoardsApp.h"
#include "game/app/DialogIds.h"
#include "game/board/Board.h"
#include "game/board/BoardDrawSupport.h"
#include "game/board/Piece.h"
#include "game/modes/ChallengeBoards.h"
#include "tools/boardsim/Soak.h"
#include "widgets/WidgetManager.h"

#include <cstdlib>
#include <string>

namespace Gliv::Testing {

// The application with every mode's board and the game's own end dialogs.
class ScreenPlayApp : public ModeBoardsApp {
public:
    ScreenPlayApp() { FillChallengeBoardFactories(mApp.mFactories); }

    // One frame of the application as its loop runs it: the frame count
    // that time-driven curves follow, its widgets' updates, then the widgets
    // they let go of are freed.
    void Frame() {
        mApp.UpdateFrames();
        mApp.ProcessSafeDeleteWidgets();
    }

    Board* CurrentBoard() { return mApp.mBoard != nullptr ? dynamic_cast<Board*>(mApp.mBoard->GetWidget()) : nullptr; }

    // Starts a kind of game ("classic", "zen", "lightning", "secret:N",
    // "quest:N") as the menus start it: a saved game of it is continued, or
    // a new game dealt in its place.
    Board* Start(const std::string& kind, bool resume) {
        if (kind == "classic")
            mApp.StartClassicGame();
        else if (kind == "zen")
            mApp.StartZenGame();
        else if (kind == "lightning")
            mApp.StartSpeedGame(0);
        else if (kind.rfind("secret:", 0) == 0)
            mApp.StartSecretGame(std::atoi(kind.c_str() + 7));
        else if (kind.rfind("quest:", 0) == 0)
            mApp.StartQuest(std::atoi(kind.c_str() + 6));
        if (Dialog* ask = mApp.GetDialog(kDialogContinue))
            ask->ButtonDepress(resume ? Dialog::kFirstButtonId : Dialog::kSecondButtonId);
        Board* board = CurrentBoard();
        // Zen takes its saved game up without asking.
        if (board != nullptr && board->mLoadedSavedGame && !resume) {
            board->DeleteSavedGame();
            board->Reset();
            board->NewGame();
        }
        return board;
    }
};

// Where a point of the grid (design units from its top left corner) is on
// the board's widget, in pixels.
inline int ScreenX(Board& board, int x) { return BoardDraw::Px(board.GetBoardX() + x); }
inline int ScreenY(Board& board, int y) { return BoardDraw::Px(board.GetBoardY() + y); }

// A press and release of the left button over a point of the grid.
inline void ClickPoint(Board& board, int x, int y) {
    board.MouseDown(ScreenX(board, x), ScreenY(board, y), 0, 1);
    board.MouseUp(ScreenX(board, x), ScreenY(board, y));
}

inline void ClickCell(Board& board, int row, int col) {
    ClickPoint(board, col * kCellSize + kCellSize / 2, row * kCellSize + kCellSize / 2);
}

// A gem pressed and dragged half a cell towards a neighbour.
inline void DragCell(Board& board, int row, int col, int rowStep, int colStep) {
    const int x = col * kCellSize + kCellSize / 2;
    const int y = row * kCellSize + kCellSize / 2;
    board.MouseDown(ScreenX(board, x), ScreenY(board, y), 0, 1);
    const int toX = ScreenX(board, x + colStep * kCellSize / 2);
    const int toY = ScreenY(board, y + rowStep * kCellSize / 2);
    board.MouseDrag(toX, toY);
    board.MouseUp(toX, toY);
}

// Whether a gem stands in the cell the grid holds it in, still: where its
// cell is drawn, not falling, not on its way out.
inline bool GemAtRest(Board& board, const Piece& gem, int row, int col) {
    return gem.mX == static_cast<float>(board.GetColX(col)) && gem.mY == static_cast<float>(board.GetRowY(row)) &&
           gem.mFallVelocity == 0 && !gem.mDestroyed;
}

// Every gem of the grid at rest in its own cell.
inline bool GridAtRest(Board& board) {
    for (int row = 0; row < kBoardRows; ++row)
        for (int col = 0; col < kBoardCols; ++col)
            if (const Piece* gem = board.GetPieceAt(row, col); gem != nullptr && !GemAtRest(board, *gem, row, col))
                return false;
    return true;
}

} // namespace Gliv::Testing
