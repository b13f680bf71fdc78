#pragma once

// What the badges measure of the board whose game they judge. The profile
// library sits below the boards, so a board answers through this.

#include <string>
#include <vector>

namespace Gliv {

class BadgeManager;

class IBadgeBoard {
public:
    virtual ~IBadgeBoard() = default;

    // The game statistic of a profile statistic index.
    virtual int GetBadgeGameStat(int index) = 0;
    virtual int GetBadgeScore() = 0;
    // 0-based.
    virtual int GetBadgeLevelIndex() = 0;
    // The board's "Title" parameter.
    virtual std::wstring GetBadgeTitle() = 0;
    // Badge indices earned in this game, in award order.
    virtual std::vector<int>& GetNewBadges() = 0;
    virtual void SetBadgeAwardPending() = 0;
    virtual BadgeManager* GetBadgeManager() = 0;

    // Only a Lightning board has a Last Hurrah: the points it scored after its
    // time ran out. Every other board has none.
    virtual int GetLastHurrahPoints() { return 0; }
    // Only an Ice Storm board has column combos: its highest of the game.
    virtual int GetBestColumnCombo() { return 0; }
};

} // namespace Gliv
