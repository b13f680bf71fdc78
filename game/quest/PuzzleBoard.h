#pragma once

// A quest board that starts from a fixed position read from a saved-game
// file under the data folder; the puzzle is solved once no move bomb is left
// on the board.

#include "game/quest/QuestBoard.h"

namespace Gliv {

class PuzzleBoard : public QuestBoard {
public:
    PuzzleBoard();
    ~PuzzleBoard() override;

    void Update() override;
    void NewGame() override;
    int GetLevelPointsTarget() override { return 1; }

    // The file's bytes, or false (buffer empty) for a name that leaves the
    // data folder or a file that cannot be read; both are logged.
    static bool ReadPositionFile(const std::wstring& name, Buffer* buffer);
};

} // namespace Gliv
