#pragma once

// Home, configuration, data, cache, state and runtime folders of a program's
// own, made when it starts and removed when it ends. Code run by the tests
// and the benchmarks writes the player's settings and saves (the game's
// application writes both when it goes), and any fixture may forget to point
// it elsewhere: with these no run reaches the folders of the person running
// it, nor do the programs it starts, which inherit the same folders.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace Gliv::Testing {

class ScratchHome {
public:
    ScratchHome()
    {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base != nullptr && base[0] == '/' ? base : "/tmp") + "/gliv-home-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) {
            std::perror("gliv test: no scratch home folder");
            return;
        }
        mRoot = pattern;
        KeepDisplayReachable();
        mMade = Point("HOME", "home") && Point("XDG_CONFIG_HOME", "config") && Point("XDG_DATA_HOME", "data") &&
                Point("XDG_CACHE_HOME", "cache") && Point("XDG_STATE_HOME", "state") &&
                Point("XDG_RUNTIME_DIR", "runtime");
        if (!mMade)
            std::perror("gliv test: no scratch home folders");
    }
    ~ScratchHome()
    {
        std::error_code ignored;
        if (!mRoot.empty())
            std::filesystem::remove_all(mRoot, ignored);
    }
    ScratchHome(const ScratchHome&) = delete;
    ScratchHome& operator=(const ScratchHome&) = delete;

    bool IsValid() const { return mMade; }

private:
    // The folders are made private to the user, as a runtime folder must be.
    bool Point(const char* name, const char* folder)
    {
        const std::filesystem::path path = mRoot / folder;
        if (mkdir(path.c_str(), 0700) != 0)
            return false;
        return setenv(name, path.c_str(), 1) == 0;
    }

    // The X and Wayland clients find their display through the home and
    // runtime folders when not told outright: they are told before those
    // folders change, so the tests still reach the display they were given.
    static void KeepDisplayReachable()
    {
        const char* home = std::getenv("HOME");
        if (std::getenv("XAUTHORITY") == nullptr && home != nullptr && home[0] == '/')
            setenv("XAUTHORITY", (std::filesystem::path(home) / ".Xauthority").c_str(), 1);
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        const char* wayland = std::getenv("WAYLAND_DISPLAY");
        if (wayland != nullptr && wayland[0] != '/' && runtime != nullptr && runtime[0] == '/')
            setenv("WAYLAND_DISPLAY", (std::filesystem::path(runtime) / wayland).c_str(), 1);
    }

    std::filesystem::path mRoot;
    bool mMade = false;
};

} // namespace Gliv::Testing
