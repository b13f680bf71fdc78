/*
 * Grows a grey cover from 0 towards 1 with time and with matching swaps, and wipes it around
 * destroyed pieces. Two goals follow the same scheme on different storage: one writes mHideAmount
 * on the pieces and leaves their drawing to others, the other keeps its own mCover table and
 * paints it in DrawOverlayPre. In both, DestroyPiece does the wiping and PieceDestroyed does the
 * counting, and both pass the call on to the base goal.
 */
#include "game/quest/HiddenGoal.h"

#include "foundation/Color.h"
#include "game/app/OrvoApp.h"
#include "game/board/Piece.h"
#include "game/quest/HiddenGoalSupport.h"
#include "game/quest/QuestBoard.h"
#include "graphics/Graphics.h"

#include <algorithm>
#include <cmath>

namespace Gliv {

namespace {

struct HideParams {
    float mPerUpdate = 0;
    float mPerMatch = 0;
    int mGems = 0;
};

HideParams ReadHideParams(QuestBoard* board) {
    HideParams params;
    params.mPerUpdate = HiddenSupport::ParamFloat(board, "HidePerUpdate");
    params.mPerMatch = HiddenSupport::ParamFloat(board, "HidePerMatch");
    params.mGems = HiddenSupport::ParamInt(board, "Gems");
    return params;
}

// The cover creeps only while the player could be playing: not during the
// start countdown, under an announcement or while a timed game is held.
bool CoverMayCreep(QuestBoard* board, float amount) {
    return !board->IsGameHeld() && board->CanPlay() && amount != 0;
}

// Rows and columns of the 3 x 3 block around the cell that lie on the board.
template <class Visit>
void ForBlockAround(int row, int col, Visit visit) {
    // The limits are cut at the edges, so a middle cell visits nine cells and the corner at row 0,
    // column 0 visits four.
    for (int r = std::max(row - 1, 0); r <= std::min(row + 1, kBoardRows - 1); ++r)
        for (int c = std::max(col - 1, 0); c <= std::min(col + 1, kBoardCols - 1); ++c)
            visit(r, c);
}

} // namespace

HiddenGoal::HiddenGoal(QuestBoard* board) : QuestGoal(board) {}

void HiddenGoal::ReadQuestParams() {
    const HideParams params = ReadHideParams(mQuestBoard);
    mHidePerUpdate = params.mPerUpdate;
    mHidePerMatch = params.mPerMatch;
    mGems = params.mGems;
}

void HiddenGoal::StepUpdate() {
    QuestGoal::StepUpdate();
    // A negative amount passes this test and thins the cover, unlike in SwapSucceeded, which
    // ignores anything not above 0.
    if (!CoverMayCreep(mQuestBoard, mHidePerUpdate))
        return;
    // The cap keeps the cover at 1: with 0.3 a step, the fourth step would reach 1.2 and is cut.
    // Empty cells hold null and are skipped.
    for (auto& row : mQuestBoard->mBoard)
        for (Piece* piece : row)
            if (piece != nullptr)
                piece->mHideAmount = std::min(piece->mHideAmount + mHidePerUpdate, 1.0f);
}

void HiddenGoal::SwapSucceeded(SwapData& /*swap*/) {
    if (mHidePerMatch <= 0)
        return;
    for (auto& row : mQuestBoard->mBoard)
        for (Piece* piece : row)
            if (piece != nullptr)
                piece->mHideAmount = std::min(piece->mHideAmount + mHidePerMatch, 1.0f);
}

// Wipes the block, the piece's own cell included, before the base class deals with the piece, so
// the row and column are read beforehand.
void HiddenGoal::DestroyPiece(Piece* piece, bool count) {
    ForBlockAround(piece->mRow, piece->mCol, [this](int r, int c) {
        if (Piece* near = mQuestBoard->mBoard[r][c])
            near->mHideAmount = 0;
    });
    QuestGoal::DestroyPiece(piece, count);
}

void HiddenGoal::PieceDestroyed(Piece* piece) {
    HiddenSupport::AddGoalCount(mQuestBoard);
    QuestGoal::PieceDestroyed(piece);
}

HiddenGridGoal::HiddenGridGoal(QuestBoard* board) : QuestGoal(board) {}

void HiddenGridGoal::ReadQuestParams() {
    const HideParams params = ReadHideParams(mQuestBoard);
    mHidePerUpdate = params.mPerUpdate;
    mHidePerMatch = params.mPerMatch;
    mGems = params.mGems;
}

void HiddenGridGoal::StepUpdate() {
    QuestGoal::StepUpdate();
    if (!CoverMayCreep(mQuestBoard, mHidePerUpdate))
        return;
    for (auto& row : mCover)
        for (float& cover : row)
            cover = std::min(cover + mHidePerUpdate, 1.0f);
}

void HiddenGridGoal::SwapSucceeded(SwapData& /*swap*/) {
    if (mHidePerMatch <= 0)
        return;
    for (auto& row : mCover)
        for (float& cover : row)
            cover = std::min(cover + mHidePerMatch, 1.0f);
}

// Clears the cells themselves, so a cell with no gem in it is uncovered too.
void HiddenGridGoal::DestroyPiece(Piece* piece, bool count) {
    ForBlockAround(piece->mRow, piece->mCol, [this](int r, int c) { mCover[r][c] = 0; });
    QuestGoal::DestroyPiece(piece, count);
}

void HiddenGridGoal::PieceDestroyed(Piece* piece) {
    HiddenSupport::AddGoalCount(mQuestBoard);
    QuestGoal::PieceDestroyed(piece);
}

// Works in board units for a 1200-high layout and scales to pixels last. At an art height of 600,
// k is 0.5 and a square's side is 63 pixels.
void HiddenGridGoal::DrawOverlayPre(Graphics* g) {
    const int height = HiddenSupport::ArtHeight();
    const float k = static_cast<float>(height) / 1200.0f;
    const int boardX = mQuestBoard->GetBoardX();
    const int boardY = mQuestBoard->GetBoardY();
    const int side = static_cast<int>(126 * k);
    for (int r = 0; r < kBoardRows; ++r)
        for (int c = 0; c < kBoardCols; ++c) {
            const float cover = mCover[r][c];
            // Also skips negative values, which a negative mHidePerUpdate can produce and which
            // would give a negative alpha.
            if (cover <= 0)
                continue;
            // The cover becomes the opacity of the grey: 0.5 gives alpha 127, a full cover 255.
            g->SetColor(Color(128, 128, 128, static_cast<int>(std::min(cover, 1.0f) * 255)));
            g->FillRect(static_cast<int>(static_cast<float>(boardX + kCellSize * c + 1) * k),
                        static_cast<int>(static_cast<float>(boardY + kCellSize * r + 1) * k), side, side);
        }
    // Puts the colour back to opaque white, so that what is drawn next is not tinted with the last
    // cell's grey.
    g->SetColor(Color(255, 255, 255, 255));
}

} // namespace Gliv
