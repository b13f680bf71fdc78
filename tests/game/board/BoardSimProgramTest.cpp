// The simulator as a script or a person runs it: it stops at once, cleanly,
// when told to, whatever it is playing, and it keeps what it saves in the
// folder it is given, never in the player's own folders.

#include "support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace Gliv {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The simulator started on its own, in an environment whose home, data,
// configuration, cache and temporary folders all lie in the test's scratch
// folder.
class BoardSimProgram : public testing::Test {
protected:
    BoardSimProgram() {
        for (const fs::path& folder : {mHome, mTemp, mRuntime})
            fs::create_directories(folder);
        fs::permissions(mRuntime, fs::perms::owner_all, fs::perm_options::replace);
    }

    ~BoardSimProgram() override {
        if (mChild > 0) {
            kill(mChild, SIGKILL);
            waitpid(mChild, nullptr, 0);
        }
    }

    void Start(const std::vector<std::string>& args) {
        const std::vector<std::pair<std::string, std::string>> environment = {
            {"HOME", mHome.string()},
            {"XDG_DATA_HOME", (mHome / ".local/share").string()},
            {"XDG_CONFIG_HOME", (mHome / ".config").string()},
            {"XDG_CACHE_HOME", (mHome / ".cache").string()},
            {"XDG_STATE_HOME", (mHome / ".local/state").string()},
            {"XDG_RUNTIME_DIR", mRuntime.string()},
            {"TMPDIR", mTemp.string()},
            {"SDL_AUDIODRIVER", "dummy"},
            {"GLIV_MESSAGE_BOX_ANSWER", "OK"}};
        mChild = fork();
        ASSERT_GE(mChild, 0);
        if (mChild == 0) {
            for (const auto& [name, value] : environment)
                setenv(name.c_str(), value.c_str(), 1);
            std::vector<std::string> copies = args;
            std::string program = BOARDSIM_PROGRAM;
            std::vector<char*> argv = {program.data()};
            for (std::string& arg : copies)
                argv.push_back(arg.data());
            argv.push_back(nullptr);
            execv(program.c_str(), argv.data());
            _exit(127);
        }
    }

    // The child's wait status once it has ended, or -1 when it is still
    // running after the time given.
    int WaitForEnd(std::chrono::seconds limit) {
        const auto deadline = Clock::now() + limit;
        for (;;) {
            int status = 0;
            const pid_t ended = waitpid(mChild, &status, WNOHANG);
            if (ended == mChild) {
                mChild = 0;
                return status;
            }
            if (ended < 0 || Clock::now() > deadline)
                return -1;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

    // The run's temporary folder: made when its first game starts.
    bool HasTemporaryFolder() const {
        for (const auto& entry : fs::directory_iterator(mTemp))
            if (entry.path().filename().string().rfind("boardsim-", 0) == 0)
                return true;
        return false;
    }

    static std::vector<std::string> FilesUnder(const fs::path& folder) {
        std::vector<std::string> files;
        if (fs::exists(folder))
            for (const auto& entry : fs::recursive_directory_iterator(folder))
                if (!entry.is_directory())
                    files.push_back(entry.path().string());
        return files;
    }

    Testing::ScratchFolder mScratch{"boardsim-program"};
    const fs::path mRoot = mScratch.GetPath();
    const fs::path mHome = mRoot / "home";
    const fs::path mTemp = mRoot / "tmp";
    const fs::path mRuntime = mRoot / "runtime";
    pid_t mChild = 0;
};

// Told to stop by SIGTERM or SIGINT, in the middle of a soak or of a single
// game that would run for hours, it ends within moments, exits as a process
// the signal ended would be reported, and leaves no temporary folder behind.
TEST_F(BoardSimProgram, EndsPromptlyAndCleanlyOnAStopSignal) {
    struct Case {
        const char* what;
        int signal;
        std::vector<std::string> args;
    };
    const std::string data = GAME_DATA_DIR;
    const Case cases[] = {
        {"a soak, SIGTERM", SIGTERM, {"soak", "--seed", "5", "--games", "100000", "--data", data}},
        {"a soak, SIGINT", SIGINT, {"soak", "--seed", "9", "--games", "100000", "--data", data}},
        {"a long game, SIGTERM",
         SIGTERM,
         {"lightning", "--seed", "3", "--ticks", "2000000000", "--autoplay", "yes", "--params",
          data + "/properties/speed.cfg"}},
        {"a long quest, SIGINT",
         SIGINT,
         {"quest", "--quest", data + "/properties/quest.cfg", "--index", "2", "--seed", "4", "--ticks",
          "2000000000", "--autoplay", "yes"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Start(c.args);
        const auto deadline = Clock::now() + std::chrono::seconds(60);
        while (!HasTemporaryFolder() && Clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ASSERT_TRUE(HasTemporaryFolder()) << "the run never started";
        // Well into play, whatever the board is doing by then.
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
        ASSERT_EQ(kill(mChild, c.signal), 0);
        const int status = WaitForEnd(std::chrono::seconds(20));
        ASSERT_NE(status, -1) << "still running 20 s after the signal";
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
        EXPECT_EQ(WEXITSTATUS(status), 128 + c.signal);
        EXPECT_FALSE(HasTemporaryFolder());
        EXPECT_EQ(FilesUnder(mHome), std::vector<std::string>());
    }
}

// Saves and settings go to the folder --save-dir names; without one, to a
// temporary folder removed at the end. Nothing reaches home.
TEST_F(BoardSimProgram, KeepsItsSavesInItsOwnFolderAndNeverAtHome) {
    const fs::path saves = mRoot / "saves";
    const std::string data = GAME_DATA_DIR;
    struct Case {
        const char* what;
        std::vector<std::string> args;
        bool chosen;
    };
    const Case cases[] = {
        {"classic in a chosen folder",
         {"classic", "--seed", "7", "--ticks", "3000", "--autoplay", "yes", "--save-dir", saves.string()},
         true},
        {"a secret mode in a chosen folder",
         {"diamondmine", "--quest", data + "/properties/secret.cfg", "--index", "3", "--secret", "yes", "--seed",
          "7", "--ticks", "3000", "--autoplay", "yes", "--save-dir", saves.string()},
         true},
        {"classic in the temporary folder", {"classic", "--seed", "7", "--ticks", "3000", "--autoplay", "yes"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(saves);
        fs::create_directories(saves);
        Start(c.args);
        const int status = WaitForEnd(std::chrono::seconds(120));
        ASSERT_NE(status, -1);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
        EXPECT_EQ(FilesUnder(mHome), std::vector<std::string>());
        EXPECT_EQ(FilesUnder(mTemp), std::vector<std::string>());
        if (c.chosen)
            EXPECT_NE(FilesUnder(saves), std::vector<std::string>()) << "nothing was kept in the chosen folder";
        else
            EXPECT_EQ(FilesUnder(saves), std::vector<std::string>());
    }
}

} // namespace
} // namespace Gliv
