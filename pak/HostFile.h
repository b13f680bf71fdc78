#pragma once

// Whole-file reads straight from the host, for when no file driver is installed.

#include <memory>
#include <string>

namespace Gliv {

// Reads a regular file whole; '\' separators count as '/'. False when it
// cannot be read or holds 2 GiB or more.
bool ReadHostFile(const std::string& path, std::unique_ptr<unsigned char[]>* bytes, int* size);

} // namespace Gliv
