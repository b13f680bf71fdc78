#pragma once

// A quest board whose countdown bombs count by seconds: whenever the board
// comes to rest a bomb may drop onto a plain gem in the centre, within a
// limit on the bombs at once, and the first bomb comes at once.

#include "game/quest/QuestBoard.h"

namespace Gliv {

class RealTimeBombBoard : public QuestBoard {
public:
    // Bombs land in rows and columns 2 to 5.
    static constexpr int kBombFirstCell = 2;
    static constexpr int kBombCells = 4;
    static constexpr int kBombTries = 100;

    RealTimeBombBoard();
    ~RealTimeBombBoard() override;

    bool IsTimedMode() override { return true; }
    void NewGame() override;
    void PieceDestroyed(Piece* piece) override;
    void UpdateMode() override;
    bool DecrementCounter(Piece* piece, bool fromMove) override;
    void QuestHelpDone() override { mBombsArmed = true; }

    // Makes a plain gem of the centre a bomb, with the sound of its coming.
    void DropBomb();

    // "BombCountdown" (seconds), "DropCountdown" (settles between drops)
    // and "MaxBombs".
    int mBombCountdown = 0;
    int mDropCountdown = 0;
    int mMaxBombs = 0;
    // No countdown steps before the quest help is out of the way.
    bool mBombsArmed = false;
    int mSettlesToDrop = 0;
    // Bombs dropped less bombs destroyed.
    int mBombCount = 0;
    bool mWasStill = false;
};

} // namespace Gliv
