#pragma once

// "GOLD LINES": every matched run sweeps its row (a horizontal run) or column
// (a vertical one) to gold, outward from the run's centre one cell every 10
// ticks; a piece blasted by a special gem gilds its own cell. "GOLD LINES
// FLIP" plays on a board that starts black, so each cell needs two sweeps:
// black to lead, then lead to gold. Only a cell that turns gold scores.

#include "game/quest/QuestGoal.h"

#include <vector>

namespace Gliv {

class EffectsManager;

struct GoldCell {
    // Countdowns in ticks of changes still to come, oldest first; only the
    // first one runs.
    std::vector<int> mPending;
    // -1 black, 0 lead, 1 or more gold.
    int mGold = 0;
    // The cell's place in the sweep that scheduled it; sets the chime's pitch.
    int mSweepOrder = 0;
};

class GoldLinesGoal : public QuestGoal {
public:
    explicit GoldLinesGoal(QuestBoard* board);
    ~GoldLinesGoal() override;

    void ReadQuestParams() override;
    int GetLevelPointsTarget() override { return mSquares; }
    void PieceDestroyed(Piece* piece) override;
    void SetsMatched(std::vector<MatchSet>& sets, std::vector<Piece*>& matched, bool fromSwap) override;
    void DoUpdate() override;
    void StepUpdate() override;
    // The score, not the level points, is held against "Squares".
    bool CheckLevelUp() override;
    // Not while a change is still on its way.
    bool AllowGameOver() override;
    void DrawGameElementsPre(Graphics* g) override;

    // One step along black -> lead -> gold, with its animation; nothing for
    // a gold cell.
    virtual void GoldifyCell(int row, int col);

    int mSquares = 0;
    EffectsManager* mEffects = nullptr;
    bool mOnlyCheckSwaps = false;
    GoldCell mCells[kBoardRows][kBoardCols];
    // The piece ids of the runs swept since the board was last still.
    std::vector<std::vector<int>> mHandledRuns;
    bool mGoldified = false;
    int mLastGoldTick = 0;
    int mPitchStep = 0;

protected:
    bool HasPendingChange() const;

private:
    // Schedules the sweep of one run; false when the run is not swept.
    bool SweepRun(const MatchSet& run);
    void PlayConvertSound();
};

class GoldLinesFlipGoal : public GoldLinesGoal {
public:
    explicit GoldLinesFlipGoal(QuestBoard* board);
    ~GoldLinesFlipGoal() override;

    // As the line goal, then every cell black.
    void ReadQuestParams() override;
    void StepUpdate() override;
    bool AllowGameOver() override;
    void DrawOverlayPre(Graphics* g) override;

    // A layer over the board for effects of this goal; nothing adds to it
    // yet, but game over waits for it like for the sweeps.
    EffectsManager* mOverlayEffects = nullptr;
};

} // namespace Gliv
