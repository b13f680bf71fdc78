#pragma once

// What the host tells about itself for the developers' information panel.

#include <cstdint>
#include <string>

namespace Gliv::Host {

// The kernel's name and release, e.g. "Linux 6.1.0-18-amd64".
std::string GetOSVersion();
// The machine's product name; false when the host does not tell it.
bool GetHardwareModel(std::string* model);
// The process's virtual and resident sizes in bytes; false when unknown.
bool GetProcessMemory(uint64_t* virtualBytes, uint64_t* residentBytes);

} // namespace Gliv::Host
