/*
 * Holds an exclusive flock on a file for as long as mFd stays open. Acquire turns folder and name
 * into a path, creates the folder and goes on to AcquireAt, which stores the descriptor only once
 * the lock is won; Release and the destructor close it.
 */
#include "platform/sdl/InstanceLock.h"

#include "platform/sdl/HostFiles.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <system_error>
#include <sys/file.h>
#include <unistd.h>

namespace Gliv::Host {

InstanceLock::~InstanceLock() {
    Release();
}

std::string InstanceLock::GetLockPath(const std::string& folder, const std::string& name) {
    if (folder.empty() || name.find_first_not_of('.') == std::string::npos)
        return std::string();
    // "My Game/1" ends up as "My_Game_1.lock": with its slash replaced, a name cannot lead out of
    // the folder.
    std::string file = name;
    for (char& c : file) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                           c == '-' || c == '_';
        if (!plain)
            c = '_';
    }
    const std::string parent = WithoutTrailingSlashes(folder);
    // The root folder is already a slash, so it is dropped to give "/Game.lock" and not
    // "//Game.lock".
    return (parent == "/" ? std::string() : parent) + "/" + file + ".lock";
}

InstanceLock::Status InstanceLock::Acquire(const std::string& folder, const std::string& name) {
    const std::string path = GetLockPath(folder, name);
    if (path.empty()) {
        Release();
        return Status::kUnavailable;
    }
    // The save folder is missing until something is first saved.
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    return AcquireAt(path);
}

InstanceLock::Status InstanceLock::AcquireAt(const std::string& lockPath) {
    // An flock belongs to the open file, so a second open of the same path would meet this
    // object's own lock as if it were another's.
    Release();
    // The folder may be shared with other users: never follow a planted link.
    const int fd = open(lockPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return Status::kUnavailable;
    int result;
    do {
        result = flock(fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        // errno is read before close, which may overwrite it.
        const bool held = errno == EWOULDBLOCK;
        close(fd);
        return held ? Status::kHeldElsewhere : Status::kUnavailable;
    }
    mFd = fd;
    return Status::kAcquired;
}

bool InstanceLock::IsHeld() const {
    return mFd >= 0;
}

void InstanceLock::Release() {
    if (mFd < 0)
        return;
    // Closing the only descriptor of the open file ends the lock.
    close(mFd);
    mFd = -1;
}

} // namespace Gliv::Host
