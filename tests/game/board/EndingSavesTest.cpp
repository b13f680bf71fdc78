// Games saved while they end, on screen: a quest saved at each update of its
// completion countdown and taken up by the quest started again must reach
// the end it was heading for; and a saved game of the format before the
// ending's statistics were kept still loads, and ends.

#include "ScreenPlaySupport.h"

#include "foundation/StringUtils.h"
#include "framework/Dialog.h"
#include "game/profile/Profile.h"
#include "game/quest/QuestBoard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace Gliv {
namespace {

// Frames a quest has to reach its countdown, and a countdown to end.
constexpr int kStartFrames = 3000;
constexpr int kEndFrames = 3000;

struct Quest {
    const char* mName;
    int mIndex;
    bool mTimed;
};

// An untimed quest and a timed one of the game's quest file.
const Quest kQuests[] = {{"First Light", 0, false}, {"Quick Study", 3, true}};

class EndingSaves : public testing::TestWithParam<Quest>, public Testing::ScreenPlayApp {
protected:
    void SetUp() override {
        ASSERT_TRUE(mLoaded) << mResources->GetErrorText();
        mApp.mProfile->AddUser(mApp.mProfile->mUserName);
    }

    void TearDown() override { mApp.DiscardBoard(); }

    // Every dialog the game opens is sent away as the player would.
    void CloseDialogs() {
        while (!mApp.mDialogOrder.empty())
            mApp.KillDialog(mApp.mDialogOrder.back());
    }

    // A new game of the quest played to the first update of its completion
    // countdown, its goal met.
    QuestBoard* PlayToCountdown(const Quest& quest) {
        SeedRandom(static_cast<unsigned>(quest.mIndex) + 1);
        auto* board = dynamic_cast<QuestBoard*>(Start(Kind(quest), false));
        if (board == nullptr)
            return nullptr;
        for (int frame = 0; frame < kStartFrames && !board->CanPlay(); ++frame) {
            CloseDialogs();
            Frame();
        }
        if (!board->CanPlay() || (board->GetTimeLimit() > 0) != quest.mTimed)
            return nullptr;
        // The goal met as play meets it: its points scored where the quest
        // scores them, and counted.
        const int target = board->GetLevelPointsTarget();
        board->AddPoints(0, 0, target, Color::White, -1, true, false);
        board->mLevelPoints = std::max(board->mLevelPoints, target);
        for (int frame = 0; frame < 200 && board->GetStat(kStatGameEnding) == 0; ++frame)
            Frame();
        return board->GetStat(kStatGameEnding) > 0 ? board : nullptr;
    }

    // Plays the game on screen until it leaves the board for the menus;
    // false when it never does.
    bool PlaysToItsEnd(const std::string& name) {
        for (int frame = 0; frame < kEndFrames; ++frame) {
            if (mApp.mBoard == nullptr)
                return mApp.GetEventLogText().find("QuestExit", mLogMark) != std::string::npos;
            CloseDialogs();
            Frame();
        }
        ADD_FAILURE() << name << ": the game never ends: "
                      << (CurrentBoard() != nullptr ? Testing::Standing(*CurrentBoard()) : std::string());
        return false;
    }

    // The saved game taken up on screen: the quest started again from the
    // menus, and its board given the saved game. Null when it is refused.
    QuestBoard* Resume(const Quest& quest, Buffer saved) {
        mApp.DiscardBoard();
        Frame();
        mLogMark = mApp.GetEventLogText().size();
        auto* board = dynamic_cast<QuestBoard*>(Start(Kind(quest), false));
        return board != nullptr && board->LoadGameState(saved, true) ? board : nullptr;
    }

    static std::string Kind(const Quest& quest) { return "quest:" + std::to_string(quest.mIndex); }

    // Where the event log stood as the game was taken up.
    size_t mLogMark = 0;
};

TEST_P(EndingSaves, AQuestSavedAtEachUpdateOfItsCompletionCountdownReachesItsEnd) {
    const Quest& quest = GetParam();
    // The game played through its countdown, saved at every update.
    QuestBoard* board = PlayToCountdown(quest);
    ASSERT_NE(board, nullptr) << quest.mName;
    std::vector<Buffer> saves;
    std::vector<std::string> standings;
    while (mApp.mBoard != nullptr && board->GetStat(kStatGameEnding) > 0 && saves.size() < 2000) {
        Buffer saved;
        ASSERT_TRUE(board->SaveGameState(saved)) << quest.mName << " countdown " << board->GetStat(kStatGameEnding);
        saves.push_back(saved);
        standings.push_back(Testing::Standing(*board));
        CloseDialogs();
        Frame();
    }
    ASSERT_GT(saves.size(), 100u) << quest.mName;
    for (size_t i = 0; i < saves.size(); ++i) {
        SCOPED_TRACE(std::string(quest.mName) + " saved at update " + std::to_string(i) + " of the countdown");
        QuestBoard* resumed = Resume(quest, saves[i]);
        ASSERT_NE(resumed, nullptr) << "the saved game is refused";
        EXPECT_EQ(Testing::Standing(*resumed), standings[i]);
        if (!PlaysToItsEnd(quest.mName))
            return;
    }
}

// The bytes a saved game of the version before was written as: the
// statistics a move keeps, without the ending's two.
Buffer AsOlderSave(Board& board, const Buffer& saved) {
    Buffer stats;
    for (int stat = 0; stat < kBoardStatCount; ++stat)
        stats.WriteLong(board.GetStat(stat));
    stats.WriteLong(board.mPoints);
    const std::string bytes = Testing::Bytes(saved);
    const std::string block = Testing::Bytes(stats);
    const size_t at = bytes.find(block);
    if (at == std::string::npos || bytes.find(block, at + 1) != std::string::npos)
        return Buffer();
    const size_t endingStats = at + 4 * static_cast<size_t>(kStatCount);
    std::string older = bytes.substr(0, endingStats) + bytes.substr(endingStats + 8);
    Buffer version;
    version.WriteLong(17);
    older.replace(4, 4, Testing::Bytes(version));
    Buffer out;
    out.WriteBytes(reinterpret_cast<const unsigned char*>(older.data()), static_cast<int>(older.size()));
    return out;
}

TEST_P(EndingSaves, AnOlderSaveStillLoadsAndEndsOnceMore) {
    const Quest& quest = GetParam();
    QuestBoard* board = PlayToCountdown(quest);
    ASSERT_NE(board, nullptr) << quest.mName;
    Frame();
    Buffer saved;
    ASSERT_TRUE(board->SaveGameState(saved));
    const Buffer older = AsOlderSave(*board, saved);
    ASSERT_GT(older.GetDataLen(), 0) << "the statistics were not found in the saved game";
    ASSERT_EQ(older.GetDataLen(), saved.GetDataLen() - 8);
    const int points = board->mPoints;
    const int levelPoints = board->mLevelPoints;
    QuestBoard* resumed = Resume(quest, older);
    ASSERT_NE(resumed, nullptr) << "the older saved game is not taken up";
    EXPECT_EQ(resumed->mPoints, points);
    EXPECT_EQ(resumed->mLevelPoints, levelPoints);
    // Its ending's count was not kept: the game finds its end again.
    EXPECT_TRUE(PlaysToItsEnd(quest.mName));
}

INSTANTIATE_TEST_SUITE_P(Quests, EndingSaves, testing::ValuesIn(kQuests),
                         [](const testing::TestParamInfo<Quest>& info) {
                             std::string name;
                             for (const char* c = info.param.mName; *c != '\0'; ++c)
                                 if (*c != ' ')
                                     name += *c;
                             return name;
                         });

} // namespace
} // namespace Gliv
