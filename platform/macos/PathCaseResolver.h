#pragma once

// Finds the file a path means on a case-sensitive file system when the path was
// written for a case-blind one.

#include <map>
#include <mutex>
#include <string>
#include <unordered_map>

#include <time.h>

namespace Gliv {

class PathCaseResolver {
public:
    // The path itself when it exists. Otherwise each level is looked up in its
    // folder without regard to ASCII case; from the first level found in no
    // form on, the rest is kept as written (so new files and folders can be
    // created below existing ones). Safe to call from several threads.
    std::string Resolve(const std::string& path);

private:
    struct Listing {
        timespec mModified{};
        timespec mReadTime{};
        // Names keyed by their lower-case form; the first in byte order wins.
        std::map<std::string, std::string> mNames;
    };

    std::string FindEntry(const std::string& folder, const std::string& name);

    std::mutex mMutex;
    std::unordered_map<std::string, Listing> mListings;
};

} // namespace Gliv
