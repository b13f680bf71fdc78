#include "platform/sdl/HostFiles.h"

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace Gliv::Host {

namespace {

bool WriteAll(int fd, const uint8_t* data, size_t length) {
    while (length > 0) {
        const ssize_t written = write(fd, data, length);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (written == 0)
            return false;
        data += written;
        length -= static_cast<size_t>(written);
    }
    return true;
}

// Whether name is target followed by the suffix mkostemp gives it.
bool IsTemporaryOf(const std::string& name, const std::string& target) {
    if (name.size() != target.size() + 7 || name.compare(0, target.size(), target) != 0 ||
        name[target.size()] != '.')
        return false;
    for (size_t i = target.size() + 1; i < name.size(); ++i) {
        if (!std::isalnum(static_cast<unsigned char>(name[i])))
            return false;
    }
    return true;
}

// Removes the temporaries of target that writers killed mid-write left in
// folder. A writer holds a lock on its temporary while it lives, so only
// the files of dead writers can be locked here.
void RemoveStaleTemporaries(const std::string& folder, const std::string& target) {
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return;
    const int folderFd = dirfd(dir);
    while (const dirent* entry = readdir(dir)) {
        if (!IsTemporaryOf(entry->d_name, target))
            continue;
        const int fd = openat(folderFd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat status;
        if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0)
            unlinkat(folderFd, entry->d_name, 0);
        close(fd);
    }
    closedir(dir);
}

// A new temporary beside path, locked for as long as it stays open. A
// cleaner that took it before the lock did has removed it: make another.
int CreateLockedTemporary(const std::string& path, std::string* temporary) {
    for (int attempt = 0; attempt < 4; ++attempt) {
        std::string name = path + ".XXXXXX";
        const int fd = mkostemp(name.data(), O_CLOEXEC);
        if (fd < 0)
            return -1;
        // Where locks are not supported, no cleaner can take one either.
        flock(fd, LOCK_EX);
        struct stat held, named;
        if (fstat(fd, &held) == 0 && stat(name.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
            held.st_ino == named.st_ino) {
            *temporary = std::move(name);
            return fd;
        }
        close(fd);
    }
    return -1;
}

} // namespace

bool IsAbsolutePath(const char* path) {
    return path && path[0] == '/';
}

std::string WithoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

std::string GetHomeFolder() {
    const char* home = std::getenv("HOME");
    if (IsAbsolutePath(home))
        return home;
    const long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
    struct passwd entry;
    struct passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        IsAbsolutePath(found->pw_dir))
        return found->pw_dir;
    return std::string();
}

std::string GetXdgFolder(const char* variable, const char* underHome) {
    const char* named = std::getenv(variable);
    if (IsAbsolutePath(named))
        return WithoutTrailingSlashes(named);
    const std::string home = WithoutTrailingSlashes(GetHomeFolder());
    if (home.empty())
        return std::string();
    return (home == "/" ? std::string() : home) + "/" + underHome;
}

bool MakeFolderPath(const std::string& folder, mode_t mode) {
    for (std::string::size_type i = 1; i <= folder.size(); ++i) {
        if (i == folder.size() || folder[i] == '/')
            mkdir(folder.substr(0, i).c_str(), mode);
    }
    struct stat status;
    return stat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

bool ReadRegularFile(const std::string& path, size_t maxBytes, std::string* text) {
    // Without blocking, so that a FIFO with no writer does not hold us up.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat status;
    bool whole = fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size >= 0 &&
                static_cast<uint64_t>(status.st_size) <= maxBytes;
    std::string bytes;
    char chunk[4096];
    while (whole) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            whole = got == 0;
            break;
        }
        // The file may grow while it is read.
        if (bytes.size() + static_cast<size_t>(got) > maxBytes)
            whole = false;
        else
            bytes.append(chunk, static_cast<size_t>(got));
    }
    close(fd);
    if (whole)
        *text = std::move(bytes);
    return whole;
}

bool WriteFileAtomically(const std::string& path, const void* data, size_t length) {
    if (path.empty() || path.back() == '/' || (!data && length > 0))
        return false;
    const std::string::size_type slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    RemoveStaleTemporaries(folder, slash == std::string::npos ? path : path.substr(slash + 1));
    std::string temporary;
    const int fd = CreateLockedTemporary(path, &temporary);
    if (fd < 0)
        return false;
    // Renamed while still locked, so no cleaner can take it first.
    const bool written = WriteAll(fd, static_cast<const uint8_t*>(data), length) && fsync(fd) == 0 &&
                         std::rename(temporary.c_str(), path.c_str()) == 0;
    if (!written)
        unlink(temporary.c_str());
    // After fsync the bytes are on the disk whatever close reports.
    close(fd);
    if (!written)
        return false;
    // The rename itself reaches the disk with the folder.
    const int folderFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0) {
        fsync(folderFd);
        close(folderFd);
    }
    return true;
}

std::string FreeSetAsideName(const std::string& path) {
    std::string name = path + ".bad";
    struct stat status;
    for (int n = 1; lstat(name.c_str(), &status) == 0; ++n) {
        if (n > 999)
            return std::string();
        name = path + ".bad." + std::to_string(n);
    }
    return name;
}

} // namespace Gliv::Host
