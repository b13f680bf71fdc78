// The player's hands on the board: the pause key, the keyboard cursor, and
// selecting gems with the mouse, swapping by clicking a neighbour or by
// dragging a gem towards one. Every swap is queued for the tick to play.

#include "framework/Dialog.h"
#include "game/app/OpenDialogs.h"
#include "game/app/OrvoApp.h"
#include "game/app/OrvoButton.h"
#include "game/board/Board.h"
#include "game/board/BoardDrawSupport.h"
#include "game/board/Piece.h"

#include <cstdlib>

namespace Gliv {

namespace {

// The arrow keys as the platform layers deliver them.
constexpr int kKeyLeft = 37;
constexpr int kKeyUp = 38;
constexpr int kKeyRight = 39;
constexpr int kKeyDown = 40;

// A drag of this many design units from where it began picks a neighbour.
constexpr int kDragDistance = 48;

using BoardDraw::ArtHeight;

int ToDesign(int pixels) { return pixels * 1200 / ArtHeight(); }

void Select(Piece* piece) {
    piece->mSelected = true;
    piece->mSelectorAlpha.SetConstant(1);
}

void Deselect(Piece* piece) {
    if (piece == nullptr)
        return;
    piece->mSelected = false;
    piece->mSelectorAlpha.SetConstant(0);
}

bool Neighbours(Piece* a, Piece* b) { return std::abs(a->mRow - b->mRow) + std::abs(a->mCol - b->mCol) == 1; }

// Escape pauses the game into its options as the menu button does, whatever
// holds the board back. A dialog over the board holds the focus and answers
// Escape itself; handing the key on from here as well would let one press
// close the dialog and then open the options.
void EscapeKey(Board& board) {
    if (AnyGameDialogOpen())
        return;
    OrvoButton* menu = board.mMenuButton;
    if (menu != nullptr && menu->mVisible && !menu->mDisabled)
        board.ButtonDepress(menu->mId);
}

} // namespace

void Board::KeyChar(wchar_t ch) {
    if (ch == L' ' && !AnyGameDialogOpen() && (IsTimedMode() || mPaused))
        mPaused = !mPaused;
}

void Board::KeyDown(KeyCode key) {
    if (key == KeyCode_Escape) {
        EscapeKey(*this);
        return;
    }
    if (!CanPlay() || AnyGameDialogOpen())
        return;
    int rowStep = 0;
    int colStep = 0;
    switch (static_cast<int>(key)) {
    case kKeyLeft:
        colStep = -1;
        break;
    case kKeyRight:
        colStep = 1;
        break;
    case kKeyUp:
        rowStep = -1;
        break;
    case kKeyDown:
        rowStep = 1;
        break;
    case KeyCode_Return: {
        if (mKeyCursorRow < 0 || mKeyCursorCol < 0)
            return;
        Piece* selected = GetSelectedPiece();
        Piece* piece = GetPieceAt(mKeyCursorRow, mKeyCursorCol);
        Deselect(selected);
        if (piece != nullptr && piece != selected && piece->mCanSelect && !piece->mDestroyed)
            Select(piece);
        return;
    }
    default:
        return;
    }

    // With a gem chosen the arrow swaps it that way; otherwise it moves the
    // cursor, which first appears on the middle of the board.
    if (Piece* selected = GetSelectedPiece()) {
        const int row = selected->mRow + rowStep;
        const int col = selected->mCol + colStep;
        if (QueueSwap(selected, row, col, false, true, false)) {
            mKeyCursorRow = row;
            mKeyCursorCol = col;
        }
        return;
    }
    if (mKeyCursorRow < 0 || mKeyCursorCol < 0) {
        mKeyCursorRow = kBoardRows / 2;
        mKeyCursorCol = kBoardCols / 2;
        return;
    }
    if (mKeyCursorRow + rowStep >= 0 && mKeyCursorRow + rowStep < kBoardRows)
        mKeyCursorRow += rowStep;
    if (mKeyCursorCol + colStep >= 0 && mKeyCursorCol + colStep < kBoardCols)
        mKeyCursorCol += colStep;
}

void Board::MouseDown(int x, int y, int button, int) {
    const int boardX = ToDesign(x) - GetBoardX();
    const int boardY = ToDesign(y) - GetBoardY();
    mDragging = false;
    // The mouse puts the keyboard's cursor away; its faint frame would stay
    // on the clicked gem after the swap. The keys bring it back.
    mKeyCursorRow = -1;
    mKeyCursorCol = -1;
    Piece* selected = GetSelectedPiece();
    if (button != 0 || !CanPlay()) {
        Deselect(selected);
        return;
    }
    Piece* piece = GetPieceAtPoint(boardX, boardY);
    if (piece == nullptr || piece == selected) {
        Deselect(selected);
        return;
    }
    if (selected != nullptr && Neighbours(selected, piece)) {
        if (QueueSwap(selected, piece->mRow, piece->mCol, false, true, false))
            return;
    }
    Deselect(selected);
    if (!piece->mCanSelect || piece->mDestroyed)
        return;
    Select(piece);
    mDragging = true;
    mDragX = boardX;
    mDragY = boardY;
}

void Board::MouseUp(int x, int y) {
    mDragging = false;
    mMouseUpPiece = GetPieceAtPoint(ToDesign(x) - GetBoardX(), ToDesign(y) - GetBoardY());
}

void Board::MouseDrag(int x, int y) {
    if (!mDragging)
        return;
    Piece* selected = GetSelectedPiece();
    if (selected == nullptr || !CanPlay()) {
        mDragging = false;
        return;
    }
    const int dx = ToDesign(x) - GetBoardX() - mDragX;
    const int dy = ToDesign(y) - GetBoardY() - mDragY;
    if (std::abs(dx) < kDragDistance && std::abs(dy) < kDragDistance)
        return;
    int row = selected->mRow;
    int col = selected->mCol;
    if (std::abs(dx) >= std::abs(dy))
        col += dx > 0 ? 1 : -1;
    else
        row += dy > 0 ? 1 : -1;
    // While the swap cannot be queued the drag stays alive; the tick tries
    // again with the mouse where it is.
    if (QueueSwap(selected, row, col, false, true, false))
        mDragging = false;
}

void Board::DisableButtons(bool disable) {
    for (OrvoButton* button : {mHintButton, mMenuButton, mReplayButton, mResetButton, mModeButton})
        if (button != nullptr)
            button->SetDisabled(disable);
}

} // namespace Gliv
