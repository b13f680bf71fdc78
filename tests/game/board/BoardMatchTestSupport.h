#pragma once

// Boards laid out by hand for the matching, refill and move tests, run
// headless: an application without Init, a profile with tutorials off, no
// device.

#include "game/app/OrvoApp.h"
#include "game/board/Board.h"
#include "game/board/Piece.h"
#include "game/profile/Profile.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace Gliv::Testing {

using Layout = std::array<const char*, kBoardRows>;

// Digits 0..6 are gem colours, '.' an empty cell.
inline void LayOut(Board& board, const Layout& rows) {
    for (int row = 0; row < kBoardRows; ++row)
        for (int col = 0; col < kBoardCols; ++col) {
            const char cell = rows[row][col];
            if (cell == '.')
                continue;
            board.CreatePiece(row, col)->mColor = cell - '0';
        }
}

// The board's colours in the same notation; 'x' for a gem matched away and
// '*' for one without colour.
inline std::string Colors(Board& board) {
    std::string text;
    for (int row = 0; row < kBoardRows; ++row) {
        for (int col = 0; col < kBoardCols; ++col) {
            const Piece* piece = board.GetPieceAt(row, col);
            if (piece == nullptr)
                text += '.';
            else if (piece->mDestroyed)
                text += 'x';
            else if (piece->mColor < 0)
                text += '*';
            else
                text += static_cast<char>('0' + piece->mColor);
        }
        text += '\n';
    }
    return text;
}

// A line of three of one colour anywhere, counted independently of the board.
inline bool HasLineOfThree(Board& board) {
    auto color = [&](int row, int col) {
        Piece* piece = board.GetPieceAt(row, col);
        return piece != nullptr ? piece->mColor : -1;
    };
    for (int row = 0; row < kBoardRows; ++row)
        for (int col = 0; col < kBoardCols; ++col) {
            const int c = color(row, col);
            if (c < 0)
                continue;
            if (color(row, col + 1) == c && color(row, col + 2) == c)
                return true;
            if (color(row + 1, col) == c && color(row + 2, col) == c)
                return true;
        }
    return false;
}

// No run and no move anywhere: colours climb along every row and column.
inline constexpr Layout kNoMoves = {"01234560", "12345601", "23456012", "34560123",
                                    "45601234", "56012345", "60123456", "01234560"};

class BoardFixture : public testing::Test {
protected:
    BoardFixture() {
        mApp.mProfile = new Profile();
        mBoard.Reset();
        mBoard.mTutorialFlags = 1 << FLAG_HINTS_OFF;
    }

    OrvoApp mApp;
    Board mBoard;
};

} // namespace Gliv::Testing
