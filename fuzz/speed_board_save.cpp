#include "BoardSaveFuzz.h"
#include "game/modes/SpeedBoard.h"

// The input is a saved Lightning game: the board, its replay record and the
// mode's own state (clock, rounds, stored seconds, curves).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return Gliv::Fuzz::FuzzBoardSave<Gliv::SpeedBoard>(data, size);
}
