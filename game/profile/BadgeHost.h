#pragma once

// What the badges need of the application that owns the players: the current
// player, the shared high scores, the badge table and the event log.

#include <string>
#include <vector>

namespace Gliv {

class HighScoreMgr;
class Profile;

class IBadgeHost {
public:
    virtual ~IBadgeHost() = default;

    // Null when no player is current.
    virtual Profile* GetBadgeProfile() = 0;
    virtual HighScoreMgr* GetBadgeHighScores() = 0;
    // The badge table, one entry per line of the table file in file order.
    virtual const std::vector<std::wstring>& GetBadgeNames() = 0;
    virtual const std::vector<std::vector<int>>& GetBadgeThresholds() = 0;
    virtual void LogBadgeEvent(const std::wstring& line) = 0;
};

// Null until the application sets one: badges then see no player, an empty
// table and no high scores.
void SetBadgeHost(IBadgeHost* host);
IBadgeHost* GetBadgeHost();

} // namespace Gliv
