// The hand-written text tables and affirmations of the data folder, read the
// way the game reads them: the badge table keeps the limits the badges rely
// on, and no file loses its last line.

#include "framework/AppTestSupport.h"
#include "game/app/TextTables.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace Gliv {
namespace {

// The source data folder, beside the tests' own fixtures.
const std::filesystem::path kData = std::filesystem::path(GLIV_TEST_DATA_DIR) / ".." / ".." / "data";

class GameDataTexts : public ::testing::Test {
protected:
    GameDataTexts() { mFolders.EnterFolder(kData); }

    static std::vector<std::wstring> Lines(const std::string& path)
    {
        std::vector<std::wstring> lines;
        EXPECT_TRUE(ReadTextTableFile(path, &lines)) << path;
        return lines;
    }

    Testing::ScopedHostFolders mFolders;
};

TEST_F(GameDataTexts, BadgeTableHoldsTwentyBadgesWithinTheirLevelLimits)
{
    std::vector<std::wstring> names;
    std::vector<std::vector<int>> thresholds;
    ParseBadgeLines(Lines("properties/badges.txt"), &names, &thresholds);
    ASSERT_EQ(names.size(), 20u);
    ASSERT_EQ(thresholds.size(), 20u);
    std::set<std::wstring> distinct(names.begin(), names.end());
    EXPECT_EQ(distinct.size(), names.size());
    for (size_t i = 0; i < thresholds.size(); ++i) {
        const std::vector<int>& levels = thresholds[i];
        // Badges 0 to 14 have one to four rising levels, 15 to 19 exactly one.
        if (i < 15) {
            EXPECT_GE(levels.size(), 1u) << i;
            EXPECT_LE(levels.size(), 4u) << i;
        } else {
            EXPECT_EQ(levels.size(), 1u) << i;
        }
        for (size_t level = 0; level < levels.size(); ++level) {
            EXPECT_GT(levels[level], level == 0 ? 0 : levels[level - 1]) << "badge " << i << " level " << level;
        }
    }
    // The secret-modes badge counts the four secret games topped.
    EXPECT_EQ(thresholds[19], std::vector<int>{4});
}

TEST_F(GameDataTexts, TipsAndRanksAreSeparateNonEmptyLines)
{
    EXPECT_GE(Lines("properties/tips.txt").size(), 10u);
    const std::vector<std::wstring> ranks = Lines("properties/ranks.txt");
    EXPECT_GE(ranks.size(), 10u);
    EXPECT_EQ(std::set<std::wstring>(ranks.begin(), ranks.end()).size(), ranks.size());
}

// The Zen board drops a last line that has no line end, and shows the lines
// before a lone "#" openly and those after it faintly.
TEST_F(GameDataTexts, AffirmationFilesEndTheirLastLineAndFillBothLists)
{
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator("affirmations")) {
        if (entry.path().extension() != ".txt")
            continue;
        ++files;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_FALSE(text.empty()) << entry.path();
        EXPECT_TRUE(text.back() == '\n' || text.back() == '\r') << entry.path();
        EXPECT_EQ(text.rfind("#DESC:", 0), 0u) << entry.path();
        const size_t separator = text.find("\n#\n");
        ASSERT_NE(separator, std::string::npos) << entry.path();
        EXPECT_NE(text.find('\n'), separator) << entry.path() << ": nothing to show openly";
        EXPECT_GT(text.size(), separator + 3) << entry.path() << ": nothing to show faintly";
    }
    EXPECT_GE(files, 3);
}

} // namespace
} // namespace Gliv
