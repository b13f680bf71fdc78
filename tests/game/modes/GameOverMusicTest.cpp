// The music a lost game queues, on every board a quest file's challenge
// builds: a quest waits on its losing tune for the way back to the map, a
// secret mode never does, whatever board it plays on.

#include "audio/CustomBassMusicInterface.h"
#include "framework/AppTestSupport.h"
#include "game/app/OrvoApp.h"
#include "game/app/QuestDataParser.h"
#include "game/board/BoardTypes.h"
#include "game/modes/ChallengeBoards.h"
#include "game/profile/Profile.h"
#include "game/quest/QuestBoard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace Gliv {
namespace {

const std::filesystem::path kProperties =
    std::filesystem::path(GLIV_TEST_DATA_DIR) / ".." / ".." / "data" / "properties";

class LoggingMusic : public CustomBassMusicInterface {
public:
    LoggingMusic() : CustomBassMusicInterface(nullptr, nullptr) {}
    void QueueEvent(const std::wstring& event, const std::wstring&, bool) override { mEvents.push_back(event); }
    std::vector<std::wstring> mEvents;
};

TEST(GameOverMusic, AQuestLossWaitsOnItsTuneAndASecretModeLossNever) {
    Testing::ScopedHostFolders folders;
    struct Case {
        const char* file;
        bool secret;
    };
    for (const Case c : {Case{"secret.cfg", true}, Case{"quest.cfg", false}}) {
        QuestDataParser parser;
        ASSERT_TRUE(parser.LoadDescriptor((kProperties / c.file).string()));
        for (size_t index = 0; index < parser.mQuestData.size(); ++index) {
            QuestData& quest = parser.mQuestData[index];
            SCOPED_TRACE(std::string(c.file) + " " + std::to_string(index));
            ChallengeBoard kind{};
            ASSERT_TRUE(FindChallengeBoard(quest.mParams["Challenge"], &kind));
            OrvoApp app;
            app.mProfile = new Profile();
            app.mProfile->mFlags |= 1u << FLAG_HINTS_OFF;
            std::fill(std::begin(app.mProfile->mQuestHelpShown), std::end(app.mProfile->mQuestHelpShown), 1);
            app.mProfile->mSecretHelpShown = ~0u;
            LoggingMusic music;
            app.mMusicInterface = &music;
            // The board goes before the music it queues to.
            struct Detach {
                OrvoApp& mApp;
                ~Detach() { mApp.mMusicInterface = nullptr; }
            } detach{app};
            const int id = static_cast<int>(index) + (c.secret ? QuestBoard::kSecretQuestIdBase : 0);
            std::unique_ptr<QuestBoard> board(NewChallengeBoard(kind, id, c.secret));
            ASSERT_NE(board, nullptr);
            board->mRand.Seed(5);
            board->SetParams(quest.mParams);
            board->Reset();
            board->NewGame();
            for (int tick = 0; tick < 400; ++tick)
                board->Update();
            music.mEvents.clear();
            board->GameOver(true);
            // A board with a death sequence of its own ends the game at its end.
            for (int tick = 0; tick < 200 && board->GetStat(kStatGameOver) == 0; ++tick)
                board->Update();
            // Some quest boards take the board's game over as something else
            // (a board with no move left gets more gems); every secret mode
            // ends there.
            if (!c.secret && board->GetStat(kStatGameOver) == 0)
                continue;
            EXPECT_GT(board->GetStat(kStatGameOver), 0);
            const bool waits = std::count(music.mEvents.begin(), music.mEvents.end(), L"Wait") > 0;
            EXPECT_EQ(waits, !c.secret);
        }
    }
}

} // namespace
} // namespace Gliv
