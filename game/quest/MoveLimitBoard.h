#pragma once

// The quest board of "MOVE LIMIT": the player has "Moves" moves to reach the
// quest's goal. The bottom frame shows a tick for each move left with a glow
// sweeping over them and the count as text; the last move played, the game
// ends once the board is still.

#include "game/quest/QuestBoard.h"

namespace Gliv {

class MoveLimitBoard : public QuestBoard {
public:
    MoveLimitBoard();
    ~MoveLimitBoard() override;

    void Update() override;
    void KeyChar(wchar_t ch) override;
    bool CanPlay() override;
    void NewGame() override;
    // A hypercube fired with a colour takes a move.
    void DoHypercube(Piece* hypercube, int color) override;
    void SwapSucceeded(SwapData& swap) override;
    bool IsTimeRunningOut() override;
    bool WantLevelBar() override;
    void DrawBottomFrame(Graphics* g) override;
    void DrawCountdownBar(Graphics* g) override;
    void DrawHUD(Graphics* g) override;
    void ListShown(std::vector<double>& shown) override;

    // The share of moves left, which the bar shows; 0 without moves.
    float GetMovesFraction();
    // Pulses while moves run short, like the board's warning of time.
    Color GetMoveWarningColor();

    // "Moves", and the moves the player still has (never below 0).
    int mMoveLimit = 0;
    int mMovesLeft = 0;
    // Where the glow over the ticks is, in tick indices.
    float mTickSweep = -10.0f;
};

} // namespace Gliv
