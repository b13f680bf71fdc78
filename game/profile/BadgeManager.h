#pragma once

// The twenty badges as one board (or one badge grid) sees them, and the checks
// that award the levels a game reaches.

#include "game/profile/Badge.h"
#include "game/profile/Profile.h"

#include <memory>

namespace Gliv {

class IBadgeBoard;

class BadgeManager {
public:
    // The board is borrowed and may be null (a grid that judges no game).
    explicit BadgeManager(IBadgeBoard* board);
    ~BadgeManager();
    BadgeManager(const BadgeManager&) = delete;
    BadgeManager& operator=(const BadgeManager&) = delete;

    // Each badge's level and start level from the current player again.
    void ReloadLevels();
    // Checks every badge that can rise in this game; during play the badges
    // that only count a finished game wait.
    void CheckBadges(bool duringPlay);
    // Makes the badge of the index mCurrent; null outside 0..19.
    BadgeManager* SelectBadge(int index);

    Badge* mCurrent = nullptr;
    std::unique_ptr<Badge> mBadges[kBadgeCount];
};

} // namespace Gliv
