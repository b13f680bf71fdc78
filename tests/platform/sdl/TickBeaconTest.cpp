#include "platform/sdl/TickBeacon.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

uint64_t ReadCount(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    uint64_t count = 0;
    in.read(reinterpret_cast<char*>(&count), sizeof count);
    EXPECT_EQ(in.gcount(), static_cast<std::streamsize>(sizeof count));
    return count;
}

// The variable is read once per process, so one test sees the whole life of
// the beacon: the file made on the first count, every later count readable
// at once through a reader's own mapping of it.
TEST(TickBeacon, EachCountIsReadableFromTheNamedFile) {
    const fs::path folder = fs::temp_directory_path() / ("tickbeacon-" + std::to_string(getpid()));
    fs::create_directories(folder);
    const fs::path file = folder / "ticks";
    ASSERT_EQ(setenv("GLIV_TICK_FILE", file.c_str(), 1), 0);
    for (const uint64_t count : {uint64_t{1}, uint64_t{2}, uint64_t{100}, uint64_t{1} << 40}) {
        Gliv::Host::PublishTickCount(count);
        EXPECT_EQ(ReadCount(file), count);
    }
    EXPECT_EQ(fs::file_size(file), sizeof(uint64_t));
    unsetenv("GLIV_TICK_FILE");
    fs::remove_all(folder);
}

} // namespace
