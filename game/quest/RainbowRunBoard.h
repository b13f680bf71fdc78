#pragma once

// A timed quest board of seven colour steps, red to white. Each step has a
// tile pattern: destroying a gem of the step's colour on the pattern
// completes the step and restarts the clock, one off the pattern gives some
// time back. New gems favour the step's colour.

#include "game/quest/QuestBoard.h"

#include <vector>

namespace Gliv {

class RainbowRunBoard : public QuestBoard {
public:
    static constexpr int kSteps = 7;
    // The gem colour of each step.
    static constexpr int kStepColors[kSteps] = {0, 5, 3, 2, 6, 4, 1};

    RainbowRunBoard();
    ~RainbowRunBoard() override;
    // Its own drawing (the pattern of steps) is not listed among what it shows: it
    // redraws on every update.
    bool DrawsMotion() override { return true; }

    void Update() override;
    void Draw(Graphics* g) override;
    int GetTimeLimit() override { return mTimeLimit; }
    bool IsTimedMode() override { return true; }
    void NewGame() override;
    void PieceDestroyed(Piece* piece) override;
    int GetLevelPointsTarget() override { return kSteps; }

    // The extra new-gem colours become two of the current step's colour.
    void SetStepColors();
    // The pattern of step, or null when there is none.
    const GridData* GetStepGrid(int step) const;
    // Whether the pattern of step marks the cell.
    bool IsPatternCell(int step, int row, int col) const;

    // "TimeLimit" in whole seconds.
    int mTimeLimit = 0;
    // "TimeRecover": ticks a step-coloured gem off the pattern gives back.
    int mTimeRecover = 0;
    std::vector<GridData> mGrids;
    // The pattern of each step, as indices into mGrids.
    std::vector<int> mGridOrder;
    // Alpha of the pattern's flash after a completed step.
    int mFlash = 0;
};

} // namespace Gliv
