#include "game/board/Board.h"

namespace Gliv {

Widget* Board::GetWidget() { return this; }

// The mode's own entries (its title) stay unless the parameters name them.
void Board::SetParams(const std::map<std::string, std::wstring>& params) {
    for (const auto& [key, value] : params)
        mParams[key] = value;
}

} // namespace Gliv
