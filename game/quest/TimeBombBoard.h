#pragma once

// The quest board of "TIME BOMB" and "TIME BOMB (REAL TIME)": now and then a
// new gem falls in as a countdown bomb, and a bomb that counts down to zero
// ends the game. Bombs count per player move, or per second of play in real
// time. None counts before the quest help is out of the way.

#include "game/quest/QuestBoard.h"

namespace Gliv {

class TimeBombBoard : public QuestBoard {
public:
    explicit TimeBombBoard(bool realTime);
    ~TimeBombBoard() override;

    std::string GetMusicName() override;
    bool IsTimedMode() override;
    void NewGame() override;
    // The board is never saved.
    bool SaveGameState(Buffer& buffer) override;
    void PieceDestroyed(Piece* piece) override;
    bool WantSpecialDrop(std::vector<Piece*>& newPieces) override;
    bool DropSpecialPieces(std::vector<Piece*>& newPieces) override;
    // May turn one of the new gems into a bomb before the refill is judged.
    bool IsFillAcceptable(std::vector<Piece*>& newPieces) override;
    void SwapSucceeded(SwapData& swap) override;
    void SpecialPiecesDropped(bool dropped) override;
    bool DecrementCounter(Piece* piece, bool fromMove) override;
    bool WantLevelBar() override;
    void QuestHelpDone() override;

    // "BombCountdown", "DropCountdown" and "MaxBombs".
    int mBombCountdown = 0;
    int mDropCountdown = 0;
    int mMaxBombs = 0;
    // Countdowns step only once the quest help was closed or skipped.
    bool mBombsArmed = false;
    // Moves left before the next bomb may drop.
    int mMovesToDrop = 0;
    // Drops less destroyed bombs; never counted on the grid.
    int mBombCount = 0;
    // The refill last judged got a bomb.
    bool mBombPlaced = false;
    bool mRealTime = false;
};

} // namespace Gliv
