/*
 * Asks the system for its kernel name and release, the machine's product name and this process's
 * memory use; on failure the version is an empty string, while the other two give false and leave
 * their outputs untouched.
 */
#include "platform/sdl/SystemInfo.h"

#include <cstdio>
#include <fstream>
#include <sys/utsname.h>
#include <unistd.h>

namespace Gliv::Host {

std::string GetOSVersion() {
    utsname name{};
    if (uname(&name) != 0)
        return std::string();
    return std::string(name.sysname) + " " + name.release;
}

bool GetHardwareModel(std::string* model) {
    std::ifstream file("/sys/devices/virtual/dmi/id/product_name");
    std::string line;
    if (!file || !std::getline(file, line) || line.empty())
        return false;
    *model = line;
    return true;
}

bool GetProcessMemory(uint64_t* virtualBytes, uint64_t* residentBytes) {
    FILE* file = std::fopen("/proc/self/statm", "r");
    if (!file)
        return false;
    // The first two numbers in statm are the total and the resident size in pages: 500 resident
    // pages of 4096 bytes give 2048000.
    unsigned long long virtualPages = 0;
    unsigned long long residentPages = 0;
    const bool read = std::fscanf(file, "%llu %llu", &virtualPages, &residentPages) == 2;
    // Closed before the checks below, so neither way out leaves it open.
    std::fclose(file);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (!read || pageSize <= 0)
        return false;
    *virtualBytes = virtualPages * static_cast<uint64_t>(pageSize);
    *residentBytes = residentPages * static_cast<uint64_t>(pageSize);
    return true;
}

} // namespace Gliv::Host
