#include "BoardSaveFuzz.h"

#include "game/board/Piece.h"
#include "game/quest/DigGoal.h"
#include "game/quest/TimeLimitBoard.h"

#include <cstring>

namespace {

// A Diamond Mine game with two artifacts, whose lower three rows are dig
// tiles, so a block's tile ids find pieces to stand on (the first fill of a
// fresh board numbers its pieces 1 to 64, row by row).
Gliv::TimeLimitBoard& MineBoard() {
    static Gliv::TimeLimitBoard* board = [] {
        auto* made = new Gliv::TimeLimitBoard();
        made->mQuestId = Gliv::QuestBoard::kSecretQuestIdBase + Gliv::QuestBoard::kSecretDiamondMine;
        made->mSecretMode = true;
        made->mParams = {
            {"Goal", L"DIG"}, {"Time", L"100"}, {"Artifact1", L"cup,0,5,Cup"}, {"Artifact2", L"ring,3,9,Ring"}};
        made->Reset();
        made->NewGame();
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

} // namespace

// The input is the digging goal's block of a saved game. What loads saves
// again, and that save loads and saves to the same bytes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Gliv::Fuzz::App();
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
