#pragma once

// Counts how often one file of a folder is put in place by a rename, which is
// how every atomic rewrite of it ends. The count is taken from the kernel's
// notices about the folder, so it sees the writes of any code in the process:
// each rewrite renames a temporary of its own (the file's name and a suffix
// of six), and those notices, all named apart, are never merged.

#include <gtest/gtest.h>

#include <string>
#include <sys/inotify.h>
#include <unistd.h>

namespace Gliv::Testing {

class FileReplacementCounter {
public:
    FileReplacementCounter(const std::string& folder, std::string fileName) : mFileName(std::move(fileName)) {
        mFd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        EXPECT_GE(mFd, 0);
        if (mFd >= 0) {
            EXPECT_GE(inotify_add_watch(mFd, folder.c_str(), IN_MOVED_FROM), 0) << folder;
        }
    }
    ~FileReplacementCounter() {
        if (mFd >= 0)
            close(mFd);
    }
    FileReplacementCounter(const FileReplacementCounter&) = delete;
    FileReplacementCounter& operator=(const FileReplacementCounter&) = delete;

    // Replacements seen since the counter was made.
    int Count() {
        alignas(inotify_event) char buffer[8192];
        for (;;) {
            const ssize_t got = read(mFd, buffer, sizeof buffer);
            if (got <= 0)
                break;
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                const std::string name = event->len > 0 ? event->name : "";
                if (name.size() == mFileName.size() + 7 && name.compare(0, mFileName.size() + 1, mFileName + ".") == 0)
                    ++mCount;
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        return mCount;
    }

private:
    std::string mFileName;
    int mFd = -1;
    int mCount = 0;
};

} // namespace Gliv::Testing
