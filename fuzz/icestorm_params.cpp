#include "BoardSaveFuzz.h"

#include "game/modes/InfernoBoard.h"

#include <cmath>
#include <string>

// The input is a set of Ice Storm parameters, one "Key=value" a line. The
// board reads them, applies levels well past its table, lays out its
// columns and runs its column rules; nothing may crash or leave a column
// group that does not hold together.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Gliv::Fuzz::App();
    std::wstring text;
    for (size_t i = 0; i < size; ++i)
        text.push_back(static_cast<wchar_t>(data[i]));
    {
        Gliv::InfernoBoard board;
        board.mSecretMode = (size % 2) == 0;
        size_t start = 0;
        while (start < text.size()) {
            size_t end = text.find(L'\n', start);
            if (end == std::wstring::npos)
                end = text.size();
            const std::wstring line = text.substr(start, end - start);
            const size_t eq = line.find(L'=');
            if (eq != std::wstring::npos && eq > 0) {
                std::string key;
                for (wchar_t ch : line.substr(0, eq))
                    key.push_back(static_cast<char>(ch));
                board.mParams[key] = line.substr(eq + 1);
            }
            start = end + 1;
        }
        board.Reset();
        board.ReadParams();
        for (int i = 0; i < Gliv::InfernoBoard::kColumnCount; ++i)
            board.mColumns[static_cast<size_t>(i)]->Reset(i);
        for (int level = 0; level < 12; ++level) {
            board.StartLevel(level);
            // A table of one row repeats it past its end.
            if (board.mLevels.size() == 1 && board.mLevelDuration != board.mLevels[0].mDuration)
                __builtin_trap();
            for (int tick = 0; tick < 4; ++tick)
                board.UpdateColumns(true, true, true);
        }
        for (int i = 0; i < Gliv::InfernoBoard::kColumnCount; ++i) {
            const Gliv::IceColumn& column = *board.mColumns[static_cast<size_t>(i)];
            if (column.mLeader < 0 || column.mLeader >= Gliv::InfernoBoard::kColumnCount)
                __builtin_trap();
            if (column.mActive && column.mLeader != i && board.mColumns[static_cast<size_t>(column.mLeader)]->mWidth != 2)
                __builtin_trap();
        }
        (void)board.GetCurrentFireSpeed();
        (void)board.GetLoseFraction(*board.mColumns[0], 0);
    }
    Gliv::ClearCurveCacheForTesting();
    return 0;
}
