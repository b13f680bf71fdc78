#include "BoardSaveFuzz.h"

// The input is a saved game, replay record and curve texts included.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return Gliv::Fuzz::FuzzBoardSave<Gliv::Board>(data, size);
}
