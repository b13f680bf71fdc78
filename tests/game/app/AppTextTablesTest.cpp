// The line tables of start-up: tips, ranks and badges with their thresholds.

#include "foundation/EncodingParser.h"
#include "game/app/TextTables.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Gliv {
namespace {

// Runs text from memory through an EncodingParser into ReadTextLines, while the badge test passes
// ready-made lines straight to ParseBadgeLines, so neither reader needs a file.
std::vector<std::wstring> Lines(const std::wstring& text) {
    EncodingParser parser;
    parser.SetStringSource(text);
    std::vector<std::wstring> lines;
    ReadTextLines(parser, &lines);
    return lines;
}

TEST(AppTextTables, OnlyTrimmedNonEmptyLinesCount) {
    EXPECT_EQ(Lines(L"  first tip \r\n\r\n   \n\tsecond\rthird"),
              (std::vector<std::wstring>{L"first tip", L"second", L"third"}));
    EXPECT_TRUE(Lines(L"").empty());
    EXPECT_TRUE(Lines(L" \n\r\n\t").empty());
}

TEST(AppTextTables, BadgesHaveNamesAndThresholds) {
    std::vector<std::wstring> names;
    std::vector<std::vector<int>> thresholds;
    // A line without a colon is left out of both lists, which keeps their indexes paired. The
    // first colon ends the name, so "Colon:in:name:3" has "in:name:3" as its one threshold, read
    // as 0. Reading a number stops at the first character that does not fit: "20,5" gives 20.
    ParseBadgeLines({L"Blaster:10/20,5/30", L"No colon here", L"Empty:", L"Signed: -4 / +7 /x/ 12abc",
                     L"Colon:in:name:3"},
                    &names, &thresholds);
    EXPECT_EQ(names, (std::vector<std::wstring>{L"Blaster", L"Empty", L"Signed", L"Colon"}));
    ASSERT_EQ(thresholds.size(), 4u);
    EXPECT_EQ(thresholds[0], (std::vector<int>{10, 20, 30}));
    EXPECT_TRUE(thresholds[1].empty());
    EXPECT_EQ(thresholds[2], (std::vector<int>{-4, 7, 0, 12}));
    EXPECT_EQ(thresholds[3], (std::vector<int>{0}));
}

} // namespace
} // namespace Gliv
