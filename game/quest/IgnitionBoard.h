#pragma once

// A quest board with four burner cells: a gem that a special gem destroys on
// a burner lights it for a while and scores a point, which the burner takes
// back when it goes out. The level is won while all four burn at once.

#include "game/quest/QuestBoard.h"

namespace Gliv {

class IgnitionBoard : public QuestBoard {
public:
    static constexpr int kBurnerCount = 4;
    // Burners sit on rows and columns 2 and 5.
    static constexpr int kBurnerLow = 2;
    static constexpr int kBurnerHigh = 5;

    IgnitionBoard();
    ~IgnitionBoard() override;
    // Its own drawing (the burners) is not listed among what it shows: it
    // redraws on every update.
    bool DrawsMotion() override { return true; }

    void Update() override;
    void Draw(Graphics* g) override;
    bool IsTimedMode() override { return true; }
    void NewGame() override;
    void PieceDestroyed(Piece* piece) override;
    int GetLevelPointsTarget() override { return kBurnerCount; }

    // The burner on (row, col), or -1 for a cell that is none.
    static int BurnerAt(int row, int col);

    // "BurnTime": ticks a lit burner stays lit, at least 1.
    int mBurnTime = 1;
    // Ticks left per burner, in the order (2,2), (2,5), (5,2), (5,5); 0 unlit.
    int mBurnTicks[kBurnerCount] = {};
};

} // namespace Gliv
