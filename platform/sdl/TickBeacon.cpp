#include "platform/sdl/TickBeacon.h"

#include <atomic>
#include <cstdlib>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace Gliv::Host {

namespace {

// The shared word, mapped once for the life of the process; null when no
// reader asked for it.
uint64_t* MapBeacon() {
    const char* path = std::getenv("GLIV_TICK_FILE");
    if (path == nullptr || *path == '\0')
        return nullptr;
    const int fd = open(path, O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return nullptr;
    void* word = MAP_FAILED;
    if (ftruncate(fd, sizeof(uint64_t)) == 0)
        word = mmap(nullptr, sizeof(uint64_t), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    close(fd);
    return word == MAP_FAILED ? nullptr : static_cast<uint64_t*>(word);
}

} // namespace

void PublishTickCount(uint64_t count) {
    static uint64_t* const beacon = MapBeacon();
    if (beacon != nullptr)
        std::atomic_ref<uint64_t>(*beacon).store(count, std::memory_order_relaxed);
}

} // namespace Gliv::Host
