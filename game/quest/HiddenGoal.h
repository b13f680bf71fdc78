#pragma once

// Two goals in which a grey cover creeps over the board as the player plays,
// and every cleared gem wipes the cover off the 3 x 3 cells around it. The
// quest is to clear a number of gems. In HiddenGoal the cover rides on each
// gem (a covered gem stays covered as it falls, and new gems drop in
// uncovered); in HiddenGridGoal it belongs to the cell, and gems move
// through it.

#include "game/quest/QuestGoal.h"

namespace Gliv {

class HiddenGoal : public QuestGoal {
public:
    explicit HiddenGoal(QuestBoard* board);

    void ReadQuestParams() override;
    int GetLevelPointsTarget() override { return mGems; }
    void StepUpdate() override;
    void SwapSucceeded(SwapData& swap) override;
    void DestroyPiece(Piece* piece, bool count) override;
    void PieceDestroyed(Piece* piece) override;

    // Cover added to every gem on each counted step (a negative amount
    // uncovers, with no floor) and after each swap that made a match (only a
    // positive amount counts).
    float mHidePerUpdate = 0;
    float mHidePerMatch = 0;
    int mGems = 0;
};

class HiddenGridGoal : public QuestGoal {
public:
    explicit HiddenGridGoal(QuestBoard* board);

    void ReadQuestParams() override;
    int GetLevelPointsTarget() override { return mGems; }
    void StepUpdate() override;
    void SwapSucceeded(SwapData& swap) override;
    void DestroyPiece(Piece* piece, bool count) override;
    void PieceDestroyed(Piece* piece) override;
    void DrawOverlayPre(Graphics* g) override;

    float mHidePerUpdate = 0;
    float mHidePerMatch = 0;
    int mGems = 0;
    // [row][column], 0 uncovered to 1 covered.
    float mCover[kBoardRows][kBoardCols] = {};
};

} // namespace Gliv
