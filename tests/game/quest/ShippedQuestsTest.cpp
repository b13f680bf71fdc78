// The quests the game ships, read from the data folder: each says in its help
// what it asks, none is met by the gems it deals, and the balance tool plays
// them to an end with its simulated players.

#include "foundation/StringUtils.h"
#include "framework/AppTestSupport.h"
#include "game/app/OrvoApp.h"
#include "game/app/QuestDataParser.h"
#include "game/board/BoardTypes.h"
#include "game/modes/ChallengeBoards.h"
#include "game/profile/Profile.h"
#include "game/quest/QuestBoard.h"
#include "tools/questbalance/QuestBalance.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cwchar>
#include <iterator>
#include <filesystem>
#include <memory>
#include <string>

namespace Gliv {
namespace {

const std::filesystem::path kProperties =
    std::filesystem::path(GLIV_TEST_DATA_DIR) / ".." / ".." / "data" / "properties";

std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

void Load(const char* file, QuestDataParser& parser) {
    EXPECT_TRUE(parser.LoadDescriptor((kProperties / file).string())) << file;
}

TEST(ShippedQuests, EveryQuestHasHelpThatNamesItsNumbers) {
    for (const char* file : {"quest.cfg", "defaultquest.cfg", "secret.cfg"}) {
        QuestDataParser parser;
        Load(file, parser);
        ASSERT_FALSE(parser.mQuestData.empty()) << file;
        for (QuestData& quest : parser.mQuestData) {
            SCOPED_TRACE(std::string(file) + ": " + Narrow(quest.mTitle));
            const std::wstring help = quest.mParams["HelpText"];
            EXPECT_GE(help.size(), 60u);
            // The help gives the goal's own numbers, as the quest plays them.
            for (const char* key : {"Gems", "Score", "Bombs", "FlameGems", "Butterflies", "Moves"}) {
                const auto value = quest.mParams.find(key);
                if (value == quest.mParams.end() || quest.mParams["Goal"] == L"DETONATOR")
                    continue;
                std::wstring number = value->second;
                // Thousands are written with a comma.
                if (number.size() > 3)
                    number.insert(number.size() - 3, L",");
                EXPECT_NE(help.find(number), std::wstring::npos) << key << " " << Narrow(number);
            }
            // A quest against the clock gives its time as the clock shows it.
            const auto time = quest.mParams.find("Time");
            if (time != quest.mParams.end() && quest.mParams["Challenge"] == L"TIME LIMIT") {
                const int seconds = std::stoi(time->second);
                wchar_t clock[16];
                std::swprintf(clock, std::size(clock), L"%d:%02d", seconds / 60, seconds % 60);
                EXPECT_NE(help.find(clock), std::wstring::npos) << "Time " << Narrow(clock);
            }
        }
    }
}

// Deals each quest on its challenge's board and lets it settle with no move
// made. The goals that measure the board (gems of a colour, flame gems at
// once) are dealt many times: a deal meets such a goal now and then.
TEST(ShippedQuests, NoDealMeetsItsQuestsGoal) {
    Testing::ScopedHostFolders folders;
    OrvoApp app;
    app.mProfile = new Profile();
    app.mProfile->mFlags |= 1u << FLAG_HINTS_OFF;
    std::fill(std::begin(app.mProfile->mQuestHelpShown), std::end(app.mProfile->mQuestHelpShown), 1);
    for (const char* file : {"quest.cfg", "defaultquest.cfg"}) {
        QuestDataParser parser;
        Load(file, parser);
        for (size_t index = 0; index < parser.mQuestData.size(); ++index) {
            QuestData& quest = parser.mQuestData[index];
            SCOPED_TRACE(std::string(file) + ": " + Narrow(quest.mTitle));
            ChallengeBoard kind{};
            ASSERT_TRUE(FindChallengeBoard(quest.mParams["Challenge"], &kind));
            const std::wstring goal = quest.mParams["Goal"];
            const bool measures = goal == L"PRESERVER" || goal == L"ARSENAL";
            for (unsigned seed = 1; seed <= (measures ? 60u : 2u); ++seed) {
                SeedRandom(seed);
                std::unique_ptr<QuestBoard> board(NewChallengeBoard(kind, static_cast<int>(index), false));
                board->mRand.Seed(seed);
                board->SetParams(quest.mParams);
                board->Reset();
                board->NewGame();
                for (int tick = 0; tick < 300; ++tick)
                    board->Update();
                ASSERT_TRUE(board->IsBoardStill()) << "seed " << seed;
                EXPECT_EQ(board->GetStat(kStatGameEnding), 0) << "seed " << seed;
                EXPECT_LT(board->GetLevelPoints(), board->GetLevelPointsTarget()) << "seed " << seed;
                board.reset();
            }
        }
    }
}

// Two quests, a few seeds: one that cannot be lost and one that bombs end.
TEST(ShippedQuests, TheBalanceToolPlaysQuestsToAnEnd) {
    Testing::ScopedHostFolders folders;
    const std::string file = (kProperties / "quest.cfg").string();
    QuestBalance::PlayLimits limits;
    limits.mMaxMoves = 150;
    const auto rows = QuestBalance::PlayTable(file, {0, 5}, 3, 1, limits);
    ASSERT_EQ(rows.size(), 2u);
    const QuestBalance::QuestRow& noLose = rows[0];
    EXPECT_EQ(noLose.mTitle, "First Light");
    EXPECT_FALSE(noLose.Losable());
    for (const auto* games : {&noLose.mStrong, &noLose.mWeak}) {
        ASSERT_EQ(games->size(), 3u);
        for (const QuestBalance::GameResult& game : *games) {
            EXPECT_EQ(game.mEnding, QuestBalance::Ending::Won);
            EXPECT_GT(game.mMoves, 0);
            EXPECT_GE(game.mProgress, 40);
        }
    }
    // Forty gems at three or more a move: the strong player, whose every
    // move makes a line, needs 14 at the most.
    for (const QuestBalance::GameResult& game : noLose.mStrong)
        EXPECT_LE(game.mMoves, 14);
    const QuestBalance::QuestRow& bombs = rows[1];
    EXPECT_TRUE(bombs.Losable());
    for (const auto* games : {&bombs.mStrong, &bombs.mWeak})
        for (const QuestBalance::GameResult& game : *games) {
            EXPECT_NE(game.mEnding, QuestBalance::Ending::GivenUp);
            EXPECT_GT(game.mTicks, 0);
        }
    EXPECT_EQ(noLose.WonUnplayed() + bombs.WonUnplayed(), 0);
}

} // namespace
} // namespace Gliv
