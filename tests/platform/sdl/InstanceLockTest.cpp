/*
 * Checks that one holder at a time can have the lock of a given name and folder, within a process
 * and across two. Acquire builds a path from folder and name and makes the folder if needed, while
 * AcquireAt takes a finished path. Both answer with a status that keeps "held by another" apart
 * from "could not be tried".
 */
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

// Two objects in one process must exclude each other too, so a lock owned by the process as a
// whole would not do. Another name or another folder is a different lock. The refused object can
// be used again once the first is gone.
TEST_F(InstanceLockTest, SecondHolderIsRefusedWhileTheFirstLives) {
    InstanceLock second;
    {
        InstanceLock first;
        ASSERT_EQ(first.Acquire(mFolder, "Maker\\Game3"), Status::kAcquired);
        EXPECT_TRUE(first.IsHeld());
        EXPECT_EQ(second.Acquire(mFolder, "Maker\\Game3"), Status::kHeldElsewhere);
        EXPECT_FALSE(second.IsHeld());
        InstanceLock other;
        EXPECT_EQ(other.Acquire(mFolder, "Another"), Status::kAcquired);
        InstanceLock elsewhere;
        EXPECT_EQ(elsewhere.Acquire(mFolder + "/elsewhere", "Maker\\Game3"), Status::kAcquired);
    }
    EXPECT_EQ(second.Acquire(mFolder, "Maker\\Game3"), Status::kAcquired);
    second.Release();
    EXPECT_FALSE(second.IsHeld());
    InstanceLock third;
    EXPECT_EQ(third.Acquire(mFolder, "Maker\\Game3"), Status::kAcquired);
}

TEST_F(InstanceLockTest, AnotherProcessIsRefusedUntilTheHolderEnds) {
    const std::string path = mFolder + "/game.lock";
    // Tries the lock in a forked child and hands the status back as its exit code. The child
    // leaves by _exit so that it does not run the exit handlers copied from the test program. A
    // child that ends abnormally reads as kUnavailable, which neither check expects.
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

// The link points to a file that does not exist. Opening through it with permission to create
// would make that file, so its absence afterwards shows the link was not followed.
TEST_F(InstanceLockTest, PlantedLinkIsNotFollowed) {
    const std::string target = mFolder + "/target";
    const std::string link = mFolder + "/planted.lock";
    fs::create_symlink(target, link);
    InstanceLock lock;
    EXPECT_EQ(lock.AcquireAt(link), Status::kUnavailable);
    EXPECT_FALSE(fs::exists(target));
}

// AcquireAt does not make the folder. The result is kUnavailable, not kHeldElsewhere, since
// nothing was learnt about another holder.
TEST_F(InstanceLockTest, MissingFolderLeavesNothingKnown) {
    InstanceLock lock;
    EXPECT_EQ(lock.AcquireAt(mFolder + "/missing/game.lock"), Status::kUnavailable);
    EXPECT_FALSE(lock.IsHeld());
}

// Letters, digits, dots, hyphens and underscores stay and each other character becomes an
// underscore, so no separator can lead out of the folder. An empty name or ".." gives no path at
// all.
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

// The lock lies in the folder it guards, whatever the environment says of
// runtime, data or temporary folders: a start from a desktop session and one
// from a shell without one meet the same lock. The folder is made when it is
// missing, as a first start finds it.
TEST_F(InstanceLockTest, TheLockLiesInItsFolderWhateverTheEnvironment) {
    const std::string saves = mFolder + "/fresh/share/Maker/Game3/";
    const std::string run = mFolder + "/run";
    const std::string other = mFolder + "/other";
    // The strings are named variables because the table below keeps only pointers into them.
    const std::string temporaryFolder = mFolder + "/tmp";
    // Unset where null.
    const struct {
        const char* runtime;
        const char* dataHome;
        const char* temporary;
    } starts[] = {
        {run.c_str(), nullptr, nullptr},
        {nullptr, nullptr, nullptr},
        {"", other.c_str(), temporaryFolder.c_str()},
    };
    // Held throughout the loop, though the environment it was acquired under ends with the inner
    // block. Each later start must run into it.
    InstanceLock first;
    {
        ScopedEnvironment runtime("XDG_RUNTIME_DIR", starts[0].runtime);
        ASSERT_EQ(first.Acquire(saves, "Orvolite 3"), Status::kAcquired);
    }
    EXPECT_TRUE(fs::is_regular_file(saves + "Orvolite_3.lock"));
    for (const auto& start : starts) {
        ScopedEnvironment runtime("XDG_RUNTIME_DIR", start.runtime);
        ScopedEnvironment data("XDG_DATA_HOME", start.dataHome);
        ScopedEnvironment temporary("TMPDIR", start.temporary);
        InstanceLock second;
        EXPECT_EQ(second.Acquire(saves, "Orvolite 3"), Status::kHeldElsewhere)
            << (start.runtime ? start.runtime : "(unset)");
    }
}

// An empty folder gives an empty path, which Acquire reports as kUnavailable. A folder that
// already ends in a slash, the root included, gets no second one.
TEST(InstanceLockPath, WithoutAFolderThereIsNoLock) {
    EXPECT_EQ(InstanceLock::GetLockPath("", "Game"), "");
    EXPECT_EQ(InstanceLock::GetLockPath("/saves/", "Game"), "/saves/Game.lock");
    EXPECT_EQ(InstanceLock::GetLockPath("/", "Game"), "/Game.lock");
    InstanceLock lock;
    EXPECT_EQ(lock.Acquire("", "Game"), Status::kUnavailable);
}

} // namespace
} // namespace Gliv::Host
