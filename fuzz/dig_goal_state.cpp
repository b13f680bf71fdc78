#include "BoardSaveFuzz.h"

#include "game/board/Piece.h"
#include "game/modes/DigBoard.h"
#include "game/quest/DigGoal.h"
#include "game/quest/TimeLimitBoard.h"

#include <cstring>

namespace {

// A Diamond Mine game with two artifacts, dealt on a board of the given
// class.
template <class BoardT> BoardT* StartMine() {
    auto* made = new BoardT();
    made->mQuestId = Gliv::QuestBoard::kSecretQuestIdBase + Gliv::QuestBoard::kSecretDiamondMine;
    made->mSecretMode = true;
    made->mParams = {
        {"Goal", L"DIG"}, {"Time", L"100"}, {"Artifact1", L"cup,0,5,Cup"}, {"Artifact2", L"ring,3,9,Ring"}};
    made->Reset();
    made->NewGame();
    return made;
}

// A mine whose lower three rows are dig tiles, so a block's tile ids find
// pieces to stand on (the first fill of a fresh board numbers its pieces 1
// to 64, row by row).
Gliv::TimeLimitBoard& MineBoard() {
    static Gliv::TimeLimitBoard* board = [] {
        auto* made = StartMine<Gliv::TimeLimitBoard>();
        for (int row = 5; row < Gliv::kBoardRows; ++row)
            for (int col = 0; col < Gliv::kBoardCols; ++col)
                if (Gliv::Piece* piece = made->GetPieceAt(row, col)) {
                    piece->ClearFlags();
                    piece->SetFlag(Gliv::PIECEFLAG_DIG_TILE);
                    piece->mColor = -1;
                }
        return made;
    }();
    return *board;
}

// The mine's own board, whose mode state is the goal's block, the quest
// cells and the mine's deal block.
Gliv::DigBoard& MineModeBoard() {
    static Gliv::DigBoard* board = StartMine<Gliv::DigBoard>();
    return *board;
}

// The same bytes read as the mine board's whole mode state: what loads
// saves, and that save loads and saves to the same bytes (a state without
// the deal block gains one).
void CheckModeState(const uint8_t* data, size_t size) {
    Gliv::DigBoard& board = MineModeBoard();
    Gliv::Buffer input;
    input.SetData(data, static_cast<int>(size));
    if (!board.LoadModeState(input))
        return;
    Gliv::Fuzz::CheckModeStateSavesAlike(board, [](Gliv::DigBoard&) {});
}

} // namespace

// The input is the digging goal's block of a saved game, and also the mine
// board's whole mode state. What loads saves again, and that save loads and
// saves to the same bytes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Gliv::Fuzz::App();
    CheckModeState(data, size);
    Gliv::TimeLimitBoard& board = MineBoard();
    auto* goal = dynamic_cast<Gliv::DigGoal*>(board.mGoal);
    if (goal == nullptr)
        __builtin_trap();
    Gliv::Buffer input;
    input.SetData(data, static_cast<int>(size));
    if (!goal->LoadState(input))
        return 0;
    Gliv::Buffer first;
    if (!goal->SaveState(first))
        __builtin_trap();
    Gliv::Buffer again;
    again.SetData(first.GetDataPtr(), first.GetDataLen());
    if (!goal->LoadState(again))
        __builtin_trap();
    Gliv::Buffer second;
    if (!goal->SaveState(second) || second.GetDataLen() != first.GetDataLen() ||
        std::memcmp(second.GetDataPtr(), first.GetDataPtr(), static_cast<size_t>(first.GetDataLen())) != 0)
        __builtin_trap();
    return 0;
}
