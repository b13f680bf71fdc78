#pragma once

// What the program tells about itself: its version, as the build made it.
// The program declares it once, before the application starts; the drivers
// read it where an application bundle's information would be read.

#include <string>

namespace Gliv::Host {

void SetBundleVersion(const std::string& version);
// Empty when the program declared none.
std::string GetBundleVersion();

} // namespace Gliv::Host
