#include "pak/HostFile.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <sys/stat.h>

namespace Gliv {

bool ReadHostFile(const std::string& path, std::unique_ptr<unsigned char[]>* bytes, int* size) {
    std::string hostPath = path;
    std::replace(hostPath.begin(), hostPath.end(), '\\', '/');
    std::FILE* stream = std::fopen(hostPath.c_str(), "rb");
    if (!stream)
        return false;
    struct stat status;
    if (fstat(fileno(stream), &status) != 0 || !S_ISREG(status.st_mode) || status.st_size > INT_MAX) {
        std::fclose(stream);
        return false;
    }
    const auto length = static_cast<size_t>(status.st_size);
    // The read fills every byte or the file is refused, so the buffer is not
    // cleared first: a large picture's bytes would otherwise be written twice.
    auto data = std::make_unique_for_overwrite<unsigned char[]>(length > 0 ? length : 1);
    const size_t got = length > 0 ? std::fread(data.get(), 1, length, stream) : 0;
    const bool failed = got != length || std::ferror(stream);
    std::fclose(stream);
    if (failed)
        return false;
    *bytes = std::move(data);
    *size = static_cast<int>(length);
    return true;
}

} // namespace Gliv
