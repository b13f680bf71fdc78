/*
 * Lets profile tests work on real files in a throwaway directory. SetUp makes the directory,
 * points the recording host at it and registers that host, so profile code that asks the host for
 * its folder works below mRoot. Messages and preferences land in the host's public fields for the
 * test to inspect. WriteBlocker makes a folder refuse writes for the length of a scope.
 */
#pragma once

// A save folder of its own for each test and a host that records what the
// profile code shows and stores.

#include "foundation/Buffer.h"
#include "foundation/IFileDriver.h"
#include "game/profile/IProfileHost.h"
#include "platform/macos/MacosxFileDriver.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace Gliv::ProfileTest {

namespace fs = std::filesystem;

class RecordingHost : public IProfileHost {
public:
    std::string GetSaveDataFolder() override { return mSaveFolder; }
    void ShowMessage(const std::wstring& header, const std::wstring& text, const std::wstring& footer) override {
        mMessages.push_back(header + L"|" + text + L"|" + footer);
    }
    void ShowError(const std::wstring& text) override { mErrors.push_back(text); }
    void ShowNotice(const std::wstring& text) override { mNotices.push_back(text); }
    bool ReadPreference(const std::string& key, std::wstring* value) override {
        const auto found = mPrefs.find(key);
        if (found == mPrefs.end())
            return false;
        *value = found->second;
        return true;
    }
    void WritePreference(const std::string& key, const std::wstring& value) override { mPrefs[key] = value; }
    bool UsesCustomCursors() override { return mCustomCursors; }

    std::string mSaveFolder;
    std::vector<std::wstring> mMessages;
    std::vector<std::wstring> mErrors;
    std::vector<std::wstring> mNotices;
    std::map<std::string, std::wstring> mPrefs;
    bool mCustomCursors = true;
};

// Root may write into a read-only folder; a file-size limit stops it as well.
class WriteBlocker {
public:
    explicit WriteBlocker(const fs::path& folder) : mFolder(folder) {
        // The mode is replaced, not added to, so the owner can list and enter the folder but not
        // create files in it.
        fs::permissions(mFolder, fs::perms::owner_read | fs::perms::owner_exec);
        if (geteuid() == 0) {
            // Without this, passing the limit would kill the test process; with the signal
            // ignored, the write fails with EFBIG instead.
            std::signal(SIGXFSZ, SIG_IGN);
            getrlimit(RLIMIT_FSIZE, &mOld);
            rlimit low = mOld;
            // Only the soft limit drops, so the destructor can raise it again. It holds for the
            // whole process: while the blocker lives, no file can be written past byte 16.
            low.rlim_cur = 16;
            setrlimit(RLIMIT_FSIZE, &low);
        }
    }
    ~WriteBlocker() {
        if (geteuid() == 0)
            setrlimit(RLIMIT_FSIZE, &mOld);
        fs::permissions(mFolder, fs::perms::owner_all);
    }

private:
    fs::path mFolder;
    rlimit mOld{};
};

class SaveFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!GetFileDriver())
            SetFileDriver(CreateFileDriver());
        // In memory where the machine has it: the saves flush every file.
        const fs::path base = access("/dev/shm", W_OK) == 0 ? fs::path("/dev/shm") : fs::temp_directory_path();
        // mkdtemp overwrites the six X's in place, so it needs a writable string; mRoot takes the
        // finished name afterwards.
        std::string pattern = (base / "h30-profile-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        mRoot = pattern;
        mHost.mSaveFolder = mRoot.string() + "/";
        SetProfileHost(&mHost);
    }
    void TearDown() override {
        // The host is a member of the fixture, so its registration is cleared before it is
        // destroyed.
        SetProfileHost(nullptr);
        std::error_code ignored;
        // A folder left read-only could not be emptied by remove_all. The error code keeps a
        // missing users folder from throwing.
        fs::permissions(mRoot / "users", fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(mRoot, ignored);
    }

    fs::path Users() const { return mRoot / "users"; }

    static void WriteBytes(const fs::path& path, const Buffer& buffer) {
        fs::create_directories(path.parent_path());
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(buffer.GetDataPtr()), buffer.GetDataLen());
    }
    static std::vector<unsigned char> ReadBytes(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
    }

    fs::path mRoot;
    RecordingHost mHost;
};

} // namespace Gliv::ProfileTest
