#include "support/OwnDisplay.h"

#include "platform/sdl/Displays.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <poll.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace Gliv::Testing {

namespace {

// The server writes its display number and a newline to the descriptor once
// it accepts clients; nothing within this time means it will not start.
constexpr int kStartTimeoutMs = 20000;

std::string ReadDisplayNumber(int fd) {
    std::string number;
    for (;;) {
        pollfd ready{fd, POLLIN, 0};
        const int polled = poll(&ready, 1, kStartTimeoutMs);
        if (polled < 0 && errno == EINTR)
            continue;
        if (polled <= 0)
            return {};
        char ch = 0;
        const ssize_t got = read(fd, &ch, 1);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return {};
        if (ch == '\n')
            return number;
        if (ch < '0' || ch > '9')
            return {};
        number += ch;
    }
}

// The video service loads the display's libraries and the OpenGL driver
// when it starts and unloads them when it stops; what they kept for a
// display is then left in a library the leak checker can no longer name,
// nor suppress as the display libraries' own. Every library loaded so far
// stays for the life of the process.
int KeepLibraryLoaded(dl_phdr_info* info, size_t, void*) {
    if (info->dlpi_name != nullptr && info->dlpi_name[0] != '\0')
        dlopen(info->dlpi_name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
    return 0;
}

void StopVideoKeepingLibraries() {
    dl_iterate_phdr(KeepLibraryLoaded, nullptr);
    Host::StopVideo();
}

// True once the child has ended and been reaped, within the time given.
bool ReapWithin(pid_t child, std::chrono::milliseconds limit, int* status) {
    const auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
        const pid_t got = waitpid(child, status, WNOHANG);
        if (got == child || (got < 0 && errno != EINTR))
            return true;
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

} // namespace

int StopChild(pid_t child, std::chrono::milliseconds grace) {
    int status = 0;
    for (int attempt = 0; attempt < 2; ++attempt) {
        kill(child, SIGTERM);
        if (ReapWithin(child, grace, &status))
            return status;
    }
    kill(child, SIGKILL);
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

OwnDisplay::OwnDisplay(const char* screen) {
    if (const char* old = std::getenv("DISPLAY")) {
        mHadDisplay = true;
        mOldDisplay = old;
    }
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        return;
    const pid_t child = fork();
    if (child == 0) {
        // Only async-signal-safe calls between fork and exec.
        dup2(fds[1], 3);
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0) {
            dup2(null, 1);
            dup2(null, 2);
        }
        execlp("Xvfb", "Xvfb", "-displayfd", "3", "-screen", "0", screen, "-nolisten", "tcp", "-noreset",
               static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    if (child < 0) {
        close(fds[0]);
        return;
    }
    const std::string number = ReadDisplayNumber(fds[0]);
    close(fds[0]);
    if (number.empty()) {
        StopChild(child);
        return;
    }
    mServer = child;
    setenv("DISPLAY", (":" + number).c_str(), 1);
    // The video service may still be connected to the display the process
    // was given; the windows opened from now on belong on this one.
    StopVideoKeepingLibraries();
}

OwnDisplay::~OwnDisplay() {
    if (mServer <= 0)
        return;
    // A connection left open to the stopped server would end the process at
    // the next test's first call to the display.
    StopVideoKeepingLibraries();
    StopChild(mServer);
    if (mHadDisplay)
        setenv("DISPLAY", mOldDisplay.c_str(), 1);
    else
        unsetenv("DISPLAY");
}

} // namespace Gliv::Testing
