#pragma once

// The mark of the one running copy of a program: an advisory lock on a file in
// the user's runtime folder. The lock ends with its holder, even when the
// process dies.

#include <string>

namespace Gliv::Host {

class InstanceLock {
public:
    enum class Status {
        kAcquired,
        // Another holder, in this process or another, has the lock.
        kHeldElsewhere,
        // The lock file could not be opened: nothing is known about others.
        kUnavailable,
    };

    InstanceLock() = default;
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // A folder of the user's own: $XDG_RUNTIME_DIR when it is an absolute
    // path, else the user's data folder; only without a home folder $TMPDIR
    // when it is absolute, else /tmp. Without a trailing '/'.
    static std::string GetLockFolder();
    // The lock file of name in folder; name becomes one plain file name (every
    // character but letters, digits, '.', '-' and '_' turns into '_'). Empty
    // for an empty name or one made of dots only.
    static std::string GetLockPath(const std::string& folder, const std::string& name);

    // Takes the lock named name without waiting, making its folder first
    // when missing. Releases a lock held before.
    Status Acquire(const std::string& name);
    Status AcquireAt(const std::string& lockPath);
    bool IsHeld() const;
    void Release();

private:
    int mFd = -1;
};

} // namespace Gliv::Host
