// The game killed while it saves, again and again at random moments: each
// time it starts again the player list, the profile, the high scores and the
// saved Classic game load through the game's own code, each holding the last
// save the game finished or the one it was in the middle of, whole, and
// nothing is set aside as damaged.

#include "foundation/Buffer.h"
#include "foundation/IFileDriver.h"
#include "framework/AppTestSupport.h"
#include "game/app/OrvoApp.h"
#include "game/board/Piece.h"
#include "game/modes/ClassicBoard.h"
#include "game/profile/HighScoreMgr.h"
#include "game/profile/Profile.h"
#include "game/BoardColours.h"
#include "game/OnePlayer.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace Gliv {
namespace {

namespace fs = std::filesystem;

constexpr wchar_t kPlayer[] = L"Kim";
constexpr wchar_t kMode[] = L"Classic";

enum SavedFile { kProfileFile, kHighScoreFile, kGameFile, kFileCount };

struct Ack {
    int mFile;
    int mGeneration;
};

// A fresh player's profile made large enough that a write takes a while,
// every part of it telling which generation wrote it.
void FillProfile(PlayerData& data, int generation) {
    data = PlayerData();
    data.mStats[kStatPoints] = generation;
    data.mStats[kStatSecondsPlayed] = generation * 7;
    data.mQuestDone[generation % kRelicCount][generation % kQuestsPerRelic] = 1;
    for (int i = 0; i < 48; ++i)
        data.mKeyValues[L"note" + std::to_wstring(i)] =
            std::wstring(2000, static_cast<wchar_t>(L'a' + (generation + i) % 26));
}

std::vector<unsigned char> ProfileBytes(const PlayerData& data) {
    Buffer buffer;
    Profile::WriteProfileData(data, buffer);
    const unsigned char* bytes = buffer.GetDataPtr();
    return std::vector<unsigned char>(bytes, bytes + buffer.GetDataLen());
}

std::vector<unsigned char> ExpectedProfile(int generation) {
    PlayerData data;
    FillProfile(data, generation);
    return ProfileBytes(data);
}

class KilledSaves : public testing::Test {
protected:
    KilledSaves() {
        Testing::GiveOnePlayer(mApp, kPlayer);
        mBoard.mRand.Seed(41);
        mBoard.Reset();
        mBoard.NewGame();
        for (int i = 0; i < 30; ++i)
            mBoard.DoUpdate();
    }

    fs::path Users() { return fs::path(mApp.GetSaveDataFolder()) / "users"; }

    // What the game writes when it saves all three, generation after generation.
    bool SaveProfile(int generation) {
        FillProfile(static_cast<PlayerData&>(*mApp.mProfile), generation);
        return mApp.mProfile->SaveProfile() && mApp.mProfile->SaveUsers();
    }
    bool SaveHighScores(int generation) {
        mApp.mHighScoreMgr->Submit(kMode, kPlayer, generation);
        return mApp.mHighScoreMgr->Save(Users().string() + "/hiscores.dat");
    }
    bool SaveGame(int generation) {
        mBoard.mPoints = generation;
        return mBoard.SaveGame();
    }

    [[noreturn]] void SaveForever(int firstGeneration, int ackFd) {
        for (int generation = firstGeneration;; ++generation) {
            const bool saved[kFileCount] = {SaveProfile(generation), SaveHighScores(generation),
                                            SaveGame(generation)};
            for (int file = 0; file < kFileCount; ++file) {
                const Ack ack{saved[file] ? file : -1, generation};
                if (write(ackFd, &ack, sizeof ack) != static_cast<ssize_t>(sizeof ack))
                    _exit(2);
            }
        }
    }

    // Set-aside files anywhere under the users folder.
    std::vector<std::string> SetAside() {
        std::vector<std::string> found;
        for (const auto& entry : fs::recursive_directory_iterator(Users())) {
            if (entry.path().filename().string().find(".bad") != std::string::npos)
                found.push_back(entry.path().string());
        }
        return found;
    }

    // Temporaries a killed save left beside its file: the file's name, a dot
    // and six more characters.
    int TemporaryCount() {
        int count = 0;
        for (const auto& entry : fs::recursive_directory_iterator(Users())) {
            const std::string name = entry.path().filename().string();
            for (const std::string target : {"users.dat", "profile.dat", "hiscores.dat", "classic.sav"})
                count += name.size() == target.size() + 7 && name.rfind(target + ".", 0) == 0 ? 1 : 0;
        }
        return count;
    }

    // Starts the way the game does after the kill and returns each file's
    // generation, or -1 where it did not load whole.
    void LoadGenerations(int loaded[kFileCount]) {
        Profile profile;
        std::wstring lastUser;
        profile.LoadUsers(lastUser);
        const bool listed = std::find(profile.mUserNames.begin(), profile.mUserNames.end(), std::wstring(kPlayer)) !=
                            profile.mUserNames.end();
        const int generation = profile.mStats[kStatPoints];
        loaded[kProfileFile] = listed && profile.mUserName == kPlayer &&
                                       ProfileBytes(profile) == ExpectedProfile(generation)
                                   ? generation
                                   : -1;
        // The destructor would save this copy over the file.
        profile.mUserName.clear();
        profile.mUserNames.clear();

        HighScoreMgr scores;
        loaded[kHighScoreFile] =
            scores.Load(Users().string() + "/hiscores.dat") ? scores.GetTable(kMode).mEntries[0].mScore : -1;

        ClassicBoard board;
        board.Reset();
        const bool game = board.LoadGame() && Testing::BoardColours(board) == Testing::BoardColours(mBoard);
        loaded[kGameFile] = game ? board.mPoints : -1;
    }

    Testing::ScopedHostFolders mFolders;
    OrvoApp mApp;
    ClassicBoard mBoard;
};

TEST_F(KilledSaves, NothingSavedBeforeTheKillIsLost) {
    int generation = 1;
    ASSERT_TRUE(SaveProfile(generation) && SaveHighScores(generation) && SaveGame(generation));
    // One pass of all three saves sets the scale of the random moments.
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 3; ++i) {
        ++generation;
        ASSERT_TRUE(SaveProfile(generation) && SaveHighScores(generation) && SaveGame(generation));
    }
    const auto pass =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count() / 3 + 1;

    int last[kFileCount] = {generation, generation, generation};
    std::mt19937 random(63);
    int midWrite = 0;
    int rounds = 0;
    // Enough rounds that kills land inside writes many times, however the
    // timing falls on this machine.
    for (; rounds < 200 && (rounds < 40 || midWrite < 8); ++rounds) {
        SCOPED_TRACE("round " + std::to_string(rounds));
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const int first = *std::max_element(last, last + kFileCount) + 1;
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            SaveForever(first, fds[1]);
        }
        close(fds[1]);
        // The kill comes after the child is saving, within its first few passes.
        Ack ack{};
        ASSERT_EQ(read(fds[0], &ack, sizeof ack), static_cast<ssize_t>(sizeof ack));
        usleep(static_cast<useconds_t>(std::uniform_int_distribution<long>(0, 3 * pass)(random)));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

        // The last save each file finished; one more may have landed
        // unreported: the next after the last reported this round or, for a
        // file with none reported yet, the round's first, which a file left
        // behind by an earlier kill reaches in one step.
        int finished[kFileCount];
        int unreported[kFileCount];
        std::copy(last, last + kFileCount, finished);
        std::fill(unreported, unreported + kFileCount, first);
        do {
            ASSERT_GE(ack.mFile, 0) << "a save failed in generation " << ack.mGeneration;
            finished[ack.mFile] = ack.mGeneration;
            unreported[ack.mFile] = ack.mGeneration + 1;
        } while (read(fds[0], &ack, sizeof ack) == static_cast<ssize_t>(sizeof ack));
        close(fds[0]);

        if (TemporaryCount() > 0)
            ++midWrite;

        int loaded[kFileCount];
        LoadGenerations(loaded);
        const char* names[kFileCount] = {"profile", "high scores", "saved game"};
        for (int file = 0; file < kFileCount; ++file) {
            EXPECT_TRUE(loaded[file] == finished[file] || loaded[file] == unreported[file])
                << names[file] << " holds " << loaded[file] << " after " << finished[file] << " was saved";
            last[file] = std::max(loaded[file], finished[file]);
        }
        EXPECT_TRUE(SetAside().empty());
        if (HasFailure())
            break;
    }
    RecordProperty("rounds", rounds);
    RecordProperty("killsDuringWrites", midWrite);
    // Kills that all fell between writes would prove nothing.
    EXPECT_GE(midWrite, 8) << "in " << rounds << " rounds";
}

} // namespace
} // namespace Gliv
