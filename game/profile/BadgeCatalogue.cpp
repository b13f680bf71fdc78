/*
 * Supplies what the badge base class needs for each index: a value, the games it applies to and
 * its texts. Values come either from the player's totals in the profile or from the current game
 * through the board, and the base class turns them into levels. All texts sit in one table read by
 * mIndex, so a badge must be created with the index whose entry describes it. Multi-level texts
 * are formatted with amounts worked out from the thresholds, while single-level texts are returned
 * as they stand, except for the Classic level badge.
 */
#include "game/profile/BadgeCatalogue.h"

#include "foundation/StrFormat.h"
#include "foundation/StringUtils.h"
#include "game/profile/BadgeHost.h"
#include "game/profile/GameStats.h"
#include "game/profile/HighScoreMgr.h"
#include "game/profile/IBadgeBoard.h"
#include "game/profile/Profile.h"

namespace Gliv {

namespace {

// The placeholders must match the arguments passed. In a multi-level entry the award and earned
// texts take one number, and the how-to-earn text takes a number and then a level word. Among the
// single-level entries only the Classic level one has placeholders, one number in each text.
struct BadgeTexts {
    const wchar_t* mAward;
    const wchar_t* mHowToEarn;
    const wchar_t* mEarned;
};

// By badge index.
const BadgeTexts kTexts[kBadgeCount] = {
    {L"For clearing %s Flame Gems", L"Clear %s Flame Gems to earn a %s badge",
     L"Cleared %s Flame Gems\n^FFFF00^MAX LEVEL"},
    {L"For clearing %s Star Gems", L"Clear %s Star Gems to earn a %s badge",
     L"Cleared %s Star Gems\n^FFFF00^MAX LEVEL"},
    {L"For clearing %s Hypercubes", L"Clear %s Hypercubes to earn a %s badge",
     L"Cleared %s Hypercubes\n^FFFF00^MAX LEVEL"},
    {L"For destroying %s Gems in a single move", L"Destroy %s Gems in a single move to earn a %s badge",
     L"Destroyed %s Gems in a single move\n^FFFF00^MAX LEVEL"},
    {L"For scoring over %s points in a Classic game",
     L"Finish a Classic game with a score over %s to earn a %s badge",
     L"Finished a Classic game with a score over %s\n^FFFF00^MAX LEVEL"},
    {L"For scoring over %s points during a Last Hurrah in Lightning Mode",
     L"Score over %s points during a Last Hurrah in Lightning Mode to earn a %s badge",
     L"Scored over %s points during a Last Hurrah in Lightning Mode\n^FFFF00^MAX LEVEL"},
    {L"For scoring %s points in Lightning Mode", L"Score %s points in Lightning Mode to earn a %s badge",
     L"Scored %s points in Lightning Mode\n^FFFF00^MAX LEVEL"},
    {L"For scoring %s points in Poker", L"Score %s points in Poker to earn a %s badge",
     L"Scored %s points in Poker\n^FFFF00^MAX LEVEL"},
    {L"For getting %s Flushes in Poker", L"Get %s Flushes in Poker to earn a %s badge",
     L"Got %s Flushes in Poker\n^FFFF00^MAX LEVEL"},
    {L"For scoring %s points in Ice Storm", L"Score %s points in Ice Storm to earn a %s badge",
     L"Scored %s points in Ice Storm\n^FFFF00^MAX LEVEL"},
    {L"For getting a x%s Column Combo in Ice Storm", L"Get a x%s Column Combo in Ice Storm to earn a %s badge",
     L"Got a x%s Column Combo in Ice Storm \n^FFFF00^MAX LEVEL"},
    {L"For scoring %s points in Diamond Mine", L"Score %s points in Diamond Mine to earn a %s badge",
     L"Scored %s points in Diamond Mine\n^FFFF00^MAX LEVEL"},
    {L"For collecting %s artifacts in Diamond Mine", L"Collect %s artifacts in Diamond Mine to earn a %s badge",
     L"Collected %s artifacts in Diamond Mine\n^FFFF00^MAX LEVEL"},
    {L"For scoring %s points in Butterflies", L"Score %s points in Butterflies to earn a %s badge",
     L"Scored %s points in Butterflies\n^FFFF00^MAX LEVEL"},
    {L"For collecting %s butterflies in one move", L"Collect %s butterflies in one move to earn a %s badge",
     L"Collected %s butterflies in one move\n^FFFF00^MAX LEVEL"},
    {L"For completing Quest Mode", L"Complete Quest Mode to earn the badge", L"Completed Quest Mode"},
    {L"For matching two Hypercubes together", L"Match two Hypercubes together to earn the badge",
     L"Matched two Hypercubes together"},
    {L"For creating a Supernova Gem", L"Line up 6 Gems in a row to earn the badge", L"Created a Supernova Gem"},
    {L"For reaching level %s in Classic Mode", L"Reach level %s in Classic Mode to earn the badge",
     L"Reached level %s in Classic Mode"},
    {L"For getting the high score in all secret games", L"Get the high score in all secret games to earn the badge",
     L"Got the highest score in all secret games"},
};

// The secret modes, by their high-score table names.
const wchar_t* const kSecretModes[] = {L"Poker", L"Butterflies", L"Diamond Mine", L"Ice Storm"};

} // namespace

// mIndex is not checked here, so it must be a valid entry of the table. For a cumulative badge the
// number is the step to the level reached: thresholds 10 and 50 at level 2 read as 40 Flame Gems.
std::wstring CatalogueBadge::GetAwardText() { return FormatReached(kTexts[mIndex].mAward); }
// With thresholds 10 and 50 at level 1, the first entry reads "Clear 40 Flame Gems to earn a"
// followed by the word for Silver.
std::wstring CatalogueBadge::GetHowToEarnText() { return FormatNeeded(kTexts[mIndex].mHowToEarn); }
std::wstring CatalogueBadge::GetEarnedText() { return FormatReached(kTexts[mIndex].mEarned); }

// Each game is measured from zero, so a threshold is a whole target: with 10, 50, 100 at level 1
// the next amount is 50, not the step of 40.
bool BestOfGameBadge::IsCumulative() { return false; }
std::wstring BestOfGameBadge::GetProgressText() { return std::wstring(); }

// The level follows the player's total, but the badge applies only to a game whose own count is
// above zero. The next two badges work the same way.
int InfernoBadge::GetValue() { return ProfileStat(kStatFlameDetonated); }
bool InfernoBadge::AppliesToGame() { return GameStat(kStatFlameDetonated) > 0; }

int StellarBadge::GetValue() { return ProfileStat(kStatStarDetonated); }
bool StellarBadge::AppliesToGame() { return GameStat(kStatStarDetonated) > 0; }

int ChromaticBadge::GetValue() { return ProfileStat(kStatHypercubeDetonated); }
bool ChromaticBadge::AppliesToGame() { return GameStat(kStatHypercubeDetonated) > 0; }

// AppliesToGame is not overridden, so this badge applies whatever the game's title.
int BlasterBadge::GetValue() { return GameStat(kStatMostGemsMove); }

int ClassicScoreBadge::GetValue() { return Score(); }
// Needs the exact title, so a longer one that merely contains the word does not count.
bool ClassicScoreBadge::AppliesToGame() { return TitleIs(L"Classic"); }

// Measures the points of the Last Hurrah alone, where LightningScoreBadge takes the score of the
// whole game.
int FinalFrenzyBadge::GetValue() { return mBoard != nullptr ? mBoard->GetLastHurrahPoints() : 0; }
bool FinalFrenzyBadge::AppliesToGame() { return TitleIs(L"Lightning"); }
// The one badge in the catalogue that cannot be earned during play.
bool FinalFrenzyBadge::CanEarnDuringPlay() { return false; }

int LightningScoreBadge::GetValue() { return Score(); }
bool LightningScoreBadge::AppliesToGame() { return TitleIs(L"Lightning"); }

int PokerScoreBadge::GetValue() { return Score(); }
// A substring test, so a longer title with the word in it still counts.
bool PokerScoreBadge::AppliesToGame() { return TitleContains(L"Poker"); }

int PokerFlushesBadge::GetValue() { return ProfileStat(kStatFlushes); }
// The value is a running total, so the second test limits the badge to Poker games that had a
// Flush of their own.
bool PokerFlushesBadge::AppliesToGame() { return TitleContains(L"Poker") && GameStat(kStatFlushes) > 0; }

int IceStormScoreBadge::GetValue() { return Score(); }
bool IceStormScoreBadge::AppliesToGame() { return TitleContains(L"Ice Storm"); }

int IceStormColComboBadge::GetValue() { return mBoard != nullptr ? mBoard->GetBestColumnCombo() : 0; }
bool IceStormColComboBadge::AppliesToGame() { return TitleContains(L"Ice Storm"); }

int DiamondMineScoreBadge::GetValue() { return Score(); }
bool DiamondMineScoreBadge::AppliesToGame() { return TitleContains(L"Diamond Mine"); }

// The current game's count, not the profile's total, which is why this badge is among the
// best-of-game ones.
int DiamondMineArtifactsBadge::GetValue() { return GameStat(kStatArtifacts); }
bool DiamondMineArtifactsBadge::AppliesToGame() { return TitleContains(L"Diamond Mine"); }

int ButterfliesScoreBadge::GetValue() { return Score(); }
bool ButterfliesScoreBadge::AppliesToGame() { return TitleContains(L"Butterflies"); }

int ButterfliesBigMoveBadge::GetValue() { return GameStat(kStatBestButterflyMove); }
bool ButterfliesBigMoveBadge::AppliesToGame() { return TitleContains(L"Butterflies"); }

// Needed for the Classic level text: at elite level 5 both clamped indices in GetPrevThreshold
// point at the one threshold, and a cumulative badge would subtract it from itself and show 0.
bool CatalogueSingleBadge::IsCumulative() { return false; }
std::wstring CatalogueSingleBadge::GetProgressText() { return std::wstring(); }
// Returned without formatting, so a single-level entry that has a placeholder needs its own
// overrides, as ClassicLevelBadge has.
std::wstring CatalogueSingleBadge::GetAwardText() { return kTexts[mIndex].mAward; }
std::wstring CatalogueSingleBadge::GetHowToEarnText() { return kTexts[mIndex].mHowToEarn; }
std::wstring CatalogueSingleBadge::GetEarnedText() { return kTexts[mIndex].mEarned; }

// All or nothing: a single zero flag in any relic gives 0, and only a full set gives 1. Partial
// progress is not reported.
int QuestModeFinishedBadge::GetValue() {
    const Profile* profile = GetBadgeProfile();
    if (profile == nullptr)
        return 0;
    for (const auto& relic : profile->mQuestDone)
        for (const unsigned char done : relic)
            if (done == 0)
                return 0;
    return 1;
}

// This badge and the Supernova one keep the default AppliesToGame, so they can apply in any mode.
int HypercubeAnnihilationBadge::GetValue() { return GameStat(kStatAnnihilations); }

int SupernovaBadge::GetValue() { return GameStat(kStatSupernovasMade); }

// The board's level index counts from 0 and the badge from 1: index 4 is level 5. Without the
// board test, a missing board would read as level 1, because LevelIndex then returns 0.
int ClassicLevelBadge::GetValue() { return mBoard != nullptr ? LevelIndex() + 1 : 0; }
bool ClassicLevelBadge::AppliesToGame() { return TitleIs(L"Classic"); }
// Before the badge is earned mLevel is 0 and the number is 0; at level 5 it is the badge's single
// threshold.
std::wstring ClassicLevelBadge::GetAwardText() { return FormatReached(kTexts[mIndex].mAward); }
// FormatNeeded would also pass a level word, which this text has no place for, so only the number
// is given.
std::wstring ClassicLevelBadge::GetHowToEarnText() {
    return WStrFormat(kTexts[mIndex].mHowToEarn, FormatNumber(GetNextThreshold()).c_str());
}
std::wstring ClassicLevelBadge::GetEarnedText() { return FormatReached(kTexts[mIndex].mEarned); }

int SecretHighScoreBadge::GetValue() {
    const Profile* profile = GetBadgeProfile();
    IBadgeHost* host = GetBadgeHost();
    HighScoreMgr* scores = host != nullptr ? host->GetBadgeHighScores() : nullptr;
    // The nameless player tops nothing: an empty top row is nobody's.
    if (profile == nullptr || scores == nullptr || profile->mUserName.empty())
        return 0;
    int topped = 0;
    // One point for each secret mode whose top entry bears the player's name, so the value runs
    // from 0 to 4: leading three of the tables gives 3. Each table must have at least one entry,
    // since the first is read unchecked.
    for (const wchar_t* mode : kSecretModes)
        topped += scores->GetTable(mode).mEntries[0].mName == profile->mUserName ? 1 : 0;
    return topped;
}

} // namespace Gliv
