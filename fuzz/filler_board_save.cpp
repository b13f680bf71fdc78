#include "BoardSaveFuzz.h"

#include "game/quest/FillerBoard.h"
#include "game/quest/QuestGoalTable.h"

#include <cmath>
#include <cstring>
#include <set>

namespace {

// A High Water board as the quest menu has it when it takes up a saved game:
// its parameters read and its goal made, nothing dealt.
class FuzzFillerBoard : public Gliv::FillerBoard {
public:
    FuzzFillerBoard() {
        mQuestId = 3;
        mParams = {{"Goal", L"CLEAR GEMS"}, {"Gems", L"500"}, {"NumStartGems", L"20"}, {"DropPerMove", L"3"}};
        mDropPerMove = 3;
        mGoal = Gliv::CreateQuestGoal(mParams["Goal"], this);
    }
};

// What the slide and the rumble rely on after a load: each record a gem on
// the grid sliding once, from a slot of the row of circles.
void CheckFillerState(FuzzFillerBoard& board) {
    if (board.mPendingGems < 0 || !std::isfinite(board.mFillLevel) || board.mFillLevel < 0 || board.mFillLevel > 1)
        __builtin_trap();
    std::set<int> sliding;
    for (const Gliv::FillerBoard::CreatedPieceData& data : board.mCreatedPieces) {
        const Gliv::Piece* piece = board.GetPieceById(data.mPieceId);
        if (piece == nullptr || board.GetPieceAt(piece->mRow, piece->mCol) != piece || data.mSlot < 0 ||
            data.mSlot >= Gliv::FillerBoard::kMaxSlidingGems || !sliding.insert(data.mPieceId).second)
            __builtin_trap();
    }
}

// A board dealt the quest's first twenty gems, all still to slide in, to
// read the filler's block alone against.
FuzzFillerBoard& DealtFillerBoard() {
    static FuzzFillerBoard* board = [] {
        auto* made = new FuzzFillerBoard();
        made->Reset();
        made->mPendingGems = 20;
        made->FillInBlanks(false);
        return made;
    }();
    return *board;
}

// The input read as the board's whole mode state: what loads holds only
// values the rules can use, saves, and that save loads and saves to the same
// bytes (curves come back at the precision they are kept in, and an empty
// input, an older save, gains the block).
void CheckFillerModeState(const uint8_t* data, size_t size) {
    FuzzFillerBoard& board = DealtFillerBoard();
    Gliv::Buffer input;
    input.SetData(data, static_cast<int>(size));
    if (!board.LoadModeState(input))
        return;
    Gliv::Fuzz::CheckModeStateSavesAlike(board, [](FuzzFillerBoard& loaded) { CheckFillerState(loaded); });
}

} // namespace

// The input is the filler's block of a saved game on its own, and also a
// whole saved High Water game: what loads is sound, saves, loads again to the
// same bytes and plays on.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Gliv::Fuzz::App();
    CheckFillerModeState(data, size);
    {
        Gliv::Buffer input;
        input.SetData(data, static_cast<int>(size));
        FuzzFillerBoard board;
        board.Reset();
        if (board.LoadGameState(input, true)) {
            CheckFillerState(board);
            // The slide is the filler's own update, past the board's.
            for (int frame = 0; frame < 30; ++frame)
                board.Update();
            CheckFillerState(board);
        }
    }
    return Gliv::Fuzz::FuzzBoardSave<FuzzFillerBoard>(data, size);
}
