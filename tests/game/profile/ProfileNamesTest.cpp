/*
 * Pins down the profile's naming and arithmetic rules with literal expected values. The functions
 * that turn a player name into a folder and compare names are tested alone, as are the static rank
 * formulas. Tests that build a Profile run in SaveFolderTest, whose SetUp registers the host and
 * temporary root that the profile's paths start from.
 */
#include "ProfileTestSupport.h"

#include "game/profile/Profile.h"
#include "game/profile/ProfileFiles.h"

#include <climits>
#include <cstdint>

namespace Gliv::ProfileTest {
namespace {

TEST(PlayerFolderName, MapsEveryNameToOneSafeSegment) {
    // Unsupported characters are replaced one for one, so the tab and \x7F case keeps its eight
    // characters. Dots are replaced too, which stops ".." from naming the parent folder. The empty
    // name gets "_temp", and 300 letters are cut to 200.
    const struct {
        std::wstring name;
        std::string folder;
    } cases[] = {
        {L"Ann.B", "Ann_B"},
        {L"Jos\u00E9", "Jos_"},
        {L"", "_temp"},
        {L"\\", "_"},
        {L"..", "__"},
        {L"A/B:C", "A_B_C"},
        {L"Tab\tDel\x7F", "Tab_Del_"},
        {L"Zo\u00EB 2 [x]`~", "Zo_ 2 [x]`~"},
        {std::wstring(300, L'q'), std::string(200, 'q')},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PlayerFolderName(c.name), c.folder) << NarrowString(c.name);
}

TEST_F(SaveFolderTest, UserDirLiesOneLevelBelowUsers) {
    Profile profile;
    EXPECT_EQ(profile.GetUserDir(L"Ann.B"), mRoot.string() + "/users/Ann_B");
    // Both '!' and '.' become '_', so two different names can share the folder A_B.
    EXPECT_EQ(profile.GetUserDir(L"A!B"), profile.GetUserDir(L"A.B"));
    // Without a name: the current player's folder, "_temp" when there is none.
    EXPECT_EQ(profile.GetUserDir(), mRoot.string() + "/users/_temp");
    profile.mUserName = L"Eve";
    EXPECT_EQ(profile.GetUserDir(), mRoot.string() + "/users/Eve");
}

TEST(NamesEqualIgnoringCase, FoldsOnlyThroughTolowerOnBytes) {
    EXPECT_TRUE(NamesEqualIgnoringCase(L"Eve", L"EVE"));
    EXPECT_FALSE(NamesEqualIgnoringCase(L"Eve", L"Eva"));
    EXPECT_FALSE(NamesEqualIgnoringCase(L"Eve", L"Eve "));
    // Characters past 255 are compared whole, not through their low byte.
    EXPECT_TRUE(NamesEqualIgnoringCase(L"\U0001F600x", L"\U0001F600X"));
    // U+0141 ends in byte 0x41, which is 'A', and U+0161 in 0x61, which is 'a', so a comparison
    // narrowed to bytes would call them equal. Likewise -200 ends in 0x38, the character '8'.
    EXPECT_FALSE(NamesEqualIgnoringCase(L"\u0141", L"A"));
    EXPECT_FALSE(NamesEqualIgnoringCase(L"\u0161", L"a"));
    // Nor are values below 0, which tolower does not take.
    EXPECT_FALSE(NamesEqualIgnoringCase(std::wstring(1, static_cast<wchar_t>(-200)), L"8"));
}

TEST(ProfileRanks, FollowTheRankCostRule) {
    // Rank n begins at 150000 n + 50000 n (n - 1) points, so rank 3 begins at 450000 + 300000 =
    // 750000. Each rank costs 100000 more than the one before.
    const int64_t p3 = 150000 * 3 + 50000 * 3 * 2;
    EXPECT_EQ(Profile::GetPointsForRank(0), 0);
    EXPECT_EQ(Profile::GetPointsForRank(1), 150000);
    EXPECT_EQ(Profile::GetPointsForRank(2), 400000);
    EXPECT_EQ(Profile::GetPointsForRank(3), p3);
    EXPECT_EQ(Profile::GetRankAtPoints(p3 - 1), 2.0);
    EXPECT_EQ(Profile::GetRankAtPoints(p3), 3.0);
    EXPECT_EQ(Profile::GetRankAtPoints(0), 0.0);
    EXPECT_EQ(Profile::GetRankAtPoints(-1), 0.0);
    EXPECT_EQ(Profile::GetRankAtPoints(INT64_MIN), 0.0);
    EXPECT_EQ(Profile::GetRankAtPoints(149999), 0.0);
    EXPECT_EQ(Profile::GetRankAtPoints(150000), 1.0);
}

TEST(ProfileRanks, LargestTotalsNeitherOverflowNorStall) {
    // The formula gives about 2.3e23 for this rank, far past 64 bits, so the result is capped.
    EXPECT_EQ(Profile::GetPointsForRank(INT_MAX), INT64_MAX);
    const auto top = static_cast<int>(Profile::GetRankAtPoints(INT64_MAX));
    // Rank top begins within 64 bits; the next one would begin beyond them.
    EXPECT_LT(Profile::GetPointsForRank(top), INT64_MAX);
    EXPECT_EQ(Profile::GetPointsForRank(top + 1), INT64_MAX);
    EXPECT_EQ(static_cast<int>(Profile::GetRankAtPoints(Profile::GetPointsForRank(top))), top);
    EXPECT_EQ(static_cast<int>(Profile::GetRankAtPoints(Profile::GetPointsForRank(top) - 1)), top - 1);
}

TEST_F(SaveFolderTest, CountingStatisticsStopAtTheLargestInt) {
    Profile profile;
    profile.AddStat(kStatPoints, INT_MAX - 1);
    profile.AddStat(kStatPoints, 5);
    EXPECT_EQ(profile.mStats[kStatPoints], INT_MAX);
    profile.AddStat(kStatPoints, 1);
    EXPECT_EQ(profile.mStats[kStatPoints], INT_MAX);
}

TEST_F(SaveFolderTest, FlagsAndTutorialBytes) {
    Profile profile;
    profile.SetFlag(FLAG_HINTS_OFF, true);
    // The flag number wraps at 32, so 35 sets bit 3, as the mask below shows.
    profile.SetFlag(32 + 3, true);
    EXPECT_TRUE(profile.HasFlag(FLAG_HINTS_OFF));
    EXPECT_EQ(profile.mFlags, (1u << 19) | (1u << 3));
    profile.SetFlag(FLAG_HINTS_OFF, false);
    EXPECT_FALSE(profile.HasFlag(FLAG_HINTS_OFF));

    // Valid numbers run from 0 to 39. Setting 40 or -1 is ignored, and numbers past the range read
    // as still to be shown.
    profile.SetTutorialFlag(39, true);
    profile.SetTutorialFlag(40, true);
    profile.SetTutorialFlag(-1, true);
    EXPECT_FALSE(profile.ShouldShowTutorial(39));
    EXPECT_TRUE(profile.ShouldShowTutorial(38));
    EXPECT_TRUE(profile.ShouldShowTutorial(40));
    EXPECT_TRUE(profile.ShouldShowTutorial(1000));
}

} // namespace
} // namespace Gliv::ProfileTest
