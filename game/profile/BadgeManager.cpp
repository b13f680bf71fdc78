#include "game/profile/BadgeManager.h"

namespace Gliv {

BadgeManager::BadgeManager(Profile* profile) : mProfile(profile) {
    for (int i = 0; i < kBadgeCount; ++i)
        mBadges[i].mIndex = i;
    ReloadLevels();
}

BadgeManager::~BadgeManager() = default;

void BadgeManager::ReloadLevels() {
    for (int i = 0; i < kBadgeCount; ++i) {
        int level = mProfile != nullptr ? mProfile->mBadgeLevels[i] : 0;
        mBadges[i].mLevel = (level >= 0 && level <= kMaxBadgeLevel) ? level : 0;
    }
}

} // namespace Gliv
