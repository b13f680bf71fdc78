#include "platform/sdl/InstanceLock.h"
#include "support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace Gliv::Host {
namespace {

namespace fs = std::filesystem;
using Status = InstanceLock::Status;

using Testing::ScopedEnvironment;

class InstanceLockTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(mScratch.IsValid()); }

    Testing::ScratchFolder mScratch{"instance-lock"};
    const std::string mFolder = mScratch.GetPath();
};

TEST_F(InstanceLockTest, SecondHolderIsRefusedWhileTheFirstLives) {
    ScopedEnvironment runtime("XDG_RUNTIME_DIR", mFolder.c_str());
    InstanceLock second;
    {
        InstanceLock first;
        ASSERT_EQ(first.Acquire("Maker\\Game3"), Status::kAcquired);
        EXPECT_TRUE(first.IsHeld());
        EXPECT_EQ(second.Acquire("Maker\\Game3"), Status::kHeldElsewhere);
        EXPECT_FALSE(second.IsHeld());
        InstanceLock other;
        EXPECT_EQ(other.Acquire("Another"), Status::kAcquired);
    }
    EXPECT_EQ(second.Acquire("Maker\\Game3"), Status::kAcquired);
    second.Release();
    EXPECT_FALSE(second.IsHeld());
    InstanceLock third;
    EXPECT_EQ(third.Acquire("Maker\\Game3"), Status::kAcquired);
}

TEST_F(InstanceLockTest, AnotherProcessIsRefusedUntilTheHolderEnds) {
    const std::string path = mFolder + "/game.lock";
    auto childStatus = [&]() {
        const pid_t child = fork();
        if (child == 0) {
            InstanceLock lock;
            _exit(static_cast<int>(lock.AcquireAt(path)));
        }
        int status = 0;
        waitpid(child, &status, 0);
        return WIFEXITED(status) ? static_cast<Status>(WEXITSTATUS(status)) : Status::kUnavailable;
    };

    InstanceLock holder;
    ASSERT_EQ(holder.AcquireAt(path), Status::kAcquired);
    EXPECT_EQ(childStatus(), Status::kHeldElsewhere);
    holder.Release();
    EXPECT_EQ(childStatus(), Status::kAcquired);
}

TEST_F(InstanceLockTest, PlantedLinkIsNotFollowed) {
    const std::string target = mFolder + "/target";
    const std::string link = mFolder + "/planted.lock";
    fs::create_symlink(target, link);
    InstanceLock lock;
    EXPECT_EQ(lock.AcquireAt(link), Status::kUnavailable);
    EXPECT_FALSE(fs::exists(target));
}

TEST_F(InstanceLockTest, MissingFolderLeavesNothingKnown) {
    InstanceLock lock;
    EXPECT_EQ(lock.AcquireAt(mFolder + "/missing/game.lock"), Status::kUnavailable);
    EXPECT_FALSE(lock.IsHeld());
}

TEST(InstanceLockPath, NameBecomesOnePlainFileName) {
    const struct {
        const char* name;
        const char* path;
    } cases[] = {
        {"Maker\\Game3", "/run/x/Maker_Game3.lock"},
        {"../../etc/passwd", "/run/x/.._.._etc_passwd.lock"},
        {"a b\n", "/run/x/a_b_.lock"},
        {"com.maker-game_3", "/run/x/com.maker-game_3.lock"},
        {"", ""},
        {"..", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(InstanceLock::GetLockPath("/run/x", c.name), c.path) << c.name;
}

// Each user's lock lies in a folder of that user's, so that two users of one
// machine can play at once: never the shared temporary folder while a home
// is known.
TEST(InstanceLockPath, FolderFallsBackFromRuntimeToTheUsersDataFolder) {
    const struct {
        const char* runtime;
        const char* dataHome;
        const char* folder;
    } cases[] = {
        {"/run/user/1000/", "/home/kim/data", "/run/user/1000"},
        {"relative", "/home/kim/data/", "/home/kim/data"},
        {nullptr, nullptr, "/home/kim/.local/share"},
        {"", "relative", "/home/kim/.local/share"},
    };
    ScopedEnvironment home("HOME", "/home/kim");
    ScopedEnvironment temporary("TMPDIR", "/var/tmp");
    for (const auto& c : cases) {
        ScopedEnvironment runtime("XDG_RUNTIME_DIR", c.runtime);
        ScopedEnvironment data("XDG_DATA_HOME", c.dataHome);
        EXPECT_EQ(InstanceLock::GetLockFolder(), c.folder) << (c.runtime ? c.runtime : "(unset)");
    }
}

// Acquire makes a missing data folder, as a first start finds it.
TEST_F(InstanceLockTest, AcquireMakesTheUsersMissingFolder) {
    ScopedEnvironment runtime("XDG_RUNTIME_DIR", nullptr);
    ScopedEnvironment data("XDG_DATA_HOME", (mFolder + "/fresh/share").c_str());
    InstanceLock first;
    EXPECT_EQ(first.Acquire("Orvolite 3"), Status::kAcquired);
    EXPECT_TRUE(fs::exists(mFolder + "/fresh/share/Orvolite_3.lock"));
    InstanceLock second;
    EXPECT_EQ(second.Acquire("Orvolite 3"), Status::kHeldElsewhere);
}

} // namespace
} // namespace Gliv::Host
