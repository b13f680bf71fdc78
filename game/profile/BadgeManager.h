#pragma once

// The badges of one game: each of the twenty badges with the level the
// current player holds, so that a board can tell which levels a game earns.

#include "game/profile/Profile.h"

namespace Gliv {

struct Badge {
    int mIndex = 0;
    // The level the player held when the levels were last read; 0 none.
    int mLevel = 0;
};

class BadgeManager {
public:
    // The profile is borrowed and may be null (no player: every level 0).
    explicit BadgeManager(Profile* profile);
    ~BadgeManager();
    BadgeManager(const BadgeManager&) = delete;
    BadgeManager& operator=(const BadgeManager&) = delete;

    // Takes each badge's level from the profile again; levels outside
    // 0..kMaxBadgeLevel read as 0.
    void ReloadLevels();

    Profile* mProfile;
    Badge mBadges[kBadgeCount];
};

} // namespace Gliv
