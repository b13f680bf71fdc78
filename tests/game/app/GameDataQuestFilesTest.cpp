// The hand-written quest definition files read through the game's parser:
// every quest names a board and a goal the game knows and gives each of them
// the values it needs; the secret modes stand in their fixed order.

#include "framework/AppTestSupport.h"
#include "game/app/QuestDataParser.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace Gliv {
namespace {

const std::filesystem::path kSourceProperties =
    std::filesystem::path(GLIV_TEST_DATA_DIR) / ".." / ".." / "data" / "properties";

class GameDataQuestFiles : public testing::Test {
protected:
    // Copies the file beside the parser and reads it, failing with the
    // parser's own error text.
    void Load(const std::string& name, QuestDataParser& parser)
    {
        std::filesystem::create_directories(mFolders.WorkDir() / "properties");
        std::filesystem::copy_file(kSourceProperties / name, mFolders.WorkDir() / "properties" / name,
                                   std::filesystem::copy_options::overwrite_existing);
        const bool loaded = parser.LoadDescriptor("properties\\" + name);
        const std::wstring& error = parser.GetErrorText();
        ASSERT_TRUE(loaded) << name << ": " << std::string(error.begin(), error.end());
    }

    Testing::ScopedHostFolders mFolders;
};

double Number(const QuestData& quest, const std::string& key)
{
    auto it = quest.mParams.find(key);
    if (it == quest.mParams.end())
        return -1.0;
    return std::wcstod(it->second.c_str(), nullptr);
}

std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

// The boards take a flag as set only when it reads TRUE, in any case; any
// other word, "1" among them, quietly turns it off.
void ExpectFlagWords(const QuestData& quest)
{
    for (const char* key : {"RecordHighScores", "ShowAutohints", "HyperMixers", "WantPointComplements",
                            "NeverAllowCascades"}) {
        auto it = quest.mParams.find(key);
        if (it == quest.mParams.end())
            continue;
        std::string word = Narrow(it->second);
        for (char& c : word)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        EXPECT_TRUE(word == "TRUE" || word == "FALSE") << Narrow(quest.mTitle) << " " << key << "=" << word;
    }
}

// What the boards and goals read, checked as the board and goal Parts use them.
void ExpectPlayable(const QuestData& quest)
{
    SCOPED_TRACE(Narrow(quest.mTitle));
    auto text = [&](const std::string& key) {
        auto it = quest.mParams.find(key);
        return it == quest.mParams.end() ? std::string() : Narrow(it->second);
    };
    EXPECT_FALSE(text("Description").empty());
    ExpectFlagWords(quest);
    static const std::map<std::string, std::vector<std::string>> kBoardKeys = {
        {"NO LOSE", {}},
        {"TIME LIMIT", {"Time"}},
        {"MOVE LIMIT", {"Moves"}},
        {"TIME BOMB", {"BombCountdown", "DropCountdown", "MaxBombs"}},
        {"TIME BOMB (REAL TIME)", {"BombCountdown", "DropCountdown", "MaxBombs"}},
        {"BUTTERFLIES", {"SpawnCountStart", "DropCountdown", "MoveCountdown"}},
        {"BAD MOVE LIMIT", {"BadMovesAllowed"}},
        {"BALANCE", {"Gems", "Balance", "RollSpeedDivisor"}},
        {"FILLER", {"DropPerMove"}},
    };
    static const std::map<std::string, std::vector<std::string>> kGoalKeys = {
        {"CLEAR GEMS", {"Gems"}}, {"SCORE", {"Score"}},       {"FIRESTORM", {"FlameGems"}},
        {"ARSENAL", {"Gems"}},    {"PRESERVER", {"Gems"}},    {"CLEAR BOMBS", {"Bombs"}},
        {"DETONATOR", {}},        {"SURVIVAL", {"SurviveSec"}},
        {"HIDDEN GEMS", {"Gems"}}, {"HIDDEN GRID", {"Gems"}}, {"HIDDEN OBJECTS", {"ItemSet"}},
        {"GOLD", {"Squares"}}, {"GOLD YELLOW", {"Squares"}}, {"GOLD LINES", {"Squares"}},
        {"GOLD LINES FLIP", {"Squares"}}, {"WALL BLAST", {}},
        {"CATCH BUTTERFLIES", {"Butterflies"}},
        // The balance board keeps its own target: its quests name no goal.
        {"", {}},
    };
    const auto board = kBoardKeys.find(text("Challenge"));
    ASSERT_NE(board, kBoardKeys.end()) << "challenge " << text("Challenge");
    const auto goal = kGoalKeys.find(text("Goal"));
    ASSERT_NE(goal, kGoalKeys.end()) << "goal " << text("Goal");
    for (const auto* keys : {&board->second, &goal->second})
        for (const std::string& key : *keys)
            EXPECT_GT(Number(quest, key), 0.0) << key;
    if (text("Goal") == "PRESERVER") {
        EXPECT_GE(Number(quest, "Color"), 0.0);
        EXPECT_LE(Number(quest, "Color"), 6.0);
    }
    // Whole 8x8 grids of tile digits, with some wall in each.
    if (text("Goal") == "WALL BLAST") {
        const std::string grids = text("Grids");
        EXPECT_FALSE(grids.empty());
        EXPECT_EQ(grids.size() % 64, 0u);
        for (size_t start = 0; start < grids.size(); start += 64)
            EXPECT_NE(grids.substr(start, 64).find_first_not_of('0'), std::string::npos);
    }
    // Only three sets of treasures exist.
    if (text("Goal") == "HIDDEN OBJECTS") {
        EXPECT_LE(Number(quest, "ItemSet"), 3.0);
    }
    // A bomb board must be able to hold a bomb for its countdown to matter.
    if (board->first.rfind("TIME BOMB", 0) == 0) {
        EXPECT_GE(Number(quest, "MaxBombs"), 1.0);
    }
}

TEST_F(GameDataQuestFiles, FortyQuestsOfKnownBoardsAndGoalsWithTheirValues)
{
    QuestDataParser parser;
    Load("quest.cfg", parser);
    ASSERT_EQ(parser.mQuestData.size(), 40u);
    std::set<std::wstring> titles;
    for (const QuestData& quest : parser.mQuestData) {
        EXPECT_TRUE(titles.insert(quest.mTitle).second) << "title used twice: " << Narrow(quest.mTitle);
        ExpectPlayable(quest);
    }

    QuestDataParser practice;
    Load("defaultquest.cfg", practice);
    ASSERT_FALSE(practice.mQuestData.empty());
    for (const QuestData& quest : practice.mQuestData)
        ExpectPlayable(quest);
}

TEST_F(GameDataQuestFiles, SecretModesAndLightningInTheirPlaces)
{
    QuestDataParser secret;
    Load("secret.cfg", secret);
    ASSERT_EQ(secret.mQuestData.size(), 4u);
    const wchar_t* titles[4] = {L"Poker", L"Butterflies", L"Ice Storm", L"Diamond Mine"};
    const wchar_t* challenges[4] = {L"POKER", L"BUTTERFLIES", L"INFERNO", L"DIG"};
    for (int i = 0; i < 4; ++i) {
        const QuestData& mode = secret.mQuestData[static_cast<std::size_t>(i)];
        EXPECT_EQ(mode.mTitle, titles[i]);
        EXPECT_EQ(mode.mParams.at("Challenge"), challenges[i]);
        EXPECT_FALSE(mode.mParams.at("HelpText").empty());
        // Every secret mode keeps a table, and its end dialog shows it.
        ExpectFlagWords(mode);
        EXPECT_EQ(mode.mParams.count("RecordHighScores"), 1u);
    }

    QuestDataParser speed;
    Load("speed.cfg", speed);
    ASSERT_FALSE(speed.mQuestData.empty());
    const QuestData& lightning = speed.mQuestData[0];
    for (const char* key : {"UsePM", "PointsGoalStart", "AddPointsGoalPerLevel", "PointsGoalAddPower", "TimeStart",
                            "TimedPenaltyVelocity", "TimedPenaltyAccel", "TimedPenaltyJerk", "TimedLevelBonus",
                            "TimeStep", "LevelTimeStep"})
        EXPECT_EQ(lightning.mParams.count(key), 1u) << key;
    // The time gems' chance grows only when the steps do.
    EXPECT_GT(Number(lightning, "TimeStep"), 0.0);
    EXPECT_GT(Number(lightning, "LevelTimeStep"), 0.0);
}

} // namespace
} // namespace Gliv
