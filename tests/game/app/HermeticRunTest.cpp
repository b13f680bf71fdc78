// A test program runs in home and user folders of its own, whatever its
// fixtures do: the game's application writes its settings and player list
// when it goes, and a test that lets one go without pointing it elsewhere
// must still leave the folders of the person running the tests alone.

#include "game/app/OrvoApp.h"
#include "game/profile/Profile.h"
#include "support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace Gliv {
namespace {

namespace fs = std::filesystem;

// Set in the copy of this program the test starts, which then plays the
// careless test itself.
constexpr const char* kProbe = "GLIV_HERMETIC_PROBE";

std::vector<std::string> FilesUnder(const fs::path& folder)
{
    std::vector<std::string> found;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(folder, error); !error && it != fs::recursive_directory_iterator();
         it.increment(error))
        found.push_back(fs::relative(it->path(), folder).string());
    return found;
}

fs::path FolderOf(const char* variable, const char* underHome)
{
    const char* set = std::getenv(variable);
    if (set != nullptr && set[0] == '/')
        return set;
    const char* home = std::getenv("HOME");
    return fs::path(home != nullptr ? home : "") / underHome;
}

// A test that makes an application and lets it go with no scratch folders
// of its own; the application must have written somewhere, or the run that
// watches it would prove nothing.
void LetAnApplicationGo()
{
    {
        OrvoApp app;
        app.mProfile = new Profile();
        app.mProfile->mUserName = L"Ada";
    }
    const std::vector<std::string> config = FilesUnder(FolderOf("XDG_CONFIG_HOME", ".config"));
    const std::vector<std::string> data = FilesUnder(FolderOf("XDG_DATA_HOME", ".local/share"));
    EXPECT_FALSE(config.empty() && data.empty()) << "the application wrote no settings and no player list";
}

// Runs this program again on the test named, in the environment this one has
// but for the home folder given and no user folders named: as a person whose
// home that is would run it.
int RunThisProgramWithHome(const fs::path& home, const std::string& test)
{
    std::vector<std::string> variables;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        const std::string name = text.substr(0, text.find('='));
        // The test framework's sharding and output settings would send the
        // copy elsewhere or skip its one test.
        if (name == "HOME" || name.rfind("XDG_", 0) == 0 || name.rfind("GTEST_", 0) == 0 || name == kProbe)
            continue;
        variables.push_back(text);
    }
    variables.push_back("HOME=" + home.string());
    variables.push_back(std::string(kProbe) + "=1");
    std::vector<char*> envp;
    for (std::string& text : variables)
        envp.push_back(text.data());
    envp.push_back(nullptr);

    std::string program = "/proc/self/exe";
    std::string filter = "--gtest_filter=" + test;
    std::vector<char*> argv = {program.data(), filter.data(), nullptr};
    pid_t child = 0;
    if (posix_spawn(&child, program.c_str(), nullptr, nullptr, argv.data(), envp.data()) != 0)
        return -1;
    int status = 0;
    if (waitpid(child, &status, 0) != child)
        return -1;
    return status;
}

TEST(HermeticRun, AnApplicationLetGoLeavesNothingUnderTheHomeTheProgramWasStartedWith)
{
    if (std::getenv(kProbe) != nullptr) {
        LetAnApplicationGo();
        return;
    }
    Testing::ScratchFolder startHome("gliv-start-home");
    ASSERT_TRUE(startHome.IsValid());
    const testing::TestInfo* self = testing::UnitTest::GetInstance()->current_test_info();
    const int status = RunThisProgramWithHome(startHome.GetPath(),
                                              std::string(self->test_suite_name()) + "." + self->name());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the run with that home failed: status " << status;
    const std::vector<std::string> written = FilesUnder(startHome.GetPath());
    EXPECT_TRUE(written.empty()) << "written under the home the run started with: "
                                 << testing::PrintToString(written);
}

} // namespace
} // namespace Gliv
