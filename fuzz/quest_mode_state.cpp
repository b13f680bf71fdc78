#include "BoardSaveFuzz.h"

#include "game/quest/QuestBoard.h"
#include "game/quest/QuestGoal.h"

#include <cstring>

namespace {

// A goal with the default saved state: its cells, then the board's block.
class CellGoal : public Gliv::QuestGoal {
public:
    explicit CellGoal(Gliv::QuestBoard* board) : QuestGoal(board) {}
    bool HasSavedState() override { return true; }
};

// A secret-mode quest board, the only kind with a saved game, whose goal
// keeps state.
class SavingQuestBoard : public Gliv::QuestBoard {
public:
    SavingQuestBoard() {
        mQuestId = Gliv::QuestBoard::kSecretQuestIdBase + Gliv::QuestBoard::kSecretDiamondMine;
        mSecretMode = true;
        mGoal = new CellGoal(this);
    }
};

} // namespace

// The input is a quest board's mode state on its own, and also a whole saved
// game of such a board. A mode state that loads writes back the same bytes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Gliv::Fuzz::App();
    {
        Gliv::Buffer input;
        input.SetData(data, static_cast<int>(size));
        SavingQuestBoard board;
        if (board.LoadModeState(input)) {
            Gliv::Buffer saved;
            if (!board.SaveModeState(saved) || saved.GetDataLen() > static_cast<int>(size) ||
                std::memcmp(saved.GetDataPtr(), data, static_cast<size_t>(saved.GetDataLen())) != 0)
                __builtin_trap();
        }
    }
    return Gliv::Fuzz::FuzzBoardSave<SavingQuestBoard>(data, size);
}
