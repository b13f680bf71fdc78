#include "game/board/Board.h"

namespace Gliv {

Widget* Board::GetWidget() { return this; }

void Board::SetParams(const std::map<std::string, std::wstring>& params) { mParams = params; }

} // namespace Gliv
