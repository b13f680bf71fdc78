/*
 * Checks how the resource, executable and user data folders are found. Resources are looked up
 * from a folder passed in, so a scratch tree can stand for an installation; user data depends on
 * the environment, which the tests set for themselves.
 */
#include "platform/sdl/Folders.h"
#include "support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <pwd.h>
#include <string>
#include <unistd.h>

namespace Gliv::Host {
namespace {

namespace fs = std::filesystem;

using Testing::ScopedEnvironment;

// The order of the steps matters, as each adds a folder to the tree. With neither present the
// answer is still the one beside the executable; the shared one wins only while it alone exists.
TEST(FoldersTest, ResourcesBesideExecutableComeBeforeSharedOnes) {
    Testing::ScratchFolder scratch("gliv-folders");
    ASSERT_TRUE(scratch.IsValid());
    const std::string prefix = scratch.GetPath();
    const std::string bin = prefix + "/bin";
    fs::create_directories(bin);

    EXPECT_EQ(FindResourcesFolder(bin), bin + "/data/");
    fs::create_directories(prefix + "/share/orvolite3");
    EXPECT_EQ(FindResourcesFolder(bin), prefix + "/share/orvolite3/");
    EXPECT_EQ(FindResourcesFolder(bin + "/"), prefix + "/share/orvolite3/");
    fs::create_directories(bin + "/data");
    EXPECT_EQ(FindResourcesFolder(bin), bin + "/data/");
    EXPECT_EQ(FindResourcesFolder(""), "");
}

TEST(FoldersTest, ExecutableFolderHoldsTheRunningProgram) {
    const std::string folder = GetExecutableFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_NE(folder.back(), '/');
    // Ties the test to the name of the program it is built into.
    EXPECT_TRUE(fs::exists(folder + "/test_platform_sdl"));
    EXPECT_EQ(GetResourcesFolder(), FindResourcesFolder(folder));
}

// A relative or empty XDG_DATA_HOME counts as unset, and trailing slashes are dropped.
TEST(FoldersTest, UserDataFolderFollowsXdgThenHome) {
    struct Case {
        const char* dataHome;
        const char* home;
        const char* folder;
    };
    const Case cases[] = {
        {"/xdg/data/", "/home/p", "/xdg/data"},
        {"/xdg", nullptr, "/xdg"},
        {"relative/data", "/home/p", "/home/p/.local/share"},
        {"", "/home/p/", "/home/p/.local/share"},
        {nullptr, "/", "/.local/share"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << (c.dataHome ? c.dataHome : "(unset)") << " / "
                                          << (c.home ? c.home : "(unset)"));
        ScopedEnvironment dataHome("XDG_DATA_HOME", c.dataHome);
        ScopedEnvironment home("HOME", c.home);
        EXPECT_EQ(GetUserDataFolder(), c.folder);
    }

    ScopedEnvironment dataHome("XDG_DATA_HOME", nullptr);
    ScopedEnvironment home("HOME", nullptr);
    // With HOME unset as well, the user's entry in the password database supplies the home folder.
    const passwd* entry = getpwuid(getuid());
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(GetUserDataFolder(), std::string(entry->pw_dir) + "/.local/share");
}

} // namespace
} // namespace Gliv::Host
