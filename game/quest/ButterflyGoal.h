#pragma once

// The goal "CATCH BUTTERFLIES": counts freed butterflies. In a quest the
// count is the objective (each one adds to the score and level points, and
// "Butterflies" of them win); in the secret mode it only keeps and shows the
// count, and the board scores. The count itself is the board's game stat 28.

#include "game/quest/QuestGoal.h"

namespace Gliv {

class ButterflyGoal : public QuestGoal {
public:
    using QuestGoal::QuestGoal;

    int GetGoalWidgetOffset() override { return 80; }
    int GetLevelPointsTarget() override;
    void ReadQuestParams() override;
    void PieceDestroyed(Piece* piece) override;
    void DrawOverlayPre(Graphics* g) override;
    bool DrawLevelProgress(Graphics* g) override;
    bool DrawScore(Graphics* g) override;
    // Kept for a caller that asks; the quest board never does, since the
    // count is read again with every new game.
    bool SaveState(Buffer& buffer) override;
    bool LoadState(Buffer& buffer) override;

    // Where the count is centred vertically, in design units.
    int GetCountY() const;

    // "Butterflies": freed butterflies that win the quest.
    int mButterflies = 0;
};

} // namespace Gliv
