#pragma once

// The mark of the one running copy of a program on one save folder: an
// advisory lock on a file inside that folder, so every start that shares the
// folder meets the same lock, however its environment names other folders.
// The lock ends with its holder, even when the process dies; the file stays,
// so no start can lock a file another is about to remove.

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

    // The lock file of name in folder; name becomes one plain file name (every
    // character but letters, digits, '.', '-' and '_' turns into '_'). Empty
    // for an empty folder, an empty name or one made of dots only.
    static std::string GetLockPath(const std::string& folder, const std::string& name);

    // Takes the lock named name in folder without waiting, making the folder
    // first when missing. Releases a lock held before.
    Status Acquire(const std::string& folder, const std::string& name);
    Status AcquireAt(const std::string& lockPath);
    bool IsHeld() const;
    void Release();

private:
    int mFd = -1;
};

} // namespace Gliv::Host
