/*
 * Turns a measured value into a badge level, an award and the texts that describe both. A badge
 * starts at the level stored for the current player, UpdateLevel raises mLevel against the host's
 * threshold table, and CheckAward compares it with mStartLevel and hands a rise to the board and
 * the profile, so UpdateLevel has to run first. The texts take their numbers from the same mLevel
 * and thresholds. Host, profile and board can each be missing, and the readers then fall back to
 * zero or empty results.
 */
#include "game/profile/Badge.h"

#include "foundation/StrFormat.h"
#include "foundation/StringUtils.h"
#include "game/profile/BadgeHost.h"
#include "game/profile/IBadgeBoard.h"
#include "game/profile/Profile.h"

#include <algorithm>

namespace Gliv {

namespace {

// Indexed by the level to name minus one: Bronze, level 1, is entry 0.
const wchar_t* const kLevelWords[kBadgeLevelWords] = {
    L"^FF6600^Bronze^FFAACC^", L"^EEEEEE^Silver^FFAACC^", L"^FFEE00^Gold^FFAACC^",
    L"^66BBFF^Platinum^FFAACC^", L"",
};

} // namespace

// A level the profile cannot hold reads as none: the badge grid draws rings by level.
int StoredBadgeLevel(int index) {
    const Profile* profile = GetBadgeProfile();
    const int level = profile != nullptr ? profile->mBadgeLevels[index] : 0;
    return level >= 0 && level <= kMaxBadgeLevel ? level : 0;
}

Profile* GetBadgeProfile() {
    IBadgeHost* host = GetBadgeHost();
    return host != nullptr ? host->GetBadgeProfile() : nullptr;
}

Badge::Badge(IBadgeBoard* board, int index) : mIndex(index), mBoard(board) {
    mLevel = StoredBadgeLevel(index);
    mStartLevel = mLevel;
}

// These defaults suit a badge that measures nothing: a value of 0 reaches no threshold above zero.
int Badge::GetValue() { return 0; }
bool Badge::CanEarnDuringPlay() { return true; }
bool Badge::AppliesToGame() { return true; }
bool Badge::IsCumulative() { return true; }
std::wstring Badge::GetAwardText() { return std::wstring(); }
std::wstring Badge::GetHowToEarnText() { return std::wstring(); }
std::wstring Badge::GetEarnedText() { return std::wstring(); }
int Badge::GetProgressValue() { return GetValue(); }

std::wstring Badge::GetName() const {
    IBadgeHost* host = GetBadgeHost();
    if (host == nullptr)
        return std::wstring();
    const std::vector<std::wstring>& names = host->GetBadgeNames();
    return mIndex >= 0 && mIndex < static_cast<int>(names.size()) ? names[mIndex] : std::wstring();
}

std::vector<int> Badge::GetThresholds() const {
    IBadgeHost* host = GetBadgeHost();
    if (host == nullptr)
        return {};
    const std::vector<std::vector<int>>& table = host->GetBadgeThresholds();
    if (mIndex < 0 || mIndex >= static_cast<int>(table.size()))
        return {};
    // A copy, so the cut below leaves the host's table whole.
    std::vector<int> thresholds = table[mIndex];
    // More thresholds than levels would give level words past the table.
    const size_t limit = mIndex < kMultiLevelBadges ? kMaxBadgeThresholds : 1;
    if (thresholds.size() > limit)
        thresholds.resize(limit);
    return thresholds;
}

int Badge::GetLevelCount() { return static_cast<int>(GetThresholds().size()); }

void Badge::UpdateLevel() {
    const std::vector<int> thresholds = GetThresholds();
    const int count = static_cast<int>(thresholds.size());
    int reached = 0;
    // Stops at the first threshold not met: with 10, 50, 100 and a value of 60, reached becomes 2.
    while (reached < count && GetValue() >= thresholds[reached])
        ++reached;
    // The level only rises, so a poor game cannot lower a stored one. A single-level badge jumps
    // from 0 to 5 and then stays, since its reached is at most 1.
    if (mLevel < reached)
        mLevel = mIndex >= kMultiLevelBadges ? kEliteBadgeLevel : reached;
}

void Badge::CheckAward() {
    if (mBoard == nullptr)
        return;
    // The board's list is also the once-per-game guard: an index already in it is not recorded
    // again.
    std::vector<int>& earned = mBoard->GetNewBadges();
    if (std::find(earned.begin(), earned.end(), mIndex) != earned.end())
        return;
    if (mLevel <= mStartLevel)
        return;
    Profile* profile = GetBadgeProfile();
    if (IBadgeHost* host = GetBadgeHost()) {
        const int minutes = profile != nullptr ? profile->mStats[kStatSecondsPlayed] / 60 : 0;
        host->LogBadgeEvent(
            WStrFormat(L"BadgeEarned Name=\"%s\" Level=%d Seconds=%d", GetName().c_str(), mLevel + 1, minutes));
    }
    earned.push_back(mIndex);
    if (profile != nullptr) {
        // Read before the next line overwrites it, so mStartLevel holds the level the player had
        // before this award.
        mStartLevel = profile->mBadgeLevels[mIndex];
        profile->mBadgeLevels[mIndex] = mLevel;
    }
    mBoard->SetBadgeAwardPending();
}

// A cumulative badge gets the step from the last level, any other the whole threshold: with 10,
// 50, 100 at level 1, 40 against 50. The index is clamped because mLevel can pass the end, as
// elite level 5 does with one threshold.
int Badge::GetNextThreshold() {
    const std::vector<int> t = GetThresholds();
    const int n = static_cast<int>(t.size());
    if (n == 0)
        return 0;
    int amount = t[std::min(mLevel, n - 1)];
    if (IsCumulative() && mLevel > 0)
        amount -= t[std::min(mLevel - 1, n - 1)];
    return amount;
}

// The same rule one level back: with 10, 50, 100 at level 2, a cumulative badge gives 40 and any
// other 50.
int Badge::GetPrevThreshold() {
    const std::vector<int> t = GetThresholds();
    const int n = static_cast<int>(t.size());
    if (n == 0 || mLevel <= 0)
        return 0;
    int amount = t[std::min(mLevel - 1, n - 1)];
    if (IsCumulative() && mLevel > 1)
        amount -= t[std::min(mLevel - 2, n - 1)];
    return amount;
}

// Counts from the threshold already passed: with 10, 50, 100, level 1 and a value of 25, it shows
// (15/40). At the top level, or without thresholds, there is no text.
std::wstring Badge::GetProgressText() {
    const std::vector<int> t = GetThresholds();
    const int n = static_cast<int>(t.size());
    if (mLevel >= n)
        return std::wstring();
    const int done = IsCumulative() && mLevel > 0 ? t[std::min(mLevel - 1, n - 1)] : 0;
    return WStrFormat(L"  (%i/%i)", GetProgressValue() - done, GetNextThreshold());
}

// With next set it names the level above mLevel: at level 1 that is Silver, otherwise Bronze.
// Level 0 gives Bronze either way.
std::wstring Badge::GetLevelName(bool next) {
    const int entry = next ? mLevel : std::max(mLevel - 1, 0);
    return kLevelWords[std::clamp(entry, 0, kBadgeLevelWords - 1)];
}

std::wstring Badge::GetDescription() {
    return mLevel < GetLevelCount() ? GetHowToEarnText() : GetEarnedText();
}

std::wstring Badge::GetTitleText() { return GetName() + GetProgressText(); }

std::wstring Badge::FormatReached(const wchar_t* format) {
    return WStrFormat(format, FormatNumber(GetPrevThreshold()).c_str());
}

// The format must take two strings, the amount first and the level word second.
std::wstring Badge::FormatNeeded(const wchar_t* format) {
    return WStrFormat(format, FormatNumber(GetNextThreshold()).c_str(), GetLevelName(true).c_str());
}

int Badge::ProfileStat(int index) {
    const Profile* profile = GetBadgeProfile();
    return profile != nullptr ? profile->mStats[index] : 0;
}

int Badge::GameStat(int index) { return mBoard != nullptr ? mBoard->GetBadgeGameStat(index) : 0; }
int Badge::Score() { return mBoard != nullptr ? mBoard->GetBadgeScore() : 0; }
int Badge::LevelIndex() { return mBoard != nullptr ? mBoard->GetBadgeLevelIndex() : 0; }
std::wstring Badge::Title() { return mBoard != nullptr ? mBoard->GetBadgeTitle() : std::wstring(); }
// An exact match, whereas TitleContains also accepts a longer title around the text.
bool Badge::TitleIs(const wchar_t* title) { return mBoard != nullptr && Title() == title; }
bool Badge::TitleContains(const wchar_t* text) {
    return mBoard != nullptr && Title().find(text) != std::wstring::npos;
}

} // namespace Gliv
