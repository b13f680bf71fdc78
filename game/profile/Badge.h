#pragma once

// One of the twenty badges: what it measures of the player's play, the level
// its thresholds give that value, and the texts that describe it.

#include <string>
#include <vector>

namespace Gliv {

class IBadgeBoard;
class Profile;

// Indices 0..14 have up to four levels (1 Bronze .. 4 Platinum); 15..19 have
// one, shown as the elite level 5.
constexpr int kMultiLevelBadges = 15;
constexpr int kMaxBadgeThresholds = 4;
constexpr int kEliteBadgeLevel = 5;
constexpr int kBadgeLevelWords = 5;

class Badge {
public:
    // The board may be null: the badge then measures no game.
    Badge(IBadgeBoard* board, int index);
    virtual ~Badge() = default;
    Badge(const Badge&) = delete;
    Badge& operator=(const Badge&) = delete;

    virtual int GetValue();
    virtual bool CanEarnDuringPlay();
    virtual bool AppliesToGame();
    // Raises mLevel to the count of thresholds the value reaches in a row.
    virtual void UpdateLevel();
    // Records a risen level once per game: log line, the board's list, the
    // player's level and the board's award flag.
    virtual void CheckAward();
    virtual int GetLevelCount();
    virtual bool IsCumulative();
    virtual std::wstring GetProgressText();
    virtual std::wstring GetAwardText();
    virtual std::wstring GetHowToEarnText();
    virtual std::wstring GetEarnedText();
    virtual int GetPrevThreshold();
    virtual int GetNextThreshold();
    virtual int GetProgressValue();

    std::wstring GetLevelName(bool next);
    std::wstring GetDescription();
    std::wstring GetTitleText();

    // The badge's table entry: its name, and its thresholds cut to the limit
    // of its kind. Both empty when the table has no entry for the index.
    std::wstring GetName() const;
    std::vector<int> GetThresholds() const;

    int mIndex;
    int mLevel = 0;
    int mStartLevel = 0;
    IBadgeBoard* mBoard;

protected:
    // The texts of the multi-level badges from their formats: the award and
    // earned texts take the level reached, the how-to-earn text the amount
    // still needed and the next level's word.
    std::wstring FormatReached(const wchar_t* format);
    std::wstring FormatNeeded(const wchar_t* format);

    // What the badges read; 0 (or empty) without a player or a board.
    static int ProfileStat(int index);
    int GameStat(int index);
    int Score();
    int LevelIndex();
    std::wstring Title();
    bool TitleIs(const wchar_t* title);
    bool TitleContains(const wchar_t* text);
};

// The five single-level badges.
class SingleStateBadge : public Badge {
public:
    using Badge::Badge;
};

// The current player, or null.
Profile* GetBadgeProfile();
// The current player's level of a badge; 0 without a player.
int StoredBadgeLevel(int index);

} // namespace Gliv
