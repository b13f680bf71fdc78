// The programs as a launcher or a script starts them, in folders of their
// own: the game's exit status after a start that fails on its data, and the
// save-folder tool given a folder relative to where it runs.

#include "framework/AppTestSupport.h"
#include "support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace Gliv {
namespace {

namespace fs = std::filesystem;

// Runs the program in folder with the environment given on top of this
// one's; the exit status, or -1 when it did not exit by itself.
int RunProgram(const fs::path& program, const std::vector<std::string>& args, const fs::path& folder,
               const std::vector<std::pair<std::string, std::string>>& environment) {
    const pid_t child = fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        if (chdir(folder.c_str()) != 0)
            _exit(126);
        for (const auto& [name, value] : environment)
            setenv(name.c_str(), value.c_str(), 1);
        std::vector<char*> argv;
        std::string path = program.string();
        argv.push_back(path.data());
        std::vector<std::string> copies = args;
        for (std::string& arg : copies)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        execv(path.c_str(), argv.data());
        _exit(127);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

bool HoldsFiles(const fs::path& folder) {
    if (!fs::exists(folder))
        return false;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            return true;
    return false;
}

class Programs : public testing::Test {
protected:
    Programs() {
        fs::create_directories(mHome);
        fs::create_directories(mWork);
    }

    // A home of its own, so that a program that falls back on the player's
    // real folders writes where the test sees it.
    std::vector<std::pair<std::string, std::string>> Environment() const {
        return {{"HOME", mHome.string()},
                {"XDG_CONFIG_HOME", (mRoot / "config").string()},
                {"XDG_RUNTIME_DIR", (mRoot / "runtime").string()},
                {"GLIV_MESSAGE_BOX_ANSWER", "OK"},
                {"SDL_AUDIODRIVER", "dummy"}};
    }

    Testing::ScratchFolder mScratch{"programs"};
    const fs::path mRoot = mScratch.GetPath();
    const fs::path mHome = mRoot / "home";
    const fs::path mWork = mRoot / "work";
};

// The game reads the data folder beside it: a copy of the program stands
// beside a copy of the data with one file taken out, which the start cannot
// go on without. The start ends on its message with a status that is not 0.
TEST_F(Programs, AStartThatFailsOnItsDataExitsWithAnErrorStatus) {
    const fs::path game = mWork / "orvolite3";
    fs::copy_file(GAME_PROGRAM, game);
    fs::permissions(game, fs::perms::owner_exec, fs::perm_options::add);
    fs::create_directories(mWork / "data");
    for (const auto& entry : fs::directory_iterator(GAME_DATA_DIR))
        if (entry.path().filename() != "properties")
            fs::create_directory_symlink(entry.path(), mWork / "data" / entry.path().filename());
    fs::copy(fs::path(GAME_DATA_DIR) / "properties", mWork / "data" / "properties", fs::copy_options::recursive);
    fs::remove(mWork / "data" / "properties" / "resources.xml");

    std::vector<std::pair<std::string, std::string>> environment = Environment();
    environment.emplace_back("XDG_DATA_HOME", (mRoot / "data").string());
    environment.emplace_back("SDL_VIDEODRIVER", "dummy");
    EXPECT_EQ(RunProgram(game, {"-768"}, mWork, environment), 1);
}

// A relative save folder is taken from where the tool runs; nothing goes to
// the player's own folder under the home.
TEST_F(Programs, PlaysaveTakesARelativeSaveFolderFromWhereItRuns) {
    const struct {
        const char* folder;
        fs::path expected;
    } cases[] = {
        {"saves", mWork / "saves"},
        {"./deeper/../saves2", mWork / "saves2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        EXPECT_EQ(RunProgram(PLAYSAVE_PROGRAM, {"hints-off", c.folder}, mWork, Environment()), 0);
        EXPECT_TRUE(HoldsFiles(c.expected));
        EXPECT_FALSE(HoldsFiles(mHome));
    }
    EXPECT_EQ(RunProgram(PLAYSAVE_PROGRAM, {"hints-off", ""}, mWork, Environment()), 2);
    EXPECT_FALSE(HoldsFiles(mHome));
}

} // namespace
} // namespace Gliv
