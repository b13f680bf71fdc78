#pragma once

// Boards laid out by hand for the tick and swap tests, run headless: an
// application without Init, a profile, no device.

#include "framework/AppTestSupport.h"
#include "game/app/OrvoApp.h"
#include "game/board/Board.h"
#include "game/board/Piece.h"
#include "game/profile/Profile.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace Gliv::Testing {

using GemRows = std::array<const char*, kBoardRows>;

// Digits 0..6 are gem colours, '.' an empty cell.
inline void LayOutGems(Board& board, const GemRows& rows) {
    for (int row = 0; row < kBoardRows; ++row)
        for (int col = 0; col < kBoardCols; ++col)
            if (rows[row][col] != '.')
                board.CreatePiece(row, col)->mColor = rows[row][col] - '0';
}

// The board's colours in the same notation; 'x' for a destroyed gem.
inline std::string GemColors(Board& board) {
    std::string text;
    for (int row = 0; row < kBoardRows; ++row) {
        for (int col = 0; col < kBoardCols; ++col) {
            const Piece* piece = board.GetPieceAt(row, col);
            text += piece == nullptr ? '.' : piece->mDestroyed ? 'x' : static_cast<char>('0' + piece->mColor);
        }
        text += '\n';
    }
    return text;
}

// No run and no move anywhere: colours climb along every row and column.
inline constexpr GemRows kStuckGems = {"01234560", "12345601", "23456012", "34560123",
                                       "45601234", "56012345", "60123456", "01234560"};
// At rest with a single move: (1, 0) up to (0, 0) lines up three 1s.
inline constexpr GemRows kOneMoveGems = {"01134560", "12345601", "23456012", "34560123",
                                         "45601234", "56012345", "60123456", "01234560"};

class HeadlessBoardTest : public testing::Test {
protected:
    HeadlessBoardTest() { mApp.mProfile = new Profile(); }

    // The application writes its settings and player list when it goes:
    // into scratch folders, never the user's own.
    ScopedHostFolders mFolders;
    OrvoApp mApp;
};

} // namespace Gliv::Testing
