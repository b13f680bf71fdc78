#include "BoardSaveFuzz.h"

#include "game/modes/InfernoBoard.h"

#include <cmath>
#include <cstring>

namespace {

// The secret Ice Storm board, the one that keeps a saved game.
class SecretIceStormBoard : public Gliv::InfernoBoard {
public:
    SecretIceStormBoard() {
        mQuestId = Gliv::QuestBoard::kSecretQuestIdBase + Gliv::QuestBoard::kSecretIceStorm;
        mSecretMode = true;
    }
};

// What the rules rely on after a load.
void CheckState(Gliv::InfernoBoard& board) {
    if (board.mLevel < 0 || board.mLevel > 10000 || board.mLosingColumn < -1 ||
        board.mLosingColumn >= Gliv::InfernoBoard::kColumnCount || board.mShakeRampTicks <= 0 ||
        !std::isfinite(board.mIceRemoved) || board.mIceRequired <= 0)
        __builtin_trap();
    for (int i = 0; i < Gliv::InfernoBoard::kColumnCount; ++i) {
        const Gliv::IceColumn& column = *board.mColumns[static_cast<size_t>(i)];
        if (column.mLeader < 0 || column.mLeader >= Gliv::InfernoBoard::kColumnCount ||
            (column.mWidth != 1 && column.mWidth != 2) || !std::isfinite(column.mHeight))
            __builtin_trap();
    }
}

} // namespace

// The input is the Ice Storm block on its own (followed by the quest
// board's cell block), and also a whole saved game of the secret Ice Storm
// board. A block that loads holds only values the rules can use, plays a
// few column updates, and saves again to the same bytes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Gliv::Fuzz::App();
    {
        Gliv::Buffer input;
        input.SetData(data, static_cast<int>(size));
        SecretIceStormBoard board;
        board.Reset();
        if (board.LoadModeState(input)) {
            CheckState(board);
            Gliv::Buffer saved;
            if (board.SaveModeState(saved) &&
                (saved.GetDataLen() > static_cast<int>(size) ||
                 std::memcmp(saved.GetDataPtr(), data, 4) != 0))
                __builtin_trap();
            for (int tick = 0; tick < 5; ++tick)
                board.UpdateColumns(true, true, true);
            CheckState(board);
        }
    }
    return Gliv::Fuzz::FuzzBoardSave<SecretIceStormBoard>(data, size);
}
