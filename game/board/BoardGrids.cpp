/*
 * Reads digits, each with an optional letter after it, into tiles in text order, skipping other
 * characters; text without digits leaves no grids.
 */
#include "game/board/Board.h"

#include <cwctype>

namespace Gliv {

void Board::ParseGridData(const std::wstring& text, std::vector<GridData>* grids, bool newGridEvery64) {
    if (grids == nullptr)
        return;
    grids->clear();
    for (size_t i = 0; i < text.size(); ++i) {
        const wchar_t ch = text[i];
        if (ch < L'0' || ch > L'9')
            continue;
        GridData::TileData tile;
        tile.mValue = ch - L'0';
        // Taking the letter advances i past it: "3a5" gives 3 with 'a', then a bare 5.
        if (i + 1 < text.size() && std::iswalpha(static_cast<wint_t>(text[i + 1])))
            tile.mLetter = text[++i];
        // Without newGridEvery64 a single grid takes every tile, however many.
        if (grids->empty() || (newGridEvery64 && grids->back().mTiles.size() == kBoardRows * kBoardCols))
            grids->emplace_back();
        grids->back().mTiles.push_back(tile);
    }
}

} // namespace Gliv
