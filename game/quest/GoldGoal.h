#pragma once

// Goals in which board cells turn gold and the quest is won when enough of
// them are: "GOLD" gilds the cell under every destroyed piece, "GOLD YELLOW"
// the 3x3 block around every destroyed yellow gem. Every new gold cell adds
// 1 to the board's score and level points; gold cells are drawn as
// translucent squares under the gems. The gold table is mCellState (0 or 1).

#include "game/quest/QuestGoal.h"

namespace Gliv {

class GoldGoal : public QuestGoal {
public:
    explicit GoldGoal(QuestBoard* board);

    // "Squares", and "Perimeter": the outer rings that start gold, clamped
    // into 0..4; the target leaves out the cells already gold.
    void ReadQuestParams() override;
    int GetLevelPointsTarget() override { return mSquares; }
    void PieceDestroyed(Piece* piece) override;
    void DrawGameElementsPre(Graphics* g) override;

    int mSquares = 0;
};

class GoldYellowGoal : public QuestGoal {
public:
    // Adds one yellow to the board's extra new-gem colours; the destructor
    // takes it out again, so replays on one board do not pile them up.
    explicit GoldYellowGoal(QuestBoard* board);
    ~GoldYellowGoal() override;

    void ReadQuestParams() override;
    int GetLevelPointsTarget() override { return mSquares; }
    void PieceDestroyed(Piece* piece) override;
    void DrawGameElementsPre(Graphics* g) override;

    int mSquares = 0;
};

} // namespace Gliv
