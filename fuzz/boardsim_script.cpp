// The board driver's move scripts: any bytes either parse into moves inside
// the board or are refused with a message.

#include "tools/boardsim/BoardSim.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    std::vector<Gliv::BoardSim::ScriptMove> moves;
    std::string error;
    const bool parsed = Gliv::BoardSim::ParseScript(in, &moves, &error);
    if (!parsed && error.empty())
        std::abort();
    for (const Gliv::BoardSim::ScriptMove& move : moves) {
        const int row = move.mRow + move.mRowStep;
        const int col = move.mCol + move.mColStep;
        if (move.mTick < 0 || move.mRow < 0 || move.mRow > 7 || move.mCol < 0 || move.mCol > 7 || row < -1 ||
            row > 8 || col < -1 || col > 8 || (move.mRowStep != 0) == (move.mColStep != 0))
            std::abort();
    }
    return 0;
}
