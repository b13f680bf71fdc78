#include "tools/boardsim/SaveFolder.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace Gliv::BoardSim {

namespace {

// The temporary folder of this process, removed at exit.
class TemporaryFolder {
public:
    TemporaryFolder() {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base != nullptr && base[0] == '/' ? base : "/tmp") + "/boardsim-XXXXXX";
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        if (mkdtemp(name.data()) != nullptr)
            mPath = name.data();
    }
    ~TemporaryFolder() {
        std::error_code ignored;
        if (!mPath.empty())
            std::filesystem::remove_all(mPath, ignored);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    std::string mPath;
};

} // namespace

void UseSaveFolder(const std::string& chosen) {
    static TemporaryFolder temporary;
    const std::string& folder = chosen.empty() ? temporary.mPath : chosen;
    // Without a folder of its own the run must still not reach the player's:
    // an unwritable place answers every read with nothing.
    const std::string path = folder.empty() ? std::string("/nonexistent-boardsim-folder") : folder;
    setenv("XDG_DATA_HOME", path.c_str(), 1);
    setenv("XDG_CONFIG_HOME", path.c_str(), 1);
}

} // namespace Gliv::BoardSim
