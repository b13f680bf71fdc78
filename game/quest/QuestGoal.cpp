#include "game/quest/QuestGoal.h"

#include "foundation/Buffer.h"
#include "game/quest/QuestBoard.h"

#include <cstdint>

namespace Gliv {

QuestGoal::QuestGoal(QuestBoard* board) : mQuestBoard(board) {}

// The defaults that answer for the board ask the board's own operation, not
// the quest board's, which would ask the goal again.

int QuestGoal::GetTutorialSeed() { return mQuestBoard->Board::GetTutorialSeed(); }

bool QuestGoal::SaveState(Buffer& buffer) {
    if (HasSavedState())
        for (const auto& row : mCellState)
            for (const int value : row)
                buffer.WriteLong(value);
    return true;
}

bool QuestGoal::ReadSavedBytes(Buffer& buffer, unsigned char* bytes, int count) {
    // Past its end the buffer reads zeros: a saved game cut short must not
    // load as one full of zeros, so the cut is told as well as marked.
    bool whole = true;
    for (int i = 0; i < count; ++i) {
        whole = whole && !buffer.AtEnd();
        bytes[i] = whole ? buffer.ReadByte() : 0;
    }
    return whole && !buffer.ReadPastEnd();
}

bool QuestGoal::LoadState(Buffer& buffer) {
    unsigned char bytes[sizeof(mCellState)];
    const bool whole = ReadSavedBytes(buffer, bytes, static_cast<int>(sizeof(bytes)));
    int index = 0;
    for (auto& row : mCellState)
        for (int& value : row) {
            const unsigned char* at = bytes + 4 * index++;
            value = static_cast<int>(static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 |
                                     static_cast<uint32_t>(at[2]) << 16 | static_cast<uint32_t>(at[3]) << 24);
        }
    return whole;
}

void QuestGoal::FillInBlanks(bool allowCascades) { mQuestBoard->Board::FillInBlanks(allowCascades); }

bool QuestGoal::CheckLevelUp() { return mQuestBoard->Board::CheckLevelUp(); }

int QuestGoal::GetSidePanelX() { return mQuestBoard->Board::GetSidePanelX(); }

void QuestGoal::SetupBackground(bool newLevel) { mQuestBoard->Board::SetupBackground(newLevel); }

bool QuestGoal::WantLevelBar() { return mQuestBoard->Board::WantLevelBar(); }

bool QuestGoal::IsTimeRunningOut() { return mQuestBoard->Board::IsTimeRunningOut(); }

int QuestGoal::GetBoardCenterX() { return mQuestBoard->Board::GetBoardCenterX(); }

bool QuestGoal::IsClockStopped() { return mQuestBoard->Board::IsClockStopped(); }

TRect<int> QuestGoal::GetCountdownBarRect() { return mQuestBoard->Board::GetCountdownBarRect(); }

void QuestGoal::DrawHypercube(Graphics* g, Piece* piece) { mQuestBoard->Board::DrawHypercube(g, piece); }

bool QuestGoal::IsHypermixerPiece(Piece* piece) { return mQuestBoard->Board::IsHypermixerPiece(piece); }

void QuestGoal::StepUpdate() {
    if (!mQuestBoard->IsGameHeld())
        ++mUpdateCount;
}

bool QuestGoal::TrySwap(Piece* piece, int row, int col, bool option1, bool option2, bool option3) {
    return mQuestBoard->GoalTrySwap(piece, row, col, option1, option2, option3);
}

} // namespace Gliv
