/*
 * Turns board cells gold as gems are destroyed and paints them over the board before the game
 * elements. Both goals keep the gold in mCellState and share one helper that marks and scores a
 * cell; they differ in which cells a destroyed gem reaches. The first gilds the gem's own cell and
 * can start with gold rings along the edge, while the second gilds the block around a yellow gem
 * and adds yellow to the board's extra colours for as long as it lives.
 */
#include "game/quest/GoldGoal.h"

#include "game/app/OrvoApp.h"
#include "game/board/Piece.h"
#include "game/quest/QuestBoard.h"
#include "graphics/Graphics.h"

#include <algorithm>
#include <climits>
#include <cwchar>

namespace Gliv {

namespace {

constexpr int kYellow = 3;

// Text that does not start with a number reads as 0. The clamp keeps a value too large for an int,
// such as 3000000000, from wrapping to a negative one.
int ParamInt(QuestBoard* board, const char* key) {
    const long value = std::wcstol(board->mParams[key].c_str(), nullptr, 10);
    return static_cast<int>(std::clamp<long>(value, INT_MIN, INT_MAX));
}

bool OnBoard(int row, int col) { return row >= 0 && row < kBoardRows && col >= 0 && col < kBoardCols; }

// Turns a cell gold once; each new gold cell scores a point and a level point.
void Gild(QuestGoal& goal, int row, int col) {
    // Cells off the board and cells already gold are ignored, so callers can pass positions
    // unchecked and no cell scores twice.
    if (!OnBoard(row, col) || goal.mCellState[row][col] != 0)
        return;
    goal.mCellState[row][col] = 1;
    QuestBoard* board = goal.mQuestBoard;
    // Stops at the largest int, since signed overflow is undefined.
    if (board->mPoints < INT_MAX)
        ++board->mPoints;
    if (board->mLevelPoints < INT_MAX)
        ++board->mLevelPoints;
}

void DrawGoldSquares(QuestGoal& goal, Graphics* g) {
    // Positions are worked out in board units and then scaled to the art: at a resolution of 600,
    // k is 0.5 and a square is 63 pixels wide.
    const float k = gOrvoApp != nullptr ? static_cast<float>(gOrvoApp->mArtRes) / 1200.0f : 1.0f;
    const int x0 = goal.mQuestBoard->GetBoardX();
    const int y0 = goal.mQuestBoard->GetBoardY();
    const int size = static_cast<int>(126 * k);
    g->SetColor(Color(255, 192, 64, 128));
    for (int col = 0; col < kBoardCols; ++col)
        for (int row = 0; row < kBoardRows; ++row)
            if (goal.mCellState[row][col] != 0)
                g->FillRect(static_cast<int>(static_cast<float>(x0 + kCellSize * col + 1) * k),
                            static_cast<int>(static_cast<float>(y0 + kCellSize * row + 1) * k), size, size);
}

} // namespace

GoldGoal::GoldGoal(QuestBoard* board) : QuestGoal(board) {}

void GoldGoal::ReadQuestParams() {
    mSquares = ParamInt(mQuestBoard, "Squares");
    // Rings past the fourth would reach over the middle and out of the table.
    const int perimeter = std::clamp(ParamInt(mQuestBoard, "Perimeter"), 0, 4);
    // Written directly, so the starting rings score nothing. b serves as row and as column, which
    // relies on the board being square.
    for (int b = 0; b < kBoardRows; ++b)
        for (int c = 0; c < perimeter; ++c) {
            mCellState[b][c] = 1;
            mCellState[b][kBoardCols - 1 - c] = 1;
            mCellState[c][b] = 1;
            mCellState[kBoardRows - 1 - c][b] = 1;
        }
    const int open = kBoardCols - 2 * perimeter;
    // Takes the pre-gilded cells off the count, corners once: on an 8 by 8 board, a perimeter of 2
    // leaves open = 4 and removes 64 - 16 = 48.
    mSquares -= kBoardRows * kBoardCols - open * open;
}

void GoldGoal::PieceDestroyed(Piece* piece) {
    // Uses the place where the gem is drawn, not its stored row and column.
    Gild(*this, piece->FindRowFromY(), piece->FindColFromX());
    QuestGoal::PieceDestroyed(piece);
}

void GoldGoal::DrawGameElementsPre(Graphics* g) { DrawGoldSquares(*this, g); }

GoldYellowGoal::GoldYellowGoal(QuestBoard* board) : QuestGoal(board) {
    // The extra colours reach new gems only while the board's switch is on.
    mQuestBoard->mUseExtraColors = true;
    mQuestBoard->mExtraColors.push_back(kYellow);
}

// Removes a single yellow, the last in the list, so an equal entry added by others survives. The
// board has to outlive the goal.
GoldYellowGoal::~GoldYellowGoal() {
    std::vector<int>& extra = mQuestBoard->mExtraColors;
    auto added = std::find(extra.rbegin(), extra.rend(), kYellow);
    // A reverse iterator's base is one element further on, so the step by next is what makes erase
    // hit the entry found.
    if (added != extra.rend())
        extra.erase(std::next(added).base());
}

void GoldYellowGoal::ReadQuestParams() { mSquares = ParamInt(mQuestBoard, "Squares"); }

void GoldYellowGoal::PieceDestroyed(Piece* piece) {
    // Gilds up to nine cells, the gem's own included; in a corner only four lie on the board.
    if (piece->mColor == kYellow)
        for (int col = piece->mCol - 1; col <= piece->mCol + 1; ++col)
            for (int row = piece->mRow - 1; row <= piece->mRow + 1; ++row)
                Gild(*this, row, col);
    QuestGoal::PieceDestroyed(piece);
}

void GoldYellowGoal::DrawGameElementsPre(Graphics* g) { DrawGoldSquares(*this, g); }

} // namespace Gliv
