// The badges' levels, awards and texts, and what each of the twenty measures.

#include "game/profile/BadgeCatalogue.h"
#include "game/profile/BadgeHost.h"
#include "game/profile/BadgeManager.h"
#include "game/profile/HighScoreMgr.h"
#include "game/profile/IBadgeBoard.h"
#include "game/profile/Profile.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Gliv {
namespace {

// Badges are checked here without a running game: this host supplies the player's profile, the
// high scores, the names and the thresholds, while a board double supplies the statistics, score,
// level and title of one game. SetBadgeHost installs the host for every badge, so it must come
// before a badge or BadgeManager is used. A check reads the board, then leaves its results in the
// profile's stored levels, the board's list of new badges and the host's log, and the tests look
// there. Most tests adjust the tables or the stored levels first and build the badges afterwards.
class TableHost : public IBadgeHost {
public:
    Profile* GetBadgeProfile() override { return mProfile.get(); }
    HighScoreMgr* GetBadgeHighScores() override { return &mScores; }
    const std::vector<std::wstring>& GetBadgeNames() override { return mNames; }
    const std::vector<std::vector<int>>& GetBadgeThresholds() override { return mThresholds; }
    void LogBadgeEvent(const std::wstring& line) override { mLog.push_back(line); }

    std::unique_ptr<Profile> mProfile = std::make_unique<Profile>();
    HighScoreMgr mScores;
    std::vector<std::wstring> mNames;
    std::vector<std::vector<int>> mThresholds;
    std::vector<std::wstring> mLog;
};

// A board of no particular kind.
class PlainBoard : public IBadgeBoard {
public:
    // Counts each read, so a test can tell whether a badge was measured at all and not just
    // whether it was awarded. The index must be below 40, as nothing checks it.
    int GetBadgeGameStat(int index) override {
        ++mReads[index];
        return mStats[index];
    }
    int GetBadgeScore() override { return mScore; }
    int GetBadgeLevelIndex() override { return mLevel; }
    std::wstring GetBadgeTitle() override { return mTitle; }
    std::vector<int>& GetNewBadges() override { return mNewBadges; }
    void SetBadgeAwardPending() override { mPending = true; }
    BadgeManager* GetBadgeManager() override { return nullptr; }

    int mStats[40] = {};
    int mScore = 0;
    int mLevel = 0;
    std::wstring mTitle;
    std::vector<int> mNewBadges;
    bool mPending = false;
    int mReads[40] = {};
};

// A board that has a Last Hurrah and column combos.
class TimedStormBoard : public PlainBoard {
public:
    // Together with the column combo, this replaces what the interface answers by default;
    // PlainBoard leaves both alone, so tests can compare the two kinds of board.
    int GetLastHurrahPoints() override { return mHurrah; }
    int GetBestColumnCombo() override { return mCombo; }
    int mHurrah = 0;
    int mCombo = 0;
};

// Positions in the manager's mBadges, which are also the positions in the host's name and
// threshold tables and in the profile's stored levels.
constexpr int kBlaster = 3;
constexpr int kInferno = 0;
constexpr int kFinalFrenzy = 5;
constexpr int kAnnihilation = 16;

class Badges : public testing::Test {
protected:
    void SetUp() override {
        for (int i = 0; i < kBadgeCount; ++i) {
            mHost.mNames.push_back(L"Badge " + std::to_wstring(i));
            // The badges below kMultiLevelBadges get four levels; the rest get one threshold of 1,
            // so a single occurrence earns them.
            mHost.mThresholds.push_back(i < kMultiLevelBadges ? std::vector<int>{100, 500, 2000, 5000}
                                                               : std::vector<int>{1});
        }
        mHost.mNames[kBlaster] = L"Chain Reaction";
        mHost.mProfile->mUserName = L"Ann";
        SetBadgeHost(&mHost);
    }
    // The host is a member of the fixture, so the global pointer to it is cleared before it is
    // destroyed.
    void TearDown() override { SetBadgeHost(nullptr); }

    Profile& Player() { return *mHost.mProfile; }

    TableHost mHost;
    TimedStormBoard mBoard;
};

TEST_F(Badges, LevelCountsTheThresholdsReachedInARow) {
    mHost.mThresholds[kBlaster] = {100, 500, 2000};
    struct Case {
        int value;
        int level;
    };
    // A threshold counts once the value equals it: 499 gives level 1 and 500 gives level 2. Past
    // the last one the level stays at the number of thresholds, so 2500 still gives 3.
    for (const Case& c : {Case{99, 0}, Case{100, 1}, Case{499, 1}, Case{500, 2}, Case{600, 2}, Case{1999, 2},
                          Case{2000, 3}, Case{2500, 3}}) {
        BlasterBadge badge(&mBoard, kBlaster);
        mBoard.mStats[kStatMostGemsMove] = c.value;
        badge.UpdateLevel();
        EXPECT_EQ(badge.mLevel, c.level) << "value " << c.value;
    }
    // A level reached stays when the value falls back.
    BlasterBadge badge(&mBoard, kBlaster);
    badge.mLevel = 3;
    mBoard.mStats[kStatMostGemsMove] = 0;
    badge.UpdateLevel();
    EXPECT_EQ(badge.mLevel, 3);
    // A threshold not reached ends the count, whatever comes after it.
    mHost.mThresholds[kBlaster] = {100, 5000, 200};
    BlasterBadge unordered(&mBoard, kBlaster);
    mBoard.mStats[kStatMostGemsMove] = 300;
    // The value 300 passes 100 and stops at 5000, so the 200 behind it is not counted although 300
    // exceeds it.
    unordered.UpdateLevel();
    EXPECT_EQ(unordered.mLevel, 1);
}

TEST_F(Badges, SingleLevelBadgeJumpsToEliteAndIsNeverCheckedAgain) {
    mBoard.mStats[kStatAnnihilations] = 1;
    {
        BadgeManager game(&mBoard);
        game.CheckBadges(true);
        // One threshold reached would count as level 1, but a badge with a single level is put
        // straight at the elite level instead.
        EXPECT_EQ(game.mBadges[kAnnihilation]->mLevel, kEliteBadgeLevel);
    }
    EXPECT_EQ(Player().mBadgeLevels[kAnnihilation], kEliteBadgeLevel);
    EXPECT_EQ(mBoard.mNewBadges, std::vector<int>{kAnnihilation});

    // The next game starts from the stored level: at the top already.
    mBoard.mNewBadges.clear();
    mHost.mLog.clear();
    BadgeManager next(&mBoard);
    // The level count still comes from the table, so it is 1 even though the stored level is far
    // beyond it.
    EXPECT_EQ(next.mBadges[kAnnihilation]->GetLevelCount(), 1);
    next.CheckBadges(false);
    EXPECT_TRUE(mBoard.mNewBadges.empty());
    EXPECT_TRUE(mHost.mLog.empty());
}

TEST_F(Badges, BadgeAtItsTopLevelIsNotMeasured) {
    // Blaster alone reads game statistic 33.
    for (const int stored : {3, 4}) {
        Player().mBadgeLevels[kBlaster] = stored;
        // A new board for each pass starts the read counts at zero. With four thresholds, stored
        // level 3 leaves one to reach and the statistic is read; stored level 4 leaves none.
        PlainBoard board;
        board.mStats[kStatMostGemsMove] = 9999;
        BadgeManager game(&board);
        game.CheckBadges(false);
        EXPECT_EQ(board.mReads[33] > 0, stored < 4) << stored;
    }
}

TEST_F(Badges, FinishedGameBadgeWaitsForTheEndOfTheGame) {
    mBoard.mTitle = L"Lightning";
    mBoard.mHurrah = 150;
    BadgeManager game(&mBoard);
    // True means the game is still being played. The 150 points already pass the first threshold
    // of 100, so only the badge's refusal to be earned during play holds the award back until the
    // call with false.
    game.CheckBadges(true);
    EXPECT_TRUE(mBoard.mNewBadges.empty());
    EXPECT_FALSE(mBoard.mPending);
    game.CheckBadges(false);
    EXPECT_EQ(mBoard.mNewBadges, std::vector<int>{kFinalFrenzy});
    EXPECT_TRUE(mBoard.mPending);
}

TEST_F(Badges, AwardIsMadeOncePerGame) {
    Player().mStats[kStatSecondsPlayed] = 754;
    Player().mBadgeLevels[kBlaster] = 1;
    BadgeManager game(&mBoard);
    mBoard.mStats[kStatMostGemsMove] = 600;
    game.CheckBadges(true);
    // The start level is taken from the profile when the manager is built and does not move with
    // the award, while the stored level rises to 2 because 600 passes 100 and 500.
    EXPECT_EQ(game.mBadges[kBlaster]->mStartLevel, 1);
    EXPECT_EQ(Player().mBadgeLevels[kBlaster], 2);
    mBoard.mStats[kStatMostGemsMove] = 2500;
    game.CheckBadges(true);
    game.CheckBadges(false);

    // The value 2500 lifts the badge itself to level 3, but the badge has had its award in this
    // game, so the profile stays at 2 and neither the list nor the log gains a second entry.
    EXPECT_EQ(game.mBadges[kBlaster]->mLevel, 3);
    EXPECT_EQ(Player().mBadgeLevels[kBlaster], 2);
    EXPECT_EQ(mBoard.mNewBadges, std::vector<int>{kBlaster});
    ASSERT_EQ(mHost.mLog.size(), 1u);
    EXPECT_EQ(mHost.mLog[0], L"BadgeEarned Name=\"Chain Reaction\" Level=3 Seconds=12");
}

TEST_F(Badges, CumulativeProgressCountsWithinTheLevel) {
    mHost.mThresholds[kInferno] = {100, 500};
    Player().mBadgeLevels[kInferno] = 1;
    Player().mStats[kStatFlameDetonated] = 220;
    InfernoBadge badge(&mBoard, kInferno);
    // At level 1 the first 100 gems are taken off both numbers: 220 - 100 = 120 done out of 500 -
    // 100 = 400.
    EXPECT_EQ(badge.GetProgressText(), L"  (120/400)");
    EXPECT_EQ(badge.GetNextThreshold(), 400);
    EXPECT_EQ(badge.GetPrevThreshold(), 100);
    EXPECT_EQ(badge.GetTitleText(), L"Badge 0  (120/400)");
    // The description looks ahead to the next level, Silver, while the award text below speaks of
    // level 1, already earned, and its 100 gems.
    EXPECT_EQ(badge.GetDescription(), L"Clear 400 Flame Gems to earn a ^EEEEEE^Silver^FFAACC^ badge");
    EXPECT_EQ(badge.GetAwardText(), L"For clearing 100 Flame Gems");

    // At the top: no progress, and the earned text with the last level's amount.
    badge.mLevel = 2;
    EXPECT_EQ(badge.GetProgressText(), L"");
    EXPECT_EQ(badge.GetDescription(), L"Cleared 400 Flame Gems\n^FFFF00^MAX LEVEL");
    EXPECT_EQ(badge.GetLevelName(false), L"^EEEEEE^Silver^FFAACC^");
}

TEST_F(Badges, BestOfGameTextsUseTheThresholdsThemselves) {
    mHost.mThresholds[4] = {100000, 500000, 2000000};
    Player().mBadgeLevels[4] = 2;
    ClassicScoreBadge badge(&mBoard, 4);
    EXPECT_EQ(badge.GetProgressText(), L"");
    // Stored level 2 picks the second threshold, 500,000, and the description picks the third,
    // 2,000,000. Neither has the earlier threshold subtracted, because a best score does not build
    // up from game to game.
    EXPECT_EQ(badge.GetAwardText(), L"For scoring over 500,000 points in a Classic game");
    EXPECT_EQ(badge.GetDescription(),
              L"Finish a Classic game with a score over 2,000,000 to earn a ^FFEE00^Gold^FFAACC^ badge");
    badge.mLevel = 3;
    EXPECT_EQ(badge.GetDescription(), L"Finished a Classic game with a score over 2,000,000\n^FFFF00^MAX LEVEL");

    mHost.mThresholds[18] = {10};
    ClassicLevelBadge level(&mBoard, 18);
    EXPECT_EQ(level.GetDescription(), L"Reach level 10 in Classic Mode to earn the badge");
    level.mLevel = kEliteBadgeLevel;
    // A badge with one level shows neither a level word nor the line about the maximum level once
    // earned.
    EXPECT_EQ(level.GetDescription(), L"Reached level 10 in Classic Mode");
    EXPECT_EQ(level.GetLevelName(false), L"");
    EXPECT_EQ(level.GetTitleText(), L"Badge 18");
}

TEST_F(Badges, TableOutsideItsLimitsIsReadSafely) {
    // The table lost its last entries, as with a short file.
    mHost.mNames.resize(10);
    mHost.mThresholds.resize(10);
    mHost.mThresholds[kBlaster] = {1, 2, 3, 4, 5, 6};
    BadgeManager game(&mBoard);
    Badge& missing = *game.mBadges[12];
    // Badge 12 lies past the shortened tables, so it answers with zeros and empty texts rather
    // than reading beyond the end.
    EXPECT_EQ(missing.GetLevelCount(), 0);
    EXPECT_EQ(missing.GetName(), L"");
    EXPECT_EQ(missing.GetProgressText(), L"");
    EXPECT_EQ(missing.GetNextThreshold(), 0);
    EXPECT_EQ(missing.GetPrevThreshold(), 0);
    // Six thresholds are in the table, but no more than four levels are counted.
    EXPECT_EQ(game.mBadges[kBlaster]->GetLevelCount(), 4);

    mBoard.mTitle = L"Diamond Mine";
    // Title and artifacts are set so that badge 12 applies and has a value to show; it still stays
    // at level 0, having no threshold to reach.
    mBoard.mStats[kStatArtifacts] = 1000;
    mBoard.mStats[kStatMostGemsMove] = 1000;
    game.CheckBadges(false);
    EXPECT_EQ(game.mBadges[kBlaster]->mLevel, 4);
    EXPECT_EQ(game.mBadges[12]->mLevel, 0);
    EXPECT_EQ(mBoard.mNewBadges, std::vector<int>{kBlaster});

    // Level words stay inside their table at every level.
    for (int level = 0; level <= kEliteBadgeLevel; ++level) {
        game.mBadges[kBlaster]->mLevel = level;
        // True asks for the word of the level after the current one, so levels 0 to 3 have a word
        // and from 4 on there is none.
        EXPECT_EQ(game.mBadges[kBlaster]->GetLevelName(true).empty(), level >= 4) << level;
    }

    // No table at all.
    mHost.mThresholds.clear();
    mHost.mNames.clear();
    BadgeManager empty(&mBoard);
    mBoard.mNewBadges.clear();
    empty.CheckBadges(false);
    EXPECT_TRUE(mBoard.mNewBadges.empty());
}

struct MeasureCase {
    int index;
    std::wstring title;
    int expected;
    // Whether the badge may be earned under this title. The value is expected even where this is
    // false, because measuring does not depend on it.
    bool applies;
};

TEST_F(Badges, EachBadgeMeasuresItsOwnValueWhereItApplies) {
    mBoard.mScore = 12345;
    // The level index counts from zero, so badge 18 is expected to report 1.
    mBoard.mLevel = 0;
    mBoard.mHurrah = 700;
    mBoard.mCombo = 6;
    // Pairs of a statistic's index and its value in this game.
    const int gameStats[][2] = {{12, 1}, {13, 0}, {14, 2}, {29, 4}, {30, 1}, {32, 3}, {33, 9}, {36, 5}, {37, 1}};
    for (const auto& stat : gameStats)
        mBoard.mStats[stat[0]] = stat[1];
    // Lifetime totals, chosen unlike the game's own counts, so that badges 0, 1, 2 and 8 show they
    // read the profile and not the board.
    Player().mStats[kStatFlameDetonated] = 40;
    Player().mStats[kStatStarDetonated] = 50;
    Player().mStats[kStatHypercubeDetonated] = 60;
    Player().mStats[kStatFlushes] = 70;

    const MeasureCase cases[] = {
        {0, L"", 40, true},          {1, L"", 50, false},         {2, L"", 60, true},
        {3, L"", 9, true},           {4, L"Classic", 12345, true}, {4, L"Classic Plus", 12345, false},
        {4, L"classic", 12345, false}, {5, L"Lightning", 700, true}, {5, L"Lightning Quest", 700, false},
        {6, L"Lightning", 12345, true}, {7, L"Poker", 12345, true}, {7, L"Quest: Poker Night", 12345, true},
        {7, L"Classic", 12345, false}, {8, L"Poker", 70, true},    {8, L"Classic", 70, false},
        {9, L"Ice Storm", 12345, true}, {10, L"Frozen Ice Storm 2", 6, true}, {11, L"Diamond Mine", 12345, true},
        {12, L"Diamond Mine", 5, true}, {12, L"Butterflies", 5, false}, {13, L"Butterflies", 12345, true},
        {14, L"Big Butterflies", 4, true}, {16, L"", 1, true},       {17, L"", 1, true},
        {18, L"Classic", 1, true},     {18, L"Zen", 1, false},
    };
    // One manager serves all the cases, so the badges must look at the board's title when asked
    // and not keep the one they were built with.
    BadgeManager game(&mBoard);
    for (const MeasureCase& c : cases) {
        mBoard.mTitle = c.title;
        Badge& badge = *game.mBadges[c.index];
        EXPECT_EQ(badge.GetValue(), c.expected) << c.index << " on \"" << std::string(c.title.begin(), c.title.end())
                                                << "\"";
        EXPECT_EQ(badge.AppliesToGame(), c.applies) << c.index << " on \""
                                                    << std::string(c.title.begin(), c.title.end()) << "\"";
    }
    // Star gems only count in a game that detonated one.
    mBoard.mStats[kStatStarDetonated] = 1;
    EXPECT_TRUE(game.mBadges[1]->AppliesToGame());

    for (int i = 0; i < kBadgeCount; ++i) {
        EXPECT_EQ(game.mBadges[i]->CanEarnDuringPlay(), i != kFinalFrenzy) << i;
        EXPECT_EQ(game.mBadges[i]->IsCumulative(), i <= 2 || i == 8) << i;
    }
}

TEST_F(Badges, TimedAndStormStateIsReadOnlyFromBoardsThatHaveIt) {
    PlainBoard plain;
    plain.mScore = 9000;
    plain.mTitle = L"Lightning";
    BadgeManager onPlain(&plain);
    // The score of 9000 is there to show that it is not taken in place of the missing Last Hurrah
    // points.
    EXPECT_EQ(onPlain.mBadges[kFinalFrenzy]->GetValue(), 0);
    plain.mTitle = L"Quest: Ice Storm Rescue";
    EXPECT_TRUE(onPlain.mBadges[10]->AppliesToGame());
    EXPECT_EQ(onPlain.mBadges[10]->GetValue(), 0);

    BadgeManager noBoard(nullptr);
    // Only the lifetime counts and the player's records measure anything
    // without a board.
    for (int i = 0; i < kBadgeCount; ++i) {
        // Skips badges 0 to 2, 8, 15 and 19, which draw on the profile or the high scores and may
        // have a value with no board.
        if (i != 15 && i != 19 && i > 2 && i != 8) {
            EXPECT_EQ(noBoard.mBadges[i]->GetValue(), 0) << i;
        }
    }
}

TEST_F(Badges, QuestBadgeNeedsEveryQuest) {
    BadgeManager game(&mBoard);
    for (auto& relic : Player().mQuestDone)
        for (unsigned char& done : relic)
            done = 1;
    EXPECT_EQ(game.mBadges[15]->GetValue(), 1);
    // A single quest undone brings the value from 1 back to 0; there is no partial count.
    Player().mQuestDone[4][7] = 0;
    EXPECT_EQ(game.mBadges[15]->GetValue(), 0);
}

TEST_F(Badges, SecretTablesCountOnlyTheExactName) {
    struct Case {
        std::wstring player;
        std::wstring poker, butterflies, mine, ice;
        int expected;
    };
    const Case cases[] = {
        {L"Ann", L"Ann", L"Bob", L"Bob", L"Ann", 2},
        {L"Ann", L"Ann", L"ann", L"Ann ", L"Ann", 2},
        {L"Ann", L"Ann", L"Ann", L"Ann", L"Ann", 4},
        // Untouched tables lead with an empty name; a nameless player tops none.
        {L"", L"", L"", L"", L"", 0},
    };
    // Only the first entry of each table is compared. In the second case "ann" differs in case and
    // "Ann " by a trailing space, so just Poker and Ice Storm count and the value is 2.
    for (const Case& c : cases) {
        TableHost host;
        host.mProfile->mUserName = c.player;
        host.mScores.GetTable(L"Poker").mEntries[0].mName = c.poker;
        host.mScores.GetTable(L"Butterflies").mEntries[0].mName = c.butterflies;
        host.mScores.GetTable(L"Diamond Mine").mEntries[0].mName = c.mine;
        host.mScores.GetTable(L"Ice Storm").mEntries[0].mName = c.ice;
        // The badge finds its scores through the installed host, so this case's own host has to
        // replace the fixture's before GetValue is called.
        SetBadgeHost(&host);
        SecretHighScoreBadge badge(nullptr, 19);
        EXPECT_EQ(badge.GetValue(), c.expected) << std::string(c.player.begin(), c.player.end());
    }
}

TEST_F(Badges, SelectBadgeMakesItCurrent) {
    BadgeManager game(&mBoard);
    EXPECT_EQ(game.SelectBadge(7)->mCurrent, game.mBadges[7].get());
    // The badges run from 0 to 19, so 20 is the first index outside and selects nothing.
    EXPECT_EQ(game.SelectBadge(20)->mCurrent, nullptr);
}

} // namespace
} // namespace Gliv
