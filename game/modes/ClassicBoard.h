#pragma once

// The Classic mode: levels without a clock, every match worth more at each
// level, a new background per level, the best-move replay, and an end when no
// move is left.

#include "game/board/Board.h"

namespace Gliv {

class ClassicBoard : public Board {
public:
    // The name of its high-score table and of its title.
    static constexpr const wchar_t* kModeName = L"Classic";

    ClassicBoard();

    std::string GetSavedGameName() override;
    bool WantSpeedBonus() override;
    bool WantsLevelBasedBackground() override;
    bool WantAnnihilatorReplacement() override;
    bool WantsReplays() override;
    float GetPointMultiplier() override;
    float GetRankPointMultiplier() override;
    void NewGame() override;
    void HyperspaceEvent(int step) override;
    void DoGameOverAnnouncement() override;
    // Books the score in the Classic table and shows the end-of-game dialog.
    void GameOverExit() override;
};

} // namespace Gliv
