#pragma once

// A quest board against the clock: destroy 200 gems within 300 seconds. The
// level points follow the count of gems destroyed.

#include "game/quest/QuestBoard.h"

namespace Gliv {

class ObliterationBoard : public QuestBoard {
public:
    static constexpr int kGemsTarget = 200;
    static constexpr int kSeconds = 300;

    ObliterationBoard();
    ~ObliterationBoard() override;

    void Update() override;
    int GetTimeLimit() override { return kSeconds; }
    int GetLevelPointsTarget() override { return kGemsTarget; }
};

} // namespace Gliv
