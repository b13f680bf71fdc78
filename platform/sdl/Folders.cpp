/*
 * Finds the program's data and the user's data folder. The resource search starts from the path
 * the kernel gives for the running executable, so it does not depend on the working directory. An
 * unknown executable path travels through as an empty string.
 */
#include "platform/sdl/Folders.h"

#include "platform/sdl/HostFiles.h"

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace Gliv::Host {

namespace {

bool IsFolder(const std::string& path) {
    struct stat status;
    return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

} // namespace

std::string GetExecutableFolder() {
    std::vector<char> buffer(256);
    for (;;) {
        const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length < 0)
            return std::string();
        // readlink neither terminates the text nor reports truncation, so a completely filled
        // buffer may hold a cut path; it is doubled, from 256 to 512 and so on, and read again.
        if (static_cast<size_t>(length) < buffer.size()) {
            const std::string path(buffer.data(), static_cast<size_t>(length));
            const auto slash = path.rfind('/');
            if (slash == std::string::npos)
                return std::string();
            return slash == 0 ? std::string("/") : path.substr(0, slash);
        }
        buffer.resize(buffer.size() * 2);
    }
}

std::string FindResourcesFolder(const std::string& executableFolder) {
    if (executableFolder.empty())
        return std::string();
    const std::string folder = WithoutTrailingSlashes(executableFolder);
    const std::string beside = (folder == "/" ? std::string() : folder) + "/data/";
    if (IsFolder(beside))
        return beside;
    // The executable's folder is a real path, so its parent is found by text.
    const auto slash = folder.rfind('/');
    if (slash != std::string::npos) {
        const std::string shared = folder.substr(0, slash) + "/share/orvolite3/";
        if (IsFolder(shared))
            return shared;
    }
    // Neither folder exists, so the returned path may name nothing. For "/usr/bin" it is
    // "/usr/bin/data/".
    return beside;
}

std::string GetResourcesFolder() {
    return FindResourcesFolder(GetExecutableFolder());
}

std::string GetUserDataFolder() {
    return GetXdgFolder("XDG_DATA_HOME", ".local/share");
}

} // namespace Gliv::Host
