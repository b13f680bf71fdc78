// The game killed while it saves, again and again at random moments of its
// saves: each time it starts again the player list, the profile, the high
// scores and the saved Classic game load through the game's own code, each
// holding the last save the game finished or the one it was in the middle of,
// whole, and nothing is set aside as damaged.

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
#include <poll.h>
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

// What the saver reports as it goes: a save of a file begun or finished
// (the file -1 when it failed).
struct Ack {
    int mFile;
    int mGeneration;
    bool mBegun;
};

// A fresh player's profile made large enough that a write takes a while,
// every part of it telling which generation wrote it. The notes keep their
// storage from one generation to the next, so that the saver spends its time
// saving rather than making strings.
void FillProfile(PlayerData& data, int generation) {
    std::map<std::wstring, std::wstring> notes = std::move(data.mKeyValues);
    std::erase_if(notes, [](const auto& note) { return note.first.rfind(L"note", 0) != 0; });
    data = PlayerData();
    data.mStats[kStatPoints] = generation;
    data.mStats[kStatSecondsPlayed] = generation * 7;
    data.mQuestDone[generation % kRelicCount][generation % kQuestsPerRelic] = 1;
    for (int i = 0; i < 48; ++i)
        notes[L"note" + std::to_wstring(i)].assign(2000, static_cast<wchar_t>(L'a' + (generation + i) % 26));
    data.mKeyValues = std::move(notes);
}

std::vector<unsigned char> ProfileBytes(const PlayerData& data) {
    Buffer buffer;
    Profile::WriteProfileData(data, buffer);
    const unsigned char* bytes = buffer.GetDataPtr();
    return std::vector<unsigned char>(bytes, bytes + buffer.GetDataLen());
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

    ~KilledSaves() override {
        if (mSpawner <= 0)
            return;
        close(mCommands);
        close(mReplies);
        close(mAcks);
        waitpid(mSpawner, nullptr, 0);
    }

    std::vector<unsigned char> ExpectedProfile(int generation) {
        FillProfile(mExpected, generation);
        return ProfileBytes(mExpected);
    }

    fs::path Users() { return fs::path(mApp.GetSaveDataFolder()) / "users"; }

    // What the game writes when it saves all three, generation after generation.
    bool Save(int file, int generation) {
        switch (file) {
        case kProfileFile:
            FillProfile(static_cast<PlayerData&>(*mApp.mProfile), generation);
            return mApp.mProfile->SaveProfile() && mApp.mProfile->SaveUsers();
        case kHighScoreFile:
            mApp.mHighScoreMgr->Submit(kMode, kPlayer, generation);
            return mApp.mHighScoreMgr->Save(Users().string() + "/hiscores.dat");
        default:
            mBoard.mPoints = generation;
            return mBoard.SaveGame();
        }
    }

    [[noreturn]] void SaveForever(int firstGeneration) {
        for (int generation = firstGeneration;; ++generation) {
            for (int file = 0; file < kFileCount; ++file) {
                const Ack begun{file, generation, true};
                if (write(mAckWrite, &begun, sizeof begun) != static_cast<ssize_t>(sizeof begun))
                    _exit(2);
                const Ack done{Save(file, generation) ? file : -1, generation, false};
                if (write(mAckWrite, &done, sizeof done) != static_cast<ssize_t>(sizeof done))
                    _exit(2);
            }
        }
    }

    // Each round's saver is forked from a process forked once, before the
    // rounds: forking the test process itself, grown by every round's
    // checks, took most of a round's time.
    void StartSpawner() {
        int acks[2], commands[2], replies[2];
        ASSERT_EQ(pipe(acks), 0);
        ASSERT_EQ(pipe(commands), 0);
        ASSERT_EQ(pipe(replies), 0);
        mAckWrite = acks[1];
        mSpawner = fork();
        ASSERT_GE(mSpawner, 0);
        if (mSpawner == 0) {
            close(acks[0]);
            close(commands[1]);
            close(replies[0]);
            int first = 0;
            while (read(commands[0], &first, sizeof first) == static_cast<ssize_t>(sizeof first)) {
                const pid_t saver = fork();
                if (saver == 0)
                    SaveForever(first);
                int status = 0;
                if (write(replies[1], &saver, sizeof saver) != static_cast<ssize_t>(sizeof saver) ||
                    waitpid(saver, &status, 0) != saver ||
                    write(replies[1], &status, sizeof status) != static_cast<ssize_t>(sizeof status))
                    _exit(2);
            }
            _exit(0);
        }
        close(acks[1]);
        close(commands[0]);
        close(replies[1]);
        mAcks = acks[0];
        mCommands = commands[1];
        mReplies = replies[0];
        ASSERT_EQ(fcntl(mAcks, F_SETFL, O_NONBLOCK), 0);
    }

    pid_t StartSaver(int firstGeneration) {
        pid_t saver = -1;
        if (write(mCommands, &firstGeneration, sizeof firstGeneration) != static_cast<ssize_t>(sizeof firstGeneration) ||
            read(mReplies, &saver, sizeof saver) != static_cast<ssize_t>(sizeof saver))
            return -1;
        return saver;
    }

    // The next report, waiting for it when the saver lives; false when none
    // came within a minute or, with the saver gone, none is left.
    bool NextAck(Ack& ack, bool wait) {
        pollfd waiting{mAcks, POLLIN, 0};
        if (wait && poll(&waiting, 1, 60000) != 1)
            return false;
        return read(mAcks, &ack, sizeof ack) == static_cast<ssize_t>(sizeof ack);
    }

    // The saver's status once the spawner has reaped it.
    int Reaped() {
        int status = 0;
        return read(mReplies, &status, sizeof status) == static_cast<ssize_t>(sizeof status) ? status : -1;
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
    // Refilled for each check, keeping its notes' storage.
    PlayerData mExpected;
    pid_t mSpawner = 0;
    int mAckWrite = -1;
    int mAcks = -1;
    int mCommands = -1;
    int mReplies = -1;
};

TEST_F(KilledSaves, NothingSavedBeforeTheKillIsLost) {
    // A few passes of all three saves set the scale of the random moments.
    int generation = 0;
    long saveTime[kFileCount] = {};
    for (int pass = 0; pass < 4; ++pass) {
        ++generation;
        for (int file = 0; file < kFileCount; ++file) {
            const auto start = std::chrono::steady_clock::now();
            ASSERT_TRUE(Save(file, generation));
            if (pass > 0)
                saveTime[file] += std::chrono::duration_cast<std::chrono::microseconds>(
                                      std::chrono::steady_clock::now() - start)
                                      .count() /
                                  3;
        }
    }

    int last[kFileCount] = {generation, generation, generation};
    StartSpawner();
    std::mt19937 random(63);
    int midWrite = 0;
    int rounds = 0;
    const auto start = std::chrono::steady_clock::now();
    // Enough rounds that kills land inside writes many times, however the
    // timing falls on this machine; where a round is slow, fewer rounds do
    // once the kills inside writes are enough.
    const auto budget = std::chrono::seconds(60);
    for (; rounds < 200 && (midWrite < 8 || (rounds < 40 && std::chrono::steady_clock::now() - start < budget));
         ++rounds) {
        SCOPED_TRACE("round " + std::to_string(rounds));
        const int first = *std::max_element(last, last + kFileCount) + 1;
        // The kill falls at a random moment inside one of the saver's first
        // few saves: a moment between two saves finds every file whole.
        const int targetFile = std::uniform_int_distribution<int>(0, kFileCount - 1)(random);
        const int targetGeneration = first + std::uniform_int_distribution<int>(0, 1)(random);
        const long delay = std::uniform_int_distribution<long>(0, saveTime[targetFile])(random);

        // The last save each file finished; one more may have landed
        // unreported: the next after the last reported this round or, for a
        // file with none reported yet, the round's first, which a file left
        // behind by an earlier kill reaches in one step.
        int finished[kFileCount];
        int unreported[kFileCount];
        std::copy(last, last + kFileCount, finished);
        std::fill(unreported, unreported + kFileCount, first);
        bool failed = false;
        const auto take = [&](const Ack& ack) {
            if (ack.mBegun)
                return;
            if (ack.mFile < 0) {
                failed = true;
                return;
            }
            finished[ack.mFile] = ack.mGeneration;
            unreported[ack.mFile] = ack.mGeneration + 1;
        };

        const pid_t saver = StartSaver(first);
        ASSERT_GT(saver, 0);
        Ack ack{};
        bool reached = false;
        while (!reached && NextAck(ack, true)) {
            reached = ack.mBegun && ack.mFile == targetFile && ack.mGeneration == targetGeneration;
            take(ack);
        }
        ASSERT_TRUE(reached) << "the saver stopped reporting";
        usleep(static_cast<useconds_t>(delay));
        kill(saver, SIGKILL);
        const int status = Reaped();
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        // The saver is gone: every report it made is waiting in the pipe.
        while (NextAck(ack, false))
            take(ack);
        ASSERT_FALSE(failed) << "a save failed";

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
