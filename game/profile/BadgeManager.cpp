/*
 * Builds one badge per index for a board and judges them against its game. ReloadLevels takes the
 * stored level as both current and start level. CheckBadges then filters by start level and kind
 * of game before it updates and awards.
 */
#include "game/profile/BadgeManager.h"

#include "game/profile/BadgeCatalogue.h"

namespace Gliv {

namespace {

// The class of each badge index, in index order.
template <class... Classes>
void MakeBadges(IBadgeBoard* board, std::unique_ptr<Badge> (&badges)[kBadgeCount]) {
    // Fewer classes would leave null slots; more would write past the array.
    static_assert(sizeof...(Classes) == kBadgeCount);
    int index = 0;
    ((badges[index] = std::make_unique<Classes>(board, index), ++index), ...);
}

} // namespace

BadgeManager::BadgeManager(IBadgeBoard* board) {
    // Position is the badge index, from InfernoBadge at 0 to SecretHighScoreBadge at 19;
    // reordering would pair stored levels with the wrong badges.
    MakeBadges<InfernoBadge, StellarBadge, ChromaticBadge, BlasterBadge, ClassicScoreBadge, FinalFrenzyBadge,
               LightningScoreBadge, PokerScoreBadge, PokerFlushesBadge, IceStormScoreBadge, IceStormColComboBadge,
               DiamondMineScoreBadge, DiamondMineArtifactsBadge, ButterfliesScoreBadge, ButterfliesBigMoveBadge,
               QuestModeFinishedBadge, HypercubeAnnihilationBadge, SupernovaBadge, ClassicLevelBadge,
               SecretHighScoreBadge>(board, mBadges);
}

BadgeManager::~BadgeManager() = default;

void BadgeManager::ReloadLevels() {
    for (int i = 0; i < kBadgeCount; ++i) {
        mBadges[i]->mLevel = StoredBadgeLevel(i);
        mBadges[i]->mStartLevel = mBadges[i]->mLevel;
    }
}

void BadgeManager::CheckBadges(bool duringPlay) {
    for (int i = 0; i < kBadgeCount; ++i) {
        Badge* badge = mBadges[i].get();
        // Set ahead of the filters, so mCurrent ends on the last badge even when that one is
        // skipped.
        mCurrent = badge;
        if (badge == nullptr)
            continue;
        if (duringPlay && !badge->CanEarnDuringPlay())
            continue;
        // A badge that started at its top level has nothing left to earn.
        if (badge->mStartLevel >= badge->GetLevelCount())
            continue;
        if (!badge->AppliesToGame())
            continue;
        badge->UpdateLevel();
        badge->CheckAward();
    }
}

BadgeManager* BadgeManager::SelectBadge(int index) {
    mCurrent = index >= 0 && index < kBadgeCount ? mBadges[index].get() : nullptr;
    return this;
}

} // namespace Gliv
